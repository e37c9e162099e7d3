#pragma once
// The user's two lists of published works, page after page: the works of
// the followed authors and the favourite works, with their counts, both
// toggles and a retry panel. A signed-out user gets a preview with a way to
// sign in. The route shows it alone; the reading home embeds it as it is.

#include "features/online_store/presentation/community_store_work_page_parts.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace quillory::controls {
class RemoteListBody;
}

namespace quillory::user {
class UserSessionController;
}

namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::online_store {

enum class CommunityFollowTab { authors = 0, favorites = 1 };

struct CommunityFollowServices : CommunityStoreWorkPageServices {
    // Watched for the sign-in state.
    std::shared_ptr<user::UserSessionController> session;
    // The sign-in page, coming back here afterwards.
    std::function<void()> goToLogin;
};

class CommunityFollowPage final : public QWidget {
    Q_OBJECT

public:
    explicit CommunityFollowPage(CommunityFollowServices services, QWidget* parent = nullptr);
    ~CommunityFollowPage() override;

    CommunityFollowTab tab() const { return tab_; }
    const QList<OnlineStoreWorkItem>& items() const { return items_; }
    const QSet<QString>& followedAuthorIds() const { return followedAuthors_; }
    int authorsCount() const { return authorsCount_; }
    int favoritesCount() const { return favoritesCount_; }
    bool isLoading() const;
    bool isLoadingMore() const;
    bool hasMore() const;
    // What the failed load says happened; empty while nothing failed.
    std::optional<QString> errorText() const;
    // "signedOut", "loading", "empty", "error" or "list".
    QString shownState() const;
    CommunityStoreWorkScroll* workScroll() const { return scroll_; }
    panels::PanelSegmentedControl* segments() const { return segments_; }

    void selectTab(CommunityFollowTab tab);
    void loadFirstPage();
    void loadMore();
    void toggleFavorite(const OnlineStoreWorkItem& item);
    void toggleAuthorFollow(const OnlineStoreWorkItem& item);

Q_SIGNALS:
    // A first page or a further page was answered (or failed).
    void settled();

private:
    struct FetchedPage {
        CommunityFollowTab tab = CommunityFollowTab::authors;
        OnlineStoreWorkPage page;
        // Page 1 of the authors tab: the first 200 followed authors and their total.
        std::optional<QSet<QString>> followed;
        int followedTotal = 0;
        // Page 1: the followed authors' and the favourites' totals.
        std::pair<int, int> counts;
    };

    static QCoro::Task<FetchedPage> fetchPage(std::shared_ptr<OnlineStoreRepository> repository,
                                              CommunityFollowTab tab, int page);
    static QCoro::Task<std::pair<int, int>> fetchCounts(std::shared_ptr<OnlineStoreRepository> repository);
    // The tab's page and, with the first, both counts: each is awaited, so neither outlives the load.
    static QCoro::Task<FetchedPage> fetchWithCounts(std::shared_ptr<OnlineStoreRepository> repository,
                                                    CommunityFollowTab tab, int page);
    // Takes a first or further page; says whether more follow.
    bool takePage(FetchedPage fetched, int number);
    static QCoro::Task<void> runFavorite(QPointer<CommunityFollowPage> page, OnlineStoreWorkItem item);
    static QCoro::Task<void> runAuthorFollow(QPointer<CommunityFollowPage> page, OnlineStoreWorkItem item);

    bool signedIn() const;
    void applyAuthorFlags(QList<OnlineStoreWorkItem>& items) const;
    void sessionChanged();
    void buildSegments();
    // The summary's counts and the banner of the tab.
    void showCounts();
    void showState();
    void setItems(QList<OnlineStoreWorkItem> items);

    CommunityFollowServices services_;
    CommunityFollowTab tab_ = CommunityFollowTab::authors;
    QList<OnlineStoreWorkItem> items_;
    QSet<QString> followedAuthors_;
    int authorsCount_ = 0;
    int favoritesCount_ = 0;

    QWidget* segmentRow_ = nullptr;
    QScrollArea* segmentScroll_ = nullptr;
    panels::PanelSegmentedControl* segments_ = nullptr;
    controls::RemoteListBody* body_ = nullptr;
    CommunityStoreWorkScroll* scroll_ = nullptr;
    QLabel* summaryTitle_ = nullptr;
    QLabel* authorsValue_ = nullptr;
    QLabel* favoritesValue_ = nullptr;
    QLabel* bannerTitle_ = nullptr;
    QLabel* bannerText_ = nullptr;
};

}  // namespace quillory::online_store
