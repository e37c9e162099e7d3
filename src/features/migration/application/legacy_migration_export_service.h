#pragma once
// Saves a durable copy of the legacy app's data before a local migration
// reads anything in: the snapshot is captured through the platform gateway,
// made into a legacy backup archive, proven to read back, named after the
// current UTC time and handed to the platform to save. One export at a time
// in the whole program.

#include "features/migration/data/legacy_backup_archive_codec.h"
#include "features/migration/data/legacy_identity_evidence_gateway.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace quillory::migration {

struct LegacyMigrationExportPackage {
    QString fileName;
    QByteArray bytes;
};

struct LegacyMigrationDurableExport {
    LegacyMigrationExportPackage package;
    LegacyBackupDownloadsReceipt receipt;
};

class LegacyMigrationExportService {
public:
    using UtcClock = std::function<QDateTime()>;

    static QDateTime _defaultNowUtc();

    explicit LegacyMigrationExportService(std::shared_ptr<LegacyIdentityEvidenceGateway> gateway,
                                          LegacySnapshotExtractor extractor = LegacySnapshotExtractor(),
                                          LegacyBackupArchiveCodec codec = LegacyBackupArchiveCodec(),
                                          UtcClock nowUtc = _defaultNowUtc);

    // Throws LegacyMigrationExportException while another export runs or when
    // the receipt does not name the generated file; the capture's, the
    // extraction's and the archive's errors reach the caller unchanged.
    QCoro::Task<LegacyMigrationDurableExport> exportToDownloads();

    QCoro::Task<LegacyMigrationExportPackage> _buildPackage();
    // "quillory-legacy-YYYYMMDD-HHMMSS.qnlegacy", the year without padding.
    static QString _buildFileName(const QDateTime& utc);

private:
    std::shared_ptr<LegacyIdentityEvidenceGateway> gateway_;
    LegacySnapshotExtractor extractor_;
    LegacyBackupArchiveCodec codec_;
    UtcClock nowUtc_;
};

}  // namespace quillory::migration
