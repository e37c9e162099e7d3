/*
 * Drives a user session controller through restore, sign-in, sign-out, account edits, legacy
 * linking and token refresh, against in-memory fakes for the repository, preferences, snapshots,
 * timer and avatar picker. A fixture wires the fakes into one controller and keeps shared pointers
 * to them, so a test can script the next answer, run an action, then read both the controller's
 * state and what the fakes recorded. Races are staged with gates and a latch that hold an answer
 * back until the test lets it go, and timeouts are fired by hand. In such tests the gate goes in
 * before the action starts, and change spies are attached after the setup steps have settled.
 */
#include "fake_user_auth_repository.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/user/application/user_session_controller.h"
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

// Keeps the snapshot in memory and counts the calls, so tests can tell a skipped write from a
// repeated one that stores the same value.
class CountingSnapshotStore final : public UserIdentitySnapshotStore {
public:
    std::optional<UserIdentitySnapshot> read() const override { return stored; }
    void write(const UserIdentitySnapshot& snapshot) override {
        // The throw comes before the counter and the assignment, so a failed write leaves both the
        // previous snapshot and the write count as they were.
        if (failWrites) {
            throw platform::PreferenceWriteError(QStringLiteral("disk full"));
        }
        ++writes;
        stored = snapshot;
    }
    void clear() override {
        // Counted even when nothing is stored, which lets a test see that a clear was asked for on
        // an empty store.
        ++clears;
        stored.reset();
    }

    std::optional<UserIdentitySnapshot> stored;
    int writes = 0;
    int clears = 0;
    bool failWrites = false;
};

// Holds one controller together with the fakes it talks to. The fakes are shared with the
// controller, so results, errors and gates may be changed after make(). The controller is declared
// last and is therefore destroyed first, while the fixture still holds its fakes.
struct Session {
    std::shared_ptr<FakeUserAuthRepository> repository = std::make_shared<FakeUserAuthRepository>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<CountingSnapshotStore> snapshots = std::make_shared<CountingSnapshotStore>();
    std::shared_ptr<quillory::test::FakeSingleShotTimer> timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
    // Null unless a test fills it in. It has to be set before make(), because make() copies the
    // pointer into the services and a later assignment here would not reach the controller.
    std::shared_ptr<FakeAvatarPicker> avatars;
    std::unique_ptr<UserSessionController> controller;

    // Builds the controller from the current fakes and does not start a restore; a test that wants
    // a settled guest runs bootstrap() afterwards. With no argument there is no remembered
    // identity.
    void make(std::optional<UserIdentity> remembered = std::nullopt) {
        UserSessionControllerServices services;
        services.repository = repository;
        services.snapshots = snapshots;
        // The marker sits on the same preference store that signOutMarked() reads, so tests can
        // check the persisted value apart from the controller's own explicitlySignedOut() answer.
        services.signOutMarker = std::make_shared<ExplicitSignOutMarker>(preferences);
        services.timer = timer;
        services.defaultAvatars = avatars;
        services.signedInDisplayNameFallback = QStringLiteral("signed-in user");
        controller = std::make_unique<UserSessionController>(std::move(remembered), std::move(services));
    }

    // Signs in through the password action.
    void signIn(const UserSessionState& as = signedInState()) {
        // The result stays in place for later actions as well. An actionError or actionGate set
        // earlier is not reset here, so a test that calls this after setting one gets that error
        // or wait.
        repository->actionResult = as;
        // A failing QVERIFY returns from this helper alone; the failure is recorded, but the
        // calling test goes on with its next line.
        QVERIFY(quillory::test::run(controller->signInWithPassword(QStringLiteral("m@x.org"), QStringLiteral("pw"))));
    }

    bool signOutMarked() const {
        // A key that was never written reads as not marked.
        return preferences->readBool(ExplicitSignOutMarker::preferenceKey()).value_or(false);
    }
};

