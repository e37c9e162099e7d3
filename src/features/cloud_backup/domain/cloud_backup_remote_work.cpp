/*
 * Builds the message of a server failure from its code and optional status; "x" with 409 reads
 * "CloudBackupRemoteException(x, 409)", and status() keeps the number for callers that branch on
 * it.
 */
#include "features/cloud_backup/domain/cloud_backup_remote_work.h"

namespace quillory::cloud_backup {

namespace {

QString remoteExceptionText(const QString& code, const std::optional<int>& status) {
    const QString statusText = status ? QString::number(*status) : QStringLiteral("null");
    return QStringLiteral("CloudBackupRemoteException(%1, %2)").arg(code, statusText);
}

}  // namespace

CloudBackupRemoteException::CloudBackupRemoteException(const QString& code, std::optional<int> status)
    : AppError(code, remoteExceptionText(code, status)), status_(status) {}

}  // namespace quillory::cloud_backup
