/*
 * Scripts account answers and default avatar picks in memory, so that a test can drive session
 * code step by step. Most actions that yield a session state append a line to a shared call log
 * and then go through one private coroutine, which waits on an optional gate, throws a scripted
 * error if one is set, and otherwise returns a copy of the scripted state. Session restore follows
 * the same three steps with its own gate, error and result. The test sets the public fields
 * beforehand, or changes them while an answer is held, because gated answers read error and result
 * only after release. Gates open through a Qt timer, so an event loop must run for held answers to
 * resume.
 */
#pragma once
// An account client for the session tests: answers from fields, records what
// it was asked, and can hold the restore back until the test releases it.

#include "features/user/application/user_auth_repository.h"
#include "features/user/application/user_default_avatar_picker.h"
#include "fake_single_shot_timer.h"
#include "latch.h"

#include <QCoroSignal>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

namespace quillory::user::test {

// Passing std::nullopt for avatarUrl gives an account without a picture; leaving the argument out
// gives it one.
inline UserIdentity accountIdentity(const QString& id = QStringLiteral("u-1"),
                                    std::optional<QString> avatarUrl = QStringLiteral("https://a.example/1.png")) {
    UserIdentity identity;
    identity.id = id;
    identity.kind = UserIdentityKind::authenticated;
    identity.displayName = QStringLiteral("Mira");
    identity.avatarUrl = std::move(avatarUrl);
    identity.cashWalletEligible = true;
    return identity;
}

// The token is derived from the id, so "u-2" yields "jwt-u-2" and a test with two accounts can
// tell from the call log whose token was used.
inline UserSessionState signedInState(const QString& id = QStringLiteral("u-1"),
                                      std::optional<QString> avatarUrl = QStringLiteral("https://a.example/1.png")) {
    UserSessionState state;
    state.status = UserSessionStatus::authenticated;
    state.identity = accountIdentity(id, std::move(avatarUrl));
    state.jwt = QStringLiteral("jwt-") + id;
    return state;
}

// Sets neither a token nor an identity kind, so both keep whatever the types default to.
inline UserSessionState guestState() {
    UserSessionState state;
    state.status = UserSessionStatus::anonymous;
    UserIdentity identity;
    identity.id = QStringLiteral("guest-1");
    identity.displayName = QStringLiteral("anonymous");
    state.identity = identity;
    return state;
}

// Holds an answer back until open() is called.
class AnswerGate {
public:
    // Without single shot, a zero-interval timer would fire again on every pass of the event loop.
    AnswerGate() { timer_.setSingleShot(true); }
    // Returns before any waiter resumes, since the timeout is delivered by the event loop. The
    // opening is not remembered: a call that starts waiting after the timeout has fired stays
    // suspended until open() is called again.
    void open() { timer_.start(0); }
    QTimer* timer() { return &timer_; }

private:
    QTimer timer_;
};

// Errors and results are sticky: a scripted exception is thrown again on each matching call until
// the test clears its field. Held coroutines use this object's fields after resuming, so the
// repository must outlive them.
class FakeUserAuthRepository final : public UserAuthRepository {
public:
    // Used only by restoreSession(); signInAnonymously() builds its own guest state and ignores
    // changes made here.
    UserSessionState restoreResult = guestState();
    // What the controller handed the last restore.
    UserSessionStillCurrent restoreStillCurrent;
    std::exception_ptr restoreError;
    std::shared_ptr<AnswerGate> restoreGate;

    std::exception_ptr guestError;
    std::exception_ptr signOutError;

    // The answer of every action that yields a state (sign-in, verify, bind, profile).
    UserSessionState actionResult = signedInState();
    // Also fails registration, the email availability check, password reset and change, account
    // deletion and the link calls, none of which wait on the action gate.
    std::exception_ptr actionError;
    // When set, holds the answer of every such action until opened.
    std::shared_ptr<AnswerGate> actionGate;
    // When set, the answer of updateProfile instead.
    std::optional<UserSessionState> profileResult;

