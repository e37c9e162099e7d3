/*
 * Drives UserSessionNotifier against a real UserSessionController whose repository is a fake, so
 * the checks compare the repository's recorded calls and the notifier's mirrored state. A session
 * test builds the controller with makeController, passes its raw pointer to init, and finishes the
 * returned coroutine with run, which also rethrows what the coroutine threw. The controller is
 * declared before the notifier in these tests, so it is still alive when the notifier is
 * destroyed. Tests cover the time before init, a change of controller, and the time after dispose,
 * because the notifier refuses actions whenever it has no controller to forward to.
 */
#include "fake_user_auth_repository.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_error.h"
#include "platform/preferences/preference_store.h"
#include "core/app_error.h"
#include "core/json.h"

#include <QSignalSpy>

#include <functional>
#include <QTest>

using namespace quillory;
using namespace quillory::user;
using namespace quillory::user::test;

namespace {

// The snapshot store and the sign-out marker share one preference store, as they describe the same
// session. That store is new on each call, so two controllers built over one repository share the
// recorded calls but no saved identity.
std::unique_ptr<UserSessionController> makeController(std::shared_ptr<FakeUserAuthRepository> repository) {
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    UserSessionControllerServices services;
    services.repository = std::move(repository);
    services.snapshots = std::make_shared<SharedPreferencesUserIdentitySnapshotStore>(preferences);
    services.signOutMarker = std::make_shared<ExplicitSignOutMarker>(preferences);
    services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
    return std::make_unique<UserSessionController>(std::nullopt, std::move(services));
}

using NotifierAction = std::function<QCoro::Task<bool>(UserSessionNotifier&)>;

}  // namespace

// Lets QVariant carry the std::function, which addColumn and QFETCH rely on. It stands outside the
// unnamed namespace because the macro specializes a Qt template at global scope.
Q_DECLARE_METATYPE(NotifierAction)

class UserSessionNotifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void actionsBeforeInitFail() {
        UserSessionNotifier notifier;
        QCOMPARE(notifier.state().status, UserSessionStatus::bootstrapping);
        QVERIFY(!notifier.state().identity.has_value());
        // Stays empty if nothing is thrown, so the comparison below fails in that case too.
        QString message;
        try {
            quillory::test::run(notifier.signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        } catch (const StateError& error) {
            message = error.message();
        }
        QCOMPARE(message, QStringLiteral("UserSessionNotifier has not been initialized."));
        QVERIFY_THROWS_EXCEPTION(StateError, quillory::test::run(notifier.loadBindings()));
        // A refused action must not leave a busy or failure state behind: the state still equals
        // the one a new notifier starts with.
        QVERIFY(notifier.state() == UserSessionNotifier::build());
        QVERIFY_THROWS_EXCEPTION(StateError, notifier.init(nullptr));
    }

