#pragma once
// The legacy app's data on Android, reached through the platform channel
// "quillory/legacy_migration". The native side is not part of this
// program; its replies are checked here and never repaired.

#include "features/migration/data/legacy_identity_evidence_gateway.h"

#include "core/app_error.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace quillory::migration {

// A platform channel: a method name with a map of arguments, answered by a
// reply or none. A channel error is an exception that reaches the caller
// unchanged.
class LegacyMigrationChannel {
public:
    static inline const QString kName = QStringLiteral("quillory/legacy_migration");

    virtual ~LegacyMigrationChannel() = default;
    virtual QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariantMap arguments) = 0;
};

// A method the native side answered with its own error code.
class LegacyMigrationChannelError : public AppError {
public:
    LegacyMigrationChannelError(QString code, QString message) : AppError(std::move(code), std::move(message)) {}
};

class LegacyMigrationAndroidGateway final : public LegacyIdentityEvidenceGateway {
public:
    explicit LegacyMigrationAndroidGateway(std::shared_ptr<LegacyMigrationChannel> channel)
        : channel_(std::move(channel)) {}

    LegacyBackupSourcePlatform sourcePlatform() const override { return LegacyBackupSourcePlatform::android; }
    QCoro::Task<QString> captureSnapshot() override;
    QCoro::Task<LegacyBackupDownloadsReceipt> saveBackupToDownloads(QByteArray archive, QString fileName) override;
    QCoro::Task<std::shared_ptr<const LegacyAmbrelIdentityEvidence>> captureAmbrelIdentityEvidence() override;

private:
    std::shared_ptr<LegacyMigrationChannel> channel_;
};

// The evidence in the text of a "captureIdentityEvidence" reply; nothing
// for a blank one. Throws LegacyMigrationExportException, whose message
// never quotes the reply: it holds the password.
std::shared_ptr<const LegacyAmbrelIdentityEvidence> parseAndroidIdentityEvidence(const QString& reply);

}  // namespace quillory::migration
