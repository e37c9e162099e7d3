#pragma once
// The frame every library page is wrapped in: the translucent top bar with
// the page's title and actions and, on a wide host, the navigation rail left
// of the body. It keeps no state of its own; the page hands it everything.

#include "features/library/presentation/library_selection.h"

#include <QWidget>

#include <functional>

namespace quillory::app {
class AppNavigator;
}

namespace quillory::library {

class LibraryNavigationRail;

struct LibraryPageFrameSettings {
    LibraryPageKind pageKind = LibraryPageKind::home;
    // The controls below are taken over by the frame; any may be null.
    QWidget* body = nullptr;
    std::function<void()> backAction;
    std::function<void()> homeAction;
    // Also the home page's default create button.
    std::function<void()> moreAction;
    std::function<void()> searchAction;
    std::function<void()> userAction;
    std::function<void()> settingsAction;
    NouvraGenre genre = NouvraGenre::LongNovel;  // a genre page's
    QString workId;                              // a work page's
    // Wraps the body in a vertical scroll view with the library page padding,
    // running under the translucent bar.
    bool scrolls = true;
    // Put last among the bar's actions; leaves out home, more and the spacer.
    QWidget* trailingAction = nullptr;
    // Replaces the title text.
    QWidget* title = nullptr;
    bool showHome = true;
    bool showMore = true;
    QWidget* floatingButton = nullptr;
    // The home page's own create control, in place of the add button.
    QWidget* createMenu = nullptr;
    // Replaces the default more button.
    QWidget* moreMenu = nullptr;
    // Where the rail's destinations go.
    std::function<app::AppNavigator*()> navigator;
};

class LibraryPageFrame : public QWidget {
    Q_OBJECT

public:
    explicit LibraryPageFrame(LibraryPageFrameSettings settings, QWidget* parent = nullptr);

    LibraryPageKind pageKind() const { return pageKind_; }
    LibrarySelection selection() const { return selection_; }
    // Shown on a wide host on every page but home.
    bool showsRail() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildBar(LibraryPageFrameSettings& settings);
    void relayout();

    LibraryPageKind pageKind_;
    LibrarySelection selection_;
    bool scrolls_;
    QWidget* bar_ = nullptr;
    QWidget* row_ = nullptr;
    LibraryNavigationRail* rail_ = nullptr;
    QWidget* divider_ = nullptr;
    // The padded holder of a scrolled body.
    QWidget* padding_ = nullptr;
    QWidget* floatingButton_ = nullptr;
};

}  // namespace quillory::library
