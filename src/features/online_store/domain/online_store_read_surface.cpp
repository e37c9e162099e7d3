/*
 * Builds the read surface from the store's JSON, each type reading its own object and handing
 * nested ones down: surface to work and revision, revision to units, unit to content. Missing or
 * mistyped members become defaults, so an absent "work" gives a default-filled work with an empty
 * id, not an error. The exception is the work's rating, whose exception ends the whole reading.
 */
#include "features/online_store/domain/online_store_read_surface.h"

#include "features/online_store/domain/online_store_reading.h"

namespace quillory::online_store {

namespace reading = store_reading;

OnlineStoreReadSurfaceUnitContent OnlineStoreReadSurfaceUnitContent::fromJson(const json::Json& object) {
    OnlineStoreReadSurfaceUnitContent content;
    // The body is trimmed here, whereas a package's body is kept exactly as it stands.
    content.body = reading::text(object, "body").value_or(QString());
    content.wordCount = reading::wholeNumber(object, "wordCount");
    return content;
}

OnlineStoreReadSurfaceUnit OnlineStoreReadSurfaceUnit::fromJson(const json::Json& object) {
    OnlineStoreReadSurfaceUnit unit;
    unit.id = reading::text(object, "id").value_or(QString());
    unit.order = reading::wholeNumber(object, "order");
    // A blank title counts as absent and keeps the default.
    unit.title = reading::text(object, "title").value_or(unit.title);
    unit.content = OnlineStoreReadSurfaceUnitContent::fromJson(reading::object(object, "content"));
    return unit;
}

OnlineStoreReadSurfaceRevision OnlineStoreReadSurfaceRevision::fromJson(const json::Json& object) {
    OnlineStoreReadSurfaceRevision revision;
    revision.id = reading::text(object, "id").value_or(QString());
    revision.revisionNo = reading::wholeNumber(object, "revisionNo");
    // The pointers lead into the given object, which outlives the loop. Units stay in array order
    // and are not sorted by "order", which is taken unchecked, 0 when missing.
    for (const json::Json* unit : reading::objects(object, "units")) {
        revision.units.push_back(OnlineStoreReadSurfaceUnit::fromJson(*unit));
    }
    return revision;
}

OnlineStoreReadSurfaceWork OnlineStoreReadSurfaceWork::fromJson(const json::Json& object) {
    OnlineStoreReadSurfaceWork work;
    work.id = reading::text(object, "id").value_or(QString());
    work.appId = reading::text(object, "appId").value_or(work.appId);
    work.kind = reading::text(object, "kind").value_or(work.kind);
    // Owner, cover and community texts stay unset when absent or blank, so a caller can tell that
    // there is none.
    work.ownerId = reading::text(object, "ownerId");
    work.ownerName = reading::text(object, "ownerName");
    work.ownerAvatar = reading::text(object, "ownerAvatar");
    work.title = reading::text(object, "title").value_or(work.title);
    work.summary = reading::text(object, "summary").value_or(QString());
    work.coverUrl = reading::text(object, "coverUrl");
    work.communityId = reading::text(object, "communityId");
    work.communityName = reading::text(object, "communityName");
    work.serialStatus = reading::text(object, "serialStatus").value_or(work.serialStatus);
    work.rating = reading::rating(object, "rating");
    work.readerCount = reading::wholeNumber(object, "readerCount");
    work.viewCount = reading::wholeNumber(object, "viewCount");
    // A "viewCount" of 0 beside a "stats" count of 57 gives 57. Without a "stats" object the
    // lookup runs on an empty one and gives 0, which also replaces a negative count.
    if (work.viewCount < 1)
        work.viewCount = reading::wholeNumber(reading::object(object, "stats"), "viewCount");
    work.favoriteCount = reading::wholeNumber(object, "favoriteCount");
    work.isCollected = reading::flag(object, "isCollected");
    work.isAuthorFollowed = reading::flag(object, "isAuthorFollowed");
    return work;
}

OnlineStoreReadSurface OnlineStoreReadSurface::fromJson(const json::Json& object) {
    OnlineStoreReadSurface surface;
    surface.work = OnlineStoreReadSurfaceWork::fromJson(reading::object(object, "work"));
    surface.revision = OnlineStoreReadSurfaceRevision::fromJson(reading::object(object, "revision"));
    surface.commentCount = reading::wholeNumber(object, "commentCount");
    surface.fromPackage = false;
    return surface;
}

}  // namespace quillory::online_store
