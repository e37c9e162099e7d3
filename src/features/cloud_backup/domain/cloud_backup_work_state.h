#pragma once
// What the backup engine remembers of one work for one account between runs,
// and its JSON form as the state row stores it.

#include "core/app_error.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::cloud_backup {

// A stored state that cannot be taken as it is; code()
// "cloud_backup_state_invalid" or "cloud_backup_state_owner_mismatch".
class CloudBackupStateFormatError : public AppError {
public:
    CloudBackupStateFormatError(QString code, QString message) : AppError(std::move(code), std::move(message)) {}
};

struct CloudBackupWorkState {
    QString accountId;
    QString workId;
    bool enabled = false;
    qint64 deletionGeneration = 0;
    std::optional<QString> revisionToken;
    std::optional<QString> contentHash;
    // In UTC.
    std::optional<QDateTime> lastSuccessfulAt;
    std::optional<QDateTime> lastEditedAt;
    // A snake_case reason; absent while backups run.
    std::optional<QString> pausedReason;

    // Owner ids other than the expected ones fail with
    // "cloud_backup_state_owner_mismatch"; a deletionGeneration that is
    // neither a number nor null with "cloud_backup_state_invalid".
    static CloudBackupWorkState fromJson(const nlohmann::ordered_json& value, const QString& accountId,
                                         const QString& workId);
    // Every key in its fixed order, absent values as null, times in UTC
    // with "Z" and milliseconds.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CloudBackupWorkState&, const CloudBackupWorkState&) = default;
};

}  // namespace quillory::cloud_backup