    // Must be filled before registration is called, unless actionError is set: the value is
    // dereferenced unchecked, and reading an empty optional is undefined behaviour.
    std::optional<UserRegisterOutcome> registerOutcome;
    QString resetMessage = QStringLiteral("Password reset requested.");
    UserAuthBindingsSnapshot bindings;

    // Entries appear in call order as a name, followed where arguments are logged by a colon and
    // those arguments, as in "unbind:jwt-u-1:qq". Passwords are left out. Some methods, such as
    // bindPhone() and requestPasswordReset(), add nothing, so a missing entry does not prove they
    // were not called.
    QStringList calls;
    std::vector<UserProfileUpdate> profileUpdates;

    QCoro::Task<UserSessionState> restoreSession(UserSessionStillCurrent stillCurrent) override {
        calls << QStringLiteral("restoreSession");
        // Stored before the wait, so a test can call the predicate while the restore is still
        // held.
        restoreStillCurrent = stillCurrent;
        if (restoreGate) {
            // The local copy keeps the timer alive while suspended, even if the test resets or
            // replaces restoreGate meanwhile.
            std::shared_ptr<AnswerGate> gate = restoreGate;
            co_await qCoro(gate->timer(), &QTimer::timeout);
        }
        // Checked after the gate, so a test can decide on failure while the restore is pending. An
        // error wins over restoreResult.
        if (restoreError) {
            std::rethrow_exception(restoreError);
        }
        UserSessionState result = restoreResult;
        co_return result;
    }

    QCoro::Task<UserSessionState> signInAnonymously() override {
        calls << QStringLiteral("signInAnonymously");
        if (guestError) {
            std::rethrow_exception(guestError);
        }
        co_return guestState();
    }

    QCoro::Task<void> signOut() override {
        calls << QStringLiteral("signOut");
        if (signOutError) {
            std::rethrow_exception(signOutError);
        }
        co_return;
    }

