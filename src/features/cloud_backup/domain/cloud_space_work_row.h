#pragma once
// One work as the cloud space lists it: what this device has of it, what the
// server holds, and the account's backup state here; with the terms and
// rules the list derives from them (which actions a row offers, the order,
// the byte and pause texts).

#include "features/cloud_backup/domain/cloud_backup_remote_work.h"
#include "features/cloud_backup/domain/cloud_backup_work_state.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::cloud_backup {

// The row's buttons, in the order a tile shows them.
enum class CloudSpaceAction { recreate, enable, disable, backupNow, restore, remove, resolve };

struct CloudSpaceWorkRow {
    QString workId;
    // Absent for a work that is only in the cloud.
    std::optional<QString> localTitle;
    std::optional<CloudBackupRemoteWork> cloudRecord;
    std::optional<CloudBackupWorkState> localState;

    bool isLocal() const { return localTitle.has_value(); }
    bool hasLiveCloudCopy() const { return cloudRecord && cloudRecord->revisionToken.has_value(); }
    bool isCloudTombstone() const { return cloudRecord && !cloudRecord->revisionToken.has_value(); }
    bool isEnabled() const { return localState && localState->enabled; }
    std::optional<QString> pauseReason() const;
    // A pause other than the one a deletion from this page leaves.
    bool isPaused() const;
    // The cloud copy went while this device still knew a revision of it.
    bool isDeletedElsewhere() const;
    QString displayName() const { return localTitle.value_or(workId); }
    std::vector<CloudSpaceAction> actions() const;

    friend bool operator==(const CloudSpaceWorkRow&, const CloudSpaceWorkRow&) = default;
};

inline const QString kCloudSpaceDeletedRemotely = QStringLiteral("cloud_backup_deleted_remotely");
inline const QString kCloudSpaceDeleted = QStringLiteral("cloud_backup_deleted");
inline const QString kCloudSpaceQuotaExceeded = QStringLiteral("cloud_backup_quota_exceeded");
inline const QString kCloudSpaceQuotaUnavailable = QStringLiteral("cloud_backup_quota_unavailable");

// "recreate", "enable", "disable", "backup-now", "restore", "delete", "resolve".
QString cloudSpaceActionName(CloudSpaceAction action);

// The focus work first, then by display name, code unit by code unit.
void sortCloudSpaceRows(std::vector<CloudSpaceWorkRow>& rows, const std::optional<QString>& focusWorkId);

// The bytes the listed cloud copies take; a row without a size counts 0.
qint64 cloudSpaceBackupBytes(const std::vector<CloudSpaceWorkRow>& rows);

// "812 B", "1.0 KiB", "5120.0 MiB": no unit above MiB.
QString cloudSpaceBytes(qint64 bytes);

// The pause reason as the author reads it: Chinese for a language code that
// starts with "zh" in any case, English otherwise; an unknown reason shows
// its code after a prefix.
QString cloudSpacePauseDescription(const QString& reason, const QString& languageCode);

}  // namespace quillory::cloud_backup
