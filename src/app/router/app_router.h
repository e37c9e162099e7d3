#pragma once
// The navigation state of the application, without widgets: one page stack
// per shell branch, the current branch, and the root stack above the shell
// (the desktop sign-in dialogs and the error page). Every location passes
// the redirect chain before it is matched.

#include "app/router/app_route_observer.h"
#include "shell/app_navigator.h"
#include "app/router/app_route_redirect.h"
#include "app/router/app_route_table.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::app {

class AppRegistry;
class AppServiceRegistry;

struct AppRoutePage {
    quint64 key = 0;
    const AppRouteEntry* entry = nullptr;  // none: the error page
    AppRouteState state;                   // for the error page: the failed location
    int originBranch = -1;                 // pushed from another branch: where a pop returns
    std::function<void(const QVariant&)> onClose;

    bool isError() const { return entry == nullptr; }
    AppRouteRecord record() const;
};

enum class AppNavigation { Go, Push, Pop, Branch, Replace };

class AppRouter : public QObject, public AppNavigator {
    Q_OBJECT

public:
    // Navigates to initialLocation at once.
    AppRouter(AppRouteTable table, std::shared_ptr<AppServiceRegistry> registry,
              std::unique_ptr<AppRedirectPolicy> redirect, const QString& initialLocation,
              AppRouteObserver* observer = nullptr);
    ~AppRouter() override;

    // The top-level router over all modules' routes, starting at "/home".
    // Fails with the route-build errors of AppRouteTable::forShell.
    static std::unique_ptr<AppRouter> forShell(const AppRegistry& modules, std::shared_ptr<AppServiceRegistry> registry,
                                               AppRouteObserver* observer = nullptr,
                                               std::function<bool()> directUpgradeShouldStart = {});
    // A flat router of its own for a desktop utility dialog.
    static std::unique_ptr<AppRouter> forUtility(const AppRegistry& modules,
                                                 std::shared_ptr<AppServiceRegistry> registry,
                                                 const QString& initialLocation);

    const AppRouteTable& table() const { return table_; }
    AppServiceRegistry& registry() const { return *registry_; }
    const std::shared_ptr<AppServiceRegistry>& sharedRegistry() const { return registry_; }
    AppRouteObserver* observer() const { return observer_; }

    int currentBranch() const { return currentBranch_; }
    const std::vector<AppRoutePage>& branchStack(int branch) const;
    const std::vector<AppRoutePage>& rootStack() const { return root_; }
    // The page on top: the root stack's, else the current branch's.
    const AppRoutePage* currentPage() const;
    QString currentLocation() const;
    QString currentPath() const;

    // Replaces the stack that the location belongs to.
    void go(const QString& location) override;
    void goNamed(const QString& name, const QHash<QString, QString>& pathParameters = {},
                 const AppQueryParameters& queryParameters = {});
    // Keeps the current page underneath; onClose gets the value the page is
    // popped with (invalid when none, or when the page was taken away).
    void push(const QString& location, std::function<void(const QVariant&)> onClose = {});
    // As push, for a location that came from outside: the page's state carries fromExternalLink.
    void pushFromExternalLink(const QString& location);
    void pushNamed(const QString& name, const QHash<QString, QString>& pathParameters = {},
                   const AppQueryParameters& queryParameters = {}, std::function<void(const QVariant&)> onClose = {});
    QCoro::Task<QVariant> pushForResult(QString location);
    // Puts the location in place of the page on top of the current stack,
    // without a new history entry. The same route with the same path
    // parameters keeps that page (its key), so its widget stays; the view
    // hands the new state to a widget that is an AppRouteLocationListener.
    // Nothing on top: as go. Fails with AppRouteError as goNamed does.
    void replace(const QString& location);
    void replaceNamed(const QString& name, const QHash<QString, QString>& pathParameters = {},
                      const AppQueryParameters& queryParameters = {});
    // Fails with AppRouteError as goNamed does.
    QCoro::Task<QVariant> pushNamedForResult(QString name, QHash<QString, QString> pathParameters = {},
                                             AppQueryParameters queryParameters = {});

    bool canPop() const override;
    bool pop(const QVariant& result = {}) override;
    // A pop the page may refuse through the pop approval.
    bool maybePop() override;
    void setPopApproval(std::function<bool(const AppRoutePage&)> approval) { popApproval_ = std::move(approval); }
    // Where a back action goes when no page is there to pop (the desktop's
    // kept work pages); true when it went somewhere.
    void setBackFallback(std::function<bool()> fallback) { backFallback_ = std::move(fallback); }

    // Shows a branch at its own location; a branch never shown goes to its root.
    void switchBranch(int branch);
    // Closes every root page above the shell.
    void removeRootRoutesAboveFirst();

    // The redirect chain and match alone, without navigating.
    AppResolution resolve(const QString& location) const;

Q_SIGNALS:
    void navigated(quillory::app::AppNavigation kind);

private:
    using Closers = std::vector<std::function<void(const QVariant&)>>;

    AppRoutePage pageFor(const AppResolution& resolution);
    void goPage(AppRoutePage page);
    // The current stack when the page belongs on it and it has a top to replace; none otherwise.
    std::vector<AppRoutePage>* replaceableStack(const AppRoutePage& page);
    void pushPage(AppRoutePage page);
    std::vector<AppRoutePage>& stackOf(int branch);
    static void takeAll(std::vector<AppRoutePage>& stack, Closers& closers, std::vector<AppRouteRecord>& removed);
    // Tells the observer and the widgets, then completes the closed pages' waiters.
    void finish(AppNavigation kind, const Closers& closers, const std::vector<AppRouteRecord>& removed,
                const std::optional<AppRouteRecord>& pushed);

    AppRouteTable table_;
    std::shared_ptr<AppServiceRegistry> registry_;
    std::unique_ptr<AppRedirectPolicy> redirect_;
    AppRouteObserver* observer_;
    std::vector<std::vector<AppRoutePage>> branches_;
    std::vector<AppRoutePage> root_;
    int currentBranch_ = 0;
    quint64 nextKey_ = 1;
    std::function<bool(const AppRoutePage&)> popApproval_;
    std::function<bool()> backFallback_;
};

}  // namespace quillory::app
