#pragma once
// The academy page's members tab: three filter segments, the read-only
// hint for those who may not manage members, and a grid of painted member
// cards (no widget per member) over CommunityMemberListModel, each with its
// avatar picture once it has arrived. Clicking a card opens the member's
// profile.

#include "features/community/domain/community_member_item.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QStackedWidget;

namespace quillory::images {
class AvatarPictureCache;
class ImageLoader;
}  // namespace quillory::images

namespace quillory::community {

class CommunityMemberFilterModel;
class CommunityMemberListModel;
class CommunitySegmentTabBar;

// The cell height: 204 at the normal text size, 64 more per unit of text scale (held within 1.0..1.6).
double communityMemberCellExtent(double textScale);

struct CommunityMembersInput {
    QList<CommunityMemberItem> members;
    QString primaryOwnerId;
    std::optional<QString> currentUserId;
    // False shows the read-only hint.
    bool managementEnabled = false;
};

class CommunityMembersList final : public QWidget {
    Q_OBJECT

public:
    // openProfile receives the member's trimmed, non-blank user id; without imageLoader the cells draw
    // the fallback circles.
    CommunityMembersList(std::function<void(const QString& userId)> openProfile,
                         images::ImageLoader* imageLoader, QWidget* parent = nullptr);

    // New inputs after a load; the selected filter stays.
    void setInput(CommunityMembersInput input);
    void setFilterIndex(int index);
    QListView* grid() const { return grid_; }
    // The shown user ids, in order.
    QStringList shownUserIds() const;
    // The empty text, or empty while the grid shows.
    QString emptyText() const;
    // The cell's box in the grid's viewport, for clicks; empty when not shown.
    QRect cellRect(const QString& userId) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showContent();
    void layoutGrid();

    std::function<void(const QString&)> openProfile_;
    CommunityMembersInput input_;
    CommunityMemberListModel* model_;
    CommunityMemberFilterModel* filtered_;
    CommunitySegmentTabBar* tabs_;
    QWidget* hint_;
    QStackedWidget* content_;
    QLabel* empty_;
    QListView* grid_;
    images::AvatarPictureCache* avatars_;
};

}  // namespace quillory::community