    QCoro::Task<UserSessionState> signInWithPassword(QString email, QString, UserSessionStillCurrent) override {
        calls << QStringLiteral("signInWithPassword:") + email;
        // Not a coroutine itself: the call is logged at once and the task from answer() is handed
        // on, so a scripted error surfaces when the caller awaits that task, not from this call.
        return answer();
    }
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneLoginCode(QString phone) override {
        calls << QStringLiteral("sendPhoneLoginCode:") + phone;
        co_return UserPhoneBindCodeResult{QStringLiteral("1234")};
    }
    QCoro::Task<UserSessionState> signInWithPhone(QString code, QString phone, UserSessionStillCurrent) override {
        // The code comes before the phone number, as in "signInWithPhone:1234:555".
        calls << QStringLiteral("signInWithPhone:") + code + u':' + phone;
        return answer();
    }
    QCoro::Task<UserRegisterOutcome> registerWithPasswordOutcome(UserRegistrationRequest request,
                                                                 UserSessionStillCurrent) override {
        calls << QStringLiteral("register:") + request.email;
        if (actionError) {
            std::rethrow_exception(actionError);
        }
        UserRegisterOutcome outcome = *registerOutcome;
        co_return outcome;
    }
    QCoro::Task<std::optional<bool>> checkEmailAvailability(QString) override {
        if (actionError) {
            std::rethrow_exception(actionError);
        }
        co_return true;
    }
    QCoro::Task<UserSessionState> verifyEmailCode(QString code, QString, UserSessionStillCurrent) override {
        calls << QStringLiteral("verifyEmailCode:") + code;
        return answer();
    }
    QCoro::Task<void> resendVerifyEmail(QString email) override {
        calls << QStringLiteral("resendVerifyEmail:") + email;
        co_return;
    }
    QCoro::Task<QString> requestPasswordReset(QString) override {
        if (actionError) {
            std::rethrow_exception(actionError);
        }
        QString message = resetMessage;
        co_return message;
    }
    QCoro::Task<void> changePassword(QString token, QString, QString) override {
        calls << QStringLiteral("changePassword:") + token;
        if (actionError) {
            std::rethrow_exception(actionError);
        }
        co_return;
    }
    QCoro::Task<UserSessionState> updateProfile(UserProfileUpdate update, UserSessionState state) override {
        // A state without a token is logged as "updateProfile:" with nothing after the colon.
        calls << QStringLiteral("updateProfile:") + state.jwt.value_or(QString());
        profileUpdates.push_back(update);
        // This path bypasses answer(), so neither actionGate nor actionError affects an update
        // while profileResult is set.
        if (profileResult) {
            return answerWith(*profileResult);
        }
        return answer();
    }
    QCoro::Task<UserPhoneBindCodeResult> sendPhoneBindCode(QString) override {
        co_return UserPhoneBindCodeResult{};
    }
    QCoro::Task<UserSessionState> bindPhone(QString, UserSessionState, QString) override { return answer(); }
    QCoro::Task<UserSessionState> bindEmail(UserSessionState, QString, QString) override { return answer(); }
    QCoro::Task<UserAuthBindingsSnapshot> loadBindings(QString token) override {
        calls << QStringLiteral("loadBindings:") + token;
        UserAuthBindingsSnapshot result = bindings;
        co_return result;
    }
    QCoro::Task<std::optional<UserAuthBindingsSnapshot>> unbindAuthProvider(QString token,
                                                                            QString providerId) override {
        calls << QStringLiteral("unbind:") + token + u':' + providerId;
        // Returns the scripted snapshot as it is; the provider is not removed from it, so a test
        // that expects a changed list must set bindings first.
        std::optional<UserAuthBindingsSnapshot> result = bindings;
        co_return result;
    }
    QCoro::Task<UserSessionState> signInWithDesktopSocial(QString provider, UserSessionStillCurrent) override {
        calls << QStringLiteral("desktopSocial:") + provider;
        return answer();
    }
    QCoro::Task<UserSessionState> signInWithQQ(UserSessionStillCurrent) override {
        calls << QStringLiteral("signInWithQQ");
        return answer();
    }
    QCoro::Task<UserSessionState> signInWithWechat(UserAuthWebViewLauncher) override {
        calls << QStringLiteral("signInWithWechat");
        return answer();
    }
    QCoro::Task<UserSessionState> signInWithGoogle(UserAuthWebViewLauncher) override {
        calls << QStringLiteral("signInWithGoogle");
        return answer();
    }
    QCoro::Task<UserSessionState> signInWithApple() override {
        calls << QStringLiteral("signInWithApple");
        return answer();
    }
    QCoro::Task<UserSessionState> signInWithHuawei() override {
        calls << QStringLiteral("signInWithHuawei");
        return answer();
    }
    QCoro::Task<LegacyAmbrelSocialProof> authorizeLegacyAmbrelQQ() override {
        calls << QStringLiteral("authorizeQQ");
        co_return LegacyAmbrelSocialProof{QStringLiteral("qq"), QStringLiteral("open-1"), QStringLiteral("qq-token")};
    }
    QCoro::Task<QString> authorizeLegacyAmbrelWechat() override {
        calls << QStringLiteral("authorizeWechat");
        co_return QStringLiteral("wx-code");
    }
    QCoro::Task<UserSessionState> upgradeFromLegacyAmbrelWechatCode(QString code, UserSessionStillCurrent) override {
        calls << QStringLiteral("upgradeWechat:") + code;
        return answer();
    }
    QCoro::Task<void> linkLegacyAmbrelSocial(QString token, QString accessToken, QString uid) override {
        calls << QStringLiteral("linkSocial:") + token + u':' + accessToken + u':' + uid;
        return linkAnswer();
    }
    QCoro::Task<void> linkLegacyAmbrelWechatCode(QString token, QString code) override {
        calls << QStringLiteral("linkWechat:") + token + u':' + code;
        return linkAnswer();
    }
    QCoro::Task<LegacyAmbrelUserCard> fetchLegacyAmbrelUserCard(QString) override { co_return LegacyAmbrelUserCard{}; }
    QCoro::Task<LegacyAmbrelUserCard> updateLegacyAmbrelUserCard(QString, LegacyAmbrelUserCardUpdate) override {
        co_return LegacyAmbrelUserCard{};
    }
    QCoro::Task<UserSessionState> upgradeFromLegacyAmbrel(QString email, QString, UserSessionStillCurrent) override {
        calls << QStringLiteral("upgrade:") + email;
        return answer();
    }
    QCoro::Task<UserSessionState> upgradeFromLegacyAmbrelSocial(QString accessToken, QString provider, QString uid,
                                                                UserSessionStillCurrent) override {
        calls << QStringLiteral("upgradeSocial:") + accessToken + u':' + provider + u':' + uid;
        return answer();
    }
    QCoro::Task<void> linkLegacyAmbrel(QString token, QString email, QString) override {
        calls << QStringLiteral("link:") + token + u':' + email;
        return linkAnswer();
    }
    QCoro::Task<void> deleteAccount(QString token, UserSessionStillCurrent) override {
        calls << QStringLiteral("deleteAccount:") + token;
        if (actionError) {
            std::rethrow_exception(actionError);
        }
        co_return;
    }
    QCoro::Task<QList<OnlineAvatarCategory>> listAvatarCategories() override {
        calls << QStringLiteral("listAvatarCategories");
        QList<OnlineAvatarCategory> result = avatarCategories;
        co_return result;
    }
    QCoro::Task<OnlineAvatarPage> listAvatarsByCategory(qint64 categoryId, int start, int limit) override {
        // Category 7, start 0 and limit 20 are logged as "listAvatarsByCategory:7:0:20". The
        // arguments do not select anything: each call returns the same avatarPage.
        calls << QStringLiteral("listAvatarsByCategory:%1:%2:%3").arg(categoryId).arg(start).arg(limit);
        OnlineAvatarPage result = avatarPage;
        co_return result;
    }

