#pragma once
// The published works of one academy ("/community-works?cid=…"): one load
// of the 60 newest listed works, four filter chips, a grid of cards or a
// list of rows (the app bar's button switches) and a footer with how many
// were loaded and how many the filter shows. It changes nothing on the
// server; a work opens its detail page.

#include "features/social_core/domain/social_error_presenter.h"
#include "features/online_store/domain/online_store_work_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;

namespace quillory::app {
class AppNavigator;
}
namespace quillory::controls {
class AppChip;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

class OnlineStoreRepository;
class OnlineStoreStatePanel;
class CommunityWorksModel;
class CommunityWorksDelegate;

struct CommunityWorksPageServices {
    std::shared_ptr<OnlineStoreRepository> repository;
    std::function<app::AppNavigator*()> navigator;
    // A named route with its path parameters.
    std::function<void(const QString& name, const QHash<QString, QString>& path)> push;
    images::ImageLoader* imageLoader = nullptr;
};

class CommunityWorksPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTake = 60;
    static constexpr int kGridColumns = 3;
    static constexpr int kGridSpacing = 10;
    static constexpr int kTileHeight = 224;

    CommunityWorksPage(CommunityWorksPageServices services, QString communityId, bool startInGrid,
                       QWidget* parent = nullptr);
    ~CommunityWorksPage() override;

    // "loading", "error" or "loaded".
    QString shownState() const;
    const QList<OnlineStoreWorkItem>& works() const { return works_; }
    QList<OnlineStoreWorkItem> visible() const;
    int filter() const { return filter_; }
    void setFilter(int filter);
    bool isGrid() const { return grid_; }
    QToolButton* viewModeButton() const { return viewMode_; }
    QListView* view() const { return view_; }
    QString footerText() const;
    void openWork(const OnlineStoreWorkItem& work);

Q_SIGNALS:
    // The load ended, with works or without.
    void loaded();

protected:
    // The view's width sets the grid's tiles.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> load();
    void redraw();
    void layoutView();

    CommunityWorksPageServices services_;
    QString communityId_;
    QList<OnlineStoreWorkItem> works_;
    bool loading_ = true;
    bool grid_;
    int filter_ = 0;
    std::optional<social::SocialErrorNotice> error_;

    QStackedWidget* body_;
    OnlineStoreStatePanel* failed_;
    QList<controls::AppChip*> chips_;
    QStackedWidget* content_;
    QLabel* empty_;
    QListView* view_;
    CommunityWorksModel* model_;
    CommunityWorksDelegate* delegate_;
    QLabel* footer_;
    QToolButton* viewMode_;
};

}  // namespace quillory::online_store
