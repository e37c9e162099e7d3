#pragma once
// The library hub's content, a column of four live sections 24 px apart:
// today's statistics, recent works, genres and library management. It
// navigates nowhere itself: every tap ends in one of the hub's callbacks.

#include "features/story/domain/nouvra_genre.h"
#include "features/library/presentation/library_work_cover.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::database {
class LiveQueryBase;
}

namespace quillory::stats {
class StatsRepository;
}

namespace quillory::user {
class CheckinRepository;
class UserSessionController;
}

namespace quillory::library {

class LibraryHomeProgressLine;
class LibraryHomeStatsSection;

struct LibraryHomeCallbacks {
    std::function<void(const QString& workId)> onOpenWork;
    std::function<void(const QString& workId)> onOpenWorkDesign;
    std::function<void(const QString& workId)> onOpenReader;
    std::function<void(const QString& workId)> onSubmitWork;
    std::function<void(const QString& workId)> onContinueWriting;
    std::function<void(NouvraGenre genre)> onOpenGenre;
    std::function<void()> onOpenArchive;
    std::function<void()> onOpenTrash;
    std::function<void()> onOpenModelEssays;
    std::function<void()> onOpenStats;
};

struct LibraryHomeInputs {
    // Its repository is the source of every work list and chapter list.
    LibraryCoverServices covers;
    std::shared_ptr<stats::StatsRepository> statsRepository;
    // May be null.
    std::shared_ptr<user::CheckinRepository> checkinRepository;
    // May be null.
    std::shared_ptr<user::UserSessionController> session;
    LibraryHomeCallbacks callbacks;
    // Qt's timers when null; must outlive the body.
    SingleShotTimer* timers = nullptr;
};

// A titled block: the title in the medium title style, 14 px, the child.
class LibrarySection final : public QWidget {
    Q_OBJECT

public:
    // Takes over child.
    LibrarySection(const QString& title, QWidget* child, QWidget* parent = nullptr);
};

class LibraryHomeBody final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryHomeBody(LibraryHomeInputs inputs, QWidget* parent = nullptr);
    ~LibraryHomeBody() override;

    LibraryHomeStatsSection* statsSection() const;
    LibraryHomeProgressLine* progressLine() const;
    // Every live list of its sections, for measuring what a change costs.
    QList<const database::LiveQueryBase*> liveLists() const;

Q_SIGNALS:
    // After a section rebuilt from new data of its live list.
    void sectionsUpdated();

private:
    struct Sections;
    std::unique_ptr<Sections> sections_;
};

}  // namespace quillory::library
