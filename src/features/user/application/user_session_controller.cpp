#include "features/user/application/user_session_controller.h"

#include "features/user/application/user_default_avatar_picker.h"
#include "core/single_shot_timer.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_error.h"
#include "features/user/domain/user_identity_snapshot.h"
#include "core/app_error.h"
#include "core/text.h"

#include <QPointer>
#include <QRegularExpression>

namespace quillory::user {

namespace {

QString missingTokenMessage() { return QStringLiteral("Missing access token."); }

UserSessionState failureState(std::optional<QString> message) {
    UserSessionState failed;
    failed.status = UserSessionStatus::failure;
    failed.errorMessage = std::move(message);
    return failed;
}

std::optional<QString> snapshotSignature(const UserSessionState& state) {
    if (!state.identity || !state.identity->isAuthenticatedKind()) {
        return std::nullopt;
    }
    const UserIdentity& identity = *state.identity;
    return QStringList{identity.id, identity.displayName, identity.avatarUrl.value_or(QString()),
                       identity.shortId.value_or(QString()), identity.quilloryNumericId.value_or(QString())}
        .join(u'|');
}

// A QQ authorisation carried to the legacy upgrade as its evidence.
QCoro::Task<UserSessionState> sessionLegacyQqUpgrade(std::shared_ptr<UserAuthRepository> repository,
                                                     UserSessionStillCurrent stillCurrent) {
    const LegacyAmbrelSocialProof proof = co_await repository->authorizeLegacyAmbrelQQ();
    QCoro::Task<UserSessionState> upgrading = repository->upgradeFromLegacyAmbrelSocial(
        proof.accessToken, proof.provider, proof.openid, std::move(stillCurrent));
    UserSessionState state = co_await upgrading;
    co_return state;
}

QCoro::Task<UserSessionState> sessionLegacyWechatUpgrade(std::shared_ptr<UserAuthRepository> repository,
                                                         UserSessionStillCurrent stillCurrent) {
    const QString code = co_await repository->authorizeLegacyAmbrelWechat();
    QCoro::Task<UserSessionState> upgrading =
        repository->upgradeFromLegacyAmbrelWechatCode(code, std::move(stillCurrent));
    UserSessionState state = co_await upgrading;
    co_return state;
}

QCoro::Task<void> sessionLegacyQqLink(std::shared_ptr<UserAuthRepository> repository, QString token) {
    const LegacyAmbrelSocialProof proof = co_await repository->authorizeLegacyAmbrelQQ();
    co_await repository->linkLegacyAmbrelSocial(token, proof.accessToken, proof.openid);
}

QCoro::Task<void> sessionLegacyWechatLink(std::shared_ptr<UserAuthRepository> repository, QString token) {
    const QString code = co_await repository->authorizeLegacyAmbrelWechat();
    co_await repository->linkLegacyAmbrelWechatCode(token, code);
}

}  // namespace

// Shared by the restore and its time limit: whichever settles first decides.
struct UserSessionController::RestoreAttempt {
    bool settled = false;
};

UserSessionController::UserSessionController(std::optional<UserIdentity> rememberedIdentity,
                                             UserSessionControllerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.timer) {
        services_.timer = std::make_shared<QtSingleShotTimer>();
    }
    state_.identity = std::move(rememberedIdentity);
}

UserSessionController::~UserSessionController() = default;

app::AppRouteSessionState UserSessionController::routeSessionState() const {
    app::AppRouteSessionState route;
    route.restoring = state_.status == UserSessionStatus::bootstrapping;
    route.authenticated = state_.isAuthenticated();
    route.hasIdentity = state_.identity.has_value();
    route.cashWalletEligible = state_.identity && state_.identity->cashWalletEligible;
    return route;
}

bool UserSessionController::startBackgroundRestore() {
    if (restoreStarted_) {
        return false;
    }
    restoreStarted_ = true;
    // Runs on by itself; its result arrives through the state.
    QCoro::Task<void> running = bootstrap();
    return true;
}

