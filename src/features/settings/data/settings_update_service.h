#pragma once
// The update server's client as the update state, the update tile and the
// what's-new view see it.

#include "features/settings/domain/settings_update_info.h"
#include "core/app_error.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace quillory::settings {

// The server refused the request or answered something unusable; the
// message is the server's own text or names what was wrong with the reply.
class SettingsUpdateException : public AppError {
public:
    explicit SettingsUpdateException(QString message)
        : AppError(QStringLiteral("settings_update_failed"), std::move(message)) {}
};

// No answer: the connection failed or broke off.
class SettingsUpdateNetworkError : public AppError {
public:
    explicit SettingsUpdateNetworkError(QString message)
        : AppError(QStringLiteral("network_error"), std::move(message)) {}
};

class SettingsUpdateService {
public:
    virtual ~SettingsUpdateService() = default;

    // Builds distributed through an app store: their store updates them,
    // so no check is made.
    virtual bool isStoreMode() const = 0;
    // A newer release than currentVersion, or nothing.
    virtual QCoro::Task<std::optional<SettingsUpdateInfo>> checkForUpdate(QString currentVersion,
                                                                          QString languageCode) = 0;
    // The release notes in the server's order.
    virtual QCoro::Task<QList<SettingsReleaseNote>> fetchReleaseNotes(QString languageCode) = 0;
};

}  // namespace quillory::settings
