/*
 * Runs routers built from test registries through an app router view and checks which widgets
 * result: page stacks, transitions, the sign-in layer, error pages, cached work pages, the phone
 * toolbar and the edge back drag. Most tests make a router from modules and a device profile, put
 * a view over it, change the location, then look up the widget by the current page's key. The
 * router is declared before its view, so the view, which refers to it, is destroyed first. Small
 * fake modules and pages supply routes that throw, refuse a pop or accept locations in place.
 * Running transitions are checked before the event loop may finish them.
 */
#include "product_look.h"
#include "router_fixtures.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "app/diagnostics/app_diagnostics.h"
#include "app/not_built.h"
#include "app/router/app_auth_modal_layer.h"
#include "app/router/app_page_stack.h"
#include "app/router/app_route_error_page.h"
#include "app/router/app_route_transitions.h"
#include "app/router/app_router_view.h"
#include "features/desktop/presentation/desktop_workspace_shell.h"
#include "app/shell/app_edge_back_gesture.h"
#include "app/shell/app_shell.h"
#include "app/shell/app_shell_badge_source.h"
#include "app/shell/app_shell_host.h"
#include "app/shell/app_shell_toolbar.h"
#include "app/shell/app_utility_navigator.h"
#include "shell/app_navigator.h"
#include "shell/shell_chrome_scope.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <utility>

using namespace quillory;
using namespace quillory::app;
using namespace quillory::desktop;

namespace {

// The shell options hold a plain pointer to this object, so a test declares it before the view and
// lets it outlive the toolbar that listens to it.
class FakeBadges final : public AppShellBadgeSource {
public:
    int unread = 0;
    bool dot = false;
    int unreadCount() const override { return unread; }
    bool updateDotShown() const override { return dot; }
    void set(int count, bool updateDot) {
        unread = count;
        dot = updateDot;
        // Both fields are stored before the signal, because a directly connected slot reads them
        // back through the overrides while the emit is still running.
        Q_EMIT changed();
    }
};

// A page with unsaved input that refuses a back gesture while it holds it.
class UnsavedPage final : public QLabel, public AppRoutePopGuard {
public:
    explicit UnsavedPage(QWidget* parent) : QLabel(QStringLiteral("unsaved"), parent) {}
    // The flag starts out false, so a fresh page blocks maybePop() until the test sets it.
    bool allowsPop() override { return saved; }
    bool saved = false;
};

// A page that notes each location it is handed in place.
// A page with a page of its own open over its body until the first back.
class LayeredPage final : public QWidget, public AppInnerBack {
public:
    // Returns the old value and clears it in one step: the first call gives true, meaning the back
    // was used up inside the page, and later calls give false, which leaves the back to the
    // router.
    bool goBackInside() override { return std::exchange(innerOpen, false); }
    bool innerOpen = true;
};

// Records enough to tell reuse from rebuilding: the constructor raises a counter, while a location
// handed to an existing page is added to its own list. The location a page was built for does not
// enter that list.
class ListeningPage final : public QLabel, public AppRouteLocationListener {
public:
    explicit ListeningPage(QWidget* parent) : QLabel(QStringLiteral("listening"), parent) { ++built; }
    // Shared by the instances and not reset between tests, so compare it with a value read earlier
    // in the same test, not with a fixed number.
    static inline int built = 0;
    void applyLocation(const AppRouteState& state) override { applied << state.location; }
    QStringList applied;
};

// A module whose "/boom" page throws while it is built, whose "/draft" page guards its pop,
// and whose "/listen" pages take new locations in place.
class ThrowingModule final : public AppModule {
public:
    const AppManifest& manifest() const override { return manifest_; }
    // Places the routes in the same branch as /home and /search, so a pushed /listen page lands on
    // the stack that tests read with navigator(2).
    int shellBranch() const override { return 2; }
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry&) override {
        // The lambda's return type is written out because its body does nothing but throw; it
        // would otherwise be deduced as void and not fit a builder that returns a widget.
        return {AppRouteSpec{QStringLiteral("boom"), QStringLiteral("/boom"), [](const AppRouteBuildContext&) -> QWidget* {
                                 // Two tests look for this text, one in the reported list and one
                                 // in the log file, so a change here has to be made there too.
                                 throw StateError(QStringLiteral("Service not registered: StoryWorkspaceRepository"));
                             }},
                AppRouteSpec{QStringLiteral("draft"), QStringLiteral("/draft"), [](const AppRouteBuildContext& context) {
                                 return new UnsavedPage(context.parent);
                             }},
                AppRouteSpec{QStringLiteral("listen"), QStringLiteral("/listen"), listeningPage},
                AppRouteSpec{QStringLiteral("listen-work"), QStringLiteral("/library/work/:workId/listen"),
                             listeningPage}};
    }

private:
    // Serves two routes, so the same page type can be reached as an ordinary routed page and,
    // under /library/work/, as a cached work page.
    static QWidget* listeningPage(const AppRouteBuildContext& context) {
        return new ListeningPage(context.parent);
    }

