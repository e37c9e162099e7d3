#pragma once
// The people who joined with the user's invitation, twenty at a time in the
// server's order, with a filter by whether each invitation took effect. A
// further page loads from its button or when the list nears its end; a
// pull at the top reloads the first page, and a further page still loading
// then is dropped (a generation number), so no page is skipped or repeated.

#include "features/invite/presentation/invite_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QListView;
class QPushButton;
class QStackedWidget;

namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::invite {

class InviteRelationsModel;

class InviteRelationsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadMoreDistance = 160;

    InviteRelationsPage(InvitePageServices services, QWidget* parent = nullptr);
    ~InviteRelationsPage() override;

    InviteRelationsModel* model() const { return model_; }
    QListView* list() const { return list_; }
    bool hasMore() const { return hasMore_; }
    bool isLoadingFirst() const { return loadingFirst_; }
    bool isLoadingMore() const { return loadingMore_; }
    int nextPage() const { return nextPage_; }

    QCoro::Task<void> loadFirstPage();
    QCoro::Task<void> loadMore();
    void setFilter(int segment);

Q_SIGNALS:
    void rendered();

private:
    QCoro::Task<InviteRelationsPageData> fetchPage(int page);
    void render();
    void scrolled();

    InvitePageServices services_;
    int listener_ = 0;
    InviteRelationsModel* model_;
    QStackedWidget* body_;
    QWidget* signedOut_;
    QWidget* error_;
    QWidget* listBody_;
    panels::PanelSegmentedControl* filter_;
    QListView* list_;
    QWidget* noMatch_;
    QWidget* empty_;
    QWidget* footer_;
    QWidget* filler_;
    QPushButton* loadMoreButton_;
    QWidget* loadMoreBusy_;

    bool loadingFirst_ = false;
    bool loadingMore_ = false;
    bool hasMore_ = true;
    int nextPage_ = 1;
    int generation_ = 0;
    std::optional<QString> error_text_;
};

}  // namespace quillory::invite
