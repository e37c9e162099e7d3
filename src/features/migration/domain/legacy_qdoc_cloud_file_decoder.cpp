/*
 * Turns one cloud document into a store-based snapshot payload plus an inventory of counts. Checks
 * run from the outside in (size, JSON, book, the three lists, then single records) and the first
 * failure throws, so a caller gets a whole result or none. The book is decoded first because its
 * id is the default work id of the topic, actor and line records. Records are copied without
 * sign-in keys before their identifiers are normalised to text. At the end the store catalogue
 * decides which stores are written and in what order.
 */
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"

#include "core/text.h"
#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_store_catalogue.h"

#include <QMap>
#include <QSet>

#include <array>

namespace quillory::migration {
namespace {

// Being noreturn lets callers dereference a checked value straight after the failing branch.
[[noreturn]] void failDocument(const QString& code) { throw LegacyQdocCloudFileException(code); }

// A non-blank string trimmed, or a non-negative integer in decimal.
std::optional<QString> qdocText(const Json* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    // Unsigned values must be tested first: is_number_integer accepts them too, and one above
    // 9223372036854775807 read as int64 would turn negative and be refused.
    if (value->is_number_unsigned()) {
        return QString::number(value->get<std::uint64_t>());
    }
    if (value->is_number_integer()) {
        const std::int64_t number = value->get<std::int64_t>();
        return number >= 0 ? std::optional<QString>(QString::number(number)) : std::nullopt;
    }
    return nonBlankText(value);
}

// Empty text passes, since all_of holds for no characters, so qdocIdentifier relies on qdocText
// giving nothing for blank input.
bool isIdentifierText(const QString& text) {
    if (text.size() > 128) {
        return false;
    }
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
    });
}

// The number 42 and the string "42" both give "42", so ids and references match whichever form the
// document uses. The failure code names the store and field but leaves the value out.
QString qdocIdentifier(const Json* value, const QString& store, const char* field) {
    const std::optional<QString> text = qdocText(value);
    if (!text || !isIdentifierText(*text)) {
        failDocument(QStringLiteral("invalid_identifier:") + store + QLatin1Char('.') + QLatin1String(field));
    }
    return *text;
}

bool isQdocSecretKey(const std::string& key) {
    // Entries must be lower case, because the key is lowered before the lookup: "SessionKey" is
    // found as "sessionkey".
    static const QSet<QString> names{QStringLiteral("access_token"), QStringLiteral("refresh_token"),
                                     QStringLiteral("sessionkey"),   QStringLiteral("sessionuid"),
                                     QStringLiteral("authorization"), QStringLiteral("clientsecret")};
    return names.contains(json::toQString(key).toLower());
}

// Recurses through objects and arrays, so a secret key is dropped with its whole value at any
// depth; scalars are copied as they are.
Json sanitisedQdoc(const Json& value) {
    if (value.is_object()) {
        Json copy = Json::object();
        for (const auto& [key, member] : value.items()) {
            if (!isQdocSecretKey(key)) {
                appendMember(copy, key, sanitisedQdoc(member));
            }
        }
        return copy;
    }
    if (value.is_array()) {
        Json copy = Json::array();
        for (const Json& element : value) {
            copy.push_back(sanitisedQdoc(element));
        }
        return copy;
    }
    return value;
}

// Treats null like a missing member, so callers need one fallback for both. The pointer leads into
// the object and must not be used after the object changes.
const Json* qdocMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Sets a member in place, or adds it at the end.
void setQdocMember(Json& object, const char* key, const QString& text) {
    object[key] = json::toUtf8(text);
}

struct DecodedQdocRecord {
    QString id;
    Json record;
};

// Works on a sanitised copy, leaving the parsed document untouched. The caller owns seenIds and
// passes one set per store; parentWorkId is empty only for the book itself.
DecodedQdocRecord decodeRecord(const QString& store, const Json& source, const std::optional<QString>& parentWorkId,
                               QSet<QString>& seenIds) {
    Json data = sanitisedQdoc(source);
    const Json* idValue = qdocMember(data, "id");
    // Only a book may be identified by its bid; in other stores a bid names the owning work, so a
    // missing id there is an error.
    if (idValue == nullptr && store == legacy_store::kBooks) {
        idValue = qdocMember(data, "bid");
    }
    const QString id = qdocIdentifier(idValue, store, "id");
    // Compared after normalising, so 7 and "7" in one store count as duplicates.
    if (seenIds.contains(id)) {
        failDocument(QStringLiteral("duplicate_record_id:") + store);
    }
    seenIds.insert(id);
    setQdocMember(data, "id", id);
    QString workId;
    if (const Json* bid = qdocMember(data, "bid")) {
        workId = qdocIdentifier(bid, store, "bid");
    } else {
        // A record's own bid wins over the parent. A book with id 12 and no bid gets bid "12", and
        // so do its topics that carry none.
        workId = parentWorkId.value_or(id);
    }
    setQdocMember(data, "bid", workId);
    // These references are optional: null or missing ones stay as they are, blank strings are
    // removed, and the rest become text so that a rid of 15 can match the id "15".
    for (const char* field : {"parentid", "rid", "rparentid", "from", "to"}) {
        const auto it = data.find(field);
        if (it == data.end() || it->is_null()) {
            continue;
        }
        // Blank strings must be caught here, since qdocIdentifier would reject the whole document
        // over them.
        if (it->is_string() && text::isBlank(json::toQString(it->get_ref<const std::string&>()))) {
            data.erase(field);
            continue;
        }
        setQdocMember(data, field, qdocIdentifier(&*it, store, field));
    }
    Json record = Json::object();
    appendMember(record, "legacyId", json::toUtf8(id));
    appendMember(record, "storageKey", json::toUtf8(store + QLatin1Char('-') + id));
    appendMember(record, "data", std::move(data));
    return {id, std::move(record)};
}

