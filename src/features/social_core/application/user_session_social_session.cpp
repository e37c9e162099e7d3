/*
 * Adapts the user session controller to the SocialSession interface, so that social code can
 * depend on the interface alone. Every call is forwarded and its result returned unchanged; the
 * adapter keeps no state of its own.
 */
#include "features/social_core/application/user_session_social_session.h"

#include "features/user/application/user_session_controller.h"

namespace quillory::social {
namespace {

class UserSessionSocialSession final : public SocialSession {
public:
    // The controller must not be null, as each method dereferences it unchecked.
    explicit UserSessionSocialSession(std::shared_ptr<user::UserSessionController> controller)
        : controller_(std::move(controller)) {}

    const user::UserSessionState& state() const override { return controller_->state(); }
    std::optional<user::UserSessionAccount> settledAccount() const override { return controller_->settledAccount(); }
    bool applyTokenRefresh(const user::UserSessionAccount& account, const QString& accessToken,
                           const json::Json& userRecord) override {
        return controller_->applyTokenRefreshFor(account, accessToken, userRecord);
    }

private:
    // Shared ownership keeps the controller alive for as long as the adapter exists.
    std::shared_ptr<user::UserSessionController> controller_;
};

}  // namespace

std::shared_ptr<SocialSession> socialSessionOf(std::shared_ptr<user::UserSessionController> controller) {
    return std::make_shared<UserSessionSocialSession>(std::move(controller));
}

}  // namespace quillory::social