QCoro::Task<void> UserSessionController::bootstrap() {
    QPointer<UserSessionController> self(this);
    std::optional<UserIdentity> remembered;
    if (state_.identity && state_.identity->isAuthenticatedKind()) {
        remembered = state_.identity;
    }
    explicitlySignedOut_ = services_.signOutMarker->isMarked();
    UserSessionState restoring;
    restoring.identity = remembered;
    setState(restoring);

    const quint64 started = generation_;
    auto attempt = std::make_shared<RestoreAttempt>();
    std::function<void()> onTimeLimit = [this, attempt, started] {
        if (attempt->settled || generation_ != started) {
            return;
        }
        attempt->settled = true;
        // The restore goes on; its late answer is dropped here.
        QCoro::Task<void> fallback = fallbackToGuestSilently();
    };
    services_.timer->singleShot(kRestoreTimeLimit, this, std::move(onTimeLimit));

    UserSessionStillCurrent stillCurrent = stillCurrentFor(started);
    std::shared_ptr<UserAuthRepository> repository = services_.repository;
    std::optional<QString> failure;
    try {
        UserSessionState restored = co_await repository->restoreSession(std::move(stillCurrent));
        if (self && !attempt->settled && self->generation_ == started) {
            attempt->settled = true;
            setState(restored);
        }
    } catch (...) {
        if (self && !attempt->settled && self->generation_ == started) {
            attempt->settled = true;
            failure = normalizeErrorMessage(std::current_exception());
        }
    }
    if (!failure) {
        co_return;
    }
    std::optional<UserSessionState> next;
    try {
        UserSessionState guest = co_await repository->signInAnonymously();
        next = guest.copyWith(UserSessionStatus::anonymous, failure);
    } catch (...) {
        // Not even a guest: still never left in bootstrapping.
        next = failureState(normalizeErrorMessage(std::current_exception()));
    }
    if (self && self->generation_ == started) {
        setState(std::move(*next));
    }
}

std::optional<UserSessionAccount> UserSessionController::settledAccount() const {
    if (!state_.isAuthenticated() || settledGeneration_ != generation_) {
        return std::nullopt;
    }
    return UserSessionAccount{state_.identity->id, generation_};
}

bool UserSessionController::applyTokenRefreshFor(const UserSessionAccount& account, const QString& accessToken,
                                                 const json::Json& userRecord) {
    // Whoever signed in or out since, or is signing in now, owns the session.
    if (settledAccount() != account) {
        return false;
    }
    setState(signedInStateFrom(accessToken, userRecord));
    return true;
}

void UserSessionController::applyTokenRefresh(const QString& accessToken, const json::Json& userRecord) {
    advanceGeneration();
    setState(signedInStateFrom(accessToken, userRecord));
}

UserSessionState UserSessionController::signedInStateFrom(const QString& accessToken,
                                                          const json::Json& userRecord) const {
    UserIdentity identity;
    identity.id = json::readTrimmedString(userRecord, "id").value_or(QString());
    identity.kind = UserIdentityKind::authenticated;
    identity.displayName = resolveDisplayName(userRecord);
    identity.email = json::readTrimmedString(userRecord, "email");
    identity.phone = json::readTrimmedString(userRecord, "phone");
    identity.avatarUrl = json::readTrimmedString(userRecord, "avatarUrl");
    identity.shortId = json::readTrimmedString(userRecord, "shortId");
    identity.quilloryNumericId = json::readTrimmedString(userRecord, "quilloryNumericId");
    identity.bio = json::readTrimmedString(userRecord, "bio");
    const auto eligible = userRecord.is_object() ? userRecord.find("cashWalletEligible") : userRecord.end();
    identity.cashWalletEligible = eligible != userRecord.end() && eligible->is_boolean() && eligible->get<bool>();
    UserSessionState next;
    next.status = UserSessionStatus::authenticated;
    next.identity = std::move(identity);
    next.jwt = accessToken;
    return next;
}

QString UserSessionController::resolveDisplayName(const json::Json& userRecord) const {
    if (std::optional<QString> nickname = json::readTrimmedString(userRecord, "nickname")) {
        return *nickname;
    }
    if (const std::optional<QString> email = json::readTrimmedString(userRecord, "email")) {
        const qsizetype at = email->indexOf(u'@');
        if (at >= 0) {
            return email->left(at);
        }
    }
    return services_.signedInDisplayNameFallback;
}

