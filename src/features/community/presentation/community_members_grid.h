#pragma once
// The members tab's grid: one painted card per member (no widget per
// member) with the follow or message button and, for a member the viewer
// may manage, the more-actions button on the card's top-right corner.
// Each card and button is a painted button named by its key
// ("community-member-grid-", "community-member-follow-" and
// "community-member-actions-" + user id), so screen readers and tests meet
// it by name. A long press or the context menu asks for the actions.

#include "features/community/domain/community_member_item.h"
#include "shared/controls/painted_buttons_accessible.h"

#include <QListView>
#include <QSet>
#include <QString>
#include <QTimer>

#include <optional>

namespace quillory::images {
class AvatarPictureCache;
}

namespace quillory::community {

struct CommunityMemberCellState {
    QString primaryOwnerId;
    std::optional<QString> currentUserId;
    bool canManageMembers = false;
    // The user ids whose follow request is in flight.
    QSet<QString> following;
};

// The parts of one cell's card, in the grid's viewport coordinates.
struct CommunityMemberCellParts {
    QRectF card;
    QRectF avatar;
    QRectF name;
    QRectF button;
    QRectF more;
};
CommunityMemberCellParts communityMemberCellParts(const QRect& cell);

class CommunityMembersGrid final : public QListView, public controls::PaintedButtons {
    Q_OBJECT

public:
    // Cells paint the avatar pictures the cache holds (the fallback circle until one arrives).
    explicit CommunityMembersGrid(images::AvatarPictureCache* avatars, QWidget* parent = nullptr);

    void setCellState(CommunityMemberCellState state);
    const CommunityMemberCellState& cellState() const { return state_; }
    void setFollowing(const QString& userId, bool inFlight);

    QStringList buttonNames() const override;
    QString buttonLabel(const QString& name) const override;
    QRect buttonRect(const QString& name) const override;
    QString focusedButtonName() const override { return {}; }
    bool pressButton(const QString& name) override;
    // Whether the named button takes a press now.
    bool isButtonEnabled(const QString& name) const;

Q_SIGNALS:
    void profileRequested(const CommunityMemberItem& member);
    void followRequested(const CommunityMemberItem& member);
    void messageRequested(const CommunityMemberItem& member);
    void actionsRequested(const CommunityMemberItem& member);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Part { card, button, more };
    struct Hit {
        int row = -1;
        Part part = Part::card;
    };
    CommunityMemberItem memberAt(int row) const;
    Hit hitAt(const QPoint& point) const;
    std::optional<Hit> find(const QString& name) const;
    QString nameOf(const CommunityMemberItem& member, Part part) const;
    bool enabled(const CommunityMemberItem& member, Part part) const;
    bool offersActions(const CommunityMemberItem& member) const;
    void trigger(const Hit& hit);

    CommunityMemberCellState state_;
    images::AvatarPictureCache* avatars_;
    std::optional<Hit> pressed_;
    QTimer hold_;
};

}  // namespace quillory::community
