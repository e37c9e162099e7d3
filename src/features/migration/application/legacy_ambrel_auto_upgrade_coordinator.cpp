/*
 * Tries once to turn an anonymous guest session into an account from the evidence the gateway
 * captures. The attempt starts either from a session change, after start(), or from
 * upgradeAfterLocalMigration(), and both paths go through beginAttempt(), whose shared Attempt
 * lets a later caller wait for a run already under way. A password upgrade is followed by a
 * linking step that uses the credentials just held. Coroutines that outlive their caller hold a
 * shared pointer to the coordinator, so it must be owned by a shared_ptr.
 */
#include "features/migration/application/legacy_ambrel_auto_upgrade_coordinator.h"

#include "core/shared_completion.h"
#include "core/single_shot_timer.h"
#include "core/spawn_logged.h"
#include "features/migration/data/legacy_identity_evidence_gateway.h"
#include "features/user/application/user_session_controller.h"

namespace quillory::migration {
namespace {

// Settled, timed out, or neither yet; the listener and the timer go together.
struct LegacySessionSettlement {
    SharedCompletion done;
    bool settled = false;
    QMetaObject::Connection listener;
    // The context the time limit is tied to; dropping it goes with disconnecting the listener.
    std::unique_ptr<QObject> timerContext = std::make_unique<QObject>();

    // The first outcome wins and later calls return at once. The result is stored before
    // done.finish(), because the waiter reads it as soon as it resumes. Disconnecting also drops
    // the listener's share of this object, which would otherwise keep itself alive through its own
    // connection.
    void end(bool result) {
        if (done.isDone()) return;
        settled = result;
        QObject::disconnect(listener);
        timerContext.reset();
        done.finish();
    }
};

}  // namespace

// One run, shared between the coroutine and those waiting for it. The result counts only once done
// has finished.
struct LegacyAmbrelAutoUpgradeCoordinator::Attempt {
    SharedCompletion done;
    bool upgraded = false;
};

LegacyAmbrelAutoUpgradeCoordinator::LegacyAmbrelAutoUpgradeCoordinator(
    std::shared_ptr<LegacyIdentityEvidenceGateway> gateway,
    std::shared_ptr<user::UserSessionController> session, std::shared_ptr<SingleShotTimer> timers)
    : gateway_(std::move(gateway)),
      session_(std::move(session)),
      timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()) {}

LegacyAmbrelAutoUpgradeCoordinator::~LegacyAmbrelAutoUpgradeCoordinator() { disconnect(sessionListener_); }

void LegacyAmbrelAutoUpgradeCoordinator::start() {
    if (started_) return;
    started_ = true;
    sessionListener_ =
        connect(session_.get(), &user::UserSessionController::changed, this, [this] { _onSessionChanged(); });
    // The session may have become a guest before the listener was connected, and no signal would
    // come for that, so the present state is checked once by hand.
    _onSessionChanged();
}

// Stops listening but leaves attempted_ set and a running attempt alone, so a later start()
// doesn't begin a second one.
void LegacyAmbrelAutoUpgradeCoordinator::dispose() {
    if (!started_) return;
    started_ = false;
    disconnect(sessionListener_);
}

void LegacyAmbrelAutoUpgradeCoordinator::_onSessionChanged() {
    if (!started_ || attempted_) return;
    // A user who signed out on purpose is not upgraded automatically.
    if (session_->isAnonymousGuest() && !session_->explicitlySignedOut()) beginAttempt();
}

std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator::Attempt>
LegacyAmbrelAutoUpgradeCoordinator::beginAttempt() {
    // Set before the coroutine is spawned: it runs at once up to its first suspension, and a
    // session change it causes would otherwise start another attempt.
    attempted_ = true;
    attempt_ = std::make_shared<Attempt>();
    spawnLogged(runAttempt(attempt_),
                QStringLiteral("[LegacyAmbrelAutoUpgradeCoordinator] attempt failed: "));
    return attempt_;
}

QCoro::Task<void> LegacyAmbrelAutoUpgradeCoordinator::runAttempt(std::shared_ptr<Attempt> attempt) {
    // Keeps the coordinator alive until the attempt ends, even if its owner lets go in the
    // meantime.
    const std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator> self = shared_from_this();
    QCoro::Task<bool> upgrading = _upgradeOnce();
    // The result must be in place before finish() wakes the waiters. They are woken after failures
    // too, since _upgradeOnce() turns exceptions into false.
    attempt->upgraded = co_await upgrading;
    attempt->done.finish();
}

QCoro::Task<bool> LegacyAmbrelAutoUpgradeCoordinator::_upgradeOnce() {
    bool upgraded = false;
    try {
        QCoro::Task<std::shared_ptr<const LegacyAmbrelIdentityEvidence>> capturing =
            gateway_->captureAmbrelIdentityEvidence();
        const std::shared_ptr<const LegacyAmbrelIdentityEvidence> evidence = co_await capturing;
        // Tells "nothing to upgrade from" apart from "upgrade failed", which both return false. If
        // the capture throws, the flag keeps its earlier value.
        hasLegacyAccountEvidence_ = evidence != nullptr;
        if (!evidence) co_return false;
        switch (evidence->kind()) {
            case LegacyAmbrelIdentityEvidence::Kind::password: {
                const auto& password = static_cast<const LegacyAmbrelPasswordIdentityEvidence&>(*evidence);
                QCoro::Task<bool> trying =
                    session_->tryUpgradeFromLegacyAmbrel(password.email(), password.password());
                upgraded = co_await trying;
                if (upgraded) {
                    // Held just for the call below, which takes them out again and so needs no
                    // second capture.
                    heldEmail_ = password.email();
                    heldPassword_ = password.password();
                    QCoro::Task<bool> linking = linkPasswordIdentityAfterUpgrade();
                    // The outcome of the linking is not used: the upgrade counts as done even when
                    // linking fails.
                    co_await linking;
                }
                break;
            }
            case LegacyAmbrelIdentityEvidence::Kind::social: {
                const auto& social = static_cast<const LegacyAmbrelSocialIdentityEvidence&>(*evidence);
                QCoro::Task<bool> trying = session_->tryUpgradeFromLegacyAmbrelSocial(
                    social.provider(), social.uid(), social.accessToken());
                upgraded = co_await trying;
                break;
            }
            case LegacyAmbrelIdentityEvidence::Kind::apple: {
                const auto& apple = static_cast<const LegacyAmbrelAppleIdentityEvidence&>(*evidence);
                QCoro::Task<bool> trying =
                    session_->tryUpgradeFromLegacyAmbrelSocial(QStringLiteral("apple"), apple.uid());
                upgraded = co_await trying;
                break;
            }
        }
    } catch (...) {
        // The session controller keeps its own failure text; nothing here may quote the evidence.
        upgraded = false;
    }
    co_return upgraded;
}