UserSessionStillCurrent UserSessionController::stillCurrentFor(quint64 generation) {
    QPointer<UserSessionController> self(this);
    return [self, generation] { return !self || self->generation_ == generation; };
}

QCoro::Task<bool> UserSessionController::signInThrough(
    std::function<QCoro::Task<UserSessionState>(UserSessionStillCurrent)> request) {
    advanceGeneration();
    setBusy();
    QCoro::Task<bool> completion = completeSignIn(request(stillCurrentFor(generation_)), generation_);
    const bool signedIn = co_await completion;
    co_return signedIn;
}

QCoro::Task<bool> UserSessionController::signInWithPassword(QString email, QString password) {
    return signInThrough([repository = services_.repository, email, password](UserSessionStillCurrent stillCurrent) {
        return repository->signInWithPassword(email, password, std::move(stillCurrent));
    });
}

QCoro::Task<bool> UserSessionController::signInWithPhone(QString code, QString phone) {
    return signInThrough([repository = services_.repository, code, phone](UserSessionStillCurrent stillCurrent) {
        return repository->signInWithPhone(code, phone, std::move(stillCurrent));
    });
}

QCoro::Task<bool> UserSessionController::signInWithDesktopSocial(QString provider) {
    return signInThrough([repository = services_.repository, provider](UserSessionStillCurrent stillCurrent) {
        return repository->signInWithDesktopSocial(provider, std::move(stillCurrent));
    });
}

QCoro::Task<bool> UserSessionController::signInWithQQ() {
    return signInThrough([repository = services_.repository](UserSessionStillCurrent stillCurrent) {
        return repository->signInWithQQ(std::move(stillCurrent));
    });
}

QCoro::Task<bool> UserSessionController::signInWithWechat(UserAuthWebViewLauncher launcher) {
    return signInThrough([repository = services_.repository, launcher](UserSessionStillCurrent) {
        return repository->signInWithWechat(launcher);
    });
}

QCoro::Task<bool> UserSessionController::signInWithGoogle(UserAuthWebViewLauncher launcher) {
    return signInThrough([repository = services_.repository, launcher](UserSessionStillCurrent) {
        return repository->signInWithGoogle(launcher);
    });
}

QCoro::Task<bool> UserSessionController::signInWithApple() {
    return signInThrough(
        [repository = services_.repository](UserSessionStillCurrent) { return repository->signInWithApple(); });
}

QCoro::Task<bool> UserSessionController::signInWithHuawei() {
    return signInThrough(
        [repository = services_.repository](UserSessionStillCurrent) { return repository->signInWithHuawei(); });
}

QCoro::Task<bool> UserSessionController::signInWithLegacyAmbrel(QString email, QString password) {
    return signInThrough([repository = services_.repository, email, password](UserSessionStillCurrent stillCurrent) {
        return repository->upgradeFromLegacyAmbrel(email, password, std::move(stillCurrent));
    });
}

QCoro::Task<bool> UserSessionController::signInWithLegacyAmbrelQQ() {
    return signInThrough([repository = services_.repository](UserSessionStillCurrent stillCurrent) {
        return sessionLegacyQqUpgrade(repository, std::move(stillCurrent));
    });
}

QCoro::Task<bool> UserSessionController::signInWithLegacyAmbrelWechat() {
    return signInThrough([repository = services_.repository](UserSessionStillCurrent stillCurrent) {
        return sessionLegacyWechatUpgrade(repository, std::move(stillCurrent));
    });
}

