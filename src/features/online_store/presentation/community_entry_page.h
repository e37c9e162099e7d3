#pragma once
// The storefront of one genre: the guide card, the daily picks, the
// recommended authors, the hot and latest works and an endless list of
// further recommended works paged as the user nears its end. A genre's
// first page is kept for two minutes, so going back to it asks nothing.
// Overlapping loads carry a generation: only the latest one of the active
// genre is shown or kept.

#include "features/social_core/domain/social_error_presenter.h"
#include "features/online_store/domain/online_store_genre.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "features/online_store/domain/recommended_author_digest.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillory {
class Clock;
}
namespace quillory::cards {
class SharedWorkCardList;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::online_store {

class OnlineStoreRepository;
class OnlineStoreStatePanel;
class OnlineStoreWorkList;

struct CommunityEntryPageServices {
    std::shared_ptr<OnlineStoreRepository> repository;
    // Signed in or not, watched; none reads as signed out.
    std::shared_ptr<user::UserSessionController> session;
    // Keeps the guide's dismissal; none shows the guide until it is closed here.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Opens a route by name on top of the page.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)> push;
    std::function<void(const QString& text)> snack;
    // A refused favourite or follow: sign-in for a guest, the retry notice otherwise.
    std::function<void()> loginRequired;
    std::shared_ptr<images::ImageLoader> imageLoader;
    // The snapshots' time; none takes the system clock.
    std::shared_ptr<const Clock> clock;
};

class CommunityEntryPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGridLimit = 6;
    static constexpr int kPagingDistance = 220;
    static constexpr qint64 kSnapshotLifetimeMs = 120'000;
    static inline const QString kGuidePreference = QStringLiteral("community_entry_guide_dismissed");

    CommunityEntryPage(CommunityEntryPageServices services, OnlineStoreGenre genre,
                       std::function<void(OnlineStoreGenre)> onGenreChanged, QWidget* parent = nullptr);
    ~CommunityEntryPage() override;

    OnlineStoreGenre activeGenre() const { return activeGenre_; }
    const QList<OnlineStoreWorkItem>& dailyPicks() const { return dailyPicks_; }
    const QList<OnlineStoreWorkItem>& hotWorks() const { return hotWorks_; }
    const QList<OnlineStoreWorkItem>& latestWorks() const { return latestWorks_; }
    const QList<OnlineStoreWorkItem>& moreWorks() const { return moreWorks_; }
    const QList<RecommendedAuthorDigest>& authorDigests() const { return digests_; }
    const QSet<QString>& followedAuthorIds() const { return followedAuthorIds_; }
    bool isLoading() const { return loading_; }
    bool isLoadingMore() const { return loadingMore_; }
    bool hasMore() const { return hasMore_; }
    int nextPage() const { return nextPage_; }
    // What the failed load says happened; empty while nothing failed.
    std::optional<QString> errorText() const {
        return error_ ? std::optional<QString>(error_->title) : std::nullopt;
    }
    bool isGuideDismissed() const { return guideDismissed_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // The reading home's genre: its snapshot when fresh, else a first-page load.
    void selectGenre(OnlineStoreGenre genre);
    void loadFirstPage();
    void loadMore();
    void dismissGuide();
    void toggleFavorite(const OnlineStoreWorkItem& work);
    void toggleAuthorFollow(const OnlineStoreWorkItem& work);
    void openWork(const OnlineStoreWorkItem& work);
    void openAuthorProfile(const OnlineStoreWorkItem& work);
    void openAuthorProfileByDigest(const RecommendedAuthorDigest& digest);

Q_SIGNALS:
    // What the page shows changed (a load, a page, a favourite, a follow).
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Snapshot {
        QList<OnlineStoreWorkItem> dailyPicks;
        QList<OnlineStoreWorkItem> hotWorks;
        QList<OnlineStoreWorkItem> latestWorks;
        QList<RecommendedAuthorDigest> digests;
        QList<OnlineStoreWorkItem> moreWorks;
        int nextPage = 2;
        bool hasMore = true;
        QSet<QString> followedAuthorIds;
        qint64 storedAtMs = 0;
    };
    struct FirstPage;

    static QCoro::Task<void> runFirstPage(QPointer<CommunityEntryPage> page,
                                          std::shared_ptr<OnlineStoreRepository> repository,
                                          OnlineStoreGenre genre, bool signedIn, int generation);
    static QCoro::Task<void> runMore(QPointer<CommunityEntryPage> page,
                                     std::shared_ptr<OnlineStoreRepository> repository,
                                     OnlineStoreGenre genre, int pageNumber, int generation);
    static QCoro::Task<void> runFavorite(QPointer<CommunityEntryPage> page,
                                         CommunityEntryPageServices services, OnlineStoreWorkItem work);
    static QCoro::Task<void> runAuthorFollow(QPointer<CommunityEntryPage> page,
                                             CommunityEntryPageServices services, OnlineStoreWorkItem work);
    void applyFirstPage(FirstPage result);
    void applySnapshot(const Snapshot& snapshot);
    QList<OnlineStoreWorkItem> withFollowFlags(QList<OnlineStoreWorkItem> works) const;
    void applyWorkUpdate(const OnlineStoreWorkItem& updated);
    void applyAuthorFollowToAuthor(const QString& authorId, bool followed);
    bool signedIn() const;
    qint64 now() const;
    void handleScroll();
    void restoreGuideDismissed();
    void render();
    void buildContent();
    QWidget* buildTitledWorkGrid(cards::SharedWorkCardList** list, const QList<OnlineStoreWorkItem>* works);
    void showAuthors();

    CommunityEntryPageServices services_;
    OnlineStoreGenre genre_;
    OnlineStoreGenre activeGenre_;
    std::function<void(OnlineStoreGenre)> onGenreChanged_;
    QList<OnlineStoreWorkItem> dailyPicks_;
    QList<OnlineStoreWorkItem> hotWorks_;
    QList<OnlineStoreWorkItem> latestWorks_;
    QList<OnlineStoreWorkItem> moreWorks_;
    QList<RecommendedAuthorDigest> digests_;
    QSet<QString> followedAuthorIds_;
    std::map<OnlineStoreGenre, Snapshot> snapshots_;
    bool loading_ = false;
    bool loadingMore_ = false;
    bool hasMore_ = true;
    int nextPage_ = 1;
    std::optional<social::SocialErrorNotice> error_;
    bool guideDismissed_ = false;
    bool started_ = false;
    // Bumped by every first-page load and snapshot: an answer of an older one is dropped.
    int generation_ = 0;

    QStackedWidget* states_ = nullptr;
    QWidget* busy_ = nullptr;
    OnlineStoreStatePanel* failed_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* guide_ = nullptr;
    QWidget* dailySection_ = nullptr;
    cards::SharedWorkCardList* dailyList_ = nullptr;
    QWidget* authorsSection_ = nullptr;
    QWidget* authorStrip_ = nullptr;
    QList<RecommendedAuthorDigest> shownDigests_;
    QWidget* hotSection_ = nullptr;
    cards::SharedWorkCardList* hotList_ = nullptr;
    QWidget* latestSection_ = nullptr;
    cards::SharedWorkCardList* latestList_ = nullptr;
    QWidget* moreSection_ = nullptr;
    QVBoxLayout* moreColumn_ = nullptr;
    OnlineStoreWorkList* moreList_ = nullptr;
    bool moreListFollows_ = false;
    QWidget* empty_ = nullptr;
    QWidget* moreBusy_ = nullptr;
};

}  // namespace quillory::online_store