// Runs the action and gives back the text of a StateError. An empty string means that nothing was
// thrown or that the text was empty, so callers should compare with a non-empty message.
// Exceptions of other types pass through and fail the test.
QString stateErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const StateError& error) {
        return error.message();
    }
    return QString();
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row.
// Every test builds its own Session, so no state carries over from one test or row to the next.
class UserSessionControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A remembered identity is on show before the restore has run, but it does not count as signed
    // in: the route state says restoring and has an identity, while isAuthenticated() stays false.
    void startsBootstrappingWithTheRememberedIdentity() {
        Session session;
        session.make(accountIdentity());
        const UserSessionState& state = session.controller->state();
        QCOMPARE(state.status, UserSessionStatus::bootstrapping);
        QVERIFY(state.identity.has_value());
        QCOMPARE(state.identity->id, QStringLiteral("u-1"));
        QVERIFY(!session.controller->isAuthenticated());
        QVERIFY(session.controller->routeSessionState().restoring);
        QVERIFY(session.controller->routeSessionState().hasIdentity);
    }

    // The second start must be refused while the first is still under way. The return value shows
    // the refusal, and the call count of 1 shows that no second request reached the repository.
    void restoreRunsOnceAndSignsIn() {
        Session session;
        session.repository->restoreResult = signedInState();
        session.make(accountIdentity());
        QVERIFY(session.controller->startBackgroundRestore());
        QVERIFY(!session.controller->startBackgroundRestore());
        // The restore finishes through the event loop, so the status is polled with QTRY_COMPARE
        // rather than compared once.
        QTRY_COMPARE(session.controller->state().status, UserSessionStatus::authenticated);
        QCOMPARE(session.repository->calls.count(QStringLiteral("restoreSession")), 1);
        QVERIFY(session.controller->isAuthenticated());
        QVERIFY(session.snapshots->stored.has_value());
        QCOMPARE(session.snapshots->stored->id, QStringLiteral("u-1"));
        const app::AppRouteSessionState route = session.controller->routeSessionState();
        QVERIFY(!route.restoring);
        QVERIFY(route.authenticated);
        QVERIFY(route.cashWalletEligible);
    }

    // The restore result is left at its default here, and a restore that finds no account is a
    // normal ending: the session becomes a guest with no error text.
    void restoreWithoutAccountEndsAsGuestAndForgetsTheSnapshot() {
        Session session;
        session.make();
        QVERIFY(session.controller->startBackgroundRestore());
        QTRY_COMPARE(session.controller->state().status, UserSessionStatus::anonymous);
        QVERIFY(session.controller->isAnonymousGuest());
        QVERIFY(!session.controller->state().errorMessage.has_value());
        QVERIFY(!session.snapshots->stored.has_value());
        // A lower bound, because the test asks that the stored identity is dropped and not how
        // many times the store is told to do so.
        QVERIFY(session.snapshots->clears >= 1);
    }

    // Covers the slow restore in two halves: first the time limit turns the session into a guest,
    // then the account that the restore finally delivers must change nothing.
    void restorePastTheTimeLimitFallsBackToGuestAndDropsTheLateAnswer() {
        Session session;
        // The gate must be in place before the restore starts, or the answer could arrive before
        // the time limit is fired.
        session.repository->restoreGate = std::make_shared<AnswerGate>();
        session.repository->restoreResult = signedInState();
        session.make(accountIdentity());
        session.controller->startBackgroundRestore();
        QCOMPARE(session.controller->state().status, UserSessionStatus::bootstrapping);
        // Exactly one timeout is pending, set to 6000 ms. The fake timer records the delay and
        // fires on demand, so the test checks the real limit without waiting for it.
        QCOMPARE(session.timer->pending.size(), std::size_t(1));
        QCOMPARE(session.timer->pending.front().delay, std::chrono::milliseconds(6000));

        session.timer->fireAll();
        QTRY_COMPARE(session.controller->state().status, UserSessionStatus::anonymous);
        QVERIFY(!session.controller->state().errorMessage.has_value());
        QCOMPARE(session.controller->state().identity->id, QStringLiteral("guest-1"));

        // Attached after the guest state has settled, so any signal it counts can come from the
        // late answer alone.
        QSignalSpy changes(session.controller.get(), &UserSessionController::changed);
        session.repository->restoreGate->open();
        // A count of zero proves something only once the late answer has been delivered. The test
        // therefore waits for the gate's timer to go idle, then runs the event loop once more for
        // work queued behind it.
        QTRY_VERIFY(!session.repository->restoreGate->timer()->isActive());
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        QVERIFY(!session.controller->isAuthenticated());
        QCOMPARE(session.controller->state().identity->id, QStringLiteral("guest-1"));
    }

    // The reverse order of the test before: the account arrives first and the timeout fires
    // afterwards. The session must stay signed in, and the count of 0 shows that the timeout did
    // not ask for a guest.
    void answerBeforeTheTimeLimitIsKept() {
        Session session;
        session.repository->restoreResult = signedInState();
        session.make();
        session.controller->startBackgroundRestore();
        QTRY_VERIFY(session.controller->isAuthenticated());
        session.timer->fireAll();
        QCoreApplication::processEvents();
        QVERIFY(session.controller->isAuthenticated());
        QCOMPARE(session.repository->calls.count(QStringLiteral("signInAnonymously")), 0);
    }

    // Whoever signs in or out while a restore runs owns the session and its token.
    void anActionDuringTheRestoreOutranksIt_data() {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("sign-in") << false;
        QTest::newRow("sign-out") << true;
    }
    void anActionDuringTheRestoreOutranksIt() {
        QFETCH(bool, signOut);
        Session session;
        session.repository->restoreGate = std::make_shared<AnswerGate>();
        session.repository->restoreResult = signedInState(QStringLiteral("u-old"));
        session.make();
        session.controller->startBackgroundRestore();
        // Read on both sides of the action: it is true while the restore is alone and must be
        // false as soon as the sign-in or sign-out has run, before the restore has answered.
        QVERIFY(session.repository->restoreStillCurrent());
        if (signOut) {
            quillory::test::run(session.controller->signOut());
        } else {
            session.signIn(signedInState(QStringLiteral("u-new")));
        }
        QVERIFY(!session.repository->restoreStillCurrent());
        // A copy, not a reference, because it is compared with the live state after the restore's
        // two remaining ways to interfere have been set off.
        const UserSessionState after = session.controller->state();

        // Both the time limit and the late "u-old" answer are let loose. Either one could
        // overwrite the newer session if the controller did not check that the restore is still
        // current.
        session.timer->fireAll();
        session.repository->restoreGate->open();
        QTRY_VERIFY(!session.repository->restoreGate->timer()->isActive());
        QCoreApplication::processEvents();
        QCOMPARE(session.controller->state(), after);
        // Signing out asks for one guest itself, and signing in asks for none. With "sign-out" a
        // count of 2, or with "sign-in" a count of 1, would mean that the outdated restore had
        // fallen back to a guest too.
        QCOMPARE(session.repository->calls.count(QStringLiteral("signInAnonymously")), signOut ? 1 : 0);
    }

    // An action whose answer comes after a sign-out writes nothing into the
    // session that came since.
    void anActionOvertakenBySignOutLeavesItsSession_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("sign-in") << "sign-in";
        QTest::newRow("profile update") << "profile";
        QTest::newRow("failing sign-in") << "failing sign-in";
    }
    void anActionOvertakenBySignOutLeavesItsSession() {
        QFETCH(QString, action);
        Session session;
        session.make();
        // Updating a profile needs an account. This sign-in has to finish before the gate below is
        // set, as it would otherwise wait behind that gate.
        if (action == u"profile") session.signIn(signedInState(QStringLiteral("u-1")));
        session.repository->actionGate = std::make_shared<AnswerGate>();
        session.repository->actionResult = signedInState(QStringLiteral("u-1"));
        if (action == u"failing sign-in") {
            // The refusal waits behind the gate as well, so it arrives after the sign-out and has
            // to be dropped just like a late success.
            session.repository->actionError = std::make_exception_ptr(StateError(QStringLiteral("refused")));
        }
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes its values as parameters, because a coroutine
        // copies its parameters into its frame while captures would die with the temporary lambda.
        // The task starts at once and runs until the gate holds it. Errors are swallowed, so the
        // flag is set on success and on failure alike.
        [[maybe_unused]] QCoro::Task<void> running = [](UserSessionController* controller, QString kind,
                                                        std::shared_ptr<bool> finished) -> QCoro::Task<void> {
            try {
                if (kind == u"profile") {
                    UserProfileUpdate update;
                    update.displayName = QStringLiteral("Mira");
                    QCoro::Task<void> updating = controller->updateProfile(update);
                    co_await updating;
                } else {
                    QCoro::Task<bool> signingIn = controller->signInWithPassword(QStringLiteral("m@x.org"),
                                                                                 QStringLiteral("pw"));
                    co_await signingIn;
                }
            } catch (...) {
            }
            *finished = true;
        }(session.controller.get(), action, done);
        // Runs to its end while the other action is still held, so the overtaken answer meets a
        // session that is already a guest.
        quillory::test::run(session.controller->signOut());
        const UserSessionState after = session.controller->state();
        QVERIFY(!after.isAuthenticated());
        // Counted after the sign-out has fetched its own guest. A failing sign-in normally ends in
        // a guest too, so an unchanged count shows that the overtaken failure did not fetch
        // another.
        const qsizetype guests = session.repository->calls.count(QStringLiteral("signInAnonymously"));
        session.repository->actionGate->open();
        QTRY_VERIFY(*done);
        QCOMPARE(session.controller->state(), after);
        QCOMPARE(session.repository->calls.count(QStringLiteral("signInAnonymously")), guests);
    }

    // When the restore fails but a guest can be had, the guest carries the restore's text, "disk
    // gone". When the guest fails too, the status is failure and the later text, "no guest", is
    // the one shown.
    void restoreFailureGivesGuestWithItsText_data() {
        QTest::addColumn<bool>("guestWorks");
        QTest::addColumn<UserSessionStatus>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("guest with the failure's text") << true << UserSessionStatus::anonymous << "disk gone";
        QTest::newRow("no guest either") << false << UserSessionStatus::failure << "no guest";
    }
    void restoreFailureGivesGuestWithItsText() {
        QFETCH(bool, guestWorks);
        QFETCH(UserSessionStatus, status);
        QFETCH(QString, message);
        Session session;
        session.repository->restoreError = std::make_exception_ptr(StateError(QStringLiteral("disk gone")));
        if (!guestWorks) {
            session.repository->guestError = std::make_exception_ptr(StateError(QStringLiteral("no guest")));
        }
        session.make();
        session.controller->startBackgroundRestore();
        QTRY_COMPARE(session.controller->state().status, status);
        QCOMPARE(session.controller->state().errorMessage.value_or(QString()), message);
    }

    // Building the controller does not read the stored marker; bootstrap() does. Before that,
    // explicitlySignedOut() answers false even though the preference is already true.
    void restoreReadsTheSignOutMarker() {
        Session session;
        session.preferences->writeBool(ExplicitSignOutMarker::preferenceKey(), true);
        session.make();
        QVERIFY(!session.controller->explicitlySignedOut());
        quillory::test::run(session.controller->bootstrap());
        QVERIFY(session.controller->explicitlySignedOut());
    }

    void signInGoesThroughBusy() {
        Session session;
        session.make();
        std::vector<UserSessionStatus> seen;
        // The state is read inside the handler, so each entry is the status at the moment of the
        // signal. Polling after the sign-in would see the last status alone and miss busy.
        connect(session.controller.get(), &UserSessionController::changed, this,
                [&] { seen.push_back(session.controller->state().status); });
        session.signIn();
        const std::vector<UserSessionStatus> expected{UserSessionStatus::busy, UserSessionStatus::authenticated};
        QVERIFY(seen == expected);
        QCOMPARE(session.repository->calls.last(), QStringLiteral("signInWithPassword:m@x.org"));
    }

    // A failed sign-in ends as a guest from either start: with the second row the account that was
    // signed in before is gone as well. Failed account changes behave differently and keep the
    // account.
    void failedSignInLeavesAGuestWithTheErrorText_data() {
        QTest::addColumn<bool>("signedInBefore");
        QTest::newRow("from guest") << false;
        QTest::newRow("from an account") << true;
    }
    void failedSignInLeavesAGuestWithTheErrorText() {
        QFETCH(bool, signedInBefore);
        Session session;
        session.make();
        if (signedInBefore) {
            session.signIn();
        }
        // The error has both a raw message, "bad", and a code, "wrong_password". The text expected
        // in the state is the localized copy for the code, not the raw message.
        session.repository->actionError = std::make_exception_ptr(
            UserAuthError(QStringLiteral("bad"), QStringLiteral("wrong_password"), 400));
        const bool signedIn = quillory::test::run(
            session.controller->signInWithPhone(QStringLiteral("1234"), QStringLiteral("13800000000")));
        QVERIFY(!signedIn);
        QCOMPARE(session.controller->state().status, UserSessionStatus::anonymous);
        QCOMPARE(session.controller->state().identity->id, QStringLiteral("guest-1"));
        QCOMPARE(session.controller->state().errorMessage,
                 std::optional<QString>(localizedUserAuthErrorCopy(QStringLiteral("wrong_password"))));
    }

    // The first four actions are refused for want of a token, the other three for want of a
    // signed-in session. The texts are part of the contract, since each row compares the whole
    // message.
    void guardsFailBeforeAnyChange_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("changePassword") << "changePassword" << "Missing access token.";
        QTest::newRow("deleteAccount") << "deleteAccount" << "Missing access token.";
        QTest::newRow("loadBindings") << "loadBindings" << "Missing access token.";
        QTest::newRow("unbindProvider") << "unbindProvider" << "Missing access token.";
        QTest::newRow("updateProfile") << "updateProfile" << "Profile update requires authenticated session.";
        QTest::newRow("bindPhone") << "bindPhone" << "Phone binding requires authenticated session.";
        QTest::newRow("bindEmail") << "bindEmail" << "Email binding requires authenticated session.";
    }
    // A refused action must throw before it touches anything: no change signal, hence no passing
    // busy state, and no sign-out mark.
    void guardsFailBeforeAnyChange() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        Session session;
        session.make();
        // Settles the session as a guest first, so that the refusals come from a guest without a
        // token and not from a session still bootstrapping, and so that the spy does not count the
        // restore's own changes.
        quillory::test::run(session.controller->bootstrap());
        QSignalSpy changes(session.controller.get(), &UserSessionController::changed);
        UserSessionController& controller = *session.controller;
        const QString error = stateErrorOf([&] {
            if (action == u"changePassword") {
                quillory::test::run(controller.changePassword(QStringLiteral("a"), QStringLiteral("b")));
            } else if (action == u"deleteAccount") {
                quillory::test::run(controller.deleteAccount());
            } else if (action == u"loadBindings") {
                quillory::test::run(controller.loadBindings());
            } else if (action == u"unbindProvider") {
                quillory::test::run(controller.unbindProvider(QStringLiteral("qq")));
            } else if (action == u"updateProfile") {
                quillory::test::run(controller.updateProfile(UserProfileUpdate{}));
            } else if (action == u"bindPhone") {
                quillory::test::run(controller.bindPhone(QStringLiteral("1"), QStringLiteral("2")));
            } else {
                quillory::test::run(controller.bindEmail(QStringLiteral("a@b.c"), QStringLiteral("pw")));
            }
        });
        QCOMPARE(error, message);
        QCOMPARE(changes.count(), 0);
        // Matters for deleteAccount, which does set the mark once it gets past its guard.
        QVERIFY(!session.signOutMarked());
        // The text of a StateError passes through normalizing unchanged, so the user sees the same
        // words as were thrown.
        QVERIFY(UserSessionController::normalizeErrorMessage(std::make_exception_ptr(StateError(message))) == message);
    }

    // A failed account change is reported twice: the exception goes on to the caller, and its text
    // goes into the state. The account survives, unlike after a failed sign-in.
    void accountChangeFailureKeepsTheAccountAndPassesTheErrorOn() {
        Session session;
        session.make();
        session.signIn();
        session.repository->actionError =
            std::make_exception_ptr(UserAuthError(QStringLiteral("Nickname taken"), QStringLiteral("nick"), 409));
        UserProfileUpdate update;
        update.displayName = QStringLiteral("Ana");
        QVERIFY_THROWS_EXCEPTION(UserAuthError, quillory::test::run(session.controller->updateProfile(update)));
        const UserSessionState& state = session.controller->state();
        // The failure status and isAuthenticated() hold together here. Code that asks whether
        // someone is signed in must therefore not compare the status with authenticated.
        QCOMPARE(state.status, UserSessionStatus::failure);
        QCOMPARE(state.errorMessage, std::optional<QString>(QStringLiteral("Nickname taken")));
        QCOMPARE(state.jwt, std::optional<QString>(QStringLiteral("jwt-u-1")));
        QVERIFY(session.controller->isAuthenticated());
        QVERIFY(session.snapshots->stored.has_value());
    }

    void changePasswordSendsTheTokenAndEndsAuthenticated() {
        Session session;
        session.make();
        session.signIn();
        quillory::test::run(session.controller->changePassword(QStringLiteral("old"), QStringLiteral("new")));
        // The fake logs the token with the call, which shows that the controller passed on the
        // token of the session it holds, "jwt-u-1" for account "u-1".
        QCOMPARE(session.repository->calls.last(), QStringLiteral("changePassword:jwt-u-1"));
        QCOMPARE(session.controller->state().status, UserSessionStatus::authenticated);
        QVERIFY(!session.controller->state().errorMessage.has_value());
    }

    // A reset request can be made by accounts and guests alike, so the session has to return to
    // the kind it had before, authenticated or anonymous, and not to one fixed status.
    void passwordResetKeepsTheSessionKind_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<UserSessionStatus>("status");
        QTest::newRow("signed in") << true << UserSessionStatus::authenticated;
        QTest::newRow("guest") << false << UserSessionStatus::anonymous;
    }
    void passwordResetKeepsTheSessionKind() {
        QFETCH(bool, signedIn);
        QFETCH(UserSessionStatus, status);
        Session session;
        session.make();
        if (signedIn) {
            session.signIn();
        } else {
            quillory::test::run(session.controller->bootstrap());
        }
        const QString message = quillory::test::run(session.controller->requestPasswordReset(QStringLiteral("m@x.org")));
        QCOMPARE(message, QStringLiteral("Password reset requested."));
        QCOMPARE(session.controller->state().status, status);
    }

    // Three outcomes run on one controller, and the order counts: a pending verification leaves
    // the guest in place, a completed registration signs "u-9" in, and the failure then starts
    // from that account and still ends as a guest.
    void registrationOutcomes() {
        Session session;
        session.make();
        quillory::test::run(session.controller->bootstrap());
        session.repository->registerOutcome = UserRegisterPendingVerification{QStringLiteral("m@x.org")};
        UserRegistrationRequest request;
        request.email = QStringLiteral("m@x.org");
        const std::optional<UserRegisterOutcome> pending = quillory::test::run(session.controller->registerWithPassword(request));
        // Pending verification is a result and not an error: the optional has a value, but there
        // is no session to sign in yet.
        QVERIFY(pending && std::holds_alternative<UserRegisterPendingVerification>(*pending));
        QCOMPARE(session.controller->state().status, UserSessionStatus::anonymous);

        session.repository->registerOutcome = UserRegisterCompleted{signedInState(QStringLiteral("u-9"))};
        quillory::test::run(session.controller->registerWithPassword(request));
        QCOMPARE(session.controller->state().identity->id, QStringLiteral("u-9"));

        session.repository->actionError = std::make_exception_ptr(UserAuthError(QStringLiteral("Email exists")));
        const std::optional<UserRegisterOutcome> failed = quillory::test::run(session.controller->registerWithPassword(request));
        // A failed registration is not thrown. The caller gets an empty optional and finds the
        // reason in the state's error text.
        QVERIFY(!failed.has_value());
        QCOMPARE(session.controller->state().status, UserSessionStatus::anonymous);
        QCOMPARE(session.controller->state().errorMessage, std::optional<QString>(QStringLiteral("Email exists")));
    }

    void signOutEndsAsGuestAndMarksIt() {
        Session session;
        session.make();
        session.signIn();
        quillory::test::run(session.controller->signOut());
        QVERIFY(session.controller->explicitlySignedOut());
        QVERIFY(session.signOutMarked());
        QVERIFY(session.controller->isAnonymousGuest());
        QVERIFY(!session.snapshots->stored.has_value());
        // Signing out a second time, now as a guest, is allowed. It still reaches the repository,
        // hence the count of 2, and ends as a guest again.
        quillory::test::run(session.controller->signOut());
        QVERIFY(session.controller->isAnonymousGuest());
        QCOMPARE(session.repository->calls.count(QStringLiteral("signOut")), 2);
    }

    // Two steps can fail: the repository's sign-out and the request for a guest. The status
    // depends on the second alone, so "store fails" still ends anonymous, while both rows without
    // a guest end in failure.
    void signOutFailuresStillEndTheSession_data() {
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<bool>("guestFails");
        QTest::addColumn<UserSessionStatus>("status");
        QTest::newRow("store fails") << true << false << UserSessionStatus::anonymous;
        QTest::newRow("no guest") << false << true << UserSessionStatus::failure;
        QTest::newRow("both fail") << true << true << UserSessionStatus::failure;
    }
    void signOutFailuresStillEndTheSession() {
        QFETCH(bool, storeFails);
        QFETCH(bool, guestFails);
        QFETCH(UserSessionStatus, status);
        Session session;
        session.make();
        session.signIn();
        if (storeFails) {
            session.repository->signOutError = std::make_exception_ptr(StateError(QStringLiteral("keyring locked")));
        }
        if (guestFails) {
            session.repository->guestError = std::make_exception_ptr(StateError(QStringLiteral("no guest")));
        }
        // Stays empty when nothing is thrown. A sign-out error is passed on to the caller, whereas
        // a missing guest is reported through the state. With "both fail" the caller gets "keyring
        // locked" while the state says "no guest".
        QString passedOn;
        try {
            quillory::test::run(session.controller->signOut());
        } catch (const StateError& error) {
            passedOn = error.message();
        }
        QCOMPARE(passedOn, storeFails ? QStringLiteral("keyring locked") : QString());
        QCOMPARE(session.controller->state().status, status);
        // Holds for every row: whichever step fails, the account must not stay signed in.
        QVERIFY(!session.controller->isAuthenticated());
        if (guestFails) {
            QCOMPARE(session.controller->state().errorMessage, std::optional<QString>(QStringLiteral("no guest")));
        }
    }

    void deleteAccountMarksAndEndsAsGuest() {
        Session session;
        session.make();
        session.signIn();
        quillory::test::run(session.controller->deleteAccount());
        QCOMPARE(session.repository->calls.contains(QStringLiteral("deleteAccount:jwt-u-1")), true);
        QVERIFY(session.signOutMarked());
        QVERIFY(session.controller->isAnonymousGuest());

        // A second fixture, because the first session has become a guest by now and would be
        // refused for its missing token.
        Session failing;
        failing.make();
        failing.signIn();
        failing.repository->actionError = std::make_exception_ptr(UserAuthError(QStringLiteral("server down")));
        QVERIFY_THROWS_EXCEPTION(UserAuthError, quillory::test::run(failing.controller->deleteAccount()));
        QCOMPARE(failing.controller->state().status, UserSessionStatus::failure);
        // The mark is set even though the deletion failed, so a failed attempt leaves the session
        // in failure with the sign-out already recorded.
        QVERIFY(failing.signOutMarked());
    }

    // These calls use the session's token or just ask the server something, and none may emit a
    // change. The one spy covers them all, including the availability check that fails.
    void bindingsAndSendersLeaveTheStateAlone() {
        Session session;
        session.make();
        session.signIn();
        QSignalSpy changes(session.controller.get(), &UserSessionController::changed);
        quillory::test::run(session.controller->loadBindings());
        quillory::test::run(session.controller->unbindProvider(QStringLiteral("wechat")));
        const UserPhoneBindCodeResult code = quillory::test::run(session.controller->sendPhoneLoginCode(QStringLiteral("138")));
        QCOMPARE(code.debugCode, std::optional<QString>(QStringLiteral("1234")));
        QCOMPARE(quillory::test::run(session.controller->checkEmailAvailability(QStringLiteral("a@b.c"))),
                 std::optional<bool>(true));
        // When the check fails, the answer is an empty optional. That keeps "could not be found
        // out" apart from false, which would claim that the address is taken.
        session.repository->actionError = std::make_exception_ptr(UserAuthError(QStringLiteral("down")));
        QCOMPARE(quillory::test::run(session.controller->checkEmailAvailability(QStringLiteral("a@b.c"))),
                 std::optional<bool>());
        QCOMPARE(changes.count(), 0);
        QVERIFY(session.repository->calls.contains(QStringLiteral("unbind:jwt-u-1:wechat")));
    }

    // Traces the write count: the first sign-in makes it 1, a password change with the same
    // identity leaves it at 1, and signing in with a new display name makes it 2.
    void snapshotIsWrittenOnlyWhenTheIdentityChanges() {
        Session session;
        session.make();
        session.signIn();
        QCOMPARE(session.snapshots->writes, 1);  // busy guest state deleted, then the account written
        quillory::test::run(session.controller->changePassword(QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(session.snapshots->writes, 1);
        UserSessionState renamed = signedInState();
        // The id stays "u-1", so this shows that the identity is compared by more than its id;
        // comparing ids alone would leave the old name in the store.
        renamed.identity->displayName = QStringLiteral("Mira K");
        session.signIn(renamed);
        QCOMPARE(session.snapshots->writes, 2);
        QCOMPARE(session.snapshots->stored->displayName, QStringLiteral("Mira K"));
    }

    // The snapshot is a convenience for the next start, so a full disk must not undo a sign-in
    // that worked. The write error is kept from the caller, and the store stays empty because it
    // throws before storing.
    void failingSnapshotWriteDoesNotStopTheSignIn() {
        Session session;
        session.snapshots->failWrites = true;
        session.make();
        session.signIn();
        QVERIFY(session.controller->isAuthenticated());
        QVERIFY(!session.snapshots->stored.has_value());
    }

    void snapshotGoesThroughThePreferences() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        Session session;
        session.make();
        // The services are put together by hand because make() would wire in the counting store.
        // Here the real snapshot store and the marker share one preference store, so the actual
        // key can be checked.
        UserSessionControllerServices services;
        services.repository = session.repository;
        services.snapshots = std::make_shared<SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<ExplicitSignOutMarker>(preferences);
        services.timer = session.timer;
        UserSessionController controller(std::nullopt, services);
        session.repository->actionResult = signedInState();
        QVERIFY(quillory::test::run(controller.signInWithPassword(QStringLiteral("m@x.org"), QStringLiteral("pw"))));
        QVERIFY(preferences->readString(QStringLiteral("user.identity_snapshot")).has_value());
        quillory::test::run(controller.signOut());
        // The key has to be gone after signing out; an empty or outdated value left under it would
        // fail here.
        QVERIFY(!preferences->value(QStringLiteral("user.identity_snapshot")).has_value());
    }

    // Three accounts sign in on one controller. The first has a picture, so nothing is picked; the
    // second has none and gets the single pick; the third has none either, but the try has been
    // used up.
    void defaultAvatarIsTriedOncePerRun() {
        Session session;
        session.avatars = std::make_shared<FakeAvatarPicker>();
        session.make();
        UserSessionState withAvatar = signedInState();
        session.signIn(withAvatar);
        QCOMPARE(session.avatars->picks, 0);

        UserSessionState bare = signedInState(QStringLiteral("u-2"), std::nullopt);
        UserSessionState updated = signedInState(QStringLiteral("u-2"), QStringLiteral("https://a.example/cartoon-3.png"));
        // Set before the sign-in, because the profile update with the picked avatar follows from
        // the sign-in by itself and needs its answer ready.
        session.repository->profileResult = updated;
        session.signIn(bare);
        // The avatar arrives after signIn() has returned, so it is waited for; the counts below
        // are exact once it is there.
        QTRY_COMPARE(session.controller->state().identity->avatarUrl, updated.identity->avatarUrl);
        QCOMPARE(session.avatars->picks, 1);
        QCOMPARE(session.repository->profileUpdates.size(), std::size_t(1));
        QCOMPARE(session.repository->profileUpdates.front().avatarUrl, updated.identity->avatarUrl);
        // The update sends the current display name along with the picture, not the picture alone.
        QCOMPARE(session.repository->profileUpdates.front().displayName, std::optional<QString>(QStringLiteral("Mira")));

        // Without the once-per-run rule this account would bring the count of picks to 2. The
        // events are processed first so that a wrongly started pick could show up.
        session.signIn(signedInState(QStringLiteral("u-3"), std::nullopt));
        QCoreApplication::processEvents();
        QCOMPARE(session.avatars->picks, 1);
    }

    // The user's own picture arrives while the automatic pick is still under way. When the pick
    // then finishes, it has to notice the new picture and give up.
    void aPictureChosenDuringTheDefaultPickIsKept() {
        Session session;
        session.avatars = std::make_shared<FakeAvatarPicker>();
        quillory::test::Latch picking;
        // Holds the picker back until the latch is released. It must be set before the sign-in, as
        // that is what starts the pick.
        session.avatars->hold = &picking;
        session.make();
        session.signIn(signedInState(QStringLiteral("u-2"), std::nullopt));
        // The pick has begun but not answered, which proves that the update below really falls in
        // the middle of it.
        QCOMPARE(session.avatars->picks, 1);

        const QString chosen = QStringLiteral("https://a.example/mine.png");
        session.repository->profileResult = signedInState(QStringLiteral("u-2"), chosen);
        UserProfileUpdate mine;
        mine.avatarUrl = chosen;
        quillory::test::run(session.controller->updateProfile(mine));
        picking.release();
        QCoreApplication::processEvents();
        // One update means that the user's was the only one sent. A second would be the late
        // default avatar writing over the chosen picture.
        QCOMPARE(session.repository->profileUpdates.size(), std::size_t(1));
        QCOMPARE(session.controller->state().identity->avatarUrl, std::optional<QString>(chosen));
    }

    void desktopSocialSignIn() {
        Session session;
        session.make();
        QVERIFY(quillory::test::run(session.controller->signInWithDesktopSocial(QStringLiteral("google"))));
        QCOMPARE(session.repository->calls.last(), QStringLiteral("desktopSocial:google"));
        QVERIFY(session.controller->isAuthenticated());
    }

    // A browser sign-in whose page nothing opened ends as a guest without a
    // word of its own: the launcher's notice has told the user. Other failures keep theirs.
    void aBrowserSignInNothingOpenedAddsNoNotice_data() {
        QTest::addColumn<bool>("unopened");
        QTest::newRow("no browser opened") << true;
        QTest::newRow("another failure") << false;
    }
    void aBrowserSignInNothingOpenedAddsNoNotice() {
        QFETCH(bool, unopened);
        Session session;
        session.repository->actionError = unopened ? std::make_exception_ptr(UserAuthBrowserUnopenedError())
                                                   : std::make_exception_ptr(StateError(QStringLiteral("callback refused")));
        session.make();
        QVERIFY(!quillory::test::run(session.controller->signInWithDesktopSocial(QStringLiteral("google"))));
        // Shows that the request got as far as the repository, so a missing error text in the
        // first row is due to the kind of error and not to an earlier refusal.
        QVERIFY(session.repository->calls.contains(QStringLiteral("desktopSocial:google")));
        QCOMPARE(session.controller->state().errorMessage.has_value(), !unopened);
    }

    // Three cases in a row: a guest is turned down with false and no signal, an account links and
    // its state is the same afterwards, and a failed link keeps the account but shows the error.
    // None of them throws to the caller.
    void legacyLinkNeedsAnAccount() {
        Session session;
        session.make();
        quillory::test::run(session.controller->bootstrap());
        QSignalSpy changes(session.controller.get(), &UserSessionController::changed);
        QVERIFY(!quillory::test::run(session.controller->linkLegacyAmbrel(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QCOMPARE(changes.count(), 0);

        session.signIn();
        const UserSessionState before = session.controller->state();
        QVERIFY(quillory::test::run(session.controller->linkLegacyAmbrel(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QCOMPARE(session.repository->calls.last(), QStringLiteral("link:jwt-u-1:a@b.c"));
        // The whole state is compared, so linking may not leave behind a new token, an error text
        // or a busy status.
        QVERIFY(session.controller->state() == before);

        session.repository->actionError = std::make_exception_ptr(UserAuthError(QStringLiteral("Already linked")));
        QVERIFY(!quillory::test::run(session.controller->linkLegacyAmbrel(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QCOMPARE(session.controller->state().status, UserSessionStatus::failure);
        QCOMPARE(session.controller->state().errorMessage, std::optional<QString>(QStringLiteral("Already linked")));
        QVERIFY(session.controller->isAuthenticated());
    }

    // The opposite guard to linking: an upgrade is for guests. An account gets false, with the
    // reason under a fixed name in lastLegacyUpgradeFailure(), and stays signed in.
    void legacyUpgradeNeedsAGuest() {
        Session session;
        session.make();
        session.signIn();
        QVERIFY(!quillory::test::run(session.controller->tryUpgradeFromLegacyAmbrel(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QCOMPARE(session.controller->lastLegacyUpgradeFailure(), std::optional<QString>(QStringLiteral("guard_not_guest")));
        QVERIFY(session.controller->isAuthenticated());
    }

    // The diagnostic depends on the way in and on the kind of error. The social upgrade includes
    // the message, the password upgrade leaves it out, and an error that is not a UserAuthError
    // gives its type name without its text "broken".
    void legacyUpgradeDiagnostics_data() {
        QTest::addColumn<bool>("social");
        QTest::addColumn<bool>("authError");
        QTest::addColumn<QString>("diagnostic");
        QTest::newRow("social keeps the message") << true << true << "UserAuthError status=502 code=null msg=Bad gateway";
        QTest::newRow("password leaves it out") << false << true << "UserAuthError status=502 code=null";
        QTest::newRow("other error") << false << false << "quillory::StateError";
    }
    void legacyUpgradeDiagnostics() {
        QFETCH(bool, social);
        QFETCH(bool, authError);
        QFETCH(QString, diagnostic);
        Session session;
        session.make();
        quillory::test::run(session.controller->bootstrap());
        session.repository->actionError =
            authError ? std::make_exception_ptr(UserAuthError(QStringLiteral(" Bad \n\t gateway "), std::nullopt, 502))
                      : std::make_exception_ptr(StateError(QStringLiteral("broken")));
        const bool upgraded =
            social ? quillory::test::run(session.controller->tryUpgradeFromLegacyAmbrelSocial(QStringLiteral("qq"),
                                                                                               QStringLiteral("uid-1")))
                   : quillory::test::run(session.controller->tryUpgradeFromLegacyAmbrel(QStringLiteral("a@b.c"),
                                                                                         QStringLiteral("pw")));
        QVERIFY(!upgraded);
        QCOMPARE(session.controller->lastLegacyUpgradeFailure(), std::optional<QString>(diagnostic));
        // A failed upgrade is quiet towards the user: the session goes back to a guest without an
        // error text, and the reason is found in the diagnostic alone.
        QCOMPARE(session.controller->state().status, UserSessionStatus::anonymous);
        QVERIFY(!session.controller->state().errorMessage.has_value());

        // The same controller tries again without the error. Success must clear the earlier
        // diagnostic, or it would look as if the last attempt had failed.
        session.repository->actionError = nullptr;
        QVERIFY(quillory::test::run(session.controller->tryUpgradeFromLegacyAmbrel(QStringLiteral("a@b.c"), QStringLiteral("pw"))));
        QVERIFY(!session.controller->lastLegacyUpgradeFailure().has_value());
        QVERIFY(session.controller->isAuthenticated());
    }

    // 200 characters become the first 160 plus an ellipsis, 161 in all. The second case shows that
    // the ideographic space U+3000 counts as white space, so "a", three blanks and "b" shrink to
    // "a b".
    void diagnosticSnippetIsCut() {
        const QString long200 = QString(200, u'x');
        QCOMPARE(UserSessionController::diagnosticSnippet(long200), QString(160, u'x') + QStringLiteral("…"));
        QCOMPARE(UserSessionController::diagnosticSnippet(QStringLiteral("a \u3000 b")), QStringLiteral("a b"));
    }

    // A token refresh is no change of account: it leaves the account
    // generation, and a profile update under way ends with the refreshed
    // token. A sign-in that begins ends the refresh's account at once.
    void aTokenRefreshIsNoChangeOfAccount() {
        Session session;
        session.make();
        session.signIn(signedInState(QStringLiteral("u-1")));
        // Kept as the handle on this account; the refreshes below pass it back, and the controller
        // accepts it for as long as it is still the settled account.
        const std::optional<UserSessionAccount> account = session.controller->settledAccount();
        QVERIFY(account);
        QCOMPARE(account->id, QStringLiteral("u-1"));
        session.repository->actionGate = std::make_shared<AnswerGate>();
        UserSessionState renamed = signedInState(QStringLiteral("u-1"));
        renamed.identity->displayName = QStringLiteral("Mira");
        session.repository->actionResult = renamed;
        UserProfileUpdate update;
        update.displayName = QStringLiteral("Mira");
        // The task starts running on the call and stops at the gate, so the profile update is
        // under way when the token is refreshed on the next lines.
        QCoro::Task<void> updating = session.controller->updateProfile(update);
        // The record's name differs from the update's on purpose, so the result shows which of the
        // two won.
        const json::Json record = json::Json{{"id", "u-1"}, {"nickname", "Lan"}};
        QVERIFY(session.controller->applyTokenRefreshFor(*account, QStringLiteral("fresh"), record));
        QCOMPARE(session.controller->settledAccount(), account);
        session.repository->actionGate->open();
        quillory::test::run(std::move(updating));
        // Each side contributes what it knows better: the name "Mira" comes from the update, which
        // finished last, and the token "fresh" from the refresh, although the update's answer
        // still carried the older "jwt-u-1".
        QCOMPARE(session.controller->state().identity->displayName, QStringLiteral("Mira"));
        QCOMPARE(session.controller->state().jwt, std::optional<QString>(QStringLiteral("fresh")));

        session.repository->actionGate = std::make_shared<AnswerGate>();
        session.repository->actionResult = signedInState(QStringLiteral("u-2"));
        QCoro::Task<bool> signingIn =
            session.controller->signInWithPassword(QStringLiteral("b@x.org"), QStringLiteral("pw"));
        // The new sign-in is still waiting at the gate, but the old account already stops being
        // settled, so a refresh for it is refused and the token stays "fresh".
        QCOMPARE(session.controller->settledAccount(), std::nullopt);
        QVERIFY(!session.controller->applyTokenRefreshFor(*account, QStringLiteral("late"), record));
        QCOMPARE(session.controller->state().jwt, std::optional<QString>(QStringLiteral("fresh")));
        session.repository->actionGate->open();
        QVERIFY(quillory::test::run(std::move(signingIn)));
        QCOMPARE(session.controller->settledAccount()->id, QStringLiteral("u-2"));
        // Refused for another reason than before: an account is settled again, but it is "u-2" and
        // not the one in the handle. Accepting it would put the old user's token and record into
        // the new session.
        QVERIFY(!session.controller->applyTokenRefreshFor(*account, QStringLiteral("late"), record));
        QCOMPARE(session.controller->state().identity->id, QStringLiteral("u-2"));
        QCOMPARE(session.controller->state().jwt, std::optional<QString>(QStringLiteral("jwt-u-2")));
    }

    // The display name comes from the trimmed nickname, else from the e-mail up to the at sign,
    // else from the fallback given in make(). The short id in the second row is not used for it.
    // The last row has the text "true" instead of a boolean, which does not count as eligible.
    void tokenRefreshSignsInTheRecord_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<bool>("cashWallet");
        QTest::newRow("nickname") << "{\"id\":\"u-5\",\"nickname\":\" Lan \",\"email\":\"lan@x.org\",\"cashWalletEligible\":true}"
                                  << "Lan" << true;
        QTest::newRow("e-mail before the at sign") << "{\"id\":\"u-5\",\"shortId\":\"ABCDEFGH\",\"email\":\"lan@x.org\"}"
                                                   << "lan" << false;
        QTest::newRow("fallback") << "{\"id\":\"u-5\",\"email\":\"no-at-sign\",\"cashWalletEligible\":\"true\"}"
                                  << "signed-in user" << false;
    }
    void tokenRefreshSignsInTheRecord() {
        QFETCH(QString, record);
        QFETCH(QString, displayName);
        QFETCH(bool, cashWallet);
        Session session;
        session.make();
        // Called with no account and no restore before it, so the record alone is enough to sign
        // in. The parse result is dereferenced without a check because the rows hold valid JSON; a
        // new row has to do the same.
        session.controller->applyTokenRefresh(QStringLiteral("fresh"), *json::parse(record));
        const UserSessionState& state = session.controller->state();
        QCOMPARE(state.status, UserSessionStatus::authenticated);
        QCOMPARE(state.jwt, std::optional<QString>(QStringLiteral("fresh")));
        QCOMPARE(state.identity->id, QStringLiteral("u-5"));
        QCOMPARE(state.identity->displayName, displayName);
        QCOMPARE(state.identity->cashWalletEligible, cashWallet);
        QVERIFY(session.controller->isAuthenticated());
    }
};

// The Q_OBJECT class is defined in a .cpp, so the code that moc generates for it has to be
// included below, after the class is complete.
QUILLORY_TEST_CLASS(UserSessionControllerTest)
#include "user_session_controller_test.moc"