QCoro::Task<std::optional<UserRegisterOutcome>> UserSessionController::registerWithPassword(
    UserRegistrationRequest request) {
    advanceGeneration();
    setBusy();
    const quint64 started = generation_;
    std::optional<QString> failure;
    try {
        QCoro::Task<UserRegisterOutcome> registering =
            services_.repository->registerWithPasswordOutcome(request, stillCurrentFor(started));
        UserRegisterOutcome outcome = co_await registering;
        if (generation_ != started) {
            // Overtaken by another sign-in or a sign-out: its session stands.
            co_return std::nullopt;
        }
        if (const auto* completed = std::get_if<UserRegisterCompleted>(&outcome)) {
            setState(completed->state);
        } else {
            setState(state_.copyWith(UserSessionStatus::anonymous));
        }
        std::optional<UserRegisterOutcome> result = std::move(outcome);
        co_return result;
    } catch (...) {
        failure = normalizeErrorMessage(std::current_exception());
    }
    if (generation_ == started) {
        co_await fallbackToGuest(*failure);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> UserSessionController::verifyEmailCode(QString code, QString email) {
    advanceGeneration();
    setBusy();
    const quint64 started = generation_;
    try {
        QCoro::Task<UserSessionState> verifying =
            services_.repository->verifyEmailCode(code, email, stillCurrentFor(started));
        UserSessionState verified = co_await verifying;
        if (generation_ != started) {
            co_return false;
        }
        setState(std::move(verified));
        co_return true;
    } catch (...) {
        if (generation_ == started) {
            setFailure(normalizeErrorMessage(std::current_exception()));
        }
    }
    co_return false;
}

QCoro::Task<QString> UserSessionController::requestPasswordReset(QString email) {
    const quint64 started = generation_;
    setBusy();
    try {
        QString message = co_await services_.repository->requestPasswordReset(email);
        if (generation_ == started) {
            setState(state_.copyWith(state_.isAuthenticated() ? UserSessionStatus::authenticated
                                                              : UserSessionStatus::anonymous));
        }
        co_return message;
    } catch (...) {
        if (generation_ == started) {
            setFailure(normalizeErrorMessage(std::current_exception()));
        }
        throw;
    }
}

QCoro::Task<void> UserSessionController::changePassword(QString currentPassword, QString newPassword) {
    requireToken();
    setBusy();
    const QString token = *state_.jwt;
    const quint64 started = generation_;
    try {
        co_await services_.repository->changePassword(token, currentPassword, newPassword);
        if (generation_ == started) {
            setState(state_.copyWith(UserSessionStatus::authenticated));
        }
    } catch (...) {
        if (generation_ == started) {
            setFailure(normalizeErrorMessage(std::current_exception()));
        }
        throw;
    }
}

QCoro::Task<void> UserSessionController::updateProfile(UserProfileUpdate update) {
    requireAuthenticated(QStringLiteral("Profile update requires authenticated session."));
    setBusy();
    const UserSessionState current = state_;
    QCoro::Task<void> completion = completeAccountChange(services_.repository->updateProfile(update, current), generation_);
    co_await completion;
}

QCoro::Task<void> UserSessionController::bindPhone(QString code, QString phone) {
    requireAuthenticated(QStringLiteral("Phone binding requires authenticated session."));
    setBusy();
    const UserSessionState current = state_;
    QCoro::Task<void> completion = completeAccountChange(services_.repository->bindPhone(code, current, phone), generation_);
    co_await completion;
}

QCoro::Task<void> UserSessionController::bindEmail(QString email, QString password) {
    requireAuthenticated(QStringLiteral("Email binding requires authenticated session."));
    setBusy();
    const UserSessionState current = state_;
    QCoro::Task<void> completion = completeAccountChange(services_.repository->bindEmail(current, email, password), generation_);
    co_await completion;
}

QCoro::Task<void> UserSessionController::deleteAccount() {
    requireToken();
    advanceGeneration();
    explicitlySignedOut_ = true;
    services_.signOutMarker->mark();
    setBusy();
    const QString token = *state_.jwt;
    const quint64 started = generation_;
    std::exception_ptr error;
    try {
        QCoro::Task<void> deleting = services_.repository->deleteAccount(token, stillCurrentFor(started));
        co_await deleting;
        UserSessionState guest = co_await services_.repository->signInAnonymously();
        // Someone who signed in meanwhile keeps that session.
        if (generation_ == started) {
            setState(std::move(guest));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        if (generation_ == started) {
            setFailure(normalizeErrorMessage(error));
        }
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> UserSessionController::signOut() {
    advanceGeneration();
    explicitlySignedOut_ = true;
    services_.signOutMarker->mark();
    setBusy();
    std::exception_ptr signOutError;
    try {
        co_await services_.repository->signOut();
    } catch (...) {
        signOutError = std::current_exception();
    }
    QCoro::Task<void> toGuest = switchToGuestAfterSignOut();
    co_await toGuest;
    if (signOutError) {
        std::rethrow_exception(signOutError);
    }
}

// A guest state cannot be made: the sign-out still ends, in a failure state.
QCoro::Task<void> UserSessionController::switchToGuestAfterSignOut() {
    std::optional<QString> guestFailure;
    try {
        UserSessionState guest = co_await services_.repository->signInAnonymously();
        setState(std::move(guest));
    } catch (...) {
        guestFailure = normalizeErrorMessage(std::current_exception());
    }
    if (guestFailure) {
        setState(failureState(guestFailure));
    }
}

QCoro::Task<bool> UserSessionController::linkLegacyAmbrel(QString email, QString password) {
    return linkThrough([repository = services_.repository, email, password](QString token) {
        return repository->linkLegacyAmbrel(token, email, password);
    });
}

QCoro::Task<bool> UserSessionController::linkLegacyAmbrelWithQQ() {
    return linkThrough(
        [repository = services_.repository](QString token) { return sessionLegacyQqLink(repository, token); });
}

QCoro::Task<bool> UserSessionController::linkLegacyAmbrelWithWechat() {
    return linkThrough(
        [repository = services_.repository](QString token) { return sessionLegacyWechatLink(repository, token); });
}

QCoro::Task<bool> UserSessionController::linkThrough(std::function<QCoro::Task<void>(QString token)> request) {
    const QString token = text::trimmed(state_.jwt.value_or(QString()));
    if (!state_.isAuthenticated() || token.isEmpty()) {
        co_return false;
    }
    const UserSessionState before = state_;
    const quint64 started = generation_;
    setBusy();
    std::optional<QString> failure;
    try {
        co_await request(token);
    } catch (...) {
        failure = normalizeErrorMessage(std::current_exception());
    }
    if (generation_ != started) {
        // Signed out or switched meanwhile: the earlier session is not brought back.
        co_return false;
    }
    if (failure) {
        setFailure(*failure);
        co_return false;
    }
    // The current token and record: a refresh may have replaced them meanwhile.
    setState(state_.copyWith(before.status, before.errorMessage));
    co_return true;
}

QCoro::Task<bool> UserSessionController::tryUpgradeFromLegacyAmbrel(QString email, QString password) {
    if (!isAnonymousGuest()) {
        lastLegacyUpgradeFailure_ = QStringLiteral("guard_not_guest");
        co_return false;
    }
    lastLegacyUpgradeFailure_.reset();
    advanceGeneration();
    setBusy();
    QCoro::Task<bool> completion = completeLegacyUpgrade(
        services_.repository->upgradeFromLegacyAmbrel(email, password, stillCurrentFor(generation_)), false,
        generation_);
    const bool upgraded = co_await completion;
    co_return upgraded;
}

QCoro::Task<bool> UserSessionController::tryUpgradeFromLegacyAmbrelSocial(QString provider, QString uid,
                                                                          QString accessToken) {
    if (!isAnonymousGuest()) {
        lastLegacyUpgradeFailure_ = QStringLiteral("guard_not_guest");
        co_return false;
    }
    lastLegacyUpgradeFailure_.reset();
    advanceGeneration();
    setBusy();
    QCoro::Task<bool> completion = completeLegacyUpgrade(
        services_.repository->upgradeFromLegacyAmbrelSocial(accessToken, provider, uid, stillCurrentFor(generation_)),
        true, generation_);
    const bool upgraded = co_await completion;
    co_return upgraded;
}

// The coordinator reads the diagnostic; the author only sees a guest again.
QCoro::Task<bool> UserSessionController::completeLegacyUpgrade(QCoro::Task<UserSessionState> request,
                                                               bool withMessage, quint64 started) {
    try {
        UserSessionState upgraded = co_await request;
        if (generation_ != started) {
            co_return false;
        }
        setState(std::move(upgraded));
        co_return true;
    } catch (const UserAuthError& error) {
        const QString status =
            error.statusCode() ? QString::number(*error.statusCode()) : QStringLiteral("null");
        QString diagnostic = QStringLiteral("UserAuthError status=") + status + QStringLiteral(" code=") +
                             error.serverCode().value_or(QStringLiteral("null"));
        if (withMessage) {
            diagnostic += QStringLiteral(" msg=") + diagnosticSnippet(error.message());
        }
        lastLegacyUpgradeFailure_ = diagnostic;
    } catch (...) {
        lastLegacyUpgradeFailure_ = describeException(std::current_exception()).typeName;
    }
    if (generation_ == started) {
        co_await fallbackToGuestSilently();
    }
    co_return false;
}

QString UserSessionController::diagnosticSnippet(const QString& message) {
    static const QRegularExpression whitespaceRun(QString::fromUtf16(text::kWhitespaceClass) + u'+');
    QString collapsed = text::trimmed(QString(message).replace(whitespaceRun, QStringLiteral(" ")));
    if (collapsed.size() > 160) {
        collapsed = collapsed.left(160) + QStringLiteral("…");
    }
    return collapsed;
}

QCoro::Task<UserAuthBindingsSnapshot> UserSessionController::loadBindings() {
    requireToken();
    const QString token = *state_.jwt;
    UserAuthBindingsSnapshot snapshot = co_await services_.repository->loadBindings(token);
    co_return snapshot;
}

QCoro::Task<std::optional<UserAuthBindingsSnapshot>> UserSessionController::unbindProvider(QString providerId) {
    requireToken();
    const QString token = *state_.jwt;
    std::optional<UserAuthBindingsSnapshot> snapshot = co_await services_.repository->unbindAuthProvider(token, providerId);
    co_return snapshot;
}

QCoro::Task<UserPhoneBindCodeResult> UserSessionController::sendPhoneLoginCode(QString phone) {
    UserPhoneBindCodeResult result = co_await services_.repository->sendPhoneLoginCode(phone);
    co_return result;
}

QCoro::Task<UserPhoneBindCodeResult> UserSessionController::sendPhoneBindCode(QString phone) {
    UserPhoneBindCodeResult result = co_await services_.repository->sendPhoneBindCode(phone);
    co_return result;
}

QCoro::Task<void> UserSessionController::resendVerifyEmail(QString email) {
    co_await services_.repository->resendVerifyEmail(email);
}

QCoro::Task<std::optional<bool>> UserSessionController::checkEmailAvailability(QString email) {
    try {
        std::optional<bool> exists = co_await services_.repository->checkEmailAvailability(email);
        co_return exists;
    } catch (...) {
    }
    co_return std::nullopt;
}

QString UserSessionController::normalizeErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserAuthError& authError) {
        return authError.displayText();
    } catch (const StateError& stateError) {
        return stateError.message();
    } catch (...) {
        return describeException(std::current_exception()).text;
    }
}

void UserSessionController::setState(UserSessionState next) {
    // Every caller sets a state only for the generation it began in, so a
    // state other than busy settles the current one.
    if (next.status != UserSessionStatus::busy) {
        settledGeneration_ = generation_;
    }
    state_ = std::move(next);
    syncIdentitySnapshot(state_);
    Q_EMIT changed();
    maybeAssignDefaultAvatar(state_);
}

void UserSessionController::setBusy() { setState(state_.copyWith(UserSessionStatus::busy)); }

void UserSessionController::setFailure(const QString& message) {
    UserSessionState failed = failureState(message);
    failed.identity = state_.identity;
    failed.jwt = state_.jwt;
    setState(std::move(failed));
}

void UserSessionController::syncIdentitySnapshot(const UserSessionState& next) {
    std::optional<QString> signature = snapshotSignature(next);
    if (snapshotSynced_ && signature == lastSnapshotSignature_) {
        return;
    }
    snapshotSynced_ = true;
    lastSnapshotSignature_ = std::move(signature);
    try {
        const std::optional<UserIdentitySnapshot> snapshot =
            next.identity ? UserIdentitySnapshot::fromIdentity(*next.identity) : std::nullopt;
        if (snapshot) {
            services_.snapshots->write(*snapshot);
        } else {
            services_.snapshots->clear();
        }
    } catch (...) {
        // Only the next start's first picture depends on it.
    }
}

bool UserSessionController::hasAvatar() const {
    const std::optional<UserIdentity>& identity = state_.identity;
    return identity && identity->avatarUrl && !text::isBlank(*identity->avatarUrl);
}

void UserSessionController::maybeAssignDefaultAvatar(const UserSessionState& next) {
    if (defaultAvatarAttempted_ || !services_.defaultAvatars || !next.isAuthenticated()) {
        return;
    }
    const QString displayName = text::trimmed(next.identity->displayName);
    if (displayName.isEmpty() || (next.identity->avatarUrl && !text::isBlank(*next.identity->avatarUrl))) {
        return;
    }
    defaultAvatarAttempted_ = true;
    QCoro::Task<void> running = assignDefaultAvatar(next, displayName);
}

QCoro::Task<void> UserSessionController::assignDefaultAvatar(UserSessionState signedIn, QString displayName) {
    QPointer<UserSessionController> self(this);
    const quint64 started = generation_;
    std::shared_ptr<UserDefaultAvatarPicker> picker = services_.defaultAvatars;
    std::shared_ptr<UserAuthRepository> repository = services_.repository;
    try {
        const std::optional<QString> avatarUrl = co_await picker->pickDefaultAvatarUrl();
        if (!avatarUrl || !self || self->generation_ != started || self->hasAvatar()) {
            co_return;
        }
        UserProfileUpdate update;
        update.avatarUrl = avatarUrl;
        update.displayName = displayName;
        UserSessionState updated = co_await repository->updateProfile(update, signedIn);
        // A result for a session that has since changed hands is dropped,
        // and so is one that would cover a picture the user chose meanwhile.
        if (self && self->generation_ == started && !self->hasAvatar()) {
            updated.jwt = self->state_.jwt;
            self->setState(std::move(updated));
        }
    } catch (...) {
        // A missing default avatar is not worth an error.
    }
}

QCoro::Task<void> UserSessionController::fallbackToGuest(QString message) {
    UserSessionState guest = co_await services_.repository->signInAnonymously();
    setState(guest.copyWith(UserSessionStatus::anonymous, message));
}

QCoro::Task<void> UserSessionController::fallbackToGuestSilently() {
    QPointer<UserSessionController> self(this);
    const quint64 started = generation_;
    std::shared_ptr<UserAuthRepository> repository = services_.repository;
    std::optional<UserSessionState> next;
    try {
        UserSessionState guest = co_await repository->signInAnonymously();
        guest.errorMessage.reset();
        next = std::move(guest);
    } catch (...) {
        next = failureState(std::nullopt);
    }
    if (self && self->generation_ == started) {
        setState(std::move(*next));
    }
}

// A sign-in overtaken by a sign-out or another sign-in leaves that one's session alone.
QCoro::Task<bool> UserSessionController::completeSignIn(QCoro::Task<UserSessionState> request, quint64 started) {
    std::optional<QString> failure;
    try {
        UserSessionState signedIn = co_await request;
        if (generation_ != started) {
            co_return false;
        }
        setState(std::move(signedIn));
        co_return true;
    } catch (const UserAuthBrowserUnopenedError&) {
        // Told once already, by the launcher's notice.
    } catch (...) {
        failure = normalizeErrorMessage(std::current_exception());
    }
    if (generation_ == started) {
        if (failure) {
            co_await fallbackToGuest(*failure);
        } else {
            co_await fallbackToGuestSilently();
        }
    }
    co_return false;
}

// The changed account is written back only into the session it was made for.
QCoro::Task<void> UserSessionController::completeAccountChange(QCoro::Task<UserSessionState> request,
                                                               quint64 started) {
    try {
        UserSessionState changedState = co_await request;
        if (generation_ == started) {
            // A token refresh meanwhile is no change of account; its token stands.
            changedState.jwt = state_.jwt;
            setState(std::move(changedState));
        }
    } catch (...) {
        if (generation_ == started) {
            setFailure(normalizeErrorMessage(std::current_exception()));
        }
        throw;
    }
}

void UserSessionController::requireToken() const {
    if (!state_.jwt || state_.jwt->isEmpty()) {
        throw StateError(missingTokenMessage());
    }
}

void UserSessionController::requireAuthenticated(const QString& message) const {
    if (!state_.isAuthenticated()) {
        throw StateError(message);
    }
}

}  // namespace quillory::user

#include "moc_user_session_controller.cpp"
