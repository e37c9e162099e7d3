#pragma once
// The full list of the calls of one source, page by page as the user
// scrolls near its end, under the filter bar. A failed further page is
// shown and asked for again on the next scroll; a failed reload keeps the
// calls on screen and says why; a further page that answers after a new
// first-page load began is dropped, so one filter's calls never mix into
// another's list.

#include "features/call_for_works/presentation/call_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QStackedWidget;

namespace quillory::calls {

class CallFilterBar;
class CallListModel;
class CallListView;

class CallListPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;
    static constexpr int kLoadMoreDistance = 180;

    CallListPage(CallPageServices services, QString source, QWidget* parent = nullptr);

    // callListAggregatedTitle, callListCommunityTitle or callListTitle.
    static QString titleFor(const QString& source);
    const CallListModel& calls() const { return *calls_; }
    const CallFilter& filter() const { return filter_; }
    bool isLoading() const { return loading_ || loadingMore_; }
    bool hasMore() const { return hasMore_; }
    CallFilterBar* filterBar() const { return bar_; }

    void reload();
    void applyFilter(const CallFilter& filter);

Q_SIGNALS:
    void loadSettled();

private:
    QCoro::Task<void> loadDictionary();
    QCoro::Task<void> loadFirstPage();
    QCoro::Task<void> loadMore();
    void handleScroll();
    void showState();

    CallPageServices services_;
    QString source_;
    CallListModel* calls_;
    CallFilterBar* bar_;
    CallDictionary dictionary_;
    CallFilter filter_;
    QStackedWidget* stack_;
    CallStatePanel* panel_;
    QWidget* moreIndicator_;
    CallListView* view_;
    bool loading_ = false;
    bool loadingMore_ = false;
    bool hasMore_ = true;
    qint64 nextPage_ = 1;
    // Counts first-page loads; a further page of an older one is dropped.
    quint64 generation_ = 0;
    std::optional<QString> error_;
};

}  // namespace quillory::calls