    QList<OnlineAvatarCategory> avatarCategories;
    OnlineAvatarPage avatarPage;

private:
    // Takes the state by value so that it lives in the coroutine frame, independent of later
    // changes to profileResult.
    static QCoro::Task<UserSessionState> answerWith(UserSessionState state) { co_return state; }
    // Shared by the link calls, which can fail through actionError but cannot be held back.
    QCoro::Task<void> linkAnswer() {
        if (actionError) {
            std::rethrow_exception(actionError);
        }
        co_return;
    }
    // Order matters here: wait, then error, then result. A test can start a sign-in, change
    // actionError or actionResult while it is held, and open the gate to get the new outcome.
    // Several calls waiting on one gate are all released by a single timeout.
    QCoro::Task<UserSessionState> answer() {
        if (actionGate) {
            std::shared_ptr<AnswerGate> gate = actionGate;
            co_await qCoro(gate->timer(), &QTimer::timeout);
        }
        if (actionError) {
            std::rethrow_exception(actionError);
        }
        UserSessionState result = actionResult;
        co_return result;
    }
};

// Answers each pick with the scripted address, or with none when avatarUrl is std::nullopt.
class FakeAvatarPicker final : public UserDefaultAvatarPicker {
public:
    std::optional<QString> avatarUrl = QStringLiteral("https://a.example/cartoon-3.png");
    int picks = 0;
    // When set, a pick waits until it opens.
    quillory::test::Latch* hold = nullptr;

    QCoro::Task<std::optional<QString>> pickDefaultAvatarUrl() override {
        // Counted before the wait, so a test can see that a pick has started while it is still
        // held.
        ++picks;
        if (hold) co_await hold->wait();
        // Read after the latch opens, so a change made during the hold is what the caller
        // receives.
        std::optional<QString> result = avatarUrl;
        co_return result;
    }
};

}  // namespace quillory::user::test
