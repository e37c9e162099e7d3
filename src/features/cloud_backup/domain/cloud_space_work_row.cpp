/*
 * Derives what the cloud space list shows from a row's three optional parts: local title, cloud
 * record and backup state. The pause reason and the presence of a revision token on either side
 * decide which actions a row offers. The free functions order the rows, add up their sizes and
 * make the texts for actions, sizes and pauses; nothing here changes a backup or its state.
 */
#include "features/cloud_backup/domain/cloud_space_work_row.h"

#include <algorithm>

namespace quillory::cloud_backup {

std::optional<QString> CloudSpaceWorkRow::pauseReason() const {
    return localState ? localState->pausedReason : std::nullopt;
}

bool CloudSpaceWorkRow::isPaused() const {
    const std::optional<QString> reason = pauseReason();
    return reason && *reason != kCloudSpaceDeleted;
}

bool CloudSpaceWorkRow::isDeletedElsewhere() const {
    // Needs a record without a token and a local state that still has one; with no cloud record at
    // all the answer is false.
    return isCloudTombstone() && localState && localState->revisionToken.has_value();
}

// A local, enabled work with a live copy and no pause offers disable, backupNow, restore and
// remove. Paused for quota, it offers disable, backupNow, remove and resolve.
std::vector<CloudSpaceAction> CloudSpaceWorkRow::actions() const {
    const std::optional<QString> reason = pauseReason();
    // An empty optional compares unequal to the text, so a row without a reason gives false.
    const bool deletedRemotelyReason = reason == kCloudSpaceDeletedRemotely;
    std::vector<CloudSpaceAction> shown;
    if (isLocal() && localState && (deletedRemotelyReason || localState->revisionToken) && isCloudTombstone()) {
        shown.push_back(CloudSpaceAction::recreate);
    }
    // A tombstone whose local state has no token, and no remote-deletion reason, still gets these
    // two.
    if (isLocal() && !deletedRemotelyReason && !isDeletedElsewhere()) {
        shown.push_back(isEnabled() ? CloudSpaceAction::disable : CloudSpaceAction::enable);
        shown.push_back(CloudSpaceAction::backupNow);
    }
    // Any pause reason hides restore, kCloudSpaceDeleted included; resolve appears instead unless
    // the copy was deleted remotely.
    if (hasLiveCloudCopy() && (!localState || !reason)) shown.push_back(CloudSpaceAction::restore);
    if (hasLiveCloudCopy()) shown.push_back(CloudSpaceAction::remove);
    if (hasLiveCloudCopy() && reason && !deletedRemotelyReason) shown.push_back(CloudSpaceAction::resolve);
    return shown;
}

QString cloudSpaceActionName(CloudSpaceAction action) {
    switch (action) {
    case CloudSpaceAction::recreate:
        return QStringLiteral("recreate");
    case CloudSpaceAction::enable:
        return QStringLiteral("enable");
    case CloudSpaceAction::disable:
        return QStringLiteral("disable");
    case CloudSpaceAction::backupNow:
        return QStringLiteral("backup-now");
    case CloudSpaceAction::restore:
        return QStringLiteral("restore");
    case CloudSpaceAction::remove:
        return QStringLiteral("delete");
    // Falls to the return below, so every path yields a name. An action added without a case would
    // also be named "resolve".
    case CloudSpaceAction::resolve:
        break;
    }
    return QStringLiteral("resolve");
}

void sortCloudSpaceRows(std::vector<CloudSpaceWorkRow>& rows, const std::optional<QString>& focusWorkId) {
    // The stable sort keeps works of equal name in their incoming order.
    std::stable_sort(rows.begin(), rows.end(), [&focusWorkId](const CloudSpaceWorkRow& a, const CloudSpaceWorkRow& b) {
        const bool aFocus = focusWorkId && a.workId == *focusWorkId;
        const bool bFocus = focusWorkId && b.workId == *focusWorkId;
        if (aFocus != bFocus) return aFocus;
        // QString's operator< compares UTF-16 code units, not by locale.
        return a.displayName() < b.displayName();
    });
}

qint64 cloudSpaceBackupBytes(const std::vector<CloudSpaceWorkRow>& rows) {
    qint64 total = 0;
    for (const CloudSpaceWorkRow& row : rows) {
        // Only the record's presence is asked, so a tombstone that reports a size is counted too.
        if (row.cloudRecord) total += row.cloudRecord->sizeBytes.value_or(0);
    }
    return total;
}

// The unit is chosen before rounding: 1536 gives "1.5 KiB", and 1048575 gives "1024.0 KiB", not
// "1.0 MiB".
QString cloudSpaceBytes(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576) return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KiB");
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MiB");
}

QString cloudSpacePauseDescription(const QString& reason, const QString& languageCode) {
    const bool chinese = languageCode.toLower().startsWith(QStringLiteral("zh"));
    struct Pair {
        const char* reason;
        const char* chinese;
        const char* english;
    };
    // Codes not listed fall through to the prefix form, as kCloudSpaceDeleted does: "Reason:
    // cloud_backup_deleted".
    static constexpr Pair kTexts[] = {
        {"cloud_backup_quota_exceeded", "云端空间已满，请清理空间后继续备份",
         "Cloud storage is full. Free up space to continue backups."},
        {"cloud_backup_quota_unavailable", "无法读取云端空间额度，请稍后重试",
         "Storage quota unavailable. Try again later."},
        {"cloud_backup_later", "已选择稍后处理云端版本冲突", "Cloud conflict postponed. Choose a version to continue."},
        {"cloud_backup_cas_conflict", "云端版本冲突，需要确认保留的版本",
         "Cloud version conflict. Choose which version to keep."},
        {"cloud_backup_deleted_remotely", "云端副本已被删除，请先确认", "Remote copy deleted. Confirm before recreating."},
        {"cloud_backup_session_expired", "上传会话失效，请重新备份", "Upload session expired. Retry backup."},
        {"cloud_backup_retry_exhausted", "网络或本地处理多次失败，请检查连接后重试",
         "Repeated backup failures. Check connection and retry."},
    };
    for (const Pair& pair : kTexts) {
        if (reason == QLatin1String(pair.reason)) {
            return QString::fromUtf8(chinese ? pair.chinese : pair.english);
        }
    }
    return (chinese ? QStringLiteral("原因：") : QStringLiteral("Reason: ")) + reason;
}

}  // namespace quillory::cloud_backup
