/*
 * Turns an import receipt into compact JSON and back, with strictness on the reading side only.
 * Writing checks nothing, so a receipt with an empty fingerprint or no work links is written
 * without complaint but refused when read. Reading goes member by member through the helpers
 * below, and what they refuse ends in the one kReceiptInvalid exception. A member added to toJson
 * needs its counterpart in fromJson, or it is silently dropped on reading.
 */
#include "features/migration/data/legacy_people_receipt.h"

namespace quillory::migration {
namespace {

[[noreturn]] void invalidPeopleReceipt() {
    throw LegacyPeopleMaterializationException(LegacyPeopleMaterializationException::kReceiptInvalid);
}

// The result refers into the object passed in, so that object must outlive it.
const Json& peopleReceiptMember(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) invalidPeopleReceipt();
    return *found;
}

QString peopleReceiptText(const Json& value) {
    // The type test must come first, because get_ref throws the JSON library's own exception on a
    // value that is not a string.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) invalidPeopleReceipt();
    return json::toQString(value.get<std::string>());
}

Json peopleTextArray(const QStringList& values) {
    Json array = Json::array();
    for (const QString& value : values) array.push_back(json::toUtf8(value));
    return array;
}

// An empty array is accepted and so are empty strings in it; only a missing member, a non-array or
// a non-string element is refused.
QStringList readPeopleTextArray(const Json& document, std::string_view key) {
    const Json& array = peopleReceiptMember(document, key);
    if (!array.is_array()) invalidPeopleReceipt();
    QStringList values;
    for (const Json& value : array) {
        if (!value.is_string()) invalidPeopleReceipt();
        values.append(json::toQString(value.get<std::string>()));
    }
    return values;
}

}  // namespace

bool LegacyPeopleRowIds::isEmpty() const {
    return characterIds.isEmpty() && graphIds.isEmpty() && nodeIds.isEmpty() && edgeIds.isEmpty() &&
           bondBlockIds.isEmpty();
}

QByteArray LegacyPeopleImportReceipt::toJson() const {
    Json links = Json::object();
    for (auto it = workLinks.cbegin(); it != workLinks.cend(); ++it) {
        appendMember(links, json::toUtf8(it.key()), json::toUtf8(it.value()));
    }
    Json document = Json::object();
    appendMember(document, "schemaVersion", 1);
    appendMember(document, "state", "completed");
    appendMember(document, "fingerprint", json::toUtf8(fingerprint));
    appendMember(document, "workLinks", std::move(links));
    appendMember(document, "characterIds", peopleTextArray(rows.characterIds));
    appendMember(document, "graphIds", peopleTextArray(rows.graphIds));
    appendMember(document, "nodeIds", peopleTextArray(rows.nodeIds));
    appendMember(document, "edgeIds", peopleTextArray(rows.edgeIds));
    appendMember(document, "bondBlockIds", peopleTextArray(rows.bondBlockIds));
    return json::dumpCompact(document);
}

LegacyPeopleImportReceipt LegacyPeopleImportReceipt::fromJson(QByteArrayView text) {
    const std::optional<Json> parsed = json::parseOutside(text);
    if (!parsed || !parsed->is_object()) invalidPeopleReceipt();
    const Json& document = *parsed;
    const Json& version = peopleReceiptMember(document, "schemaVersion");
    // The integer test keeps out 1.0 and "1", which a plain conversion would accept or report with
    // another exception.
    if (!version.is_number_integer() || version.get<qint64>() != 1) invalidPeopleReceipt();
    const Json& state = peopleReceiptMember(document, "state");
    if (!state.is_string() || state.get_ref<const std::string&>() != "completed") invalidPeopleReceipt();
    LegacyPeopleImportReceipt receipt;
    receipt.fingerprint = peopleReceiptText(peopleReceiptMember(document, "fingerprint"));
    const Json& links = peopleReceiptMember(document, "workLinks");
    // At least one link is required, while the row id lists read below may all be empty.
    if (!links.is_object() || links.empty()) invalidPeopleReceipt();
    for (const auto& [legacyId, workId] : links.items()) {
        if (legacyId.empty()) invalidPeopleReceipt();
        receipt.workLinks.insert(json::toQString(legacyId), peopleReceiptText(workId));
    }
    receipt.rows.characterIds = readPeopleTextArray(document, "characterIds");
    receipt.rows.graphIds = readPeopleTextArray(document, "graphIds");
    receipt.rows.nodeIds = readPeopleTextArray(document, "nodeIds");
    receipt.rows.edgeIds = readPeopleTextArray(document, "edgeIds");
    receipt.rows.bondBlockIds = readPeopleTextArray(document, "bondBlockIds");
    return receipt;
}

}  // namespace quillory::migration
