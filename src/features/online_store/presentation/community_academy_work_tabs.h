#pragma once
// The academy page's works and featured tabs over the store: the status
// filters (works tab only), a grid of titled cards with a status badge over
// each cover, whose list-only parts (favourite, author follow, comments) the
// grid leaves out, and
// for a reviewer the operations sheet on a long press or a right click:
// feature, pin, delist or relist with a written reason. The server's answer
// lands in both lists in place, without a reload.

#include "features/community/presentation/community_work_reason_dialog.h"
#include "features/community/presentation/community_work_tabs.h"
#include "features/online_store/domain/community_work_rules.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "features/online_store/presentation/store_work_cover_art.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;

namespace quillory::cards {
class SharedWorkCardList;
}
namespace quillory::comments {
struct CommentTarget;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::online_store {

class OnlineStoreRepository;

struct CommunityAcademyWorkTabsServices {
    std::shared_ptr<OnlineStoreRepository> repository;
    // The sign-in state the tabs watch; none: signed out.
    std::shared_ptr<user::UserSessionController> session;
    images::ImageLoader* imageLoader = nullptr;
    // The library covers of the works; none draws the cards' own.
    StoreWorkCoverArt coverArt;
    // A named route with its path parameters.
    std::function<void(const QString& name, const QHash<QString, QString>& path)> push;
    std::function<void(const QString& text)> snack;
    // After a failed favourite or follow: sign-in, or a retry notice when signed in.
    std::function<void()> loginRequired;
    // The comment panel's sheet over the anchor, ending when it closes.
    std::function<QCoro::Task<void>(QWidget* anchor, comments::CommentTarget target)> openComments;
    // The operations sheet: the chosen operation, or none when dismissed; none opens the sheet.
    std::function<QCoro::Task<std::optional<CommunityWorkOperation>>(
        QWidget* anchor, OnlineStoreWorkItem work, QList<CommunityWorkOperation> operations)>
        chooseOperation;
    // The reason dialog; none opens the dialog.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor,
                                                      community::CommunityWorkReasonTexts texts)>
        askReason;
};

class CommunityAcademyWorkTabs final : public QObject, public community::CommunityWorkTabs {
    Q_OBJECT

public:
    static constexpr int kPageSize = 24;

    CommunityAcademyWorkTabs(CommunityAcademyWorkTabsServices services,
                             community::CommunityWorkTabsContext context);
    ~CommunityAcademyWorkTabs() override;

    QWidget* worksTab() const override { return worksTab_.body; }
    QWidget* featuredTab() const override { return featuredTab_.body; }
    QCoro::Task<std::function<void(bool reviewer)>> fetch(QString communityId) override;

    // Shows these lists as a load would.
    void show(QList<OnlineStoreWorkItem> works, QList<OnlineStoreWorkItem> featured, bool reviewer);
    const QList<OnlineStoreWorkItem>& works() const { return works_; }
    const QList<OnlineStoreWorkItem>& featured() const { return featured_; }
    // What each tab shows now.
    QList<OnlineStoreWorkItem> shownWorks() const;
    QList<OnlineStoreWorkItem> shownFeatured() const;
    int filter() const { return filter_; }
    void setFilter(int filter);
    bool isReviewer() const { return reviewer_; }
    cards::SharedWorkCardList* worksList() const { return worksTab_.list; }
    cards::SharedWorkCardList* featuredList() const { return featuredTab_.list; }

    void openWork(const OnlineStoreWorkItem& work);
    void openAuthorProfile(const OnlineStoreWorkItem& work);
    QCoro::Task<void> toggleFavorite(OnlineStoreWorkItem work);
    QCoro::Task<void> toggleAuthorFollow(OnlineStoreWorkItem work);
    QCoro::Task<void> openWorkComments(OnlineStoreWorkItem work);
    QCoro::Task<void> showWorkOperationsSheet(OnlineStoreWorkItem work);
    QCoro::Task<void> operateCommunityWork(OnlineStoreWorkItem work, CommunityWorkOperation operation);

Q_SIGNALS:
    // An action ended (also when it sent nothing).
    void settled();

private:
    struct Tab {
        QWidget* body = nullptr;
        QWidget* empty = nullptr;
        QWidget* listSlot = nullptr;
        cards::SharedWorkCardList* list = nullptr;
        QList<QAbstractButton*> chips;
    };

    Tab buildTab(const QString& name, const QString& emptyTitle, const QString& emptyBody, bool filters);
    cards::SharedWorkCardList* buildCards(const QString& name);
    void rebuildCards();
    void redraw();
    void redrawTab(Tab& tab, const QList<OnlineStoreWorkItem>& shown);
    const OnlineStoreWorkItem* findWork(const QString& key) const;
    bool isSignedIn() const;

    CommunityAcademyWorkTabsServices services_;
    community::CommunityWorkTabsContext context_;
    QList<OnlineStoreWorkItem> works_;
    QList<OnlineStoreWorkItem> featured_;
    bool reviewer_ = false;
    bool signedIn_ = false;
    int filter_ = 0;
    Tab worksTab_;
    Tab featuredTab_;
};

// The operations sheet over the anchor: the work's title and one row per
// operation, a destructive one in the error colour.
QCoro::Task<std::optional<CommunityWorkOperation>> showCommunityWorkOperationsSheet(
    QWidget* anchor, OnlineStoreWorkItem work, QList<CommunityWorkOperation> operations);

}  // namespace quillory::online_store
