#pragma once
// What the backup server reports: an upload session, a work's backup record,
// and the client's failure with the server's code and status.

#include "core/app_error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::cloud_backup {

struct CloudBackupUploadSession {
    QString id;
    // The digests the server lacks, in its order.
    QStringList missingSha256;

    friend bool operator==(const CloudBackupUploadSession&, const CloudBackupUploadSession&) = default;
};

struct CloudBackupRemoteWork {
    QString workId;
    std::optional<QString> revisionToken;
    qint64 deletionGeneration = 0;
    std::optional<QString> contentHash;
    std::optional<QString> sourceDeviceName;
    // In UTC.
    std::optional<QDateTime> committedAt;
    // The stored bytes of its manifest and objects, each digest counted once.
    std::optional<qint64> sizeBytes;

    friend bool operator==(const CloudBackupRemoteWork&, const CloudBackupRemoteWork&) = default;
};

// A refusal of the server, or a reply this client cannot take. Its message
// is "CloudBackupRemoteException(<code>, <status or null>)".
class CloudBackupRemoteException : public AppError {
public:
    CloudBackupRemoteException(const QString& code, std::optional<int> status);

    const std::optional<int>& status() const { return status_; }

private:
    std::optional<int> status_;
};

// The request never got an HTTP answer: the connection failed or broke off.
class CloudBackupConnectionError : public AppError {
public:
    explicit CloudBackupConnectionError(QString message)
        : AppError(QStringLiteral("cloud_backup_connection_failed"), std::move(message)) {}
};

}  // namespace quillory::cloud_backup
