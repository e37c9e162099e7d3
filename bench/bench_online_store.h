/*
 * Gives benchmarks a base class to derive from, in which a request that has not been overridden
 * raises a StateError instead of reaching a server. Control never goes further than the call: the
 * error comes from unused(), and no state is kept between calls. Only publicationCacheAccountId()
 * returns a value, so code that asks which account a cache belongs to runs without an override.
 */
#pragma once
// A store repository for benchmarks: every request fails as not part of
// the benchmark, so each benchmark overrides only the requests it measures.

#include "core/app_error.h"
#include "features/online_store/data/online_store_repository.h"

namespace quillory::bench {

// The aliases are public so that a derived benchmark store can write its overrides with the same
// short type names.
class BenchOnlineStore : public online_store::OnlineStoreRepository {
public:
    using OnlineStoreGenre = online_store::OnlineStoreGenre;
    using OnlineStoreWorkItem = online_store::OnlineStoreWorkItem;
    using OnlineStoreWorkPage = online_store::OnlineStoreWorkPage;

    // The body holds no co_await or co_return, so this is an ordinary function and not a
    // coroutine. The error leaves at the call itself, before a task exists to be awaited, and a
    // caller that stores the task first and awaits it later sees the throw at the earlier place.
    // The other throwing overrides behave alike.
    QCoro::Task<QList<OnlineStoreWorkItem>> listLatestWorks(OnlineStoreGenre) override { throw unused(); }
    QCoro::Task<QList<OnlineStoreWorkItem>> listHotWorks(OnlineStoreGenre) override { throw unused(); }
    QCoro::Task<QList<OnlineStoreWorkItem>> listDailyPicks(OnlineStoreGenre) override { throw unused(); }
    QCoro::Task<OnlineStoreWorkPage> listRecommendedWorks(OnlineStoreGenre, int) override { throw unused(); }
    QCoro::Task<OnlineStoreWorkPage> listCommunityWorks(QString, int, bool, QString) override {
        throw unused();
    }
    QCoro::Task<QList<OnlineStoreWorkItem>> searchWorks(QString) override { throw unused(); }
    QCoro::Task<OnlineStoreWorkPage> listFavoriteWorks(int, int) override { throw unused(); }
    QCoro::Task<social::SocialPagedResponse<online_store::FollowedAuthorItem>> listFollowedAuthors(
        int) override {
        throw unused();
    }
    QCoro::Task<OnlineStoreWorkPage> listFollowedAuthorWorks(int) override { throw unused(); }
    QCoro::Task<QList<OnlineStoreWorkItem>> listAuthorFavorites(QString) override { throw unused(); }
    QCoro::Task<QList<online_store::FollowUserItem>> listAuthorFollowing(QString) override { throw unused(); }
    QCoro::Task<QList<online_store::FollowUserItem>> listAuthorFollowers(QString) override { throw unused(); }
    QCoro::Task<OnlineStoreWorkItem> setFavorite(OnlineStoreWorkItem, bool) override { throw unused(); }
    QCoro::Task<bool> setAuthorProfileFollow(QString, bool, std::optional<QString>,
                                             std::optional<QString>) override {
        throw unused();
    }
    QCoro::Task<OnlineStoreWorkItem> setAuthorFollow(OnlineStoreWorkItem, bool) override { throw unused(); }
    QCoro::Task<online_store::OnlineStoreAuthorProfile> getAuthorProfile(QString) override { throw unused(); }
    QCoro::Task<std::optional<online_store::OnlineStoreNumericAuthorMatch>> findAuthorByNumericId(
        QString) override {
        throw unused();
    }
    QCoro::Task<OnlineStoreWorkItem> recordView(OnlineStoreWorkItem) override { throw unused(); }
    // Throws although there is no result to hand back, so a benchmark that triggers it by accident
    // gets an error and not a silent success.
    QCoro::Task<void> recordHistory(OnlineStoreWorkItem) override { throw unused(); }
    QCoro::Task<OnlineStoreWorkPage> listReadHistory(int) override { throw unused(); }
    QCoro::Task<void> clearHistory() override { throw unused(); }
    QCoro::Task<OnlineStoreWorkItem> updateCommunityWorkOperation(OnlineStoreWorkItem, QString,
                                                                  std::optional<bool>, std::optional<bool>,
                                                                  std::optional<QString>) override {
        throw unused();
    }
    // A signed-out user's cache account.
    QString publicationCacheAccountId() const override { return QStringLiteral("anonymous"); }
    QCoro::Task<online_store::OnlineStorePublicationPackageDescriptor> getPublicationDescriptor(
        QString) override {
        throw unused();
    }
    // Takes the descriptor type that getPublicationDescriptor() yields, so a benchmark that
    // measures the whole download path overrides both.
    QCoro::Task<QByteArray> downloadPublicationPackage(
        online_store::OnlineStorePublicationPackageDescriptor) override {
        throw unused();
    }
    QCoro::Task<online_store::OnlineStoreReadSurface> getReadSurface(QString) override { throw unused(); }

protected:
    // Protected, so that a derived store can throw the same error from an override that should
    // refuse some of its arguments.
    static StateError unused() { return StateError(QStringLiteral("Not part of the benchmark.")); }
};

}  // namespace quillory::bench