// A missing or null list fails, while an empty one is fine. The returned reference leads into the
// document, which must outlive it.
const Json& requiredList(const Json& document, const char* key) {
    const auto it = document.find(key);
    const QString name = QLatin1String(key);
    if (it == document.end() || !it->is_array()) {
        failDocument(QStringLiteral("invalid_") + name);
    }
    for (const Json& element : *it) {
        if (!element.is_object()) {
            failDocument(QStringLiteral("invalid_") + name + QStringLiteral("_record"));
        }
    }
    return *it;
}

}  // namespace

LegacySnapshotExtraction LegacyQdocCloudFileDecoder::decode(QByteArrayView documentUtf8) const {
    // Tested before parsing, so an oversized document costs no parse; a size equal to the limit
    // passes.
    if (documentUtf8.size() > limits_.maxDocumentBytes) {
        failDocument(QStringLiteral("cloud_file_too_large"));
    }
    const std::optional<Json> document = parseLegacyJson(documentUtf8);
    if (!document || !document->is_object()) {
        failDocument(QStringLiteral("invalid_cloud_file"));
    }
    const auto book = document->find("book");
    if (book == document->end() || !book->is_object()) {
        failDocument(QStringLiteral("invalid_book"));
    }
    // All three lists are checked before any record is decoded, so a malformed actor list is
    // reported ahead of a bad topic id.
    const Json& topics = requiredList(*document, "topics");
    const Json& actors = requiredList(*document, "actors");
    const Json& actorLines = requiredList(*document, "actorLines");

    LegacyBackupSource source(LegacyBackupSource::kProduct, LegacyBackupSourcePlatform::cloudFile,
                              LegacyBackupSource::kPackageName,
                              qdocText(qdocMember(*book, "softversion")).value_or(QStringLiteral("unknown-cloud-file")),
                              LegacyBackupSource::kCloudFileOrigin);

    QSet<QString> bookIds;
    DecodedQdocRecord decodedBook = decodeRecord(legacy_store::kBooks, *book, std::nullopt, bookIds);
    // Copied before the record is moved out below, and passed to the list records as their parent.
    const QString workId = decodedBook.id;
    QMap<QString, Json> filled;
    Json books = Json::array();
    books.push_back(std::move(decodedBook.record));
    filled.insert(legacy_store::kBooks, std::move(books));
    const std::array<std::pair<const QString*, const Json*>, 3> lists{
        {{&legacy_store::kTopics, &topics}, {&legacy_store::kActors, &actors}, {&legacy_store::kActorLines, &actorLines}}};
    for (const auto& [store, list] : lists) {
        // A fresh set for each store lets a topic and an actor share the id 3.
        QSet<QString> seenIds;
        Json records = Json::array();
        // Json has no reserve of its own, so the underlying array is reached directly.
        records.get_ref<Json::array_t&>().reserve(list->size());
        for (const Json& element : *list) {
            records.push_back(decodeRecord(*store, element, workId, seenIds).record);
        }
        filled.insert(*store, std::move(records));
    }

    // The extra one is the book: 10 topics, 4 actors and 3 lines give 18.
    const int entryCount = int(topics.size() + actors.size() + actorLines.size()) + 1;
    Json stores = Json::object();
    Json statistics = Json::object();
    // Stores the document does not fill are written as empty arrays with a count of 0. A filled
    // store must be in this catalogue, or its records would be missing from the payload yet still
    // counted in the total.
    for (const QString& store : legacyStoreNames()) {
        Json records = filled.contains(store) ? filled.take(store) : Json::array();
        Json counts = Json::object();
        // The size has to be read before the records are moved into the stores.
        appendMember(counts, "exportedRecordCount", records.size());
        appendMember(statistics, json::toUtf8(store), std::move(counts));
        appendMember(stores, json::toUtf8(store), std::move(records));
    }
    Json payload = Json::object();
    appendMember(payload, "schemaVersion", 1);
    appendMember(payload, "source", source.toJson());
    appendMember(payload, "stores", std::move(stores));
    appendMember(payload, "directValues", Json::object());

    Json inventory = Json::object();
    appendMember(inventory, "schemaVersion", 1);
    appendMember(inventory, "sourceEntryCount", entryCount);
    // Equal to the source count because a bad record throws instead of being skipped.
    appendMember(inventory, "exportedEntryCount", entryCount);
    appendMember(inventory, "directValueCount", 0);
    appendMember(inventory, "stores", std::move(statistics));
    appendMember(inventory, "warnings", Json::array());
    return LegacySnapshotExtraction(std::move(source), std::move(payload), std::move(inventory), entryCount, 0);
}

}  // namespace quillory::migration
