#pragma once
// The one place where the legacy app's data is reached on a phone: its
// snapshot envelope, a durable copy of a backup where the user can reach it,
// and the legacy account evidence.

#include "features/migration/data/legacy_identity_evidence.h"
#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_iso_time.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>

#include <memory>

namespace quillory::migration {

// Where the platform saved a backup archive. Throws
// LegacyMigrationExportException "Durable legacy backup receipt is
// incomplete." when a text is blank or the time is not UTC. A platform
// may report the time to the microsecond: extraMicros (0-999) keeps what
// QDateTime cannot.
class LegacyBackupDownloadsReceipt {
public:
    LegacyBackupDownloadsReceipt(QString uri, QString displayName, QString relativePath, QDateTime savedAtUtc,
                                 int extraMicros = 0);

    const QString& uri() const { return uri_; }
    const QString& displayName() const { return displayName_; }
    const QString& relativePath() const { return relativePath_; }
    const QDateTime& savedAtUtc() const { return savedAtUtc_; }
    // The saved time with its microseconds.
    LegacyIsoTime savedAt() const;

private:
    QString uri_;
    QString displayName_;
    QString relativePath_;
    QDateTime savedAtUtc_;
    int extraMicros_;
};

class LegacyIdentityEvidenceGateway {
public:
    virtual ~LegacyIdentityEvidenceGateway() = default;

    virtual LegacyBackupSourcePlatform sourcePlatform() const = 0;
    // The snapshot envelope as JSON text.
    virtual QCoro::Task<QString> captureSnapshot() = 0;
    virtual QCoro::Task<LegacyBackupDownloadsReceipt> saveBackupToDownloads(QByteArray archive, QString fileName) = 0;
    // Nothing when the legacy app holds no account evidence.
    virtual QCoro::Task<std::shared_ptr<const LegacyAmbrelIdentityEvidence>> captureAmbrelIdentityEvidence() = 0;
};

}  // namespace quillory::migration
