#pragma once
// The store's operations as the store, community and reader screens use
// them: catalogue lists and search, favourites and follows, author
// profiles, views, the academy steward's listing change, the local reading
// history and the reading of a published revision. Failures are
// SocialApiException (transport, server, sign-in) or StateError (a reply
// missing its part, an unusable id).

#include "features/online_store/domain/online_store_author_profile.h"
#include "features/online_store/domain/online_store_author_records.h"
#include "features/online_store/domain/online_store_genre.h"
#include "features/online_store/domain/online_store_publication_descriptor.h"
#include "features/online_store/domain/online_store_read_surface.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quillory::online_store {

using OnlineStoreWorkPage = social::SocialPagedResponse<OnlineStoreWorkItem>;

class OnlineStoreRepository {
public:
    virtual ~OnlineStoreRepository() = default;

    // ---- catalogue ----
    virtual QCoro::Task<QList<OnlineStoreWorkItem>> listLatestWorks(OnlineStoreGenre genre) = 0;
    virtual QCoro::Task<QList<OnlineStoreWorkItem>> listHotWorks(OnlineStoreGenre genre) = 0;
    virtual QCoro::Task<QList<OnlineStoreWorkItem>> listDailyPicks(OnlineStoreGenre genre) = 0;
    virtual QCoro::Task<OnlineStoreWorkPage> listRecommendedWorks(OnlineStoreGenre genre, int page = 1) = 0;
    // Always page 1 of pageSize; a blank academy id answers an empty page.
    virtual QCoro::Task<OnlineStoreWorkPage> listCommunityWorks(QString communityId, int pageSize,
                                                                bool featuredOnly = false,
                                                                QString status = QStringLiteral("listed")) = 0;
    virtual QCoro::Task<QList<OnlineStoreWorkItem>> searchWorks(QString query) = 0;

    // ---- favourites and follows (signed-out users get empty pages) ----
    virtual QCoro::Task<OnlineStoreWorkPage> listFavoriteWorks(int page = 1, int pageSize = 12) = 0;
    virtual QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>> listFollowedAuthors(int count) = 0;
    virtual QCoro::Task<OnlineStoreWorkPage> listFollowedAuthorWorks(int page) = 0;
    virtual QCoro::Task<QList<OnlineStoreWorkItem>> listAuthorFavorites(QString authorId) = 0;
    virtual QCoro::Task<QList<FollowUserItem>> listAuthorFollowing(QString authorId) = 0;
    virtual QCoro::Task<QList<FollowUserItem>> listAuthorFollowers(QString authorId) = 0;
    virtual QCoro::Task<OnlineStoreWorkItem> setFavorite(OnlineStoreWorkItem item, bool favorite) = 0;
    // Yields the flag asked for.
    virtual QCoro::Task<bool> setAuthorProfileFollow(QString authorId, bool follow,
                                                     std::optional<QString> authorName = std::nullopt,
                                                     std::optional<QString> authorAvatar = std::nullopt) = 0;
    virtual QCoro::Task<OnlineStoreWorkItem> setAuthorFollow(OnlineStoreWorkItem item, bool follow) = 0;

    // ---- authors ----
    virtual QCoro::Task<OnlineStoreAuthorProfile> getAuthorProfile(QString authorId) = 0;
    // None for anything but 1 to 32 ASCII digits, a signed-out user or any failure.
    virtual QCoro::Task<std::optional<OnlineStoreNumericAuthorMatch>> findAuthorByNumericId(QString text) = 0;

    // ---- views, history, stewards ----
    virtual QCoro::Task<OnlineStoreWorkItem> recordView(OnlineStoreWorkItem item) = 0;
    virtual QCoro::Task<void> recordHistory(OnlineStoreWorkItem item) = 0;
    // Pages of 12, newest first.
    virtual QCoro::Task<OnlineStoreWorkPage> listReadHistory(int page) = 0;
    virtual QCoro::Task<void> clearHistory() = 0;
    virtual QCoro::Task<OnlineStoreWorkItem> updateCommunityWorkOperation(
        OnlineStoreWorkItem item, QString reason, std::optional<bool> isPinned = std::nullopt,
        std::optional<bool> isRecommended = std::nullopt, std::optional<QString> status = std::nullopt) = 0;

    // ---- reading a published revision ----
    // The signed-in user's id, else "anonymous": the account of the package cache.
    virtual QString publicationCacheAccountId() const = 0;
    virtual QCoro::Task<OnlineStorePublicationPackageDescriptor> getPublicationDescriptor(QString storeItemId) = 0;
    virtual QCoro::Task<QByteArray> downloadPublicationPackage(OnlineStorePublicationPackageDescriptor descriptor) = 0;
    // The verified package (cached or downloaded), the legacy surface when
    // the store has no package, or the last cached package when the store
    // cannot answer; signed-out, forbidden and unknown items are never
    // hidden by the cache.
    virtual QCoro::Task<OnlineStoreReadSurface> getReadSurface(QString storeItemId) = 0;
};

}  // namespace quillory::online_store
