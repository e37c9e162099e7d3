#pragma once
// The per-work backup service of the product's server, as the backup engine
// uses it. An upload is prepare, then each missing object, then commit with
// the same session; the client keeps nothing between the calls. Refusals are
// CloudBackupRemoteException; time-outs (TimeLimitError), connection
// failures and malformed replies pass through as their own errors.

#include "features/cloud_backup/domain/cloud_backup_remote_work.h"
#include "features/cloud_backup/domain/cloud_backup_snapshot.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::cloud_backup {

struct CloudBackupPrepareRequest {
    QString workId;
    // The revision the upload replaces; none for a first upload.
    std::optional<QString> baseRevisionToken;
    qint64 deletionGeneration = 0;
    QString idempotencyKey;
    QString sourceDeviceId;
    QString sourceDeviceName;
};

class CloudBackupRemoteRepository {
public:
    virtual ~CloudBackupRemoteRepository() = default;

    virtual QCoro::Task<CloudBackupUploadSession> prepare(CloudBackupPrepareRequest request,
                                                          CloudBackupSnapshot snapshot) = 0;
    virtual QCoro::Task<void> uploadObject(QByteArray bytes, QString sessionId, QString sha256) = 0;
    // The new revision token; none when the reply names none.
    virtual QCoro::Task<std::optional<QString>> commit(QString sessionId) = 0;
    virtual QCoro::Task<std::vector<CloudBackupRemoteWork>> listWorks() = 0;
    // None when the server has no record (404).
    virtual QCoro::Task<std::optional<CloudBackupRemoteWork>> getWork(QString workId) = 0;
    // The declared manifest, checked against the declaration; no object but
    // the manifest is downloaded.
    virtual QCoro::Task<PortableWorkBackupManifest> readManifest(QString workId) = 0;
    // Every object downloaded and checked, and the archive verified.
    virtual QCoro::Task<PortableWorkBackupArchive> readArchive(QString workId) = 0;
    // The new deletion generation.
    virtual QCoro::Task<qint64> deleteWork(QString workId) = 0;
    virtual void close() = 0;
};

}  // namespace quillory::cloud_backup
