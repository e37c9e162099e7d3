/*
 * Keeps the refresh token and the anonymous id as two separate entries of one secure store. Each
 * method is a coroutine that awaits a single store operation under its fixed key. Nothing is
 * cached here, and an exception from the store reaches whoever awaits the call.
 */
#include "features/user/data/secure_user_token_store.h"

#include "shell/app_secure_store.h"

namespace quillory::user {

SecureUserTokenStore::SecureUserTokenStore(std::shared_ptr<app::AppSecureStore> store) : store_(std::move(store)) {}

QCoro::Task<std::optional<QString>> SecureUserTokenStore::readRefreshToken() {
    const QString key = refreshTokenKey();
    std::optional<QString> token = co_await store_->read(key);
    co_return token;
}

QCoro::Task<void> SecureUserTokenStore::writeRefreshToken(QString token) {
    const QString key = refreshTokenKey();
    co_await store_->write(key, token);
}

// Touches only the token's entry, so an anonymous id written earlier stays in place.
QCoro::Task<void> SecureUserTokenStore::clearRefreshToken() {
    const QString key = refreshTokenKey();
    co_await store_->remove(key);
}

QCoro::Task<std::optional<QString>> SecureUserTokenStore::readAnonymousId() {
    const QString key = anonymousIdKey();
    std::optional<QString> id = co_await store_->read(key);
    co_return id;
}

QCoro::Task<void> SecureUserTokenStore::writeAnonymousId(QString id) {
    const QString key = anonymousIdKey();
    co_await store_->write(key, id);
}

}  // namespace quillory::user
