#pragma once
// What the invitation feature sees of the account side: the session
// controller as an InviteSession, and the account configuration's current
// API base.

#include "features/invite/application/invite_session.h"

#include <QHash>
#include <QMetaObject>

#include <memory>

namespace quillory::user {
class UserAuthFeatureConfig;
class UserSessionController;
}  // namespace quillory::user

namespace quillory::app {

// Reads the controller's state at each call; the listeners are the
// controller's own.
class UserInviteSession final : public invite::InviteSession {
public:
    explicit UserInviteSession(std::shared_ptr<user::UserSessionController> controller);
    ~UserInviteSession() override;

    bool isAuthenticated() const override;
    std::optional<QString> accessToken() const override;
    bool isRestoring() const override;
    std::optional<QString> displayName() const override;
    std::optional<QString> posterAvatarUrl() const override;
    int addListener(std::function<void()> listener) override;
    void removeListener(int id) override;

private:
    std::shared_ptr<user::UserSessionController> controller_;
    QHash<int, QMetaObject::Connection> listeners_;
    int nextId_ = 1;
};

// The production base for remoteProd, else the development base, read at the call.
QString inviteApiBaseUrl(const user::UserAuthFeatureConfig& config);

}  // namespace quillory::app
