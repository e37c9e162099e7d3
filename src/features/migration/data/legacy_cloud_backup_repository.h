#pragma once
// Lists and downloads the legacy cloud documents (qdoc files) of the legacy
// account linked to the signed-in user, through the server's bridge under
// "/migration/ambrel/cloud-backups". Failures are
// LegacyCloudBackupRepositoryException; transport failures pass through as
// LegacyBridgeTransportError.
//
//     const LegacyCloudBackupPage page = co_await repository.listBackups(std::nullopt);

#include "features/migration/data/legacy_bridge_client.h"
#include "features/migration/domain/legacy_errors.h"

#include <QList>

namespace quillory::migration {

struct LegacyCloudBackupSource {
    QString id;
    QString label;
    friend bool operator==(const LegacyCloudBackupSource&, const LegacyCloudBackupSource&) = default;
};

struct LegacyCloudBackupRemoteFile {
    QString id;
    QString name;
    friend bool operator==(const LegacyCloudBackupRemoteFile&, const LegacyCloudBackupRemoteFile&) = default;
};

struct LegacyCloudBackupPage {
    QList<LegacyCloudBackupRemoteFile> items;
    std::optional<QString> nextCursor;  // none on the last page
};

struct LegacyCloudBackupDownloadedFile {
    QByteArray bytes;
};

class LegacyCloudBackupRepositoryException : public LegacyCodeError {
public:
    explicit LegacyCloudBackupRepositoryException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyCloudBackupRepositoryException"), std::move(code)) {}
};

class LegacyCloudBackupRepository {
public:
    // A download past this fails with "legacy_cloud_backup_response_too_large".
    static constexpr qint64 kMaxDownloadBytes = qint64(64) * 1024 * 1024;

    explicit LegacyCloudBackupRepository(LegacyBridgeServices services);
    virtual ~LegacyCloudBackupRepository();

    // In the server's order, texts as sent.
    virtual QCoro::Task<QList<LegacyCloudBackupSource>> listSources();
    virtual QCoro::Task<LegacyCloudBackupPage> listBackups(std::optional<QString> cursor);
    virtual QCoro::Task<LegacyCloudBackupDownloadedFile> download(LegacyCloudBackupRemoteFile file);
    void close() { client_.close(); }

private:
    LegacyBridgeClient client_;
};

}  // namespace quillory::migration
