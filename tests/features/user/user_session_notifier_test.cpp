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

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::user;
using namespace quillory::user::test;

namespace {

std::unique_ptr<UserSessionController> makeController(std::shared_ptr<FakeUserAuthRepository> repository) {
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    UserSessionControllerServices services;
    services.repository = std::move(repository);
    services.snapshots = std::make_shared<SharedPreferencesUserIdentitySnapshotStore>(preferences);
    services.signOutMarker = std::make_shared<ExplicitSignOutMarker>(preferences);
    services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
    return std::make_unique<UserSessionController>(std::nullopt, std::move(services));
}

}  // namespace

class UserSessionNotifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void actionsBeforeInitFail() {
        UserSessionNotifier notifier;
        QCOMPARE(notifier.state().status, UserSessionStatus::bootstrapping);
        QVERIFY(!notifier.state().identity.has_value());
        QString message;
        try {
            quillory::test::run(notifier.signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        } catch (const StateError& error) {
            message = error.message();
        }
        QCOMPARE(message, QStringLiteral("UserSessionNotifier has not been initialized."));
        QVERIFY_THROWS_EXCEPTION(StateError, quillory::test::run(notifier.loadBindings()));
        QVERIFY(notifier.state() == UserSessionNotifier::build());
        QVERIFY_THROWS_EXCEPTION(StateError, notifier.init(nullptr));
    }

    void mirrorsTheControllerWithOneListener() {
        auto repository = std::make_shared<FakeUserAuthRepository>();
        std::unique_ptr<UserSessionController> controller = makeController(repository);
        UserSessionNotifier notifier;
        notifier.init(controller.get());
        notifier.init(controller.get());
        QSignalSpy changes(&notifier, &UserSessionNotifier::changed);
        QVERIFY(quillory::test::run(notifier.signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QCOMPARE(changes.count(), 2);  // busy, then signed in
        QVERIFY(notifier.state() == controller->state());
        QVERIFY(notifier.state().isAuthenticated());
        QVERIFY(quillory::test::run(notifier.linkLegacyAmbrel(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QVERIFY(quillory::test::run(notifier.signInWithDesktopSocial(QStringLiteral("qq"))));
        QCOMPARE(repository->calls.last(), QStringLiteral("desktopSocial:qq"));
    }

    void followsOnlyTheLatestControllerUntilDisposed() {
        auto repository = std::make_shared<FakeUserAuthRepository>();
        std::unique_ptr<UserSessionController> first = makeController(repository);
        std::unique_ptr<UserSessionController> second = makeController(repository);
        UserSessionNotifier notifier;
        notifier.init(first.get());
        notifier.init(second.get());
        quillory::test::run(first->bootstrap());
        QCOMPARE(notifier.state().status, UserSessionStatus::bootstrapping);
        quillory::test::run(second->bootstrap());
        QCOMPARE(notifier.state().status, UserSessionStatus::anonymous);

        notifier.dispose();
        QVERIFY(quillory::test::run(second->signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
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
        QVERIFY(quillory::test::run(notifier.updateProfile(update)));

        repository->actionError = std::make_exception_ptr(UserAuthError(QStringLiteral("Bio too long")));
        QVERIFY_THROWS_EXCEPTION(UserAuthError, quillory::test::run(notifier.updateProfile(update)));
        QCOMPARE(notifier.state().status, UserSessionStatus::failure);
        QCOMPARE(notifier.state().errorMessage, std::optional<QString>(QStringLiteral("Bio too long")));
    }

    void theProcessWideHolderIsOne() { QCOMPARE(&userSessionProvider(), &userSessionProvider()); }
};

QUILLORY_TEST_CLASS(UserSessionNotifierTest)
#include "user_session_notifier_test.moc"
