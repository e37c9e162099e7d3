/*
 * Checks which locations each route guard turns away and where it sends the visitor. Table rows
 * carry a location, a session case and an expected answer; checkGuard turns a row into a registry
 * and a route state and calls one guard directly. The shell test runs the same columns through a
 * bootstrapped runtime and its route table, so there the answer is the location finally reached.
 * The tables build the sign-in answer with loginRedirectLocation, while two closing tests compare
 * with literal text and so pin the encoding itself.
 */
#include "test_registry.h"

#include "app/modular/app_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/modular/modules/growth_route_guard.h"
#include "app/modular/modules/invite_route_guard.h"
#include "app/modular/modules/wallet_route_guard.h"
#include "app/router/app_location.h"
#include "app/router/app_route_redirect.h"
#include "app/modular/modules/user_security_route_guard.h"
#include "fresh_product_profile.h"
#include "module_fixtures.h"
#include "task_runner.h"

#include <QScopeGuard>
#include <QTest>

using namespace quillory::app;
using quillory::test::SessionCase;

namespace quillory::test {

// Text, path and query parameters come from one parse, so a guard sees three views of the same
// location. It sits outside the unnamed namespace because the settings module tests call it too.
AppRouteState routeStateFor(const QString& location) {
    const AppLocation parsed = AppLocation::parse(location);
    AppRouteState state;
    state.location = parsed.text;
    state.path = parsed.path;
    for (const auto& [key, value] : parsed.queryItems()) {
        state.queryParameters.insert(key, value);
    }
    return state;
}

}  // namespace quillory::test

namespace {

// "login" stands for the sign-in location with the requested location in "from".
QString expected(const QString& answer, const QString& location) {
    // Answers other than "login" pass through unchanged, the empty one included: "login" for
    // "/wallet" becomes the sign-in location that carries "/wallet", while the answer "/wallet"
    // stays as it is.
    return answer == u"login" ? loginRedirectLocation(location) : answer;
}

// The values must be streamed in the order in which guardColumns declares the columns, and
// guardColumns has to run first.
void addRow(const char* name, const QString& location, SessionCase session, const QString& answer) {
    QTest::newRow(name) << location << session << answer;
}

// Runs one row against a fresh registry, so no session carries over from the row before. QFETCH
// finds its value by variable name and type, so both must match guardColumns. A failing QCOMPARE
// returns from this helper and not from the calling test, which is why the check is the last step
// on both levels.
void checkGuard(AppRouteGuard& guard) {
    QFETCH(QString, location);
    QFETCH(SessionCase, session);
    QFETCH(QString, answer);
    AppServiceRegistry registry;
    quillory::test::registerSession(registry, session);
    const AppRouteState state = quillory::test::routeStateFor(location);
    const std::optional<QString> redirect = guard.redirect(registry, state.path, state);
    // A guard that lets the visitor pass returns nullopt, which becomes the empty string that such
    // rows give as their answer.
    QCOMPARE(redirect.value_or(QString()), expected(answer, location));
}

void guardColumns() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<SessionCase>("session");
    QTest::addColumn<QString>("answer");  // empty: no redirect
}

}  // namespace

