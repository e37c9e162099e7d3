#pragma once
// The one client of the store's server API, over the social client: every
// request carries the application id "nouvra", store item ids and author
// ids go into paths percent-encoded as one segment (a link's id with "/",
// "?" or ".." cannot change the request), and reading a published revision
// prefers the verified package, cached per account, over the legacy
// chapters endpoint.
//
// With the community's development switch (SocialMockMode) on, the
// catalogue, author and reading operations answer from the seed
// (online_store_demo_data.h); writes still check sign-in with their labels.

#include "features/online_store/data/online_store_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
class SocialSession;
}  // namespace quillory::social

namespace quillory::online_store {

class CommunityReadHistoryStore;
class OnlineStorePublicationPackageCache;

class QuilloryOnlineStoreRepository final : public OnlineStoreRepository {
public:
    static inline const QString kAppId = QStringLiteral("nouvra");

    QuilloryOnlineStoreRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                  std::shared_ptr<social::SocialSession> session,
                                  std::shared_ptr<CommunityReadHistoryStore> history,
                                  std::shared_ptr<OnlineStorePublicationPackageCache> packages,
                                  social::SocialMockMode mock = {});
    ~QuilloryOnlineStoreRepository() override;

    QCoro::Task<QList<OnlineStoreWorkItem>> listLatestWorks(OnlineStoreGenre genre) override;
    QCoro::Task<QList<OnlineStoreWorkItem>> listHotWorks(OnlineStoreGenre genre) override;
    QCoro::Task<QList<OnlineStoreWorkItem>> listDailyPicks(OnlineStoreGenre genre) override;
    QCoro::Task<OnlineStoreWorkPage> listRecommendedWorks(OnlineStoreGenre genre, int page = 1) override;
    QCoro::Task<OnlineStoreWorkPage> listCommunityWorks(QString communityId, int pageSize, bool featuredOnly = false,
                                                        QString status = QStringLiteral("listed")) override;
    QCoro::Task<QList<OnlineStoreWorkItem>> searchWorks(QString query) override;

    QCoro::Task<OnlineStoreWorkPage> listFavoriteWorks(int page = 1, int pageSize = 12) override;
    QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>> listFollowedAuthors(int count) override;
    QCoro::Task<OnlineStoreWorkPage> listFollowedAuthorWorks(int page) override;
    QCoro::Task<QList<OnlineStoreWorkItem>> listAuthorFavorites(QString authorId) override;
    QCoro::Task<QList<FollowUserItem>> listAuthorFollowing(QString authorId) override;
    QCoro::Task<QList<FollowUserItem>> listAuthorFollowers(QString authorId) override;
    QCoro::Task<OnlineStoreWorkItem> setFavorite(OnlineStoreWorkItem item, bool favorite) override;
    QCoro::Task<bool> setAuthorProfileFollow(QString authorId, bool follow, std::optional<QString> authorName = std::nullopt,
                                             std::optional<QString> authorAvatar = std::nullopt) override;
    QCoro::Task<OnlineStoreWorkItem> setAuthorFollow(OnlineStoreWorkItem item, bool follow) override;

    QCoro::Task<OnlineStoreAuthorProfile> getAuthorProfile(QString authorId) override;
    QCoro::Task<std::optional<OnlineStoreNumericAuthorMatch>> findAuthorByNumericId(QString text) override;

    QCoro::Task<OnlineStoreWorkItem> recordView(OnlineStoreWorkItem item) override;
    QCoro::Task<void> recordHistory(OnlineStoreWorkItem item) override;
    QCoro::Task<OnlineStoreWorkPage> listReadHistory(int page) override;
    QCoro::Task<void> clearHistory() override;
    QCoro::Task<OnlineStoreWorkItem> updateCommunityWorkOperation(
        OnlineStoreWorkItem item, QString reason, std::optional<bool> isPinned = std::nullopt,
        std::optional<bool> isRecommended = std::nullopt, std::optional<QString> status = std::nullopt) override;

    QString publicationCacheAccountId() const override;
    QCoro::Task<OnlineStorePublicationPackageDescriptor> getPublicationDescriptor(QString storeItemId) override;
    QCoro::Task<QByteArray> downloadPublicationPackage(OnlineStorePublicationPackageDescriptor descriptor) override;
    QCoro::Task<OnlineStoreReadSurface> getReadSurface(QString storeItemId) override;

private:
    struct Parts;

    std::shared_ptr<Parts> parts_;
};

// The items [n × (page − 1), n × page) of the list, its length as the total.
template <class T>
social::SocialPagedResponse<T> pageSlice(const QList<T>& list, int page, int size) {
    social::SocialPagedResponse<T> slice;
    const qsizetype skip = qsizetype(size) * qsizetype(std::max(page - 1, 0));
    if (skip < list.size()) slice.items = list.mid(skip, size);
    slice.total = list.size();
    slice.page = page;
    slice.pageSize = size;
    return slice;
}

}  // namespace quillory::online_store
