#include "features/migration/data/legacy_migration_status_repository.h"

#include "core/text.h"
#include "features/migration/domain/legacy_iso_time.h"

namespace quillory::migration {
namespace {

[[noreturn]] void failStatusInvalid() {
    throw LegacyMigrationStatusRepositoryException(
        QStringLiteral("legacy_migration_status_response_invalid"));
}

// Trimmed text that is not blank; nothing for anything else.
std::optional<QString> presentStatusText(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    QString text = text::trimmed(json::toQString(value->get<std::string>()));
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

LegacyMigrationStatusRepository::LegacyMigrationStatusRepository(LegacyBridgeServices services)
    : client_(std::move(services), LegacyBridgeCodes::of(QStringLiteral("legacy_migration_status"))) {}

LegacyMigrationStatusRepository::~LegacyMigrationStatusRepository() = default;

LegacyMigrationLinkStatus LegacyMigrationStatusRepository::parseStatus(const json::Json& body) {
    const json::Json* linked = json::presentMember(body, "linked");
    if (linked == nullptr || !linked->is_boolean()) failStatusInvalid();
    if (!linked->get<bool>()) return {};
    LegacyMigrationLinkStatus status;
    status.linked = true;
    status.legacyUserId = presentStatusText(body, "legacyUserId");
    if (!status.legacyUserId) failStatusInvalid();
    if (const std::optional<QString> verified = presentStatusText(body, "verifiedAt")) {
        const std::optional<LegacyIsoTime> parsed = LegacyIsoTime::parse(*verified);
        if (!parsed) failStatusInvalid();
        status.verifiedAt = parsed->toUtc();
    }
    status.pendingProvider = presentStatusText(body, "pendingProvider");
    return status;
}

QCoro::Task<LegacyMigrationLinkStatus> LegacyMigrationStatusRepository::readLinkStatus() {
    QCoro::Task<json::Json> asking = client_.getJson(QStringLiteral("/migration/ambrel/status"));
    try {
        const json::Json body = co_await std::move(asking);
        co_return parseStatus(body);
    } catch (const LegacyBridgeFailure& failure) {
        throw LegacyMigrationStatusRepositoryException(failure.code());
    }
}

}  // namespace quillory::migration
