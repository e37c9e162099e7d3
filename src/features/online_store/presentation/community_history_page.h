#pragma once
// The works read lately, the latest first, page after page from the history
// kept on this device: open a work or its author, mark it a favourite, or
// clear the whole history without a question. The route gives it an app bar
// of its own; embedded (in the reading home) it is the body alone.

#include "features/online_store/presentation/community_store_work_page_parts.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace quillory::app {
class AppNavigator;
}

namespace quillory::controls {
class RemoteListBody;
}

namespace quillory::online_store {

struct CommunityHistoryServices : CommunityStoreWorkPageServices {
    // The app bar's way back; unused when embedded.
    std::function<app::AppNavigator*()> navigator;
};

class CommunityHistoryPage final : public QWidget {
    Q_OBJECT

public:
    CommunityHistoryPage(CommunityHistoryServices services, bool embedded, QWidget* parent = nullptr);
    ~CommunityHistoryPage() override;

    const QList<OnlineStoreWorkItem>& items() const { return items_; }
    bool isLoading() const;
    bool isLoadingMore() const;
    bool hasMore() const;
    // "loading", "empty", "error" or "list".
    QString shownState() const;
    CommunityStoreWorkScroll* workScroll() const { return scroll_; }
    // Null when embedded.
    QWidget* appBar() const { return appBar_; }

    void loadFirstPage();
    void loadMore();
    void toggleFavorite(const OnlineStoreWorkItem& item);
    void clearHistory();

Q_SIGNALS:
    // A first page, a further page or a clearing was answered (or failed).
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Takes a first or further page; says whether more follow.
    bool takePage(OnlineStoreWorkPage page, int number);
    static QCoro::Task<void> runFavorite(QPointer<CommunityHistoryPage> page, OnlineStoreWorkItem item);
    static QCoro::Task<void> runClear(QPointer<CommunityHistoryPage> page);

    void showClearButton();
    void showState();
    void setItems(QList<OnlineStoreWorkItem> items);

    CommunityHistoryServices services_;
    QList<OnlineStoreWorkItem> items_;

    QWidget* appBar_ = nullptr;
    QWidget* back_ = nullptr;
    QPushButton* barClear_ = nullptr;
    controls::RemoteListBody* body_ = nullptr;
    CommunityStoreWorkScroll* scroll_ = nullptr;
};

}  // namespace quillory::online_store
