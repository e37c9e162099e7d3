#pragma once
// The account's lasting secrets: the refresh token and this installation's
// guest id. The access token is never stored.

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::user {

class UserTokenStore {
public:
    virtual ~UserTokenStore() = default;
    virtual QCoro::Task<std::optional<QString>> readRefreshToken() = 0;
    virtual QCoro::Task<void> writeRefreshToken(QString token) = 0;
    virtual QCoro::Task<void> clearRefreshToken() = 0;
    virtual QCoro::Task<std::optional<QString>> readAnonymousId() = 0;
    virtual QCoro::Task<void> writeAnonymousId(QString id) = 0;
};

}  // namespace quillory::user
