/*
 * Reads the envelope's string entries and rebuilds each store's records from its index entry and
 * its prefixed keys, then drops the system examples and writes payload and inventory. Work on a
 * store never stops at a bad record: it adds a warning and a count, whereas a fault in the
 * envelope itself throws. One warnings array runs through all steps and ends in the inventory. The
 * order matters: examples can be excluded only once all stores are read, and members are filtered
 * last because earlier steps read the raw fields.
 */
#include "features/migration/domain/legacy_snapshot_extractor.h"

#include "core/text.h"
#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_store_catalogue.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <vector>

namespace quillory::migration {
namespace {

using Entries = QMap<QString, const std::string*>;

// One parsed record as read from its entry. The data stays unfiltered until extract copies it into
// the payload through sanitisedData.
struct LegacyRecordOfStore {
    QString legacyId;
    QString storageKey;
    Json data;
};

// Counts of one store. extractStore fills all but excludedRecordCount, which excludeSystemExamples
// raises for each record it removes.
struct MutableStoreStatistics {
    int indexedIdCount = 0;
    int orphanRecordCount = 0;
    int missingRecordCount = 0;
    int malformedRecordCount = 0;
    int excludedRecordCount = 0;

    // Every indexed or orphan id ends as a kept, missing, malformed or excluded record, so this
    // equals the number of records left. With 3 indexed, 1 orphan, 1 missing and 1 excluded it
    // gives 2.
    int exported() const {
        return indexedIdCount + orphanRecordCount - missingRecordCount - malformedRecordCount - excludedRecordCount;
    }
};

struct StoreExtractionResult {
    std::vector<LegacyRecordOfStore> records;
    MutableStoreStatistics statistics;
};

// Being noreturn, it lets the code after each check use the value just tested without a further
// branch.
[[noreturn]] void failEnvelope(const char* message) { throw LegacySnapshotExtractionException(QString::fromUtf8(message)); }

void addLegacyWarning(Json& warnings, const char* code, const QString& store, const QString& legacyId) {
    Json warning = Json::object();
    appendMember(warning, "code", code);
    appendMember(warning, "store", json::toUtf8(store));
    appendMember(warning, "legacyId", json::toUtf8(legacyId));
    warnings.push_back(std::move(warning));
}

// Text that does not parse and JSON that is not an object give the same empty result; callers need
// not tell them apart.
std::optional<Json> legacyRecordObject(const std::string& text) {
    std::optional<Json> value = parseLegacyJson(text);
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    return value;
}

// Takes the first writing-settings record, in key order, that has a version which is not blank. A
// malformed record is passed over without a warning because extractStore reports it later.
QString inferAppVersion(const Entries& entries) {
    const QString prefix = legacy_store::kWritingSettings + QLatin1Char('-');
    for (auto it = entries.lowerBound(prefix); it != entries.cend() && it.key().startsWith(prefix); ++it) {
        const std::optional<Json> settings = legacyRecordObject(*it.value());
        if (!settings) {
            continue;
        }
        if (const std::optional<QString> version = nonBlankText(json::presentMember(*settings, "softversion"))) {
            return *version;
        }
    }
    return QStringLiteral("unknown");
}

// Collects the indexed ids first and the orphans second, then reads the records in that order, so
// a store's records follow its index with the recovered ones at the end.
StoreExtractionResult extractStore(const QString& store, const Entries& entries, Json& warnings) {
    StoreExtractionResult result;
    QStringList indexed;
    QSet<QString> indexedSet;
    // The entry named like the store itself holds a comma-separated list of ids. "a, b,,a" gives a
    // and b, skips the empty item and warns once about the second a.
    if (const auto index = entries.constFind(store); index != entries.cend()) {
        for (const QString& item : json::toQString(*index.value()).split(QLatin1Char(','))) {
            const QString id = text::trimmed(item);
            if (id.isEmpty()) {
                continue;
            }
            if (indexedSet.contains(id)) {
                addLegacyWarning(warnings, "duplicate_index_id", store, id);
                continue;
            }
            indexedSet.insert(id);
            indexed.append(id);
        }
    }
    const QString prefix = store + QLatin1Char('-');
    QStringList orphans;
    // The map is sorted, so all keys with the prefix lie together and the scan can stop at the
    // first other key. The hyphen in the prefix keeps the index entry itself out.
    for (auto it = entries.lowerBound(prefix); it != entries.cend() && it.key().startsWith(prefix); ++it) {
        const QString id = it.key().mid(prefix.size());
        if (!id.isEmpty() && !indexedSet.contains(id)) {
            orphans.append(id);
        }
    }
    // Both counts are taken before any record is read; visit only adds to the missing and
    // malformed counts that exported() subtracts.
    result.statistics.indexedIdCount = int(indexed.size());
    result.statistics.orphanRecordCount = int(orphans.size());
    const auto visit = [&](const QString& id, bool orphan) {
        const QString key = prefix + id;
        const auto found = entries.constFind(key);
        // Only an indexed id can end here, since orphan ids were taken from keys that exist.
        if (found == entries.cend()) {
            addLegacyWarning(warnings, "missing_indexed_record", store, id);
            ++result.statistics.missingRecordCount;
            return;
        }
        std::optional<Json> data = legacyRecordObject(*found.value());
        if (!data) {
            addLegacyWarning(warnings, "malformed_record", store, id);
            ++result.statistics.malformedRecordCount;
            return;
        }
        result.records.push_back({id, key, std::move(*data)});
        // The warning comes after parsing, so a malformed orphan is reported as malformed and not
        // as recovered.
        if (orphan) {
            addLegacyWarning(warnings, "orphan_record_recovered", store, id);
        }
    };
    for (const QString& id : indexed) {
        visit(id, false);
    }
    for (const QString& id : orphans) {
        visit(id, true);
    }
    return result;
}

// "bid" as text; a missing one reads as "null".
QString legacyBidText(const Json& data) {
    const auto it = data.find("bid");
    if (it == data.end()) {
        return QStringLiteral("null");
    }
    // A numeric bid is written as its JSON text, so the number 12 and the string "12" match the
    // same book.
    return it->is_string() ? json::toQString(it->get_ref<const std::string&>()) : json::dumpCompactText(*it);
}

// Finds the books marked as coming from "system" and removes them along with the actors, actor
// lines and topics whose bid points to them. The statistics of each store are kept in step.
void excludeSystemExamples(QMap<QString, StoreExtractionResult>& stores, Json& warnings) {
    QSet<QString> exampleIds;
    for (const LegacyRecordOfStore& book : stores[legacy_store::kBooks].records) {
        const auto from = book.data.find("from");
        if (from != book.data.end() && from->is_string() && from->get_ref<const std::string&>() == "system") {
            exampleIds.insert(book.legacyId);
            // A null bid must not enter the set: it would read as "null", the same text as a
            // missing bid, and every actor, line and topic without a bid would be dropped with the
            // examples.
            if (book.data.contains("bid") && !book.data["bid"].is_null()) {
                exampleIds.insert(legacyBidText(book.data));
            }
        }
    }
    if (exampleIds.isEmpty()) {
        return;
    }
    for (const QString& store :
         {legacy_store::kBooks, legacy_store::kActors, legacy_store::kActorLines, legacy_store::kTopics}) {
        StoreExtractionResult& result = stores[store];
        const bool byId = store == legacy_store::kBooks;
        std::vector<LegacyRecordOfStore> kept;
        kept.reserve(result.records.size());
        for (LegacyRecordOfStore& record : result.records) {
            // Books are matched by their own id; records of the other three stores are matched by
            // the book they name.
            if (exampleIds.contains(byId ? record.legacyId : legacyBidText(record.data))) {
                ++result.statistics.excludedRecordCount;
                addLegacyWarning(warnings, "system_example_excluded", store, record.legacyId);
            } else {
                kept.push_back(std::move(record));
            }
        }
        result.records = std::move(kept);
    }
}

Json withoutSecrets(const Json& value) {
    if (value.is_object()) {
        Json copy = Json::object();
        for (const auto& [key, member] : value.items()) {
            // A secret key is dropped with everything below it; the recursion reaches objects
            // inside arrays as well.
            if (!isLegacyIdentitySecretKey(key)) {
                appendMember(copy, key, withoutSecrets(member));
            }
        }
        return copy;
    }
    if (value.is_array()) {
        Json copy = Json::array();
        for (const Json& element : value) {
            copy.push_back(withoutSecrets(element));
        }
        return copy;
    }
    return value;
}

// Filters the top level only: the value of a kept key is copied whole, whatever it contains.
Json keptMembers(const Json& data, bool (*kept)(const std::string&)) {
    Json copy = Json::object();
    for (const auto& [key, member] : data.items()) {
        if (kept(key)) {
            appendMember(copy, key, member);
        }
    }
    return copy;
}

// The two settings stores keep listed keys only, so an unknown setting is left out, while account
// records keep everything except the listed secrets. Records of the other stores keep all their
// members.
Json sanitisedData(const QString& store, const Json& data) {
    if (store == legacy_store::kWritingSettings) {
        return sortedLegacyCopy(keptMembers(data, isKeptWritingSettingKey));
    }
    if (store == legacy_store::kAppSettings) {
        return sortedLegacyCopy(keptMembers(data, isKeptAppSettingKey));
    }
    if (store == legacy_store::kUsers) {
        return sortedLegacyCopy(withoutSecrets(data));
    }
    return sortedLegacyCopy(data);
}

Json statisticsJson(const MutableStoreStatistics& statistics) {
    Json object = Json::object();
    appendMember(object, "indexedIdCount", statistics.indexedIdCount);
    appendMember(object, "exportedRecordCount", statistics.exported());
    appendMember(object, "orphanRecordCount", statistics.orphanRecordCount);
    appendMember(object, "missingRecordCount", statistics.missingRecordCount);
    appendMember(object, "malformedRecordCount", statistics.malformedRecordCount);
    appendMember(object, "excludedRecordCount", statistics.excludedRecordCount);
    return object;
}

}  // namespace

LegacySnapshotExtraction LegacySnapshotExtractor::extract(LegacyBackupSourcePlatform platform,
                                                          QByteArrayView envelopeUtf8) const {
    // Checked before parsing, so text over the limit costs no parsing work. A document of exactly
    // the limit is accepted.
    if (envelopeUtf8.size() > limits_.maxDocumentBytes) {
        failEnvelope("Legacy snapshot exceeds the size limits.");
    }
    const std::optional<Json> envelope = parseLegacyJson(envelopeUtf8);
    if (!envelope || !envelope->is_object()) {
        failEnvelope("Legacy snapshot is not a valid JSON object.");
    }
    const auto version = envelope->find("schemaVersion");
    if (version == envelope->end() || !version->is_number_integer()) {
        failEnvelope("Legacy snapshot field is missing or invalid: schemaVersion");
    }
    // The parser may hold an integer as signed or unsigned; each is read in its own type, so a
    // huge unsigned value cannot turn into another number on the way. A value such as 1.0 has
    // already failed the integer check.
    if (!(version->is_number_unsigned() ? version->get<std::uint64_t>() == 1 : version->get<std::int64_t>() == 1)) {
        failEnvelope("Unsupported legacy snapshot schema version.");
    }
    const auto sourceUrl = envelope->find("sourceUrl");
    if (sourceUrl == envelope->end() || !nonBlankText(&*sourceUrl)) {
        failEnvelope("Legacy snapshot field is missing or invalid: sourceUrl");
    }
    const auto entryValues = envelope->find("entries");
    if (entryValues == envelope->end() || !entryValues->is_object()) {
        failEnvelope("Legacy snapshot entries must be an object.");
    }
    Entries entries;
    for (const auto& [key, value] : entryValues->items()) {
        if (!value.is_string()) {
            failEnvelope("Legacy snapshot entries must contain only string keys and values.");
        }
        // The map stores pointers to strings inside envelope, so envelope must stay alive and
        // unchanged for as long as entries is used.
        entries.insert(json::toQString(key), &value.get_ref<const std::string&>());
    }

    LegacyBackupSource source(LegacyBackupSource::kProduct, platform, LegacyBackupSource::kPackageName,
                              inferAppVersion(entries), json::toQString(sourceUrl->get_ref<const std::string&>()));

    Json warnings = Json::array();
    QMap<QString, StoreExtractionResult> stores;
    for (const QString& store : legacyStoreNamesSorted()) {
        stores.insert(store, extractStore(store, entries, warnings));
    }
    // Must run before the loop below, which copies the records and statistics into JSON.
    excludeSystemExamples(stores, warnings);

    int exported = 0;
    Json storesJson = Json::object();
    Json statistics = Json::object();
    for (const QString& store : legacyStoreNamesSorted()) {
        const StoreExtractionResult& result = stores[store];
        Json records = Json::array();
        records.get_ref<Json::array_t&>().reserve(result.records.size());
        for (const LegacyRecordOfStore& record : result.records) {
            Json object = Json::object();
            appendMember(object, "legacyId", json::toUtf8(record.legacyId));
            appendMember(object, "storageKey", json::toUtf8(record.storageKey));
            // Filtering happens this late because inferAppVersion needs "softversion", which is
            // not a kept settings key, and the exclusion needs the raw "from" and "bid".
            appendMember(object, "data", sanitisedData(store, record.data));
            records.push_back(std::move(object));
        }
        exported += int(result.records.size());
        appendMember(storesJson, json::toUtf8(store), std::move(records));
        appendMember(statistics, json::toUtf8(store), statisticsJson(result.statistics));
    }
    Json directValues = Json::object();
    // Direct values are taken over as raw strings without parsing, and an absent one is skipped
    // without a warning.
    for (const QString& name : legacyDirectValueNames()) {
        if (const auto value = entries.constFind(name); value != entries.cend()) {
            appendMember(directValues, json::toUtf8(name), *value.value());
        }
    }
    // Read before directValues is moved into the payload; warningCount below is likewise taken
    // before its array moves.
    const int directValueCount = int(directValues.size());
    exported += directValueCount;

    Json payload = Json::object();
    appendMember(payload, "schemaVersion", 1);
    appendMember(payload, "source", source.toJson());
    appendMember(payload, "stores", std::move(storesJson));
    appendMember(payload, "directValues", std::move(directValues));

    const int warningCount = int(warnings.size());
    Json inventory = Json::object();
    appendMember(inventory, "schemaVersion", 1);
    // Counts all envelope entries, including index entries and keys of no known store, so it can
    // be larger than the exported count.
    appendMember(inventory, "sourceEntryCount", int(entries.size()));
    appendMember(inventory, "exportedEntryCount", exported);
    appendMember(inventory, "directValueCount", directValueCount);
    appendMember(inventory, "stores", std::move(statistics));
    appendMember(inventory, "warnings", std::move(warnings));

    return LegacySnapshotExtraction(std::move(source), std::move(payload), std::move(inventory), exported, warningCount);
}

}  // namespace quillory::migration
