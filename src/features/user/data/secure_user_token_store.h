/*
 * Declares a token store that holds no values itself and turns each call into one asynchronous
 * operation on a shared secure store.
 */
#pragma once
// The token store over the application's secure store, under
// "user.refresh_token" and "user.anonymous_id".

#include "features/user/data/user_token_store.h"

#include <memory>

namespace quillory::app {
class AppSecureStore;
}

namespace quillory::user {

class SecureUserTokenStore final : public UserTokenStore {
public:
    // Values are found again only under this exact text; with a changed key, tokens saved earlier
    // would no longer be read or cleared.
    static QString refreshTokenKey() { return QStringLiteral("user.refresh_token"); }
    static QString anonymousIdKey() { return QStringLiteral("user.anonymous_id"); }

    explicit SecureUserTokenStore(std::shared_ptr<app::AppSecureStore> store);

    QCoro::Task<std::optional<QString>> readRefreshToken() override;
    QCoro::Task<void> writeRefreshToken(QString token) override;
    QCoro::Task<void> clearRefreshToken() override;
    QCoro::Task<std::optional<QString>> readAnonymousId() override;
    QCoro::Task<void> writeAnonymousId(QString id) override;

private:
    std::shared_ptr<app::AppSecureStore> store_;
};

}  // namespace quillory::user
