/*
 * Reads a package descriptor and its nested read metadata from JSON, and writes the metadata back.
 * Texts and numbers go through strict helpers that throw on a wrong type and leave a default when
 * the member is absent; flags never throw. Reading does not judge the values: isValid does that as
 * a separate step, which also rebuilds the download path from the item id to compare it.
 */
#include "features/online_store/domain/online_store_publication_descriptor.h"

#include "features/online_store/domain/online_store_reading.h"

#include <QRegularExpression>
#include <QUrl>


namespace quillory::online_store {
namespace {

using json::Json;

[[noreturn]] void failMember(std::string_view key) {
    throw OnlineStoreFormatError(
        QStringLiteral("Publication package member \"%1\" has the wrong type.").arg(QString::fromUtf8(key)));
}

// Unlike store_reading::text this does not trim, and an empty string counts as present:
// "coverUrl": "" gives a set but empty optional, a missing member an unset one.
std::optional<QString> strictText(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) failMember(key);
    return json::toQString(value->get<std::string>());
}

// A fraction is cut toward zero; a number outside qint64 is refused, never wrapped.
qint64 strictNumber(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr) return 0;
    qint64 number = 0;
    // The type test comes first, so integerOf sees numbers only: 12.9 reads as 12, while the text
    // "12" throws.
    if (!value->is_number() || json::integerOf(*value, number) != json::IntegerReading::read) failMember(key);
    return number;
}

// Stricter than store_reading::flag but without an error: 1 and "true" both read as false here.
bool literalTrue(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

// The key is kept with a null instead of being dropped, and a set but empty text is written as "",
// so the two cases stay apart when the record is read again.
Json metaText(const std::optional<QString>& value) {
    return value ? Json(json::toUtf8(*value)) : Json(nullptr);
}

bool isDigest(const QString& text) {
    static const QRegularExpression digest(QStringLiteral("^[a-f0-9]{64}$"));
    return digest.match(text).hasMatch();
}

}  // namespace

OnlineStorePublicationReadMeta OnlineStorePublicationReadMeta::fromJson(const Json& object) {
    OnlineStorePublicationReadMeta meta;
    meta.workId = strictText(object, "workId").value_or(QString());
    // The fallback is the field's own initial value, so a missing appId or kind keeps the struct's
    // default, while a present empty text replaces it.
    meta.appId = strictText(object, "appId").value_or(meta.appId);
    meta.kind = strictText(object, "kind").value_or(meta.kind);
    meta.title = strictText(object, "title").value_or(QString());
    meta.summary = strictText(object, "summary").value_or(QString());
    meta.coverUrl = strictText(object, "coverUrl");
    meta.ownerId = strictText(object, "ownerId");
    meta.ownerName = strictText(object, "ownerName");
    meta.ownerAvatar = strictText(object, "ownerAvatar");
    meta.communityId = strictText(object, "communityId");
    meta.communityName = strictText(object, "communityName");
    meta.favoriteCount = strictNumber(object, "favoriteCount");
    meta.isCollected = literalTrue(object, "isCollected");
    meta.isAuthorFollowed = literalTrue(object, "isAuthorFollowed");
    meta.revisionNo = strictNumber(object, "revisionNo");
    return meta;
}

// Writes the same keys that fromJson reads. A field added to only one of the two is lost when a
// stored record is read back.
Json OnlineStorePublicationReadMeta::toJson() const {
    Json object = Json::object();
    object["workId"] = json::toUtf8(workId);
    object["appId"] = json::toUtf8(appId);
    object["kind"] = json::toUtf8(kind);
    object["title"] = json::toUtf8(title);
    object["summary"] = json::toUtf8(summary);
    object["coverUrl"] = metaText(coverUrl);
    object["ownerId"] = metaText(ownerId);
    object["ownerName"] = metaText(ownerName);
    object["ownerAvatar"] = metaText(ownerAvatar);
    object["communityId"] = metaText(communityId);
    object["communityName"] = metaText(communityName);
    object["favoriteCount"] = favoriteCount;
    object["isCollected"] = isCollected;
    object["isAuthorFollowed"] = isAuthorFollowed;
    object["revisionNo"] = revisionNo;
    return object;
}

OnlineStorePublicationPackageDescriptor OnlineStorePublicationPackageDescriptor::fromJson(
    const Json& object) {
    OnlineStorePublicationPackageDescriptor descriptor;
    descriptor.storeItemId = strictText(object, "storeItemId").value_or(QString());
    descriptor.revisionId = strictText(object, "revisionId").value_or(QString());
    descriptor.format = strictText(object, "format").value_or(QString());
    descriptor.sha256 = strictText(object, "sha256").value_or(QString());
    descriptor.contentHash = strictText(object, "contentHash").value_or(QString());
    descriptor.sizeBytes = strictNumber(object, "sizeBytes");
    descriptor.downloadPath = strictText(object, "downloadPath").value_or(QString());
    const Json* readMeta = json::presentMember(object, "readMeta");
    // A readMeta that is not an object is passed over and leaves the field unset; inside an object
    // the strict rules hold, and their exception ends the whole reading.
    if (readMeta != nullptr && readMeta->is_object()) {
        descriptor.readMeta = OnlineStorePublicationReadMeta::fromJson(*readMeta);
    }
    return descriptor;
}

bool OnlineStorePublicationPackageDescriptor::isValid() const {
    // Members that fromJson found missing are empty or 0 and fail here. Comparing the path with
    // the rebuilt one ties the download to this item: a path naming another id is refused.
    return !storeItemId.isEmpty() && !revisionId.isEmpty() && format == u"json.gz" && isDigest(sha256) &&
           isDigest(contentHash) && sizeBytes > 0 && downloadPath == publicationPackagePath(storeItemId);
}

QString publicationPackagePath(const QString& storeItemId) {
    // The listed characters are kept besides the ones Qt leaves alone, so the id "a/b (1)" becomes
    // "a%2Fb%20(1)" and its slash cannot add a path segment. isValid compares with this text, so
    // another set of kept characters would refuse descriptors whose ids contain them.
    return QStringLiteral("/social/store/") +
           QString::fromLatin1(QUrl::toPercentEncoding(storeItemId, QByteArrayLiteral("!*'()"))) +
           QStringLiteral("/package");
}

}  // namespace quillory::online_store
