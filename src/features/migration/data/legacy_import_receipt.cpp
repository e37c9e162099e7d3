#include "features/migration/data/legacy_import_receipt.h"

namespace quillory::migration {
namespace {

[[noreturn]] void invalidReceipt() {
    throw LegacyImportMaterializationException(LegacyImportMaterializationException::kReceiptInvalid);
}

const Json& receiptMember(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) invalidReceipt();
    return *found;
}

QString receiptText(const Json& object, std::string_view key) {
    const Json& value = receiptMember(object, key);
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) invalidReceipt();
    return json::toQString(value.get<std::string>());
}

}  // namespace

QByteArray LegacyImportReceipt::toJson() const {
    Json works = Json::array();
    for (const QString& id : workIds) works.push_back(json::toUtf8(id));
    Json fileList = Json::array();
    for (const LegacyPublishedChapterFile& file : files) {
        Json entry = Json::object();
        appendMember(entry, "workId", json::toUtf8(file.workId));
        appendMember(entry, "chapterId", json::toUtf8(file.chapterId));
        appendMember(entry, "contentSha256", json::toUtf8(file.contentSha256));
        appendMember(entry, "relativePath", json::toUtf8(file.relativePath));
        fileList.push_back(std::move(entry));
    }
    Json document = Json::object();
    appendMember(document, "schemaVersion", 1);
    appendMember(document, "state", "completed");
    appendMember(document, "fingerprint", json::toUtf8(fingerprint));
    appendMember(document, "completedAtMillis", completedAtMillis);
    appendMember(document, "workIds", std::move(works));
    appendMember(document, "files", std::move(fileList));
    appendMember(document, "metadataByWorkId", metadataByWorkId);
    if (!peopleReceiptKey.isEmpty()) appendMember(document, "peopleReceiptKey", json::toUtf8(peopleReceiptKey));
    return json::dumpCompact(document);
}

LegacyImportReceipt LegacyImportReceipt::fromJson(QByteArrayView text) {
    const std::optional<Json> parsed = json::parseOutside(text);
    if (!parsed || !parsed->is_object()) invalidReceipt();
    const Json& document = *parsed;
    const Json& version = receiptMember(document, "schemaVersion");
    if (!version.is_number_integer() || version.get<qint64>() != 1) invalidReceipt();
    const Json& state = receiptMember(document, "state");
    if (!state.is_string() || state.get_ref<const std::string&>() != "completed") invalidReceipt();
    const Json& metadata = receiptMember(document, "metadataByWorkId");
    const Json& fileList = receiptMember(document, "files");
    if (!metadata.is_object() || !fileList.is_array()) invalidReceipt();
    LegacyImportReceipt receipt;
    receipt.fingerprint = receiptText(document, "fingerprint");
    const Json& completedAt = receiptMember(document, "completedAtMillis");
    if (!completedAt.is_number_integer()) invalidReceipt();
    receipt.completedAtMillis = completedAt.get<qint64>();
    const Json& works = receiptMember(document, "workIds");
    if (!works.is_array()) invalidReceipt();
    for (const Json& id : works) {
        if (!id.is_string()) invalidReceipt();
        receipt.workIds.append(json::toQString(id.get<std::string>()));
    }
    for (const Json& entry : fileList) {
        if (!entry.is_object()) invalidReceipt();
        receipt.files.append({receiptText(entry, "workId"), receiptText(entry, "chapterId"),
                              receiptText(entry, "contentSha256"), receiptText(entry, "relativePath"), false});
    }
    for (const auto& [workId, values] : metadata.items()) {
        if (!values.is_object()) invalidReceipt();
        for (const auto& [key, value] : values.items()) {
            if (!value.is_string()) invalidReceipt();
        }
    }
    receipt.metadataByWorkId = metadata;
    if (document.contains("peopleReceiptKey")) receipt.peopleReceiptKey = receiptText(document, "peopleReceiptKey");
    return receipt;
}

QStringList LegacyImportReceipt::chapterIds() const {
    QStringList ids;
    ids.reserve(files.size());
    for (const LegacyPublishedChapterFile& file : files) ids.append(file.chapterId);
    return ids;
}

}  // namespace quillory::migration
