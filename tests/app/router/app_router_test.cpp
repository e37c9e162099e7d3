/*
 * Checks how AppRouter turns a requested location into the page on show. Hidden-tab redirects and
 * guards decide where a request lands, the route table finds its entry, and the page goes into one
 * of five branch stacks or into the root stack above them. The tests mostly build a fresh router,
 * navigate, then read back its location, stacks, signals or awaited results. Without a redirecting
 * guard a new router starts at /home in branch 2, and observers already see that first page as a
 * push, so recorders must be cleared or created with construction in mind. Expected route names
 * and branch numbers come from the default registry.
 */
#include "router_fixtures.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "app/router/app_location.h"
#include "app/router/app_return_location.h"
#include "app/router/app_route_transitions.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::app;
using namespace quillory::desktop;
using quillory::test::LambdaGuard;

namespace {

// Pairs the application's own module registry with a fresh service registry holding the profile
// and guards. Guards are consulted in vector order. The observer is passed as a raw pointer to a
// caller's local, so callers declare it before the router to have it destroyed afterwards.
std::unique_ptr<AppRouter> defaultRouter(const PlatformProfile& profile,
                                         std::vector<std::shared_ptr<AppRouteGuard>> guards = {},
                                         AppRouteObserver* observer = nullptr) {
    return AppRouter::forShell(buildDefaultAppRegistry(), quillory::test::registryWith(profile, std::move(guards)),
                               observer);
}

// Signed out: the guard of "/wallet" sends the user to sign in.
std::shared_ptr<LambdaGuard> signedOutWalletGuard() {
    return std::make_shared<LambdaGuard>([](const QString& path, const AppRouteState& state) -> std::optional<QString> {
        // The path carries no query, while state.location does. For /wallet/ledger?x=1 the prefix
        // test sees /wallet/ledger, and the sign-in location receives the whole string in its from
        // parameter.
        if (path.startsWith(QStringLiteral("/wallet"))) {
            return loginRedirectLocation(state.location);
        }
        // No opinion on other paths. The redirect target /login goes through the guards again, so
        // it has to pass here or the chain would not end.
        return std::nullopt;
    });
}

// Turns a failed router build into its message so tests can compare text; an empty string means
// the build succeeded. Exceptions other than StateError pass through and fail the calling test.
QString buildFailure(std::vector<std::shared_ptr<AppModule>> modules) {
    try {
        // The id m2 is the one oneModulePerBranch gives to its module on branch 2, and the lists
        // passed in by routeBuildErrors all contain that module.
        AppRouter::forShell(AppRegistry(std::move(modules), QStringLiteral("m2")),
                            quillory::test::registryWith(quillory::test::phoneProfile()));
    } catch (const StateError& error) {
        return error.message();
    }
    return QString();
}

// Smallest module set that builds: modules m0 to m4, each with a single route r0 to r4 at the root
// path of its own branch. Since no branch has a spare route, removing one module leaves exactly
// one branch empty.
std::vector<std::shared_ptr<AppModule>> oneModulePerBranch() {
    std::vector<std::shared_ptr<AppModule>> modules;
    for (int branch = 0; branch < 5; ++branch) {
        modules.push_back(std::make_shared<quillory::test::RouterTestModule>(
            QStringLiteral("m%1").arg(branch), branch,
            std::vector<std::pair<QString, QString>>{{QStringLiteral("r%1").arg(branch),
                                                      AppRouteTable::shellBranchRoots()[std::size_t(branch)]}}));
    }
    return modules;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and its
// namesake then runs once per row, so QFETCH names and types must match the addColumn calls.
class AppRouterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows run with the desktop profile and the signed-out guard, so they mix hidden-tab
    // redirects, slash trimming and sign-in redirects. Hiding a tab affects its root alone: /calls
    // goes to /home while /calls/aggregated still opens.
    void redirectTable_data() {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("landed");
        QTest::addColumn<QString>("route");
        QTest::newRow("trailing slash") << "/home/" << "/home" << "library";
        QTest::newRow("trailing slash keeps the query") << "/community/7/?tab=works" << "/community/7?tab=works"
                                                        << "community-detail";
        QTest::newRow("root") << "/" << "/home" << "library";
        QTest::newRow("empty") << "" << "/home" << "library";
        QTest::newRow("hidden calls tab") << "/calls" << "/home" << "library";
        QTest::newRow("hidden calls tab with slash") << "/calls/" << "/home" << "library";
        QTest::newRow("hidden reading tab") << "/reading-home" << "/home" << "library";
        QTest::newRow("calls sub-page stays") << "/calls/aggregated" << "/calls/aggregated" << "call-list-aggregated";
        // The space must come out as %20, not %2520, which shows that the location is encoded once
        // on its way into the from parameter.
        QTest::newRow("signed out") << "/wallet/ledger?x=a b" << "/login?from=%2Fwallet%2Fledger%3Fx%3Da%20b"
                                    << "login";
        QTest::newRow("kept characters") << "/wallet?q=(a)!*'~-_." << "/login?from=%2Fwallet%3Fq%3D(a)!*'~-_."
                                         << "login";
    }
    void redirectTable() {
        QFETCH(QString, requested);
        QFETCH(QString, landed);
        QFETCH(QString, route);
        auto router = defaultRouter(quillory::test::desktopProfile(), {signedOutWalletGuard()});
        router->go(requested);
        QCOMPARE(router->currentLocation(), landed);
        // An error page would fail here. QVERIFY returns from the test on failure, so the next
        // line does not dereference a null entry.
        QVERIFY(router->currentPage()->entry != nullptr);
        QCOMPARE(router->currentPage()->entry->route.name, route);
    }

    // The guard accepts everything and records what it was asked. Seeing /home alone proves that
    // /calls was rewritten before any guard ran.
    void hiddenTabRootsRedirectBeforeAnyGuard() {
        auto guard = std::make_shared<LambdaGuard>([](const QString&, const AppRouteState&) { return std::nullopt; });
        auto router = defaultRouter(quillory::test::phoneProfile(), {guard});
        // Drops what was recorded while the router opened its first page, leaving the questions
        // caused by the go below.
        guard->asked.clear();
        router->go(QStringLiteral("/calls"));
        QCOMPARE(guard->asked, QStringList{QStringLiteral("/home")});
    }

    void theFirstGuardThatRedirectsDecides() {
        // Redirects every path except its own target; without that exception /onboarding would
        // redirect to itself.
        auto onboarding = std::make_shared<LambdaGuard>([](const QString& path, const AppRouteState&) -> std::optional<QString> {
            // Answering the path itself lets the next guard decide.
            return path == u"/onboarding" ? std::optional<QString>() : std::optional<QString>(QStringLiteral("/onboarding"));
        });
        auto security = std::make_shared<LambdaGuard>([](const QString& path, const AppRouteState& state) -> std::optional<QString> {
            if (path == u"/user/security") {
                return loginRedirectLocation(state.location);
            }
            // Returning the path it was asked about counts as no redirect. That lets /onboarding
            // land although this guard answers with a value instead of nullopt.
            return path;
        });
        // Order matters: /user/security is sent to /onboarding by the first guard, and the second
        // is then asked about /onboarding. Swapping the two would ask the security guard first and
        // break the last check.
        auto router = defaultRouter(quillory::test::phoneProfile(), {onboarding, security});
        router->go(QStringLiteral("/user/security"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/onboarding"));
        QVERIFY(!security->asked.contains(QStringLiteral("/user/security")));
    }

    void aGuardLoopEndsOnTheErrorPageAfterFiveRedirects() {
        // Bounces between two paths: /settings goes to /wallet, and anything else, /wallet
        // included, goes back to /settings.
        auto ping = std::make_shared<LambdaGuard>([](const QString& path, const AppRouteState&) -> std::optional<QString> {
            return path == u"/settings" ? QStringLiteral("/wallet") : QStringLiteral("/settings");
        });
        auto router = defaultRouter(quillory::test::phoneProfile(), {ping});
        ping->asked.clear();
        router->go(QStringLiteral("/settings"));
        QVERIFY(router->currentPage()->isError());
        // The error page keeps the location that was requested, not the last one the loop reached.
        QCOMPARE(router->currentLocation(), QStringLiteral("/settings"));
        // One question for the request itself plus one after each allowed redirect. With a limit
        // of five the guard sees /settings, /wallet, /settings, /wallet, /settings, /wallet, and
        // its sixth answer exceeds the limit.
        QCOMPARE(ping->asked.size(), kMaxRouteRedirects + 1);
        // resolve gives the reason for the failure directly, without having to navigate.
        QCOMPARE(router->resolve(QStringLiteral("/settings")).failure, AppResolution::Failure::TooManyRedirects);
    }

    void fiveRedirectsAreFollowed() {
        // /a1 -> /a2 -> ... -> /a5 -> /home: five redirects, the last one lands.
        auto chain = std::make_shared<LambdaGuard>([](const QString& path, const AppRouteState&) -> std::optional<QString> {
            if (path.startsWith(QStringLiteral("/a"))) {
                // Skips the two characters of "/a" to read the step, so /a3 gives 3 and leads to
                // /a4, while /a5 leaves the chain for /home.
                const int step = path.mid(2).toInt();
                return step < 5 ? QStringLiteral("/a%1").arg(step + 1) : QStringLiteral("/home");
            }
            return std::nullopt;
        });
        auto router = defaultRouter(quillory::test::phoneProfile(), {chain});
        router->go(QStringLiteral("/a1"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));
        // Starting one step earlier needs six redirects, one over the limit, so the same chain now
        // fails. Together the two calls pin the exact boundary.
        router->go(QStringLiteral("/a0"));
        QVERIFY(router->currentPage()->isError());
    }

    // An empty route column means that no match is expected. An empty parameter column means the
    // route has no parameter to check.
    void matching_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("route");  // empty: no route
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        QTest::newRow("decoded path parameter") << "/messages/private/%E5%BC%A0%20san" << "message-private-conversation"
                                                << "peerId" << QStringLiteral("张 san");
        QTest::newRow("plus stays in a path") << "/messages/private/a+b" << "message-private-conversation" << "peerId"
                                              << "a+b";
        // The path is split into segments before decoding, so %2F becomes a slash inside the value
        // instead of starting a new segment.
        QTest::newRow("encoded slash stays in its segment") << "/messages/private/a%2Fb"
                                                            << "message-private-conversation" << "peerId" << "a/b";
        QTest::newRow("call id") << "/calls/42" << "call-detail" << "callId" << "42";
        // Fixed paths must win over the call id parameter that sits at the same position;
        // otherwise admin would be read as an id.
        QTest::newRow("fixed calls path is no id") << "/calls/admin" << "call-admin-console" << "" << "";
        QTest::newRow("fixed calls path mine") << "/calls/mine" << "call-mine" << "" << "";
        QTest::newRow("fixed calls path publish") << "/calls/publish" << "call-publish" << "" << "";
        QTest::newRow("two segments") << "/library/work/w1/chapter/c2" << "library-chapter" << "chapterId" << "c2";
        QTest::newRow("dot segment") << "/library/work/../chapter/c2" << "" << "" << "";
        // Dot segments are refused after decoding as well, so %2E%2E is treated like a plain pair
        // of dots and does not become a peerId.
        QTest::newRow("encoded dot segment") << "/messages/private/%2E%2E" << "" << "" << "";
        QTest::newRow("single dot") << "/calls/." << "" << "" << "";
        QTest::newRow("encoded separator is no separator") << "/settings%2Fgroup%2Faccount" << "" << "" << "";
        QTest::newRow("literal match only") << "/HOME" << "" << "" << "";
        QTest::newRow("empty segment") << "/library//trash" << "" << "" << "";
        // The byte FF cannot occur in UTF-8, so the segment has no decoded text and the whole
        // location fails to match.
        QTest::newRow("bad utf-8") << "/messages/private/%FF" << "" << "" << "";
        QTest::newRow("no leading slash") << "home" << "" << "" << "";
    }
    void matching() {
        QFETCH(QString, location);
        QFETCH(QString, route);
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        auto router = defaultRouter(quillory::test::phoneProfile());
        // Asks the route table directly, so neither redirects nor guards take part and a failed
        // match shows as nullopt instead of an error page.
        const std::optional<AppRouteMatch> match = router->table().match(AppLocation::parse(location));
        QCOMPARE(match.has_value(), !route.isEmpty());
        if (match) {
            QCOMPARE(match->entry->route.name, route);
            if (!parameter.isEmpty()) {
                QCOMPARE(match->state.pathParameter(parameter), value);
            }
        }
    }

    void queryParameters() {
        // One location covers several parsing rules. In a+b%2Bc the literal plus becomes a space
        // and %2B becomes a plus, giving "a b+c", so plus signs have to be replaced before percent
        // decoding.
        const AppLocation location =
            AppLocation::parse(QStringLiteral("/share/entity?title=a+b%2Bc&path=%2Fx&title=second&flag#frag"));
        const AppQueryParameters items = location.queryItems();
        // Four pairs give three items: the first title wins and the second is dropped, with the
        // remaining order kept. The fragment is cut off before the query is split, so it does not
        // end up in flag.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0], (std::pair<QString, QString>{QStringLiteral("title"), QStringLiteral("a b+c")}));
        QCOMPARE(items[1], (std::pair<QString, QString>{QStringLiteral("path"), QStringLiteral("/x")}));
        // A name without an equals sign is kept with an empty value. QString equality treats null
        // and empty alike, so this does not tell them apart.
        QCOMPARE(items[2], (std::pair<QString, QString>{QStringLiteral("flag"), QString()}));
        QCOMPARE(location.path, QStringLiteral("/share/entity"));
    }

    void namedNavigationEncodes() {
        auto router = defaultRouter(quillory::test::phoneProfile());
        router->goNamed(QStringLiteral("message-private-conversation"), {{QStringLiteral("peerId"), QStringLiteral("a/b c")}},
                        {{QStringLiteral("peerName"), QStringLiteral("Li Lei&Han")}});
        // Path and query use different rules: a space is %20 in the path but + in the query. The
        // slash and the ampersand are escaped so they cannot split a segment or a pair, and the
        // next two checks confirm that decoding restores both values.
        QCOMPARE(router->currentLocation(), QStringLiteral("/messages/private/a%2Fb%20c?peerName=Li+Lei%26Han"));
        QCOMPARE(router->currentPage()->state.pathParameter(QStringLiteral("peerId")), QStringLiteral("a/b c"));
        QCOMPARE(router->currentPage()->state.queryParameter(QStringLiteral("peerName")), QStringLiteral("Li Lei&Han"));
        // Named navigation reports failure by throwing, unlike go, which shows an error page for
        // an unknown location. The second case names library-work without giving any path
        // parameters.
        QVERIFY_THROWS_EXCEPTION(AppRouteError, router->goNamed(QStringLiteral("no-such-route")));
        QVERIFY_THROWS_EXCEPTION(AppRouteError, router->pushNamed(QStringLiteral("library-work")));
    }

    void routeBuildErrors() {
        auto modules = oneModulePerBranch();
        // All five branches are already served, so the bad branch number is the sole reason for
        // this build to fail.
        modules.push_back(std::make_shared<quillory::test::RouterTestModule>(
            QStringLiteral("bad"), 5, std::vector<std::pair<QString, QString>>{{QStringLiteral("x"), QStringLiteral("/x")}}));
        QCOMPARE(buildFailure(modules), QStringLiteral("Module bad declares unknown shellBranch 5; expected 0..4."));

        modules = oneModulePerBranch();
        // Removes m3, the one module serving branch 3, so the message must name that branch and
        // its root /calls.
        modules.erase(modules.begin() + 3);
        QCOMPARE(buildFailure(modules),
                 QStringLiteral("Shell branch 3 (/calls) has no routes; every branch needs at least one module route."));
        // Control case: the untouched set builds, so the two failures above come from the changes
        // made to it.
        QCOMPARE(buildFailure(oneModulePerBranch()), QString());
    }

    // The same paths are placed differently by profile: on the desktop they are modal entries in
    // the root stack, on the phone ordinary pages of branch 4.
    void signInRoutesAreTopLevelOnlyOnTheDesktop() {
        auto desktop = defaultRouter(quillory::test::desktopProfile());
        auto phone = defaultRouter(quillory::test::phoneProfile());
        for (const QString& path : {QStringLiteral("/login"), QStringLiteral("/user/login"), QStringLiteral("/user/register"),
                                    QStringLiteral("/user/forgot-password"), QStringLiteral("/user/dev-auth-entry")}) {
            const auto onDesktop = desktop->table().match(AppLocation::parse(path));
            const auto onPhone = phone->table().match(AppLocation::parse(path));
            QVERIFY(onDesktop->entry->authModal);
            QCOMPARE(onDesktop->entry->branch, AppRouteEntry::kTopLevel);
            QVERIFY(!onPhone->entry->authModal);
            QCOMPARE(onPhone->entry->branch, 4);
        }
        // Opened above the current page, which stays underneath.
        desktop->push(QStringLiteral("/login?from=%2Fwallet"));
        // The dialog is the one page in the root stack; the shell itself is not counted there.
        // Branch 2 still has /home on top, so closing the dialog would reveal it.
        QCOMPARE(desktop->rootStack().size(), std::size_t(1));
        QCOMPARE(desktop->branchStack(2).back().state.location, QStringLiteral("/home"));
        QCOMPARE(desktop->currentPage()->state.queryParameter(QStringLiteral("from")), QStringLiteral("/wallet"));
    }

    void pushPopAndResults() {
        // Both spies exist before the router is built, so they also record the first page. Being
        // declared first, the observer also outlives the router that holds its address.
        AppRouteObserver observer;
        QSignalSpy pushes(&observer, &AppRouteObserver::didPush);
        QSignalSpy pops(&observer, &AppRouteObserver::didPop);
        auto router = defaultRouter(quillory::test::phoneProfile(), {}, &observer);
        QVERIFY(!router->canPop());
        // At the bottom of the starting branch there is nothing to return to, so pop reports false
        // and leaves the page in place.
        QVERIFY(!router->pop());

        // The push takes effect during the call, before the task is awaited, which is why the next
        // lines can already inspect the new page. The task stays pending until that page is
        // closed.
        QCoro::Task<QVariant> result = router->pushForResult(QStringLiteral("/library/work/w1/characters"));
        QCOMPARE(router->currentPath(), QStringLiteral("/library/work/w1/characters"));
        QVERIFY(router->canPop());
        // The opening page and the page just pushed. Argument 0 of the signal is the new page and
        // argument 1 the page it covers.
        QCOMPARE(pushes.size(), 2);
        const auto pushed = pushes.last().at(0).value<AppRouteRecord>();
        const auto covered = pushes.last().at(1).value<AppRouteRecord>();
        QCOMPARE(pushed.name, QStringLiteral("library-character-library"));
        QCOMPARE(covered.location, QStringLiteral("/home"));

        QVERIFY(router->pop(QStringLiteral("character-7")));
        // The value given to pop becomes the task's result. Run this after the pop, since nothing
        // would complete the task before then.
        QCOMPARE(quillory::test::run(std::move(result)).toString(), QStringLiteral("character-7"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));
        QCOMPARE(pops.size(), 1);
        // For didPop, argument 1 is the page that comes back into view.
        QCOMPARE(pops.last().at(1).value<AppRouteRecord>().location, QStringLiteral("/home"));

        // A page taken away by a go completes without a value.
        QCoro::Task<QVariant> dropped = router->pushForResult(QStringLiteral("/search"));
        router->go(QStringLiteral("/home"));
        // A waiter must not hang when its page is discarded: it completes with an invalid
        // QVariant, which callers can tell apart from a real value.
        QVERIFY(!quillory::test::run(std::move(dropped)).isValid());
    }

    void namedPushCompletesWithTheClosingValue() {
        auto router = defaultRouter(quillory::test::phoneProfile());
        QCoro::Task<QVariant> result = router->pushNamedForResult(
            QStringLiteral("library-character-create"), {{QStringLiteral("workId"), QStringLiteral("w 1")}});
        // The parameter "w 1" is escaped in the location as w%201, so named pushes with a result
        // follow the same encoding as goNamed.
        QCOMPARE(router->currentLocation(), QStringLiteral("/library/work/w%201/characters/new"));
        router->pop(42);
        QCOMPARE(quillory::test::run(std::move(result)).toInt(), 42);
    }

    // Rows describe the state after replacing /search?q=a, which was pushed over /home in branch
    // 2. A true replace therefore leaves depth 2.
    void replace_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("kept");   // the page on top keeps its key
        QTest::addColumn<bool>("closed"); // the pushed page's waiter completed
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("branch");
        QTest::addColumn<int>("depth");  // of branch
        QTest::addColumn<bool>("canPop");
        const int replaced = int(AppNavigation::Replace);
        const int went = int(AppNavigation::Go);
        // Same route with another query: the page is updated in place, keeps its key and its
        // waiter, and causes neither a push nor a removal signal.
        QTest::newRow("only the query") << "/search?q=b" << true << false << replaced << 2 << 2 << true;
        // A different route in the same branch swaps the top page: the depth stays 2, the old page
        // is removed and its waiter completes empty.
        QTest::newRow("another route") << "/library/trash" << false << true << replaced << 2 << 2 << true;
        // A target in branch 4 cannot take the place of a page in branch 2, so the call acts as
        // go. The search page stays in its own stack, which is why nothing is closed, and /mine
        // has nothing beneath it to pop to.
        QTest::newRow("another branch: as go") << "/mine?x=1" << false << false << went << 4 << 1 << false;
        // The error page does not replace the search page either: branch 2 keeps both of its
        // pages, nothing is removed, and popping remains possible.
        QTest::newRow("no route: as go") << "/nowhere" << false << false << went << 2 << 2 << true;
    }
    void replace() {
        QFETCH(QString, target);
        QFETCH(bool, kept);
        QFETCH(bool, closed);
        QFETCH(int, kind);
        QFETCH(int, branch);
        QFETCH(int, depth);
        QFETCH(bool, canPop);
        AppRouteObserver observer;
        auto router = defaultRouter(quillory::test::phoneProfile(), {}, &observer);
        QCoro::Task<QVariant> result = router->pushForResult(QStringLiteral("/search?q=a"));
        // Saved before the replace, because its key tells whether the page on top is still the
        // same one and its record identifies the removed page.
        const AppRouteRecord pushed = router->currentPage()->record();
        // Created after the push so that the counts below cover the replace alone.
        QSignalSpy navigations(router.get(), &AppRouter::navigated);
        QSignalSpy removals(&observer, &AppRouteObserver::didRemove);
        QSignalSpy pushes(&observer, &AppRouteObserver::didPush);

        router->replace(target);
        QCOMPARE(router->currentLocation(), target);
        QCOMPARE(router->currentPage()->key == pushed.key, kept);
        QCOMPARE(navigations.size(), 1);
        QCOMPARE(int(navigations.first().at(0).value<AppNavigation>()), kind);
        QCOMPARE(router->currentBranch(), branch);
        QCOMPARE(int(router->branchStack(branch).size()), depth);
        QCOMPARE(router->canPop(), canPop);
        // A kept page is not announced again; in the other rows a new page appears and is reported
        // once.
        QCOMPARE(pushes.size(), kept ? 0 : 1);
        QCOMPARE(removals.size(), closed ? 1 : 0);
        if (closed) {
            QCOMPARE(removals.first().at(0).value<AppRouteRecord>(), pushed);
            QVERIFY(!quillory::test::run(std::move(result)).isValid());
        }
        if (kept) {
            QCOMPARE(router->currentPage()->state.queryParameter(QStringLiteral("q")), QStringLiteral("b"));
            // The page is still the pushed one: popping it answers its waiter.
            QVERIFY(router->pop(7));
            QCOMPARE(quillory::test::run(std::move(result)).toInt(), 7);
        }
    }

    // Replacing must not lose the way back. /wallet is pushed from branch 2 into branch 4, /mine
    // takes its place there, and pop still returns to /home in branch 2.
    void aReplacedPagePopsBackToItsBranch() {
        auto router = defaultRouter(quillory::test::phoneProfile());
        router->push(QStringLiteral("/wallet"));
        router->replace(QStringLiteral("/mine"));
        QCOMPARE(router->branchStack(4).size(), std::size_t(1));
        QVERIFY(router->pop());
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));
        QVERIFY_THROWS_EXCEPTION(AppRouteError, router->replaceNamed(QStringLiteral("no-such-route")));
        // The failed call above leaves the router usable, and a page at the bottom of its branch
        // can be replaced as well.
        router->replaceNamed(QStringLiteral("library-trash"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/library/trash"));
    }

    void aPushToAnotherBranchPopsBackToWhereItCameFrom() {
        auto router = defaultRouter(quillory::test::phoneProfile());
        router->push(QStringLiteral("/wallet"));
        QCOMPARE(router->currentBranch(), 4);
        // The page can be popped although it belongs to another branch, because the push remembers
        // the branch it came from. Reaching branch 4 with go gives no such way back, as the /mine
        // row of replace_data shows.
        QVERIFY(router->canPop());
        QVERIFY(router->pop());
        QCOMPARE(router->currentBranch(), 2);
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));
    }

    void branchesKeepTheirStacks() {
        auto router = defaultRouter(quillory::test::phoneProfile());
        router->push(QStringLiteral("/search"));
        router->go(QStringLiteral("/mine"));
        QCOMPARE(router->currentBranch(), 4);
        // Going to /mine left branch 2 untouched, so switching back shows its top page /search and
        // not its root /home.
        router->switchBranch(2);
        QCOMPARE(router->currentLocation(), QStringLiteral("/search"));
        // A branch never shown opens at its root.
        router->switchBranch(1);
        QCOMPARE(router->currentLocation(), QStringLiteral("/community-home"));
    }

    void removingRootRoutesKeepsTheShell() {
        auto router = defaultRouter(quillory::test::desktopProfile());
        router->push(QStringLiteral("/user/login"));
        router->push(QStringLiteral("/user/register"));
        // A branch page pushed above a dialog opens above it, not unseen beneath it.
        router->push(QStringLiteral("/settings/about/terms"));
        // Two dialogs plus the terms page. That page belongs to a branch, but with a dialog open
        // it joins the root stack.
        QCOMPARE(router->rootStack().size(), std::size_t(3));
        router->removeRootRoutesAboveFirst();
        // The shell is not part of rootStack, so the stack ends up empty and the branch page under
        // the dialogs, /home, is current again.
        QVERIFY(router->rootStack().empty());
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));
    }

    void workPagesStayInTheirBranchUnderADialog() {
        // Built by hand instead of through defaultRouter, because the work route cache has to be
        // registered in the registry before the router is created from it.
        auto registry = quillory::test::registryWith(quillory::test::desktopProfile());
        registry->registerSingleton(std::make_shared<DesktopWorkRouteCache>());
        auto router = AppRouter::forShell(buildDefaultAppRegistry(), registry);
        router->push(QStringLiteral("/login"));
        router->push(QStringLiteral("/library/work/w1"));
        // Unlike the terms page in the previous test, a cached work page goes into branch 2 even
        // with a dialog open, so the root stack still holds just the login page.
        QCOMPARE(router->rootStack().size(), std::size_t(1));
        QCOMPARE(router->branchStack(2).back().state.location, QStringLiteral("/library/work/w1"));
        QVERIFY(router->branchStack(2).back().entry->cachedWorkRoute);
    }

    void unknownLocationsShowTheErrorPage() {
        auto router = defaultRouter(quillory::test::phoneProfile());
        router->go(QStringLiteral("/nowhere?x=1"));
        QVERIFY(router->currentPage()->isError());
        QCOMPARE(router->currentLocation(), QStringLiteral("/nowhere?x=1"));
        // The error page lies over the earlier page instead of discarding it, so the user can go
        // back to /home.
        QVERIFY(router->canPop());
        router->pop();
        QCOMPARE(router->currentLocation(), QStringLiteral("/home"));
    }

    // A location is returned unchanged if it is an in-app path with a matching route; the other
    // rows fall back to /home. Nothing is repaired on the way: /community/../wallet is not
    // resolved to /wallet, and a trailing newline is not trimmed.
    void returnLocation_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("used");
        QTest::newRow("in-app path") << "/wallet/ledger?x=1" << "/wallet/ledger?x=1";
        QTest::newRow("path parameter") << "/community/7" << "/community/7";
        // It begins with a slash like an in-app path, but URL rules read the part after a double
        // slash as a host name.
        QTest::newRow("protocol-relative") << "//evil.example/x" << "/home";
        QTest::newRow("scheme") << "https://evil.example/wallet" << "/home";
        QTest::newRow("custom scheme") << "javascript:alert(1)" << "/home";
        QTest::newRow("back slash") << "/\\evil.example" << "/home";
        QTest::newRow("no route") << "/nowhere" << "/home";
        QTest::newRow("dot segments") << "/community/../wallet" << "/home";
        QTest::newRow("empty") << "" << "/home";
        QTest::newRow("control character") << "/wallet\n" << "/home";
    }
    void returnLocation() {
        QFETCH(QString, from);
        QFETCH(QString, used);
        auto router = defaultRouter(quillory::test::phoneProfile());
        QCOMPARE(safeReturnLocation(router->table(), from), used);
    }

    void encoding() {
        QCOMPARE(encodeUriComponent(QStringLiteral("/a b?c=d&e#f")), QStringLiteral("%2Fa%20b%3Fc%3Dd%26e%23f"));
        // Letters, digits and these marks stay as they are, the same set that JavaScript's
        // encodeURIComponent keeps. Other characters are escaped as UTF-8 bytes, so the single
        // character below becomes three escapes.
        QCOMPARE(encodeUriComponent(QStringLiteral("AZaz09-_.!~*'()")), QStringLiteral("AZaz09-_.!~*'()"));
        QCOMPARE(encodeUriComponent(QStringLiteral("张")), QStringLiteral("%E5%BC%A0"));
        QCOMPARE(loginRedirectLocation(QStringLiteral("/user/security?x=1")),
                 QStringLiteral("/login?from=%2Fuser%2Fsecurity%3Fx%3D1"));
        // Both conditions are needed: the path must be /home and the flag must be true. Changing
        // either one yields nullopt.
        QCOMPARE(legacyDirectUpgradeHomeRedirectPath(QStringLiteral("/home"), true),
                 std::optional<QString>(QStringLiteral("/migration/legacy/direct-upgrade")));
        QCOMPARE(legacyDirectUpgradeHomeRedirectPath(QStringLiteral("/home"), false), std::nullopt);
        QCOMPARE(legacyDirectUpgradeHomeRedirectPath(QStringLiteral("/search"), true), std::nullopt);
    }

    // Lists where a page leads back to when it has its own fallback. The three tab roots have
    // none, and /community-home must not be caught by the rule for community pages, or it would
    // fall back to itself.
    void fallbacks_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fallback");  // empty: none
        QTest::newRow("home") << "/home" << "";
        QTest::newRow("community home") << "/community-home" << "";
        QTest::newRow("mine") << "/mine" << "";
        QTest::newRow("growth") << "/growth" << "/mine";
        QTest::newRow("community page") << "/community/7/console" << "/community-home";
        QTest::newRow("community people") << "/community-people" << "/community-home";
        QTest::newRow("published work") << "/work/9" << "/community-home";
        QTest::newRow("invite") << "/invite/share" << "/community-home";
        QTest::newRow("alliance") << "/alliance/K9" << "/community-home";
        QTest::newRow("other") << "/settings" << "/home";
    }
    void fallbacks() {
        QFETCH(QString, path);
        QFETCH(QString, fallback);
        // Folds nullopt into an empty string so that a missing fallback fits the table's string
        // column.
        QCOMPARE(AppRouteTransitions::fallbackForRoute(path).value_or(QString()), fallback);
    }
};

// The moc include that follows is required because a Q_OBJECT class declared in a .cpp needs its
// generated code compiled in the same translation unit.
QUILLORY_TEST_CLASS(AppRouterTest)
#include "app_router_test.moc"
