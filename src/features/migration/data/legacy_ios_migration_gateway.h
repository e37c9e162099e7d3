#pragma once
// The legacy app's data on iOS: its local storage in the shared container,
// and durable backups in the folder "legacy_migration_exports" of the
// application documents folder, where the Files app shows them.

#include "features/migration/data/legacy_identity_evidence_gateway.h"

#include <functional>

namespace quillory::migration {

class LegacyIosMigrationGateway final : public LegacyIdentityEvidenceGateway {
public:
    static inline const QString kExportFolder = QStringLiteral("legacy_migration_exports");

    using UtcClock = std::function<QDateTime()>;
    explicit LegacyIosMigrationGateway(UtcClock nowUtc = [] { return QDateTime::currentDateTimeUtc(); })
        : nowUtc_(std::move(nowUtc)) {}

    LegacyBackupSourcePlatform sourcePlatform() const override { return LegacyBackupSourcePlatform::ios; }
    // Throws the reader's LegacyIosLocalStorageUnavailable.
    QCoro::Task<QString> captureSnapshot() override;
    // Replaces a file of the same name; written atomically and flushed.
    QCoro::Task<LegacyBackupDownloadsReceipt> saveBackupToDownloads(QByteArray archive,
                                                                    QString fileName) override;
    // Nothing on any failure, an unreadable container included.
    QCoro::Task<std::shared_ptr<const LegacyAmbrelIdentityEvidence>> captureAmbrelIdentityEvidence() override;

private:
    UtcClock nowUtc_;
};

}  // namespace quillory::migration
