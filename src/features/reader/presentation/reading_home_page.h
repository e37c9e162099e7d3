#pragma once
// The entry to published works: a segmented switch between the store's
// recommendations by genre, the followed authors' works and the reading
// history. The route gives the three screens; they are stacked, only the
// selected one shown, each keeping its state while hidden. The genre tabs
// show only with the recommendations and fade in and out.

#include "features/online_store/domain/online_store_genre.h"

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::reader {

enum class ReadingHomeSegment { recommend = 0, follow = 1, history = 2 };

// The storefront as the reading home drives it.
struct ReadingStorefront {
    QWidget* widget = nullptr;
    // Shows the genre the tabs picked; the storefront reports a genre it picks itself.
    std::function<void(online_store::OnlineStoreGenre)> showGenre;
};

struct ReadingHomeScreens {
    using GenreChanged = std::function<void(online_store::OnlineStoreGenre)>;

    std::function<ReadingStorefront(online_store::OnlineStoreGenre genre, GenreChanged onGenreChanged)>
        storefront;
    std::function<QWidget*()> follow;
    std::function<QWidget*()> history;
};

class ReadingHomePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSegmentWidthLimit = 300;
    static constexpr int kFadeMs = 180;

    // Without onSearch the bar has no search button.
    ReadingHomePage(ReadingHomeScreens screens, std::function<void()> onSearch, QWidget* parent = nullptr);

    ReadingHomeSegment segment() const { return segment_; }
    online_store::OnlineStoreGenre genre() const { return genre_; }
    panels::PanelSegmentedControl* segments() const { return segments_; }
    QTabBar* genreTabs() const { return genreTabs_; }
    QWidget* genreRow() const { return genreRow_; }
    QStackedWidget* screens() const { return stack_; }
    QToolButton* searchButton() const { return search_; }

    void selectSegment(ReadingHomeSegment segment);
    void setGenre(online_store::OnlineStoreGenre genre);

private:
    void fadeGenreRow(bool in);

    ReadingHomeSegment segment_ = ReadingHomeSegment::recommend;
    online_store::OnlineStoreGenre genre_ = online_store::OnlineStoreGenre::longNovel;
    ReadingStorefront storefront_;
    panels::PanelSegmentedControl* segments_ = nullptr;
    QToolButton* search_ = nullptr;
    QWidget* genreRow_ = nullptr;
    QTabBar* genreTabs_ = nullptr;
    // Only while the row fades.
    QGraphicsOpacityEffect* genreFade_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    QStackedWidget* stack_ = nullptr;
};

}  // namespace quillory::reader