    void mirrorsTheControllerWithOneListener() {
        auto repository = std::make_shared<FakeUserAuthRepository>();
        std::unique_ptr<UserSessionController> controller = makeController(repository);
        UserSessionNotifier notifier;
        notifier.init(controller.get());
        // Repeating init with the same controller must not add a second listener. The spy is
        // created after both calls, so it counts just the changes of the sign-in.
        notifier.init(controller.get());
        QSignalSpy changes(&notifier, &UserSessionNotifier::changed);
        QVERIFY(quillory::test::run(notifier.signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        // With two listeners the same two steps would be reported four times.
        QCOMPARE(changes.count(), 2);  // busy, then signed in
        QVERIFY(notifier.state() == controller->state());
        QVERIFY(notifier.state().isAuthenticated());
        QVERIFY(quillory::test::run(notifier.linkLegacyAmbrel(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QVERIFY(quillory::test::run(notifier.signInWithDesktopSocial(QStringLiteral("qq"))));
        QCOMPARE(repository->calls.last(), QStringLiteral("desktopSocial:qq"));
    }

    void forwardsTheProviderAndLegacyActions_data() {
        QTest::addColumn<NotifierAction>("action");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("signsIn");
        // Moves the action and the expected calls into the table. signsIn defaults to true, so the
        // two linking rows are the ones that pass false.
        auto row = [](const char* name, NotifierAction action, QStringList calls, bool signsIn = true) {
            QTest::newRow(name) << std::move(action) << std::move(calls) << signsIn;
        };
        row("qq", [](UserSessionNotifier& n) { return n.signInWithQQ(); }, {"signInWithQQ"});
        row("wechat", [](UserSessionNotifier& n) { return n.signInWithWechat({}); }, {"signInWithWechat"});
        row("google", [](UserSessionNotifier& n) { return n.signInWithGoogle({}); }, {"signInWithGoogle"});
        row("apple", [](UserSessionNotifier& n) { return n.signInWithApple(); }, {"signInWithApple"});
        row("huawei", [](UserSessionNotifier& n) { return n.signInWithHuawei(); }, {"signInWithHuawei"});
        row("legacy", [](UserSessionNotifier& n) { return n.signInWithLegacyAmbrel("a@b.c", "pw"); },
            {"upgrade:a@b.c"});
        // These roads take two steps, and the second call must carry what the first returned:
        // authorizeQQ yields qq-token and open-1, which reappear in upgradeSocial.
        row("legacy qq", [](UserSessionNotifier& n) { return n.signInWithLegacyAmbrelQQ(); },
            {"authorizeQQ", "upgradeSocial:qq-token:qq:open-1"});
        row("legacy wechat", [](UserSessionNotifier& n) { return n.signInWithLegacyAmbrelWechat(); },
            {"authorizeWechat", "upgradeWechat:wx-code"});
        // Linking needs an account already signed in. The jwt-u-1 in the expected call is the
        // token the test body gives the session beforehand.
        row("link qq", [](UserSessionNotifier& n) { return n.linkLegacyAmbrelWithQQ(); },
            {"authorizeQQ", "linkSocial:jwt-u-1:qq-token:open-1"}, false);
        row("link wechat", [](UserSessionNotifier& n) { return n.linkLegacyAmbrelWithWechat(); },
            {"authorizeWechat", "linkWechat:jwt-u-1:wx-code"}, false);
    }
    void forwardsTheProviderAndLegacyActions() {
        QFETCH(NotifierAction, action);
        QFETCH(QStringList, calls);
        QFETCH(bool, signsIn);
        auto repository = std::make_shared<FakeUserAuthRepository>();
        // Keeps a restore unfinished until the gate opens, so that a sign-in row runs while the
        // restore is still pending.
        repository->restoreGate = std::make_shared<AnswerGate>();
        std::unique_ptr<UserSessionController> controller = makeController(repository);
        UserSessionNotifier notifier;
        notifier.init(controller.get());
        if (signsIn) {
            controller->startBackgroundRestore();
        } else {
            // Signs the session in as u-1 without using a sign-in action, with the token the
            // linking rows expect to see.
            controller->applyTokenRefresh(QStringLiteral("jwt-u-1"), json::Json::object({{"id", "u-1"}}));
        }
        // Drops whatever the setup recorded, since the comparison covers the whole list and its
        // order.
        repository->calls.clear();
        QVERIFY(quillory::test::run(action(notifier)));
        QCOMPARE(repository->calls, calls);
        QVERIFY(notifier.state().isAuthenticated());
        if (signsIn) {
            // The sign-in takes the session from the restore still running.
            QVERIFY(!repository->restoreStillCurrent());
            // Lets the held restore go on and waits for the gate's timer to stop before the local
            // objects are destroyed.
            repository->restoreGate->open();
            QTRY_VERIFY(!repository->restoreGate->timer()->isActive());
        }
    }

    void followsOnlyTheLatestControllerUntilDisposed() {
        auto repository = std::make_shared<FakeUserAuthRepository>();
        std::unique_ptr<UserSessionController> first = makeController(repository);
        std::unique_ptr<UserSessionController> second = makeController(repository);
        UserSessionNotifier notifier;
        notifier.init(first.get());
        // The second init replaces the first controller. Bootstrapping the first must then leave
        // the notifier at its starting status, while bootstrapping the second moves it to
        // anonymous.
        notifier.init(second.get());
        quillory::test::run(first->bootstrap());
        QCOMPARE(notifier.state().status, UserSessionStatus::bootstrapping);
        quillory::test::run(second->bootstrap());
        QCOMPARE(notifier.state().status, UserSessionStatus::anonymous);

        notifier.dispose();
        QVERIFY(quillory::test::run(second->signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        // After dispose the notifier keeps its last state: the controller has signed in, yet the
        // notifier still reads anonymous. Actions throw again, as they do before init.
        QCOMPARE(notifier.state().status, UserSessionStatus::anonymous);
        QVERIFY_THROWS_EXCEPTION(StateError, quillory::test::run(notifier.deleteAccount()));
    }

    void failedProfileUpdatePassesTheErrorOn() {
        auto repository = std::make_shared<FakeUserAuthRepository>();
        std::unique_ptr<UserSessionController> controller = makeController(repository);
        UserSessionNotifier notifier;
        notifier.init(controller.get());
        QVERIFY(quillory::test::run(notifier.signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        UserProfileUpdate update;
        update.bio = QStringLiteral("Writes at night.");
        // The same update succeeds first, so the failure below can come only from the error set on
        // the repository.
        QVERIFY(quillory::test::run(notifier.updateProfile(update)));

        repository->actionError = std::make_exception_ptr(UserAuthError(QStringLiteral("Bio too long")));
        // The error has to arrive twice: thrown to the caller, and kept in the state as a failure
        // with its message for whoever watches the notifier.
        QVERIFY_THROWS_EXCEPTION(UserAuthError, quillory::test::run(notifier.updateProfile(update)));
        QCOMPARE(notifier.state().status, UserSessionStatus::failure);
        QCOMPARE(notifier.state().errorMessage, std::optional<QString>(QStringLiteral("Bio too long")));
    }

    // Compares addresses, so it fails if the provider hands out a new object or a copy per call.
    void theProcessWideHolderIsOne() { QCOMPARE(&userSessionProvider(), &userSessionProvider()); }
};

QUILLORY_TEST_CLASS(UserSessionNotifierTest)
#include "user_session_notifier_test.moc"
