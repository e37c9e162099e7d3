#pragma once
// The library home's recent works: the newest one as the featured card with
// its progress line, up to seven more in a sideways strip; with none, the
// first sample work or the empty state. Rebuilds only when a list changed.

#include "features/library/presentation/library_home_body.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace quillory::database {
class LiveQueryBase;
}

namespace quillory::library {

class LibraryHomeProgressLine;

class LibraryHomeRecentWorks final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMiniCardCount = 7;
    static constexpr int kMiniCardWidth = 104;
    static constexpr int kMiniCoverHeight = 130;
    static constexpr int kStripHeight = 188;

    LibraryHomeRecentWorks(LibraryCoverServices covers, std::shared_ptr<stats::StatsRepository> statsRepository,
                           std::shared_ptr<const LibraryHomeCallbacks> callbacks, QWidget* parent = nullptr);
    ~LibraryHomeRecentWorks() override;

    // The featured card's line; null without a featured recent work.
    LibraryHomeProgressLine* progressLine() const;
    // The lists it watches now, for measuring what a change costs.
    QList<const database::LiveQueryBase*> liveLists() const;

Q_SIGNALS:
    // After the content was built anew from a changed list.
    void rebuilt();

private:
    struct State;
    void takeRecent();
    void takeEssays();
    void rebuild();

    std::unique_ptr<State> state_;
};

}  // namespace quillory::library