    AppManifest manifest_{QStringLiteral("boom"), {}, QStringLiteral("/boom"), {}};
};

// Takes the default registry's module list, appends the throwing module and builds a new registry
// from the result. The default routes, such as /home and /search, therefore remain usable beside
// /boom, /draft and /listen.
AppRegistry modulesWithThrowingPage() {
    AppRegistry defaults = buildDefaultAppRegistry();
    std::vector<std::shared_ptr<AppModule>> modules = defaults.modules();
    modules.push_back(std::make_shared<ThrowingModule>());
    return AppRegistry(std::move(modules), QStringLiteral("library"));
}

// Reduces the current page to a string a test can compare: a label's or error page's text,
// otherwise the object name, and a null string when the view has no widget for the key. The router
// must have a current page, since it is dereferenced without a check.
QString shownLabel(AppRouterView& view) {
    QWidget* content = view.contentOf(view.router().currentPage()->key);
    if (auto* label = qobject_cast<QLabel*>(content)) {
        return label->text();
    }
    if (auto* error = qobject_cast<AppRouteErrorPage*>(content)) {
        return error->text();
    }
    return content != nullptr ? content->objectName() : QString();
}

}  // namespace

// Qt Test runs the private slots as tests; a slot with the same name plus _data supplies the rows,
// and the test body then runs once per row.
class AppRouterViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected sizes fit the window less 32 px each way, held between 320x360 and 560x680. For
    // 500x600 that gives 468x568; 1080x720 would give 1048x688 and is cut to 560x680; 300x300
    // would give 268x268 and is raised to 320x360, larger than the window itself.
    void desktopSignInDialogSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("page");
        QTest::newRow("minimum window") << QSize(1080, 720) << QSize(560, 680);
        QTest::newRow("small screen") << QSize(300, 300) << QSize(320, 360);
        QTest::newRow("in between") << QSize(500, 600) << QSize(468, 568);
    }
    void desktopSignInDialogSize() {
        QFETCH(QSize, window);
        QFETCH(QSize, page);
        // Declared ahead of the router and view, so the look is in place when the widgets are made
        // and is undone after they are gone.
        const quillory::test::ScopedProductLook look;
        // The size calculation is checked by itself first, so a failure here is told apart from a
        // dialog that is laid out wrongly further down.
        QCOMPARE(AppRouteTransitions::authModalPageSize(window), page);

        auto router = AppRouter::forShell(buildDefaultAppRegistry(),
                                          quillory::test::registryWith(quillory::test::desktopProfile()));
        std::unique_ptr<AppRouterView> view(createAppRouterView(*router, {}));
        view->resize(window);
        view->show();
        router->push(QStringLiteral("/login"));
        auto* layer = qobject_cast<AppAuthModalLayer*>(view->rootLayerOf(router->currentPage()->key));
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->dialog()->objectName(), QStringLiteral("desktop-auth-modal"));
        QCOMPARE(layer->dialog()->size(), page);
        QCOMPARE(layer->geometry(), QRect(QPoint(0, 0), window));
        // Must be read right after the push: fade() becomes null when the animation ends, so any
        // wait before this line could leave nothing to ask for a duration.
        QCOMPARE(layer->fade()->duration(), 180);
        // Waits for the dialog to settle, so the screenshot and the legibility check do not catch
        // it in the middle of its fade.
        QTRY_COMPARE(layer->fade(), nullptr);
        quillory::test::saveProductScreenshot(
            *view, QStringLiteral("router_sign_in_dialog_%1x%2").arg(window.width()).arg(window.height()));
        const QStringList illegible = quillory::test::illegibleButtons(*view);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        // The page underneath stays where it was, and the barrier does not close the dialog.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(router->rootStack().size(), std::size_t(1));
        // The layer may be deleted when its closing fade ends. The guarded pointer turns null in
        // that case, while the raw pointer is used just until the event loop runs again.
        QPointer<AppAuthModalLayer> closing(layer);
        QVERIFY(router->pop());
        // Popping the route does not remove the layer at once; it stays to play a closing fade of
        // 150 ms, shorter than the 180 ms opening one.
        QVERIFY(layer->fade() != nullptr);
        QCOMPARE(layer->fade()->duration(), 150);
        // The layer goes away once its fade has ended.
        QTRY_VERIFY(closing.isNull() || closing->isHidden());
    }

    void aThrowingBuilderIsLoggedAndShowsTheErrorPage() {
        auto router = AppRouter::forShell(modulesWithThrowingPage(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        QStringList reported;
        AppRouterViewOptions options;
        // The callback captures the list by reference, so the list is declared before the view
        // that ends up holding the callback.
        options.reportBuildError = [&](const std::exception_ptr& error) { reported << describeException(error).text; };
        AppRouterView view(*router, std::move(options));
        // The home needs the services too; only the push is looked at.
        reported.clear();
        router->push(QStringLiteral("/boom?x=1"));
        // Comparing the whole list also proves that the failing builder was reported exactly once
        // for this push.
        QCOMPARE(reported, QStringList{QStringLiteral("Service not registered: StoryWorkspaceRepository")});
        // The page made in place of the failed one names the full location, query included.
        QCOMPARE(shownLabel(view), QStringLiteral("routeNotFound: /boom?x=1"));
    }

    void theDefaultReportIsAUiErrorInTheLog() {
        // Installed before the view is made, so that a log file exists when the build error is
        // reported. The view gets empty options, which leaves the reporting to its default.
        AppDiagnostics::install(QStringLiteral("6.2.4+600024"));
        QVERIFY(!AppDiagnostics::logFilePath().isEmpty());
        auto router = AppRouter::forShell(modulesWithThrowingPage(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        AppRouterView view(*router, {});
        router->push(QStringLiteral("/boom"));
        // The file is read straight after the push with no wait, so the entry must already have
        // been written out when push() returns.
        QFile log(AppDiagnostics::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Trimming removes the final line break; without it the split would end in an empty piece
        // and last() would not be the newest entry.
        const QString lastLine = QString::fromUtf8(log.readAll()).trimmed().split(u'\n').last();
        // The match stops at "type=", which leaves the exception's type name open.
        QVERIFY2(lastLine.contains(QStringLiteral("[E] [ui] Service not registered: StoryWorkspaceRepository type=")),
                 qPrintable(lastLine));
    }

    void aPageMayRefuseTheBackGesture() {
        auto router = AppRouter::forShell(modulesWithThrowingPage(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        AppRouterView view(*router, {});
        router->push(QStringLiteral("/draft"));
        // UnsavedPage has no Q_OBJECT macro, so qobject_cast cannot be used on it and the cast
        // relies on C++ run-time type information.
        auto* page = dynamic_cast<UnsavedPage*>(view.contentOf(router->currentPage()->key));
        QVERIFY(page != nullptr);
        // maybePop() asks the page's guard first. A refusal gives false and leaves the location as
        // it was; the same call succeeds once the page reports itself saved.
        QVERIFY(!router->maybePop());
        QCOMPARE(router->currentLocation(), QStringLiteral("/draft"));
        page->saved = true;
        QVERIFY(router->maybePop());
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));
    }

    void errorPageTexts() {
        // With no callbacks set, the lookup key itself serves as the text and the language counts
        // as English.
        AppRouterTexts texts;
        QCOMPARE(AppRouteErrorPage::routeNotFoundText(texts, QStringLiteral("/x")), QStringLiteral("routeNotFound: /x"));
        QCOMPARE(AppRouteErrorPage::pageUnavailableText(texts), QStringLiteral("Page unavailable"));
        texts.lookup = [](const QString&) { return QStringLiteral("页面不存在"); };
        texts.isChinese = [] { return true; };
        // The looked-up text replaces just the front part; the colon and the location are still
        // appended.
        QCOMPARE(AppRouteErrorPage::routeNotFoundText(texts, QStringLiteral("/x")), QStringLiteral("页面不存在: /x"));
        // This text follows the language callback and not the lookup: the lookup set above answers
        // any key with the same words, yet different ones come back here.
        QCOMPARE(AppRouteErrorPage::pageUnavailableText(texts), QStringLiteral("页面暂不可用"));
    }

    void pagesKeepTheirStateAndSlideInAndOut() {
        auto router = AppRouter::forShell(buildDefaultAppRegistry(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        AppRouterView view(*router, {});
        view.resize(400, 700);
        view.show();
        const quint64 home = router->currentPage()->key;
        // A guarded pointer, so the later null check can tell whether the covered page was
        // deleted.
        QPointer<QWidget> homePage = view.contentOf(home);
        router->push(QStringLiteral("/search"));
        AppPageStack* navigator = view.navigator(2);
        QVERIFY(navigator->transition() != nullptr);
        QCOMPARE(navigator->transition()->duration(), 220);
        QVERIFY(homePage != nullptr);  // kept while covered
        // A null transition is how the stack shows that it is at rest. Waiting for it makes the
        // position check valid and ensures that the transition seen after the pop belongs to the
        // pop.
        QTRY_COMPARE(navigator->transition(), nullptr);
        QCOMPARE(navigator->topPage()->pos(), QPoint(0, 0));
        router->pop();
        QVERIFY(navigator->transition() != nullptr);
        QCOMPARE(navigator->transition()->duration(), 180);
        // The same widget comes back, not a new one built for the same key, which is what keeps a
        // page's state.
        QCOMPARE(view.contentOf(home), homePage.data());

        // A go within the branch on show brings its page in the same way; a tab switch does not.
        QTRY_COMPARE(navigator->transition(), nullptr);
        router->go(QStringLiteral("/library/trash"));
        QVERIFY(navigator->transition() != nullptr);
        QCOMPARE(navigator->transition()->duration(), 220);
        router->go(QStringLiteral("/mine"));
        // The location moves from branch 2 to branch 4, and the newly shown stack appears without
        // an animation of its own.
        QCOMPARE(view.navigator(4)->transition(), nullptr);

        // For a width of 400, progress 0 puts the page 24 px off and fully transparent, and
        // progress 1 brings it to offset 0. Halfway, the two values of the flag give different
        // opacities, so the two directions do not share one curve.
        const auto start = AppRouteTransitions::pageFrame(0, true, 400);
        QCOMPARE(start.offsetX, 24.0);
        QCOMPARE(start.opacity, 0.0);
        const auto end = AppRouteTransitions::pageFrame(1, false, 400);
        QCOMPARE(end.offsetX, 0.0);
        QVERIFY(AppRouteTransitions::pageFrame(0.5, true, 400).opacity > AppRouteTransitions::pageFrame(0.5, false, 400).opacity);
    }

    void workPagesGoToTheDesktopCache() {
        auto registry = quillory::test::registryWith(quillory::test::desktopProfile());
        auto cache = std::make_shared<DesktopWorkRouteCache>();
        // The cache is never passed to the view directly; the registry is its way in, so it is
        // registered before the router and view are made.
        registry->registerSingleton(cache);
        auto router = AppRouter::forShell(buildDefaultAppRegistry(), registry);
        std::unique_ptr<AppRouterView> view(createAppRouterView(*router, {}));
        view->resize(1200, 800);
        view->show();
        router->go(QStringLiteral("/library/work/w1?tab=design"));
        // Entries are grouped by the work id from the path. An unknown id may give null, hence the
        // check before back() is used.
        const auto* entries = cache->entries(QStringLiteral("w1"));
        QVERIFY(entries != nullptr);
        QCOMPARE(entries->back().location, QStringLiteral("/library/work/w1?tab=design"));
        QCOMPARE(view->contentOf(router->currentPage()->key)->objectName(), QStringLiteral("cachedWorkRoutePlaceholder"));
        // The desktop workspace shows the cached page.
        auto* frame = qobject_cast<DesktopWorkspaceShell*>(view->shell());
        QVERIFY(frame != nullptr);
        // Once the location is recorded as the work's tab.
        QTRY_COMPARE(frame->shownWorkPage(), entries->back().page.data());
        QCOMPARE(ShellChromeScope::bottomOverlapOf(view->navigator(2)), 0.0);
        router->go(QStringLiteral("/home"));
        // Leaving the work route takes the page out of the shell; the check is retried because
        // this need not happen within go().
        QTRY_COMPARE(frame->shownWorkPage(), nullptr);
    }

    // Each row changes the query and keeps the path, which is the case where a page is reused and
    // told of its new location.
    void aNewQueryGoesToTheKeptPage_data() {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("routed page") << false << "/listen?q=a" << "/listen?q=b";
        QTest::newRow("cached work page") << true << "/library/work/w1/listen?tab=a"
                                          << "/library/work/w1/listen?tab=b";
    }
    void aNewQueryGoesToTheKeptPage() {
        QFETCH(bool, desktop);
        QFETCH(QString, from);
        QFETCH(QString, to);
        auto registry = quillory::test::registryWith(desktop ? quillory::test::desktopProfile()
                                                             : quillory::test::phoneProfile());
        auto cache = std::make_shared<DesktopWorkRouteCache>();
        registry->registerSingleton(cache);
        auto router = AppRouter::forShell(modulesWithThrowingPage(), registry);
        std::unique_ptr<AppRouterView> view(createAppRouterView(*router, {}));
        view->resize(1200, 800);
        view->show();
        router->push(from);
        const quint64 key = router->currentPage()->key;
        QWidget* holder = view->contentOf(key);
        auto* frame = qobject_cast<DesktopWorkspaceShell*>(view->shell());
        // The cast gives null for the phone shell, so this also confirms that the profile selected
        // the expected kind of shell.
        QCOMPARE(frame != nullptr, desktop);
        if (desktop) QTRY_VERIFY(frame->shownWorkPage() != nullptr);
        auto* page = dynamic_cast<ListeningPage*>(desktop ? frame->shownWorkPage() : holder);
        QVERIFY(page != nullptr);

        router->replace(to);
        QCOMPARE(router->currentPage()->key, key);
        QCOMPARE(view->contentOf(key), holder);
        // One entry means the new location was delivered once, and that the first location went
        // into building the page rather than through applyLocation().
        QCOMPARE(page->applied, QStringList{to});
        if (desktop) {
            const auto* entries = cache->entries(QStringLiteral("w1"));
            // The existing cache entry is updated to the new location; a second one for the other
            // query would make this two.
            QCOMPARE(entries->size(), std::size_t(1));
            QCOMPARE(entries->back().location, to);
            QCOMPARE(entries->back().page.data(), page);
            QCOMPARE(frame->shownWorkPage(), page);
        }
    }

    // Going back to a kept work page hands it the location; nothing is built to be dropped.
    void aKeptWorkPageIsNotBuiltAgain() {
        auto registry = quillory::test::registryWith(quillory::test::desktopProfile());
        auto cache = std::make_shared<DesktopWorkRouteCache>();
        registry->registerSingleton(cache);
        auto router = AppRouter::forShell(modulesWithThrowingPage(), registry);
        std::unique_ptr<AppRouterView> view(createAppRouterView(*router, {}));
        view->show();
        router->go(QStringLiteral("/library/work/w1/listen?tab=a"));
        // The cache is read directly after go(), without waiting for the shell, so the entry must
        // be filled in during the navigation itself.
        auto* kept = dynamic_cast<ListeningPage*>(cache->entries(QStringLiteral("w1"))->back().page.data());
        QVERIFY(kept != nullptr);
        const int builtBefore = ListeningPage::built;
        // Moves away to a route outside the work. Its builder throws before making any widget, so
        // it cannot disturb the count of listening pages.
        router->go(QStringLiteral("/boom"));
        router->go(QStringLiteral("/library/work/w1/listen?tab=a"));
        router->go(QStringLiteral("/library/work/w1/listen?tab=b"));
        QCOMPARE(ListeningPage::built, builtBefore);
        QCOMPARE(cache->entries(QStringLiteral("w1"))->back().page.data(), kept);
        // Returning to ?tab=a, the location the page already had, notifies nothing; the change to
        // ?tab=b is the one entry noted.
        QCOMPARE(kept->applied, QStringList{QStringLiteral("/library/work/w1/listen?tab=b")});
    }

    void aReplacedPageIsSwappedInPlace() {
        auto router = AppRouter::forShell(modulesWithThrowingPage(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        AppRouterView view(*router, {});
        view.resize(400, 700);
        view.show();
        router->push(QStringLiteral("/listen?q=a"));
        AppPageStack* navigator = view.navigator(2);
        // The push must have settled first, otherwise its transition would still be running at the
        // check after replace() and look as if the replacement had been animated.
        QTRY_COMPARE(navigator->transition(), nullptr);
        QPointer<QWidget> old = view.contentOf(router->currentPage()->key);
        router->replace(QStringLiteral("/search"));
        QCOMPARE(navigator->transition(), nullptr);
        // Still two pages, the home and the replacement: the new page takes the old one's place
        // and is not stacked above it.
        QCOMPARE(navigator->keys().size(), std::size_t(2));
        QWidget* shown = view.contentOf(router->currentPage()->key);
        // Here the route itself differs, so a new widget is needed, unlike a change of query,
        // which keeps the old one.
        QVERIFY(shown != nullptr && shown != old);
        QCOMPARE(navigator->topPage()->isVisible(), true);
        QVERIFY(navigator->topPage()->isAncestorOf(shown));
        // The old page may outlive the call and be deleted from the event loop, so its end is
        // awaited.
        QTRY_VERIFY(old.isNull());
        QVERIFY(router->canPop());
    }

    void phoneToolbarRules() {
        const quillory::test::ScopedProductLook look;
        auto router = AppRouter::forShell(buildDefaultAppRegistry(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        FakeBadges badges;
        AppShellOptions options;
        options.badges = &badges;
        std::unique_ptr<AppRouterView> view(createAppRouterView(*router, options));
        view->resize(400, 800);
        view->show();
        auto* shell = qobject_cast<AppShell*>(view->shell());
        QVERIFY(shell != nullptr);
        AppShellToolbar* toolbar = shell->toolbar();
        QCOMPARE(toolbar->objectName(), QStringLiteral("shell-bottom-toolbar"));
        // Positions in the toolbar are not branch numbers: positions 0, 1 and 2 stand for branches
        // 1, 2 and 4. Position 1 is therefore selected while branch 2 is on show.
        QCOMPARE(toolbar->count(), 3);
        QCOMPARE(toolbar->item(0)->objectName(), QStringLiteral("shell-bottom-tab-1"));
        QCOMPARE(toolbar->item(1)->objectName(), QStringLiteral("shell-bottom-tab-2"));
        QCOMPARE(toolbar->item(2)->objectName(), QStringLiteral("shell-bottom-tab-4"));
        QCOMPARE(toolbar->item(1)->text(), QStringLiteral("creationTab"));
        QVERIFY(shell->isToolbarShown());
        QCOMPARE(toolbar->selectedPosition(), 1);
        // The overlap tells pages how much of their lower edge the toolbar covers: 48 while it is
        // shown and 0 once a pushed page hides it.
        QCOMPARE(ShellChromeScope::bottomOverlapOf(view->navigator(2)), 48.0);
        quillory::test::saveProductScreenshot(*view, QStringLiteral("router_phone_shell_home"));
        const QStringList illegible = quillory::test::illegibleButtons(*view);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));

        // Attached after the first layout, so it counts two changes: 48 to 0 on the push and 0 to
        // 48 on the pop.
        QSignalSpy overlap(shell->chromeScope(), &ShellChromeScope::bottomOverlapChanged);
        router->push(QStringLiteral("/library/work/w1"));
        QVERIFY(!shell->isToolbarShown());
        QCOMPARE(ShellChromeScope::bottomOverlapOf(view->navigator(2)), 0.0);
        router->pop();
        QVERIFY(shell->isToolbarShown());
        QCOMPARE(overlap.size(), 2);

        // Another tab goes to its root even with pages pushed on that branch.
        router->go(QStringLiteral("/mine"));
        router->push(QStringLiteral("/settings"));
        router->switchBranch(2);
        // Branch 4 still has /settings on top at this point, yet the click from branch 2 leads to
        // its root, /mine.
        QTest::mouseClick(toolbar->item(2), Qt::LeftButton);
        QCOMPARE(router->currentLocation(), QStringLiteral("/mine"));
        QCOMPARE(toolbar->selectedPosition(), 2);
        // The selected tab keeps its location.
        router->push(QStringLiteral("/settings"));
        // Branch 4 is already current here, so the pushed page stays, in contrast to the click
        // from another branch above.
        router->switchBranch(4);
        QCOMPARE(router->currentLocation(), QStringLiteral("/settings"));

        QLabel* badge = toolbar->item(2)->badge();
        // The badge widget exists from the start but is hidden, because the fake source begins
        // with no unread items and no dot.
        QVERIFY(badge != nullptr && badge->isHidden());
        badges.set(7, false);
        QCOMPARE(badge->text(), QStringLiteral("7"));
        QVERIFY(!badge->isHidden());
        // A count takes precedence over the update dot, and values above 99 are cut to "99+".
        badges.set(150, true);
        QCOMPARE(badge->text(), QStringLiteral("99+"));
        // With nothing unread the dot alone keeps the badge visible, without text; clearing the
        // dot as well hides it.
        badges.set(0, true);
        QVERIFY(!badge->isHidden());
        QCOMPARE(badge->text(), QString());
        badges.set(0, false);
        QVERIFY(badge->isHidden());
        QCOMPARE(toolbar->item(0)->badge(), nullptr);
    }

    void hiddenTabPagesHaveNoToolbar() {
        auto router = AppRouter::forShell(buildDefaultAppRegistry(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        std::unique_ptr<AppRouterView> view(createAppRouterView(*router, {}));
        auto* shell = qobject_cast<AppShell*>(view->shell());
        router->go(QStringLiteral("/calls/aggregated"));
        // Branch 3 has no button in the toolbar, so no position can be selected and the toolbar
        // reports -1.
        QCOMPARE(router->currentBranch(), 3);
        QVERIFY(!shell->isToolbarShown());
        QCOMPARE(shell->toolbar()->selectedPosition(), -1);
    }

    void mineBadgeTexts() {
        // The result has three states: text for a count, an empty string for the bare dot, and no
        // value for no badge. The count changes form between 99, shown as is, and 100, shown as
        // "99+".
        QCOMPARE(mineTabBadgeText(1, false), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(mineTabBadgeText(99, true), std::optional<QString>(QStringLiteral("99")));
        QCOMPARE(mineTabBadgeText(100, false), std::optional<QString>(QStringLiteral("99+")));
        QCOMPARE(mineTabBadgeText(0, true), std::optional<QString>(QString()));
        QCOMPARE(mineTabBadgeText(0, false), std::nullopt);
    }

    void gestureTable_data() {
        QTest::addColumn<double>("downX");
        QTest::addColumn<bool>("canGoBack");
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<bool>("fires");
        // The start must lie left of 30 px: a press at 28 can fire, while one at 30 fails even
        // after 400 px of movement.
        QTest::newRow("from 30 px never") << 30.0 << true << QList<double>{200, 200} << 500.0 << false;
        // 40 + 31 = 71 falls one short of the needed 72; the next row reaches it with 40 + 32.
        QTest::newRow("71 px does nothing") << 10.0 << true << QList<double>{40, 31} << 300.0 << false;
        QTest::newRow("72 px still moving right") << 10.0 << true << QList<double>{40, 32} << 300.0 << true;
        QTest::newRow("72 px at rest") << 28.0 << true << QList<double>{72} << 0.0 << true;
        // The distance is enough, 80 + 40 - 20 = 100, but a leftward velocity at release cancels
        // the gesture. A velocity of 0 does not, as the row before shows.
        QTest::newRow("100 px then a flick left") << 5.0 << true << QList<double>{80, 40, -20} << -400.0 << false;
        QTest::newRow("nowhere to go") << 5.0 << false << QList<double>{200} << 300.0 << false;
        // The net distance decides: 60 - 30 + 50 = 80, which is past 72 in spite of the turn back.
        QTest::newRow("back and forth counts the sum") << 5.0 << true << QList<double>{60, -30, 50} << 10.0 << true;
    }
    void gestureTable() {
        QFETCH(double, downX);
        QFETCH(bool, canGoBack);
        QFETCH(QList<double>, moves);
        QFETCH(double, velocity);
        QFETCH(bool, fires);
        AppEdgeBackRecognizer recognizer;
        // The order matters: the press gives the start position, the drag start says whether there
        // is anywhere to go, and the updates add up until dragEnd() decides.
        recognizer.pointerDown(downX);
        recognizer.dragStart(canGoBack);
        for (double dx : moves) {
            recognizer.dragUpdate(dx);
        }
        QCOMPARE(recognizer.dragEnd(velocity), fires);
        // Ending a drag clears the state whether it fired or not, so no distance carries over into
        // the next one.
        QVERIFY(!recognizer.isActive());
        QCOMPARE(recognizer.dragDistance(), 0.0);
    }

    void edgeDragGoesBackOrToTheFallback() {
        auto router = AppRouter::forShell(buildDefaultAppRegistry(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        AppRouterView view(*router, {});
        view.resize(400, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto drag = [&](int fromX, int distance) {
            // Looked up again for each drag, since an earlier drag may have changed the current
            // page.
            QWidget* content = view.contentOf(router->currentPage()->key);
            // A page that is still sliding is offset within the view, which would shift the mapped
            // start and could move it across the 30 px edge.
            QTRY_COMPARE(view.navigator(router->currentBranch())->transition(), nullptr);
            const QPoint start = content->mapFrom(&view, QPoint(fromX, 300));
            QTest::mousePress(content, Qt::LeftButton, {}, start);
            // The distance is covered in two moves, so a drag of 100 arrives as two steps of 50.
            QTest::mouseMove(content, start + QPoint(distance / 2, 0));
            QTest::mouseMove(content, start + QPoint(distance, 0));
            QTest::mouseRelease(content, Qt::LeftButton, {}, start + QPoint(distance, 0));
        };
        // A tab root with nothing to pop and no fallback.
        drag(5, 200);
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));

        router->push(QStringLiteral("/search"));
        // Same distance as the drag at the tab root, but started at 30 px, just outside the edge
        // zone, so the pushed page stays.
        drag(30, 200);
        QCOMPARE(router->currentLocation(), QStringLiteral("/search"));
        drag(5, 100);
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));

        router->go(QStringLiteral("/community/7"));
        // go() leaves nothing beneath this page, so the drag that follows cannot pop and must take
        // the fallback to /community-home.
        QVERIFY(!router->canPop());
        drag(5, 100);
        QCOMPARE(router->currentLocation(), QStringLiteral("/community-home"));
    }

    void edgeDragClosesThePagesInnerPageFirst() {
        auto router = AppRouter::forShell(buildDefaultAppRegistry(),
                                          quillory::test::registryWith(quillory::test::phoneProfile()));
        router->push(QStringLiteral("/search"));
        QWidget host;
        host.resize(400, 700);
        auto* page = new LayeredPage;
        auto* inner = new QWidget(page);
        inner->resize(400, 700);
        // The gesture is built here without a router view, around a page the test controls. The
        // router already has /search above /home, so an unconsumed back has something to pop.
        auto* gesture = new AppEdgeBackGesture(*router, std::nullopt, page, &host);
        gesture->resize(400, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto drag = [&] {
            const QPoint start(5, 300);
            // The events go to a child of the page, not to the gesture widget, so the gesture has
            // to notice drags that begin on nested widgets.
            QTest::mousePress(inner, Qt::LeftButton, {}, start);
            QTest::mouseMove(inner, start + QPoint(50, 0));
            QTest::mouseMove(inner, start + QPoint(100, 0));
            QTest::mouseRelease(inner, Qt::LeftButton, {}, start + QPoint(100, 0));
        };
        drag();
        // The first drag is used up by goBackInside(), which leaves the router alone; the second
        // finds nothing open inside and pops /search.
        QVERIFY(!page->innerOpen);
        QCOMPARE(router->currentLocation(), QStringLiteral("/search"));
        drag();
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/home"));
    }

    void chromeScopeOutsideAnyShell() {
        QWidget lonely;
        // A widget with no scope above it gets 0, so pages can ask without knowing whether a shell
        // surrounds them.
        QCOMPARE(ShellChromeScope::bottomOverlapOf(&lonely), 0.0);
        QWidget host;
        auto* scope = new ShellChromeScope(&host, 12);
        // The widget asked about sits two levels below the host, so the lookup has to climb past
        // its direct parent to find the scope.
        auto* inner = new QWidget(new QWidget(&host));
        QCOMPARE(ShellChromeScope::bottomOverlapOf(inner), 12.0);
        QSignalSpy spy(scope, &ShellChromeScope::bottomOverlapChanged);
        // Setting the value it already has sends no signal; the change to 60 accounts for the
        // single one counted.
        scope->setBottomOverlap(12);
        scope->setBottomOverlap(60);
        QCOMPARE(spy.size(), 1);
    }

    void utilityNavigator() {
        QCOMPARE(AppUtilityNavigator::initialLocationForPanel(QStringLiteral("settings")),
                 std::optional<QString>(QStringLiteral("/settings")));
        QCOMPARE(AppUtilityNavigator::initialLocationForPanel(QStringLiteral("user")),
                 std::optional<QString>(QStringLiteral("/mine")));
        QCOMPARE(AppUtilityNavigator::initialLocationForPanel(QStringLiteral("academy")),
                 std::optional<QString>(QStringLiteral("/community-home")));
        bool chinese = false;
        AppRouterTexts texts;
        // The callback reads the flag by reference each time it is called, so the language can
        // change while the navigator lives; the flag is declared first and outlives it.
        texts.isChinese = [&] { return chinese; };
        AppUtilityNavigator navigator(buildDefaultAppRegistry(),
                                      quillory::test::registryWith(quillory::test::desktopProfile()),
                                      QStringLiteral("settings"), QStringLiteral("/settings"), texts);
        QCOMPARE(navigator.objectName(), QStringLiteral("desktop-mobile-route-stack-settings"));
        AppRouter& router = navigator.router();
        QCOMPARE(router.currentLocation(), QStringLiteral("/settings"));
        // This router has no tab branches, and the root path leads back to the initial location
        // instead of to a home tab.
        QVERIFY(!router.table().hasShellBranches());
        router.go(QStringLiteral("/"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/settings"));
        // Sign-in pages stay ordinary pages here, and hidden tab roots are not redirected.
        router.go(QStringLiteral("/login"));
        QVERIFY(!router.currentPage()->entry->authModal);
        router.go(QStringLiteral("/calls"));
        QCOMPARE(router.currentPage()->entry->route.name, QStringLiteral("call-list"));
        router.go(QStringLiteral("/nowhere"));
        QCOMPARE(shownLabel(*navigator.view()), QStringLiteral("Page unavailable"));
        chinese = true;
        // Another unknown location is opened after the flag changes, and its error page comes up
        // in Chinese without a new navigator.
        router.go(QStringLiteral("/nowhere-else"));
        QCOMPARE(shownLabel(*navigator.view()), QStringLiteral("页面暂不可用"));
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this .cpp; the
// generated code needs the full class definition ahead of it.
QUILLORY_TEST_CLASS(AppRouterViewTest)
#include "app_router_view_test.moc"
