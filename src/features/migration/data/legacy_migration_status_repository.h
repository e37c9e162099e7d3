#pragma once
// Reads whether the signed-in account is linked to a legacy account, through
// the server's bridge at "/migration/ambrel/status". Failures are
// LegacyMigrationStatusRepositoryException; transport failures pass through
// as LegacyBridgeTransportError.

#include "features/migration/data/legacy_bridge_client.h"
#include "features/migration/domain/legacy_errors.h"

#include <QDateTime>

namespace quillory::migration {

struct LegacyMigrationLinkStatus {
    bool linked = false;
    std::optional<QString> legacyUserId;
    std::optional<QDateTime> verifiedAt;
    std::optional<QString> pendingProvider;
    friend bool operator==(const LegacyMigrationLinkStatus&, const LegacyMigrationLinkStatus&) = default;
};

class LegacyMigrationStatusRepositoryException : public LegacyCodeError {
public:
    explicit LegacyMigrationStatusRepositoryException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyMigrationStatusRepositoryException"), std::move(code)) {}
};

class LegacyMigrationStatusRepository {
public:
    explicit LegacyMigrationStatusRepository(LegacyBridgeServices services);
    virtual ~LegacyMigrationStatusRepository();

    virtual QCoro::Task<LegacyMigrationLinkStatus> readLinkStatus();
    void close() { client_.close(); }

    // The status an answer's body stands for; throws the repository's exception.
    static LegacyMigrationLinkStatus parseStatus(const json::Json& body);

private:
    LegacyBridgeClient client_;
};

}  // namespace quillory::migration
