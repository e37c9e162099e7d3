/*
 * Adapts the account's session controller to the session interface of the invitation feature, and
 * picks the API base address. The getters read the controller's present state and store nothing;
 * listeners are connections to its changed signal, kept under number ids so they can be taken off
 * again.
 */
#include "app/modular/modules/invite_module_services.h"

#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"

namespace quillory::app {

// The controller must not be null: the getters use it unchecked.
UserInviteSession::UserInviteSession(std::shared_ptr<user::UserSessionController> controller)
    : controller_(std::move(controller)) {}

UserInviteSession::~UserInviteSession() {
    // The controller is shared and may outlive this object, so connections left in place would go
    // on calling the listeners.
    for (const QMetaObject::Connection& connection : std::as_const(listeners_)) QObject::disconnect(connection);
}

bool UserInviteSession::isAuthenticated() const { return controller_->state().isAuthenticated(); }

std::optional<QString> UserInviteSession::accessToken() const {
    const user::UserSessionState& state = controller_->state();
    // The status is tested first, so a jwt still in the state of a signed-out session is not
    // handed out.
    if (!state.isAuthenticated()) return std::nullopt;
    return state.jwt;
}

bool UserInviteSession::isRestoring() const {
    return controller_->state().status == user::UserSessionStatus::bootstrapping;
}

std::optional<QString> UserInviteSession::displayName() const {
    const user::UserSessionState& state = controller_->state();
    if (!state.identity) return std::nullopt;
    return state.identity->displayName;
}

std::optional<QString> UserInviteSession::posterAvatarUrl() const {
    const user::UserSessionState& state = controller_->state();
    if (!state.identity) return std::nullopt;
    return state.identity->avatarUrl;
}

int UserInviteSession::addListener(std::function<void()> listener) {
    const int id = nextId_++;
    // The controller is sender and context at once, so the connection ends with it.
    listeners_.insert(id, QObject::connect(controller_.get(), &user::UserSessionController::changed,
                                           controller_.get(), std::move(listener)));
    return id;
}

void UserInviteSession::removeListener(int id) {
    const auto found = listeners_.find(id);
    // An unknown or already removed id is ignored.
    if (found == listeners_.end()) return;
    QObject::disconnect(*found);
    listeners_.erase(found);
}

QString inviteApiBaseUrl(const user::UserAuthFeatureConfig& config) {
    return config.environment() == user::UserBackendEnvironment::remoteProd ? config.productionApiBaseUrl()
                                                                             : config.developmentApiBaseUrl();
}

}  // namespace quillory::app
