#pragma once
// The legacy app's local storage on iOS: the WebKit "localstorage.sqlite3"
// databases in the app's container, opened read-only, turned into a
// snapshot envelope; and the legacy account evidence among its entries.
// Nothing of the legacy app is changed.

#include "core/app_error.h"
#include "features/migration/data/legacy_identity_evidence.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::migration {

// What is missing; the code is one of "container_unavailable",
// "website_data_missing", "database_missing", "empty_item_table",
// "database_unreadable".
class LegacyIosLocalStorageUnavailable : public AppError {
public:
    explicit LegacyIosLocalStorageUnavailable(QString code) : AppError(code, code) {}
    QString textForm() const { return QStringLiteral("LegacyIosLocalStorageUnavailable(") + code() + QLatin1Char(')'); }
};

// The chosen database's content.
struct LegacyIosLocalStorageSnapshot {
    QString envelopeJson;
    QMap<QString, QString> entries;
    int entryCount = 0;
};

// The container named by "HOME", else the parent of the documents folder.
QCoro::Task<std::optional<QString>> resolveLegacyIosContainer();
QCoro::Task<LegacyIosLocalStorageSnapshot> readLegacyIosLocalStorageSnapshot();
// Reads on the thread pool; throws LegacyIosLocalStorageUnavailable.
QCoro::Task<LegacyIosLocalStorageSnapshot> readLegacyIosLocalStorageSnapshotIn(QString containerFolder);
// Blocking form of the above, for the thread pool.
LegacyIosLocalStorageSnapshot readLegacyIosLocalStorageSnapshotNow(const QString& containerFolder);

// {"schemaVersion": 1, "sourceUrl", "entries" with sorted keys}, compact.
QString buildLegacyIosSnapshotEnvelope(const QMap<QString, QString>& entries, const QString& sourceUrl);
// A stored value: UTF-16 with a byte-order mark, UTF-16 little-endian that
// is not UTF-8, else UTF-8 with malformed sequences replaced. Unpaired
// surrogates stay as they are.
QString decodeLegacyIosLocalStorageValue(const QByteArray& bytes);
// Nothing when the entries hold no usable account record.
std::shared_ptr<const LegacyAmbrelIdentityEvidence> parseLegacyIosIdentityEvidence(const QMap<QString, QString>& entries);

}  // namespace quillory::migration