// The three account guards: who is sent to sign-in, who passes, and where
// an ineligible cash-wallet visitor goes.
class RouteGuardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a _data function before the test of the same name and then runs that test once
    // per row. These rows expect a prefix match on "/invite", with the entry and share pages left
    // open, and they treat a session still being restored like a signed-out one.
    void inviteGuard_data() {
        guardColumns();
        addRow("centre signed out", "/invite", SessionCase::SignedOut, "login");
        addRow("centre without a session", "/invite", SessionCase::NoController, "login");
        addRow("centre while restoring", "/invite", SessionCase::Restoring, "login");
        addRow("centre signed in", "/invite", SessionCase::SignedIn, "");
        addRow("relations signed out", "/invite/relations", SessionCase::SignedOut, "login");
        addRow("any path under it", "/invite/other", SessionCase::SignedOut, "login");
        // Pins the match as a plain text prefix: no slash is needed after "/invite".
        addRow("a longer word", "/invitex", SessionCase::SignedOut, "login");
        // The expected text is built from the raw row, space included, so the row holds only if
        // the guard passes on the whole location with nothing lost in parsing.
        addRow("query kept in from", "/invite?tab=rewards&x=a b", SessionCase::SignedOut, "login");
        addRow("entry is open", "/invite/entry", SessionCase::SignedOut, "");
        addRow("entry with a query", "/invite/entry?invite=AB12", SessionCase::NoController, "");
        addRow("share is open", "/invite/share?communityId=7", SessionCase::SignedOut, "");
        addRow("entity share is never guarded", "/share/entity?title=x", SessionCase::NoController, "");
        addRow("other paths pass", "/wallet", SessionCase::SignedOut, "");
    }
    void inviteGuard() {
        InviteRouteGuard guard;
        checkGuard(guard);
    }

    // Unlike the invite rows, these expect an exact path and let a restoring session through.
    // "/growth?x" is still guarded because the comparison is with the path, and the query is not
    // part of it.
    void growthGuard_data() {
        guardColumns();
        addRow("signed out", "/growth", SessionCase::SignedOut, "login");
        addRow("without a session", "/growth", SessionCase::NoController, "login");
        addRow("opens while restoring", "/growth", SessionCase::Restoring, "");
        addRow("signed in", "/growth", SessionCase::SignedIn, "");
        addRow("a query is still guarded", "/growth?x", SessionCase::SignedOut, "login");
        addRow("a longer path is not", "/growthx", SessionCase::SignedOut, "");
        addRow("a sub-path is not", "/growth/levels", SessionCase::SignedOut, "");
    }
    void growthGuard() {
        GrowthRouteGuard guard;
        checkGuard(guard);
    }

    // Two exact paths are guarded here, and a restoring session may open them.
    // "/user/security/devices" passes because the guard does not match by prefix.
    void userSecurityGuard_data() {
        guardColumns();
        addRow("security signed out", "/user/security", SessionCase::SignedOut, "login");
        addRow("change password signed out", "/user/change-password", SessionCase::SignedOut, "login");
        addRow("without a session", "/user/security", SessionCase::NoController, "login");
        addRow("opens while restoring", "/user/security", SessionCase::Restoring, "");
        addRow("signed in", "/user/change-password", SessionCase::SignedIn, "");
        addRow("path and query encoded in from", "/user/security?tab=a/b&x=1", SessionCase::SignedOut, "login");
        addRow("exact paths only", "/user/security/devices", SessionCase::SignedOut, "");
        addRow("the profile is open", "/user/profile", SessionCase::SignedOut, "");
    }
    void userSecurityGuard() {
        UserSecurityRouteGuard guard;
        checkGuard(guard);
    }

    // Two prefixes are guarded, and a restoring session goes to sign-in. The cash prefix has a
    // second stage: a signed-in visitor who is not eligible is sent to "/wallet", which the same
    // session may open, so the redirect ends there.
    void walletGuard_data() {
        guardColumns();
        addRow("wallet signed out", "/wallet", SessionCase::SignedOut, "login");
        addRow("ledger signed out", "/wallet/ledger", SessionCase::SignedOut, "login");
        addRow("cash signed out", "/cash-wallet", SessionCase::SignedOut, "login");
        addRow("wallet while restoring", "/wallet", SessionCase::Restoring, "login");
        addRow("cash while restoring", "/cash-wallet", SessionCase::Restoring, "login");
        addRow("wallet without a session", "/wallet", SessionCase::NoController, "login");
        addRow("prefix: a longer word", "/walletx", SessionCase::SignedOut, "login");
        addRow("prefix: cash with more", "/cash-wallet/withdraw", SessionCase::SignedOut, "login");
        addRow("query kept in from", "/wallet/ledger?page=2", SessionCase::SignedOut, "login");
        addRow("wallet signed in", "/wallet", SessionCase::SignedIn, "");
        addRow("ledger signed in", "/wallet/ledger", SessionCase::SignedIn, "");
        addRow("cash not eligible", "/cash-wallet", SessionCase::SignedIn, "/wallet");
        addRow("cash prefix not eligible", "/cash-walletx", SessionCase::SignedIn, "/wallet");
        addRow("cash eligible", "/cash-wallet", SessionCase::SignedInCashEligible, "");
        addRow("wallet eligible", "/wallet", SessionCase::SignedInCashEligible, "");
        addRow("other paths pass", "/growth", SessionCase::SignedOut, "");
        // The prefix has to start the path; "/wallet" further along does not count.
        addRow("not a prefix", "/my/wallet", SessionCase::SignedOut, "");
    }
    void walletGuard() {
        WalletRouteGuard guard;
        checkGuard(guard);
    }

    // The guards as the bootstrap installs them, behind the shell's redirect.
    void shellRedirectRunsTheModuleGuards_data() {
        // The answer column has another meaning in this table: it is the final location, so a row
        // that passes repeats its own location instead of leaving the answer empty.
        guardColumns();
        addRow("ledger signed out", "/wallet/ledger?page=2", SessionCase::SignedOut, "login");
        addRow("cash not eligible", "/cash-wallet", SessionCase::SignedIn, "/wallet");
        addRow("growth while restoring", "/growth", SessionCase::Restoring, "/growth");
        addRow("invite while restoring", "/invite/relations", SessionCase::Restoring, "login");
        addRow("invite entry", "/invite/entry?invite=AB12", SessionCase::SignedOut,
               "/invite/entry?invite=AB12");
        addRow("cash eligible", "/cash-wallet", SessionCase::SignedInCashEligible, "/cash-wallet");
        addRow("security signed out", "/user/security?tab=a", SessionCase::SignedOut, "login");
        // The answer is spelled out because "login" would put "/user/security/" into "from",
        // whereas the location is expected to lose its trailing slash before the guard's redirect
        // is built.
        addRow("security trailing slash", "/user/security/", SessionCase::SignedOut,
               loginRedirectLocation(QStringLiteral("/user/security")));
        addRow("security while restoring", "/user/security", SessionCase::Restoring, "/user/security");
    }
    void shellRedirectRunsTheModuleGuards() {
        QFETCH(QString, location);
        QFETCH(SessionCase, session);
        QFETCH(QString, answer);
        quillory::test::FreshProductProfile profile;
        AppBootstrapOptions options = profile.bootstrapOptions();
        // Without the first-run guard, which would send every location to the introduction.
        std::vector<std::shared_ptr<AppModule>> modules = buildDefaultAppRegistry().modules();
        std::erase_if(modules, [](const auto& module) { return module->manifest().id == u"onboarding"; });
        const AppRegistry registry(std::move(modules), QStringLiteral("library"));
        AppRuntime runtime = quillory::test::run(registry.bootstrap(options));
        // The database worker must stop before the test's objects go.
        const auto disposeRuntime = qScopeGuard([&runtime] { quillory::test::run(runtime.dispose()); });
        // Stands in for the session the user module registered; the guards read it at each navigation.
        quillory::test::registerSession(*runtime.registry, session);
        const AppRouteTable table = AppRouteTable::forShell(runtime.modules, *runtime.registry);
        AppShellRedirect redirect(runtime.registry, QStringLiteral("/home"));
        const AppResolution resolution = resolveRouteLocation(table, redirect, location);
        // Compared first, so that a failed resolution is reported as such and not as a wrong
        // location.
        QCOMPARE(resolution.failure, AppResolution::Failure::None);
        QCOMPARE(resolution.location, expected(answer, location));
    }

    // Sets just the two flags and leaves the other fields of the state at their defaults. The
    // guard still answers "/wallet", so the eligibility flag alone does not open the cash wallet.
    void signedInWithoutIdentityIsNotEligible() {
        AppServiceRegistry registry;
        AppRouteSessionState state;
        state.authenticated = true;
        state.cashWalletEligible = true;
        registry.registerSingleton<AppRouteSession>(
            std::make_shared<quillory::test::FakeRouteSession>(state));
        WalletRouteGuard guard;
        const AppRouteState route = quillory::test::routeStateFor(QStringLiteral("/cash-wallet"));
        QCOMPARE(guard.redirect(registry, route.path, route),
                 std::optional<QString>(QStringLiteral("/wallet")));
    }

    // Compares with literal text, since a table row would run the same encoder on both sides.
    // Slash becomes %2F, question mark %3F, equals sign %3D and ampersand %26; a bare "&x=1" would
    // read as a second parameter of the sign-in location instead of a part of "from".
    void securityRedirectEncodesEveryReservedCharacter() {
        AppServiceRegistry registry;
        quillory::test::registerSession(registry, SessionCase::SignedOut);
        UserSecurityRouteGuard guard;
        const AppRouteState route = quillory::test::routeStateFor(QStringLiteral("/user/security?tab=a/b&x=1"));
        QCOMPARE(guard.redirect(registry, route.path, route),
                 std::optional<QString>(QStringLiteral("/login?from=%2Fuser%2Fsecurity%3Ftab%3Da%2Fb%26x%3D1")));
    }

    // No session is registered at all, and the guard must still answer with the sign-in location.
    // The query's second parameter, "b=c", has to end up inside "from" as well.
    void loginLocationEncodesTheWholeLocation() {
        AppServiceRegistry registry;
        InviteRouteGuard guard;
        const AppRouteState route = quillory::test::routeStateFor(QStringLiteral("/invite?tab=a&b=c"));
        QCOMPARE(guard.redirect(registry, route.path, route),
                 std::optional<QString>(QStringLiteral("/login?from=%2Finvite%3Ftab%3Da%26b%3Dc")));
    }
};

// The moc include has to follow the class, because Q_OBJECT is used in a .cpp file.
QUILLORY_TEST_CLASS(RouteGuardsTest)
#include "route_guards_test.moc"
