#pragma once
// The desktop's frame around the routed page until the desktop writing
// workspace takes its place: the page in a plain frame, no bottom chrome,
// and a work page shown from the work-route cache where the router keeps an
// empty placeholder for it.

#include <QFrame>
#include <QPointer>

class QStackedLayout;

namespace quillory::app {

class AppRouter;
class AppRouterView;
class ShellChromeScope;

class AppDesktopShellFrame : public QFrame {
    Q_OBJECT

public:
    AppDesktopShellFrame(AppRouterView& view, QWidget* branchArea);

    ShellChromeScope* chromeScope() const { return scope_; }
    // The cached work page on show, none when the routed page is shown.
    QWidget* shownWorkPage() const { return workPage_; }

private:
    void refresh();

    AppRouter& router_;
    QWidget* branchArea_;
    QWidget* workSlot_;
    QStackedLayout* layout_;
    ShellChromeScope* scope_;
    QPointer<QWidget> workPage_;
};

}  // namespace quillory::app
