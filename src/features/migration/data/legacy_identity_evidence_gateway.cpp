/*
 * Holds the record of a saved backup copy, refused at construction unless it is complete, and
 * joins the two parts of its time into one value.
 */
#include "features/migration/data/legacy_identity_evidence_gateway.h"

#include "core/text.h"
#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_iso_time.h"

namespace quillory::migration {

LegacyBackupDownloadsReceipt::LegacyBackupDownloadsReceipt(QString uri, QString displayName, QString relativePath,
                                                           QDateTime savedAtUtc, int extraMicros)
    : uri_(std::move(uri)), displayName_(std::move(displayName)), relativePath_(std::move(relativePath)),
      savedAtUtc_(std::move(savedAtUtc)), extraMicros_(extraMicros) {
    // The upper bound of 999 keeps the extra part from running into the next millisecond.
    if (text::isBlank(uri_) || text::isBlank(displayName_) || text::isBlank(relativePath_) || !isUtcDateTime(savedAtUtc_) ||
        extraMicros_ < 0 || extraMicros_ > 999) {
        throw LegacyMigrationExportException(QStringLiteral("Durable legacy backup receipt is incomplete."));
    }
}

LegacyIsoTime LegacyBackupDownloadsReceipt::savedAt() const {
    // For example, 1700000000123 ms with 456 extra gives 1700000000123456 microseconds.
    return LegacyIsoTime::fromUtcMicros(savedAtUtc_.toMSecsSinceEpoch() * 1000 + extraMicros_);
}

}  // namespace quillory::migration
