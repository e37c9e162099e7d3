/*
 * Derives the detail page's values from a loaded read surface, without shared state. Chapter
 * lookup depends on chapter naming: detailLastReadChapter builds the id of one unit after another
 * with detailChapterId and compares it with the saved text, so a changed id format would leave
 * saved progress without a match.
 */
#include "features/online_store/domain/online_work_detail_rules.h"

#include "core/text.h"

namespace quillory::online_store {

QString detailChapterId(const OnlineStoreReadSurface& surface, const OnlineStoreReadSurfaceUnit& unit,
                        const QString& storeItemId) {
    if (surface.fromPackage) return unit.id;
    // With unit order 3, a work id "w7" gives "w7:3"; a blank work id and store item "s1" give
    // "s1:3".
    QString workId = text::trimmed(surface.work.id);
    if (workId.isEmpty()) workId = storeItemId;
    return workId + u':' + QString::number(unit.order);
}

std::optional<DetailLastReadChapter> detailLastReadChapter(const OnlineStoreReadSurface& surface,
                                                           const QString& storeItemId,
                                                           const std::optional<QString>& savedChapterId) {
    if (!savedChapterId) return std::nullopt;
    const std::vector<OnlineStoreReadSurfaceUnit>& units = surface.revision.units;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (detailChapterId(surface, units[i], storeItemId) == *savedChapterId) {
            // The id carries the unit's order, but the number is its place in the list: with
            // orders 10 and 20, a saved "w7:20" gives number 2.
            return DetailLastReadChapter{*savedChapterId, int(i) + 1};
        }
    }
    return std::nullopt;
}

OnlineStoreWorkItem detailWorkItem(const QString& storeItemId, const OnlineStoreReadSurface& surface,
                                   qint64 favoriteCount, bool isCollected, bool isAuthorFollowed) {
    const OnlineStoreReadSurfaceWork& work = surface.work;
    OnlineStoreWorkItem item;
    // Both ids get the same value, so storeIdentity returns the page's store item id.
    item.id = storeItemId;
    item.storeItemId = storeItemId;
    item.workId = work.id;
    item.revisionId = surface.revision.id;
    item.appId = work.appId;
    item.remoteWorkKind = work.kind;
    item.category = work.kind;
    item.genre = onlineStoreGenreFromWire(work.kind);
    item.title = work.title;
    item.summary = work.summary;
    item.coverUrl = work.coverUrl;
    item.authorId = work.ownerId.value_or(QString());
    // Falls back from the owner's name to the owner's id and then to an empty text, so the
    // struct's default author name does not show up here.
    item.authorName = work.ownerName.value_or(work.ownerId.value_or(QString()));
    item.authorAvatar = work.ownerAvatar;
    item.communityId = work.communityId.value_or(QString());
    item.communityName = work.communityName.value_or(QString());
    item.viewCount = work.viewCount;
    item.favoriteCount = favoriteCount;
    item.isCollected = isCollected;
    item.isAuthorFollowed = isAuthorFollowed;
    // The remaining fields keep the item's defaults: listed, ongoing, no rating, no licence, not for sale.
    return item;
}

QString compactReaderCount(qint64 count, QStringView languageCode) {
    if (count < 0) return QString::number(count);
    if (languageCode == u"zh") {
        if (count < 10000) return QString::number(count);
        // 12345 gives "1.2万".
        return QString::number(double(count) / 10000.0, 'f', 1) + QStringLiteral("万");
    }
    if (count < 1000) return QString::number(count);
    // The decimal is kept even when it is zero: 1000 gives "1.0K" and 1500 gives "1.5K".
    if (count < 1000000) return QString::number(double(count) / 1000.0, 'f', 1) + u'K';
    return QString::number(double(count) / 1000000.0, 'f', 1) + u'M';
}

}  // namespace quillory::online_store
