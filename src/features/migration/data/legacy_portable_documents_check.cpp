/*
 * Checks the two JSON documents of a legacy backup and returns the counts found in them.
 * checkLegacyPayload goes from version and source to the stores, their records and the direct
 * values, counting entries as it goes. Its result is meant for checkLegacyInventory, which
 * compares it with the exported count, so the payload has to be checked first. The first broken
 * rule throws and ends the check, and neither function changes its document.
 */
#include "features/migration/data/legacy_portable_documents_check.h"

#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_store_catalogue.h"

#include <QSet>

namespace quillory::migration {
namespace {

[[noreturn]] void failPortableCheck(const QString& message) { throw LegacyBackupCodecException(message); }

// The result refers into the document, which must outlive it. A document that is not an object has
// no members to find and fails in the same way.
const Json& documentMemberObject(const Json& document, const char* key, const char* documentName) {
    const auto it = document.find(key);
    if (it == document.end() || !it->is_object()) {
        failPortableCheck(QStringLiteral("Legacy backup ") + QLatin1String(documentName) + QStringLiteral(" object is missing: ") +
                  QLatin1String(key));
    }
    return *it;
}

// Accepts only a JSON integer, so 1.0, "1" and true are refused, as is a missing member. The
// library keeps signed and unsigned integers apart, hence the two reads.
bool isIntegerOne(const Json& document, const char* key) {
    const auto it = document.find(key);
    return it != document.end() && it->is_number_integer() &&
           (it->is_number_unsigned() ? it->get<std::uint64_t>() == 1 : it->get<std::int64_t>() == 1);
}

bool hasExactlyStoreKeys(const Json& stores) {
    // Equal size alone is not enough: for names a and b, the keys a and c also number two, but
    // removing c below fails.
    if (stores.size() != std::size_t(legacyStoreNames().size())) {
        return false;
    }
    QSet<QString> names(legacyStoreNames().cbegin(), legacyStoreNames().cend());
    for (const auto& [key, value] : stores.items()) {
        if (!names.remove(json::toQString(key))) {
            return false;
        }
    }
    return names.isEmpty();
}

// Searches objects and arrays to any depth and judges by the key alone, so a matching key counts
// even when its value is null or empty.
bool holdsIdentitySecret(const Json& value) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (isLegacyIdentitySecretKey(key) || holdsIdentitySecret(member)) {
                return true;
            }
        }
    } else if (value.is_array()) {
        for (const Json& element : value) {
            if (holdsIdentitySecret(element)) {
                return true;
            }
        }
    }
    return false;
}

// Settings are checked by their top-level keys against a list of kept ones, account records by a
// deep search for forbidden keys. Records of other stores pass through without a look at their
// content.
void checkRecordData(const QString& store, const Json& data) {
    if (store == legacy_store::kWritingSettings) {
        for (const auto& [key, value] : data.items()) {
            if (!isKeptWritingSettingKey(key)) {
                failPortableCheck(QStringLiteral("Legacy payload contains an unsupported writing setting."));
            }
        }
    } else if (store == legacy_store::kAppSettings) {
        for (const auto& [key, value] : data.items()) {
            if (!isKeptAppSettingKey(key)) {
                failPortableCheck(QStringLiteral("Legacy payload contains an unsupported application setting."));
            }
        }
    } else if (store == legacy_store::kUsers && holdsIdentitySecret(data)) {
        failPortableCheck(QStringLiteral("Legacy payload contains a reusable identity credential."));
    }
}

}  // namespace

qint64 checkLegacyPayload(const Json& payload, const LegacyBackupSource& expectedSource) {
    if (!isIntegerOne(payload, "schemaVersion")) {
        failPortableCheck(QStringLiteral("Legacy payload schema version is unsupported."));
    }
    const LegacyBackupSource source = LegacyBackupSource::fromJson(documentMemberObject(payload, "source", "payload"));
    if (!(source == expectedSource)) {
        failPortableCheck(QStringLiteral("Legacy payload source does not match the manifest."));
    }
    const Json& stores = documentMemberObject(payload, "stores", "payload");
    // Has to come before the loop below, because indexing a constant JSON object with a missing
    // key is undefined behaviour.
    if (!hasExactlyStoreKeys(stores)) {
        failPortableCheck(QStringLiteral("Legacy payload store set is unsupported."));
    }
    qint64 count = 0;
    for (const QString& store : legacyStoreNames()) {
        const Json& records = stores[json::toUtf8(store)];
        if (!records.is_array()) {
            failPortableCheck(QStringLiteral("Legacy payload store is not a record list: ") + store);
        }
        for (const Json& record : records) {
            const auto legacyId = record.is_object() ? record.find("legacyId") : record.end();
            const auto storageKey = record.is_object() ? record.find("storageKey") : record.end();
            const auto data = record.is_object() ? record.find("data") : record.end();
            // The order of the tests matters: each iterator is compared with end() before it is
            // dereferenced, and a record that is not an object is given end() for all three.
            if (!record.is_object() || legacyId == record.end() || !legacyId->is_string() || storageKey == record.end() ||
                !storageKey->is_string() || data == record.end() || !data->is_object()) {
                failPortableCheck(QStringLiteral("Legacy payload record is invalid: ") + store);
            }
            checkRecordData(store, *data);
            ++count;
        }
    }
    const Json& directValues = documentMemberObject(payload, "directValues", "payload");
    // Names are checked in a pass of their own, so an unsupported name is reported ahead of a
    // non-string value wherever the two stand. Supported names may be absent.
    for (const auto& [key, value] : directValues.items()) {
        if (!legacyDirectValueNames().contains(json::toQString(key))) {
            failPortableCheck(QStringLiteral("Legacy payload contains an unsupported direct value."));
        }
    }
    for (const auto& [key, value] : directValues.items()) {
        if (!value.is_string()) {
            failPortableCheck(QStringLiteral("Legacy payload direct values must remain strings."));
        }
        ++count;
    }
    // Five records over all stores and four direct values give 9.
    return count;
}

qint64 checkLegacyInventory(const Json& inventory, qint64 payloadEntryCount) {
    const auto integer = [&inventory](const char* key) {
        const auto it = inventory.find(key);
        return it != inventory.end() && it->is_number_integer();
    };
    const auto exported = inventory.find("exportedEntryCount");
    // The range test comes before the signed read, as an unsigned value above INT64_MAX would
    // otherwise wrap, the largest one to -1. The other two counts need only be integers and are
    // not compared with anything.
    const bool exportedMatches = exported != inventory.end() && exported->is_number_integer() &&
                                 !(exported->is_number_unsigned() && exported->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) &&
                                 exported->get<std::int64_t>() == payloadEntryCount;
    if (!isIntegerOne(inventory, "schemaVersion") || !integer("sourceEntryCount") || !integer("directValueCount") ||
        !exportedMatches) {
        failPortableCheck(QStringLiteral("Legacy backup inventory counts are invalid."));
    }
    if (!hasExactlyStoreKeys(documentMemberObject(inventory, "stores", "inventory"))) {
        failPortableCheck(QStringLiteral("Legacy backup inventory store set is invalid."));
    }
    const auto warnings = inventory.find("warnings");
    // An empty list passes, since all_of holds for no elements, and gives a count of 0.
    if (warnings == inventory.end() || !warnings->is_array() ||
        !std::all_of(warnings->cbegin(), warnings->cend(), [](const Json& warning) { return warning.is_object(); })) {
        failPortableCheck(QStringLiteral("Legacy backup inventory warnings are invalid."));
    }
    return qint64(warnings->size());
}

}  // namespace quillory::migration
