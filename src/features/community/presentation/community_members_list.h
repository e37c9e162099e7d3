#pragma once
// The academy page's members tab: three filter segments, the read-only
// hint for those who may not manage members, and the painted members grid
// over CommunityMemberListModel. A card opens the member's profile; its
// button follows the member (one request at a time per member) or opens a
// conversation; the more-actions button, a long press or the context menu
// opens the member actions sheet, whose choice goes to the page's handlers.

#include "features/community/domain/community_member_access.h"
#include "features/community/domain/community_member_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;

namespace quillory::images {
class ImageLoader;
}  // namespace quillory::images

namespace quillory::community {

class CommunityMemberFilterModel;
class CommunityMemberListModel;
class CommunityMembersGrid;
class CommunitySegmentTabBar;

// The cell height: 204 at the normal text size, 64 more per unit of text scale (held within 1.0..1.6).
double communityMemberCellExtent(double textScale);

struct CommunityMembersInput {
    QList<CommunityMemberItem> members;
    QString primaryOwnerId;
    std::optional<QString> currentUserId;
    // False shows the read-only hint.
    bool managementEnabled = false;
    bool canManageMembers = false;
};

// The page's answers to the members' actions; each ends when its work is done.
struct CommunityMemberHandlers {
    std::function<void(const CommunityMemberItem&)> openConversation;
    std::function<QCoro::Task<void>(CommunityMemberItem, QString role)> changeRole;
    std::function<QCoro::Task<void>(CommunityMemberItem)> transferPrimaryOwner;
    std::function<QCoro::Task<void>(CommunityMemberItem)> remove;
    std::function<QCoro::Task<void>(CommunityMemberItem, bool mute)> toggleMute;
    std::function<QCoro::Task<void>(CommunityMemberItem, bool follow)> setFollow;
    // The actions sheet: the chosen action, or none when dismissed; none opens the shared sheet.
    std::function<QCoro::Task<std::optional<CommunityMemberMenuAction>>(
        QWidget* anchor, QString title, std::vector<CommunityMemberMenuAction> actions)>
        chooseAction;
};

class CommunityMembersList final : public QWidget {
    Q_OBJECT

public:
    // openProfile receives the member's trimmed, non-blank user id; without imageLoader the cells draw
    // the fallback circles.
    CommunityMembersList(std::function<void(const QString& userId)> openProfile,
                         images::ImageLoader* imageLoader, QWidget* parent = nullptr);

    void setHandlers(CommunityMemberHandlers handlers);
    // New inputs after a load; the selected filter and the follows in flight stay.
    void setInput(CommunityMembersInput input);
    // Only that user's cells change.
    void setFollowed(const QString& userId, bool followed);
    void setFilterIndex(int index);
    CommunityMembersGrid* grid() const { return grid_; }
    // The shown user ids, in order.
    QStringList shownUserIds() const;
    // The empty text, or empty while the grid shows.
    QString emptyText() const;
    // The cell's box in the grid's viewport, for clicks; empty when not shown.
    QRect cellRect(const QString& userId) const;

    // The member's actions sheet, then the chosen action's handler; nothing opens without actions.
    QCoro::Task<void> showMemberActions(CommunityMemberItem member);
    QCoro::Task<void> handleFollow(CommunityMemberItem member);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showContent();
    void layoutGrid();
    QCoro::Task<void> dispatchMemberAction(CommunityMemberMenuAction action, CommunityMemberItem member);

    std::function<void(const QString&)> openProfile_;
    CommunityMemberHandlers handlers_;
    CommunityMembersInput input_;
    CommunityMemberListModel* model_;
    CommunityMemberFilterModel* filtered_;
    CommunitySegmentTabBar* tabs_;
    QWidget* hint_;
    QStackedWidget* content_;
    QLabel* empty_;
    CommunityMembersGrid* grid_;
};

}  // namespace quillory::community
