#pragma once
// The library home's two lists of places: the genres in two expandable
// groups with live work counts, and the management rows (model works and
// statistics always; the archive and the trash while they hold works).

#include "features/library/presentation/library_home_body.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillory::database {
class LiveQueryBase;
}

namespace quillory::library {

class LibraryHomeGenreSection final : public QWidget {
    Q_OBJECT

public:
    LibraryHomeGenreSection(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                            std::shared_ptr<const LibraryHomeCallbacks> callbacks, QWidget* parent = nullptr);
    ~LibraryHomeGenreSection() override;

    // The works counted for the genre, 0 until its list delivers.
    int workCount(NouvraGenre genre) const;
    // The lists it watches, for measuring what a change costs.
    QList<const database::LiveQueryBase*> liveLists() const;

Q_SIGNALS:
    // After a row showed a new count.
    void rebuilt();

private:
    struct State;
    std::unique_ptr<State> state_;
};

class LibraryHomeUtilitySection final : public QWidget {
    Q_OBJECT

public:
    LibraryHomeUtilitySection(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                              std::shared_ptr<const LibraryHomeCallbacks> callbacks, QWidget* parent = nullptr);
    ~LibraryHomeUtilitySection() override;
    QList<const database::LiveQueryBase*> liveLists() const;

Q_SIGNALS:
    // After the rows were built anew from changed counts.
    void rebuilt();

private:
    struct State;
    void take();
    void rebuild();

    std::unique_ptr<State> state_;
};

}  // namespace quillory::library
