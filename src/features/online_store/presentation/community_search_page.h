#pragma once
// Searches the community in one scope: the public academy directory, or the
// store's published works, where a query of 1 to 32 digits also looks up the
// user of that numeric id. The recent queries show as chips until the first
// search; only the latest search applies its answer.

#include "features/community/domain/community_home_tab.h"
#include "features/community/domain/community_list_item.h"
#include "features/online_store/domain/online_store_author_records.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "features/social_core/domain/social_error_presenter.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace quillory::app {
class AppNavigator;
}
namespace quillory::community {
class CommunityRepository;
class SearchHistoryStore;
}  // namespace quillory::community
namespace quillory::controls {
class AppBarSearchField;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

class OnlineStoreRepository;

struct CommunitySearchPageServices {
    std::shared_ptr<community::SearchHistoryStore> history;
    std::shared_ptr<OnlineStoreRepository> store;
    std::shared_ptr<community::CommunityRepository> communities;
    // Opens a route by name on top of the page.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)> push;
    // Where back goes; none goes nowhere.
    std::function<app::AppNavigator*()> navigator;
    std::shared_ptr<images::ImageLoader> imageLoader;
};

class CommunitySearchPage final : public QWidget {
    Q_OBJECT

public:
    CommunitySearchPage(CommunitySearchPageServices services, community::CommunityHomeTab tab,
                        QWidget* parent = nullptr);
    ~CommunitySearchPage() override;

    bool isWorkSearch() const { return tab_ != community::CommunityHomeTab::directory; }
    const QStringList& history() const { return history_; }
    const QList<OnlineStoreWorkItem>& workResults() const { return works_; }
    const QList<community::CommunityListItem>& academyResults() const { return academies_; }
    const std::optional<OnlineStoreNumericAuthorMatch>& numericAuthor() const { return numericAuthor_; }
    bool isLoading() const { return loading_; }
    const QString& lastQuery() const { return lastQuery_; }
    // The failed search's text; none after a search that answered.
    const std::optional<social::SocialErrorNotice>& failure() const { return failure_; }
    controls::AppBarSearchField* searchField() const { return field_; }

    void doSearch(const QString& query);

Q_SIGNALS:
    // The history was read again and is drawn.
    void historyShown();
    // A search ended (answered or failed) and its body is drawn.
    void searchEnded();

private:
    static QCoro::Task<void> runSearch(QPointer<CommunitySearchPage> page,
                                       CommunitySearchPageServices services, bool works, QString query,
                                       int generation);
    static QCoro::Task<void> readHistory(QPointer<CommunitySearchPage> page,
                                         std::shared_ptr<community::SearchHistoryStore> store);
    static QCoro::Task<void> reloadAfter(QPointer<CommunitySearchPage> page, QCoro::Task<void> write);
    void loadHistory();
    void removeHistory(const QString& entry);
    void clearHistory();
    void openWork(const QString& cardId);
    void openAlliance(const QString& id);
    void openAuthor();
    void goBack();
    void buildBody();
    QWidget* buildBar();

    CommunitySearchPageServices services_;
    community::CommunityHomeTab tab_;
    QStringList history_;
    QList<OnlineStoreWorkItem> works_;
    std::optional<OnlineStoreNumericAuthorMatch> numericAuthor_;
    QList<community::CommunityListItem> academies_;
    bool loading_ = false;
    QString lastQuery_;
    std::optional<social::SocialErrorNotice> failure_;
    int generation_ = 0;
    controls::AppBarSearchField* field_ = nullptr;
    QWidget* clearButton_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace quillory::online_store
