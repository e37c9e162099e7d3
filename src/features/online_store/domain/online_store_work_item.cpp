/*
 * Converts a store work between the server's nested item, the in-memory struct and a flat stored
 * object. Both readers start from a default-built item, fill it through the reading helpers and
 * finish in readCommerce, so a missing value ends as a default or an empty text. toJson writes the
 * keys that fromPersistedJson looks up, so a key renamed in one has to be renamed in the other.
 * storeIdentity picks the key by which cards and lookups match a work.
 */
#include "features/online_store/domain/online_store_work_item.h"

#include "core/text.h"
#include "features/online_store/domain/online_store_reading.h"

namespace quillory::online_store {
namespace {

using json::Json;
namespace reading = store_reading;

// Trimmed texts; empty ones and "none" dropped; ["none"] when nothing is left.
QStringList licenseScopesOf(const Json& object) {
    QStringList scopes;
    const Json* value = json::presentMember(object, "licenseScopes");
    // A missing member, or one that is not an array, skips the loop and ends in the fallback
    // below.
    if (value != nullptr && value->is_array()) {
        for (const Json& element : *value) {
            // An element of another type is passed over instead of failing the whole read: ["
            // print ", 5, "none"] gives ["print"]. Duplicates are kept.
            if (!element.is_string()) continue;
            const QString scope = text::trimmed(json::toQString(element.get<std::string>()));
            if (!scope.isEmpty() && scope != u"none") scopes.append(scope);
        }
    }
    if (scopes.isEmpty()) scopes.append(QStringLiteral("none"));
    return scopes;
}

// Writes an absent value as JSON null, so the stored object keeps it apart from an empty text.
Json optionalText(const std::optional<QString>& value) {
    return value ? Json(json::toUtf8(*value)) : Json(nullptr);
}

// Three of the fields keep what item already holds when their key gives no text, which for both
// callers is the struct's default. licenseScopes is replaced in every case, because
// licenseScopesOf brings its own fallback.
void readCommerce(OnlineStoreWorkItem& item, const Json& commerce) {
    item.licenseType = reading::text(commerce, "licenseType").value_or(item.licenseType);
    item.licenseScopes = licenseScopesOf(commerce);
    item.pricingStrategy = reading::text(commerce, "pricingStrategy").value_or(item.pricingStrategy);
    item.saleStatus = reading::text(commerce, "saleStatus").value_or(item.saleStatus);
}

}  // namespace

OnlineStoreWorkItem OnlineStoreWorkItem::fromJson(const Json& itemJson) {
    const Json& work = reading::object(itemJson, "work");
    const Json& viewer = reading::object(itemJson, "viewer");
    const Json* commerce = json::presentMember(itemJson, "commerce");
    OnlineStoreWorkItem item;
    item.id = reading::text(itemJson, "id").value_or(QString());
    // A work object without an id borrows the item's id, so workId ends empty only when neither
    // gives a text.
    item.workId = reading::firstText({{&work, "id"}, {&itemJson, "id"}}).value_or(QString());
    item.revisionId = reading::text(work, "revisionId");
    // The same key as id above, but kept optional: storeIdentity tests its presence, which an
    // empty text could not express.
    item.storeItemId = reading::text(itemJson, "id");
    item.appId = reading::firstText({{&itemJson, "appId"}, {&work, "appId"}}).value_or(item.appId);
    item.remoteWorkKind = reading::text(work, "kind").value_or(item.remoteWorkKind);
    item.title = reading::firstText({{&itemJson, "title"}, {&work, "title"}}).value_or(item.title);
    item.authorId = reading::text(work, "authorId").value_or(item.authorId);
    // The author's id stands in for a missing name; the default name is used when both are
    // missing.
    item.authorName =
        reading::firstText({{&work, "authorName"}, {&work, "authorId"}}).value_or(item.authorName);
    item.authorAvatar = reading::text(work, "authorAvatar");
    item.summary = reading::text(itemJson, "summary").value_or(item.summary);
    // Has to follow the remoteWorkKind line, since it reads the value settled there, default
    // included.
    item.genre = onlineStoreGenreFromWire(item.remoteWorkKind);
    item.category = reading::text(itemJson, "category").value_or(QString());
    item.communityId = reading::text(itemJson, "communityId").value_or(QString());
    // As with the author, the community's id is shown when there is no name.
    item.communityName =
        reading::firstText({{&itemJson, "communityName"}, {&itemJson, "communityId"}}).value_or(QString());
    item.coverUrl = reading::firstText({{&work, "coverUrl"}, {&itemJson, "coverUrl"}});
    item.viewCount = reading::wholeNumber(itemJson, "viewCount");
    item.favoriteCount = reading::wholeNumber(itemJson, "favoriteCount");
    item.serialStatus = reading::text(itemJson, "serialStatus").value_or(item.serialStatus);
    item.rating = reading::rating(itemJson, "rating");
    item.readerCount = reading::wholeNumber(itemJson, "readerCount");
    item.updatedAt = reading::time(itemJson, "updatedAt").value_or(reading::epoch());
    item.sortOrder = reading::wholeNumber(itemJson, "sortOrder");
    item.status = reading::text(itemJson, "status").value_or(item.status);
    // The server's key is isRecommended while the stored form uses isDailyPick, so the two readers
    // look up different keys for this one field. The same goes for isCollected, which comes from
    // the viewer's isFavorited.
    item.isDailyPick = reading::flag(itemJson, "isRecommended");
    item.isPinned = reading::flag(itemJson, "isPinned");
    item.isCollected = reading::flag(viewer, "isFavorited");
    item.isAuthorFollowed = reading::flag(viewer, "isAuthorFollowed");
    // A commerce member that is not an object, such as a text or an array, is treated like a
    // missing one, and the item's own keys are read.
    readCommerce(item, commerce != nullptr && commerce->is_object() ? *commerce : itemJson);
    return item;
}

// Several texts fall back differently here than in fromJson: a stored object without a title gives
// an empty title, not "Untitled work". appId, remoteWorkKind, status and the commerce fields still
// keep the struct's defaults.
OnlineStoreWorkItem OnlineStoreWorkItem::fromPersistedJson(const Json& object) {
    OnlineStoreWorkItem item;
    item.id = reading::text(object, "id").value_or(QString());
    item.workId = reading::text(object, "workId").value_or(QString());
    item.revisionId = reading::text(object, "revisionId");
    item.storeItemId = reading::text(object, "storeItemId");
    item.appId = reading::text(object, "appId").value_or(item.appId);
    item.remoteWorkKind = reading::text(object, "remoteWorkKind").value_or(item.remoteWorkKind);
    item.title = reading::text(object, "title").value_or(QString());
    item.authorId = reading::text(object, "authorId").value_or(QString());
    item.authorName = reading::text(object, "authorName").value_or(QString());
    item.authorAvatar = reading::text(object, "authorAvatar");
    item.summary = reading::text(object, "summary").value_or(QString());
    // Read from its own stored name and not derived from remoteWorkKind, so the names that
    // persistedName gives out must stay readable here.
    item.genre = onlineStoreGenreFromPersisted(reading::text(object, "genre").value_or(QString()));
    item.category = reading::text(object, "category").value_or(QString());
    item.communityId = reading::text(object, "communityId").value_or(QString());
    item.communityName = reading::text(object, "communityName").value_or(QString());
    item.coverUrl = reading::text(object, "coverUrl");
    item.viewCount = reading::wholeNumber(object, "viewCount");
    item.favoriteCount = reading::wholeNumber(object, "favoriteCount");
    item.sortOrder = reading::wholeNumber(object, "sortOrder");
    item.status = reading::text(object, "status").value_or(item.status);
    item.updatedAt = reading::time(object, "updatedAt").value_or(reading::epoch());
    item.isDailyPick = reading::flag(object, "isDailyPick");
    item.isPinned = reading::flag(object, "isPinned");
    item.isCollected = reading::flag(object, "isCollected");
    item.isAuthorFollowed = reading::flag(object, "isAuthorFollowed");
    readCommerce(item, object);
    return item;
}

// A work with serialStatus "completed" comes back from fromPersistedJson as "ongoing", since that
// field is not written; comparing a work with its stored copy can therefore report a difference.
Json OnlineStoreWorkItem::toJson() const {
    Json scopes = Json::array();
    for (const QString& scope : licenseScopes) scopes.push_back(json::toUtf8(scope));
    Json object = Json::object();
    object["id"] = json::toUtf8(id);
    object["workId"] = json::toUtf8(workId);
    object["revisionId"] = optionalText(revisionId);
    object["storeItemId"] = optionalText(storeItemId);
    object["appId"] = json::toUtf8(appId);
    object["remoteWorkKind"] = json::toUtf8(remoteWorkKind);
    object["title"] = json::toUtf8(title);
    object["authorId"] = json::toUtf8(authorId);
    object["authorName"] = json::toUtf8(authorName);
    object["authorAvatar"] = optionalText(authorAvatar);
    object["summary"] = json::toUtf8(summary);
    object["genre"] = json::toUtf8(persistedName(genre));
    object["category"] = json::toUtf8(category);
    object["communityId"] = json::toUtf8(communityId);
    object["communityName"] = json::toUtf8(communityName);
    object["coverUrl"] = optionalText(coverUrl);
    object["viewCount"] = viewCount;
    object["favoriteCount"] = favoriteCount;
    object["sortOrder"] = sortOrder;
    object["status"] = json::toUtf8(status);
    // fromPersistedJson reads this text back with reading::time, so the two formats have to agree.
    object["updatedAt"] = json::toUtf8(store_reading::isoText(updatedAt));
    object["isDailyPick"] = isDailyPick;
    object["isPinned"] = isPinned;
    object["isCollected"] = isCollected;
    object["isAuthorFollowed"] = isAuthorFollowed;
    object["licenseType"] = json::toUtf8(licenseType);
    object["licenseScopes"] = std::move(scopes);
    object["pricingStrategy"] = json::toUtf8(pricingStrategy);
    object["saleStatus"] = json::toUtf8(saleStatus);
    return object;
}

// Each argument is tested for presence, not for truth: copyWith(false) clears the follow flag, and
// a view count of 0 is applied, while an absent argument keeps the current value.
OnlineStoreWorkItem OnlineStoreWorkItem::copyWith(std::optional<bool> followed, std::optional<bool> collected,
                                                  std::optional<qint64> views) const {
    OnlineStoreWorkItem copy = *this;
    if (followed) copy.isAuthorFollowed = *followed;
    if (collected) copy.isCollected = *collected;
    if (views) copy.viewCount = *views;
    return copy;
}

// value_or looks at presence alone, so a storeItemId that is present but empty still wins over id.
QString storeIdentity(const OnlineStoreWorkItem& item) { return item.storeItemId.value_or(item.id); }

}  // namespace quillory::online_store
