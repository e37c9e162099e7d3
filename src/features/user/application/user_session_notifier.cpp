/*
 * Keeps a copy of the controller's state for the screens and passes their account actions on to
 * that controller. State flows one way: the controller's changed signal runs the lambda connected
 * in init, which hands the current state to setValue, and that emits this object's own changed
 * when the value differs. Actions go the other way, through attached(), and write nothing to the
 * mirror themselves; their effect on the state arrives by the signal. So init has to come before
 * any action, and dispose breaks both directions.
 */
#include "features/user/application/user_session_notifier.h"

#include "features/user/application/user_session_controller.h"
#include "core/app_error.h"

namespace quillory::user {

UserSessionState UserSessionNotifier::build() { return UserSessionState{}; }

// The first state is set without a signal, and controller_ and listener_ start empty, which is how
// attached() and dispose() recognise an unattached notifier.
UserSessionNotifier::UserSessionNotifier(QObject* parent) : QObject(parent), state_(build()) {}

UserSessionNotifier::~UserSessionNotifier() { dispose(); }

// A null controller is refused before anything is touched, so an existing attachment survives the
// failed call.
void UserSessionNotifier::init(UserSessionController* controller) {
    if (!controller) {
        throw StateError(QStringLiteral("UserSessionNotifier needs a session controller."));
    }
    // Connecting again here would run the lambda twice for each signal. If the earlier controller
    // has been destroyed, the QPointer reads null, the test fails and the full attachment below
    // runs.
    if (controller_ == controller && listener_) {
        setValue(controller->state());
        return;
    }
    // Drops the connection to a previous controller first; otherwise its later signals would still
    // overwrite the mirror. The new pointer is stored before setValue, so a slot reacting to
    // changed can already start an action.
    dispose();
    controller_ = controller;
    setValue(controller->state());
    listener_ = connect(controller, &UserSessionController::changed, this,
                        [this, controller] { setValue(controller->state()); });
}

// The mirrored state stays as it was and no signal is sent, so state() keeps giving the last
// value. A second call finds an empty connection and changes nothing.
void UserSessionNotifier::dispose() {
    if (listener_) {
        disconnect(listener_);
    }
    listener_ = {};
    controller_ = nullptr;
}

void UserSessionNotifier::setValue(const UserSessionState& next) {
    // Equal states are swallowed: two controller signals with the same state cause at most one
    // changed here. The new value is stored before the signal, so slots reading state() see it.
    if (state_ == next) {
        return;
    }
    state_ = next;
    Q_EMIT changed();
}

// The QPointer clears itself when the controller is destroyed, so this throws then too, not just
// before init or after dispose.
UserSessionController& UserSessionNotifier::attached() const {
    if (!controller_) {
        throw StateError(QStringLiteral("UserSessionNotifier has not been initialized."));
    }
    return *controller_;
}

// Pattern for the forwarding actions below: attached() runs inside the coroutine, so its
// StateError is held in the task and reaches the caller at co_await, not at the call. The by-value
// parameters live in the coroutine frame across the suspension. The controller is looked up once,
// so a later init does not redirect an action already running.
QCoro::Task<bool> UserSessionNotifier::signInWithPassword(QString email, QString password) {
    const bool signedIn = co_await attached().signInWithPassword(email, password);
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithPhone(QString code, QString phone) {
    const bool signedIn = co_await attached().signInWithPhone(code, phone);
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithDesktopSocial(QString provider) {
    const bool signedIn = co_await attached().signInWithDesktopSocial(provider);
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithQQ() {
    const bool signedIn = co_await attached().signInWithQQ();
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithWechat(UserAuthWebViewLauncher launcher) {
    const bool signedIn = co_await attached().signInWithWechat(launcher);
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithGoogle(UserAuthWebViewLauncher launcher) {
    const bool signedIn = co_await attached().signInWithGoogle(launcher);
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithApple() {
    const bool signedIn = co_await attached().signInWithApple();
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithHuawei() {
    const bool signedIn = co_await attached().signInWithHuawei();
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithLegacyAmbrel(QString email, QString password) {
    const bool signedIn = co_await attached().signInWithLegacyAmbrel(email, password);
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithLegacyAmbrelQQ() {
    const bool signedIn = co_await attached().signInWithLegacyAmbrelQQ();
    co_return signedIn;
}

QCoro::Task<bool> UserSessionNotifier::signInWithLegacyAmbrelWechat() {
    const bool signedIn = co_await attached().signInWithLegacyAmbrelWechat();
    co_return signedIn;
}

QCoro::Task<std::optional<UserRegisterOutcome>> UserSessionNotifier::registerWithPassword(
    UserRegistrationRequest request) {
    std::optional<UserRegisterOutcome> outcome = co_await attached().registerWithPassword(request);
    co_return outcome;
}

QCoro::Task<std::optional<bool>> UserSessionNotifier::checkEmailAvailability(QString email) {
    std::optional<bool> exists = co_await attached().checkEmailAvailability(email);
    co_return exists;
}

QCoro::Task<bool> UserSessionNotifier::verifyEmailCode(QString code, QString email) {
    const bool verified = co_await attached().verifyEmailCode(code, email);
    co_return verified;
}

QCoro::Task<UserPhoneBindCodeResult> UserSessionNotifier::sendPhoneLoginCode(QString phone) {
    UserPhoneBindCodeResult result = co_await attached().sendPhoneLoginCode(phone);
    co_return result;
}

QCoro::Task<UserPhoneBindCodeResult> UserSessionNotifier::sendPhoneBindCode(QString phone) {
    UserPhoneBindCodeResult result = co_await attached().sendPhoneBindCode(phone);
    co_return result;
}

QCoro::Task<void> UserSessionNotifier::resendVerifyEmail(QString email) {
    co_await attached().resendVerifyEmail(email);
}

QCoro::Task<QString> UserSessionNotifier::requestPasswordReset(QString email) {
    QString message = co_await attached().requestPasswordReset(email);
    co_return message;
}

// There is no false result here or in the next three: the controller's task yields no value, so
// reaching co_return means it finished, and a failure leaves as an exception.
QCoro::Task<bool> UserSessionNotifier::updateProfile(UserProfileUpdate update) {
    co_await attached().updateProfile(update);
    co_return true;
}

QCoro::Task<bool> UserSessionNotifier::changePassword(QString currentPassword, QString newPassword) {
    co_await attached().changePassword(currentPassword, newPassword);
    co_return true;
}

QCoro::Task<bool> UserSessionNotifier::bindPhone(QString code, QString phone) {
    co_await attached().bindPhone(code, phone);
    co_return true;
}

QCoro::Task<bool> UserSessionNotifier::bindEmail(QString email, QString password) {
    co_await attached().bindEmail(email, password);
    co_return true;
}

QCoro::Task<UserAuthBindingsSnapshot> UserSessionNotifier::loadBindings() {
    UserAuthBindingsSnapshot snapshot = co_await attached().loadBindings();
    co_return snapshot;
}

QCoro::Task<std::optional<UserAuthBindingsSnapshot>> UserSessionNotifier::unbindProvider(QString providerId) {
    std::optional<UserAuthBindingsSnapshot> snapshot = co_await attached().unbindProvider(providerId);
    co_return snapshot;
}

QCoro::Task<void> UserSessionNotifier::deleteAccount() { co_await attached().deleteAccount(); }

QCoro::Task<bool> UserSessionNotifier::linkLegacyAmbrel(QString email, QString password) {
    const bool linked = co_await attached().linkLegacyAmbrel(email, password);
    co_return linked;
}

QCoro::Task<bool> UserSessionNotifier::linkLegacyAmbrelWithQQ() {
    const bool linked = co_await attached().linkLegacyAmbrelWithQQ();
    co_return linked;
}

QCoro::Task<bool> UserSessionNotifier::linkLegacyAmbrelWithWechat() {
    const bool linked = co_await attached().linkLegacyAmbrelWithWechat();
    co_return linked;
}

// The local static is built on the first call, without a parent, and later calls return the same
// object. It starts unattached, so init must be called on it before its actions work.
UserSessionNotifier& userSessionProvider() {
    // Kept for the whole run and never destroyed, so no exit order can outlive it.
    static UserSessionNotifier* const holder = new UserSessionNotifier();
    return *holder;
}

}  // namespace quillory::user

#include "moc_user_session_notifier.cpp"
