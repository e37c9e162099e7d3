#pragma once
// The router's widgets: one page stack per branch in an indexed stack (inside
// the shell the options give), and above it the root pages: the desktop
// sign-in dialogs and full pages such as the error page. Pages are built when
// they enter a stack; a builder that fails is logged and shows the error page.

#include "app/router/app_router.h"
#include "app/router/app_router_texts.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <vector>

class QStackedWidget;

namespace quillory::app {

class AppPageStack;

class AppRouterView;

struct AppRouterViewOptions {
    AppRouterTexts texts;
    // A utility dialog's error page ("Page unavailable") in place of "routeNotFound: <location>".
    bool pageUnavailableErrors = false;
    // Pages in the iOS style bring their own swipe back: no edge gesture.
    bool iosPages = false;
    // Empty: logs the failure as a UI error in the diagnostics log.
    std::function<void(const std::exception_ptr&)> reportBuildError;
    // Builds the frame around the branch area, as a child of the view; empty: the area alone.
    std::function<QWidget*(AppRouterView& view, QWidget* branchArea)> shell;
};

// Holds the router by reference: the router must outlive the view.
class AppRouterView : public QWidget {
    Q_OBJECT

public:
    AppRouterView(AppRouter& router, AppRouterViewOptions options, QWidget* parent = nullptr);
    ~AppRouterView() override;

    AppRouter& router() const { return router_; }
    QWidget* shell() const { return shell_; }
    QStackedWidget* branchArea() const { return branchArea_; }
    AppPageStack* navigator(int branch) const;
    // The built content of a page; none when the page is gone.
    QWidget* contentOf(quint64 key) const;
    // The widget of a root page: an AppAuthModalLayer for a sign-in dialog.
    QWidget* rootLayerOf(quint64 key) const;

    // The router whose view holds the widget (a page's own, also inside a
    // utility dialog); none while the widget is not shown by a router.
    static AppRouter* routerAbove(const QWidget* widget);

Q_SIGNALS:
    // After the widgets follow a navigation: shells update their chrome here.
    void synced();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RootLayer {
        quint64 key = 0;
        QPointer<QWidget> widget;
        bool modal = false;
    };

    void sync(AppNavigation kind);
    void syncBranch(int branch, AppNavigation kind);
    void syncRoot();
    // Hands a kept page its new location (a cached work page through the cache).
    void relocate(const AppRoutePage& page);
    static bool isCachedWorkPage(const AppRoutePage& page);
    void cacheWorkPage(const AppRoutePage& page);
    QWidget* buildHolder(const AppRoutePage& page);
    QWidget* buildContent(const AppRoutePage& page, QWidget* parent);
    QWidget* errorContent(const QString& location, QWidget* parent) const;
    QWidget* wrap(const AppRoutePage& page, QWidget* content);

    AppRouter& router_;
    AppRouterViewOptions options_;
    QStackedWidget* branchArea_;
    std::vector<AppPageStack*> navigators_;
    QWidget* shell_;
    std::vector<RootLayer> rootLayers_;
    int shownBranch_ = -1;
    QHash<quint64, QPointer<QWidget>> contents_;
};

}  // namespace quillory::app