bool LegacyAmbrelAutoUpgradeCoordinator::sessionSettled() const {
    return session_->isAnonymousGuest() || session_->isAuthenticated();
}

QCoro::Task<bool> LegacyAmbrelAutoUpgradeCoordinator::_waitForSessionSettlement() {
    // There is no suspension between this check and the connect below, so a change on this thread
    // can't slip through between them.
    if (sessionSettled()) co_return true;
    const std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator> self = shared_from_this();
    auto settlement = std::make_shared<LegacySessionSettlement>();
    settlement->listener =
        connect(session_.get(), &user::UserSessionController::changed, this, [this, settlement] {
            if (sessionSettled()) settlement->end(true);
        });
    // A session that never settles ends the wait with false after the limit instead of leaving the
    // caller suspended.
    timers_->singleShot(kSessionSettlementLimit, settlement->timerContext.get(),
                        [settlement] { settlement->end(false); });
    SharedCompletion::Awaiter settling = settlement->done.wait();
    co_await settling;
    co_return settlement->settled;
}

QCoro::Task<bool> LegacyAmbrelAutoUpgradeCoordinator::upgradeAfterLocalMigration() {
    const std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator> self = shared_from_this();
    QCoro::Task<bool> settling = _waitForSessionSettlement();
    const bool settled = co_await settling;
    if (!settled) co_return false;
    // An attempt already begun is waited for, not repeated. Even if it failed, the answer is true
    // when the session has been authenticated by other means.
    if (attempted_) {
        if (const std::shared_ptr<Attempt> attempt = attempt_) {
            SharedCompletion::Awaiter waiting = attempt->done.wait();
            co_await waiting;
            if (attempt->upgraded) co_return true;
        }
        co_return session_->isAuthenticated();
    }
    // Reached when no attempt has begun yet; beginAttempt() marks it as used, so the listener
    // won't start another one.
    if (session_->isAnonymousGuest()) {
        // The explicit sign-out is not consulted: the direct upgrade asks for this.
        const std::shared_ptr<Attempt> attempt = beginAttempt();
        SharedCompletion::Awaiter waiting = attempt->done.wait();
        co_await waiting;
        co_return attempt->upgraded;
    }
    co_return session_->isAuthenticated();
}

QCoro::Task<bool> LegacyAmbrelAutoUpgradeCoordinator::linkPasswordIdentityAfterUpgrade() {
    const std::shared_ptr<LegacyAmbrelAutoUpgradeCoordinator> self = shared_from_this();
    // Emptied before the first suspension, so the held credentials serve one call. A later call
    // finds none and captures the evidence again.
    std::optional<QString> email = std::exchange(heldEmail_, std::nullopt);
    std::optional<QString> password = std::exchange(heldPassword_, std::nullopt);
    if (email && password) {
        QCoro::Task<bool> linking = _linkPasswordIdentity(std::move(*email), std::move(*password));
        co_return co_await linking;
    }
    std::shared_ptr<const LegacyAmbrelIdentityEvidence> evidence;
    try {
        QCoro::Task<std::shared_ptr<const LegacyAmbrelIdentityEvidence>> capturing =
            gateway_->captureAmbrelIdentityEvidence();
        evidence = co_await capturing;
    } catch (...) {
        evidence.reset();
    }
    // Only password evidence can be linked; a failed capture, none at all or another kind gives
    // false.
    if (!evidence || evidence->kind() != LegacyAmbrelIdentityEvidence::Kind::password) co_return false;
    const auto& stored = static_cast<const LegacyAmbrelPasswordIdentityEvidence&>(*evidence);
    // The callee takes both strings by value, so its coroutine owns its copies and doesn't depend
    // on the evidence staying alive.
    QCoro::Task<bool> linking = _linkPasswordIdentity(stored.email(), stored.password());
    co_return co_await linking;
}

QCoro::Task<bool> LegacyAmbrelAutoUpgradeCoordinator::_linkPasswordIdentity(QString email, QString password) {
    // Linking needs an account to link to, so a guest or unsettled session gives false without a
    // request.
    if (!session_->isAuthenticated()) co_return false;
    bool linked = false;
    try {
        QCoro::Task<bool> linking = session_->linkLegacyAmbrel(std::move(email), std::move(password));
        linked = co_await linking;
    } catch (...) {
        // An exception counts as not linked and doesn't reach the callers, so it can't undo the
        // result of a finished upgrade.
        linked = false;
    }
    co_return linked;
}

}  // namespace quillory::migration

#include "moc_legacy_ambrel_auto_upgrade_coordinator.cpp"
