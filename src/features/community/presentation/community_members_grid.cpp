/*
 * Shows the members as painted cards in a list view and handles the mouse on them itself. One
 * function computes the geometry of a cell, and one access rule decides what the viewer may do;
 * painting, hit testing and the named buttons all rely on both, so what is drawn and what can be
 * pressed stay together. A press becomes a row and a part, and trigger() turns that into a signal
 * if the part is enabled. The grid changes no member itself: the owner listens to the signals and
 * hands back new state, which the delegate reads through a pointer.
 */
#include "features/community/presentation/community_members_grid.h"

#include "features/community/application/community_list_models.h"
#include "features/community/domain/community_member_access.h"
#include "features/community/presentation/community_page_parts.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/community_avatar.h"
#include "shared/images/avatar_picture_cache.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace quillory::community {
namespace {

// Split over both sides of a cell: each card keeps 6 pixels free on every edge, which puts 12
// between two neighbours.
constexpr int kMemberCellSpacing = 12;
constexpr int kMemberHoldMs = 500;

// A button's name is one of these prefixes followed by the user id, and find() takes it apart
// again. No prefix may be the beginning of another, or a name could be matched to the wrong part.
const QString kMemberCardKey = QStringLiteral("community-member-grid-");
const QString kMemberButtonKey = QStringLiteral("community-member-follow-");
const QString kMemberMoreKey = QStringLiteral("community-member-actions-");

QString memberManageTooltip() {
    return l10n::AppLocalizations::of().communityMembersManageTooltip();
}

// Worked out anew at each use from the current state, so a changed owner or viewer takes effect at
// the next paint or press with nothing to invalidate.
CommunityMemberAccess memberCellAccess(const CommunityMemberCellState& state,
                                       const CommunityMemberItem& member) {
    return communityMemberAccess(member, state.primaryOwnerId, state.currentUserId, state.canManageMembers);
}

// The trimmed form is both what the picture is looked up by and what an arriving address is
// compared with. If the two differed, a loaded picture would not repaint its cell.
QString avatarAddressOf(const CommunityMemberItem& member) {
    return member.avatarUrl ? member.avatarUrl->trimmed() : QString();
}

// Must agree with trigger(), which sends a message for a followed member and a follow for the
// others.
QString memberButtonText(const CommunityMemberItem& member) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return member.isFollowed ? texts.communityAuthorProfileMessageAction() : texts.communityAuthorFollow();
}

// One card per cell: the avatar, the name, the role, the counts, then the own label or the follow or
// message button, and the more-actions button for a member the viewer may manage.
class CommunityMemberCellDelegate final : public QStyledItemDelegate {
public:
    // Keeps the address of the grid's state, not a copy, so the grid can replace the contents and
    // only has to repaint. The state must therefore stay at the same address while the delegate is
    // in use.
    CommunityMemberCellDelegate(const CommunityMemberCellState* state, images::AvatarPictureCache* avatars,
                                QObject* parent)
        : QStyledItemDelegate(parent), state_(state), avatars_(avatars) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CommunityMemberItem member = index.data(Qt::UserRole).value<CommunityMemberItem>();
        const CommunityMemberAccess access = memberCellAccess(*state_, member);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const CommunityMemberCellParts parts = communityMemberCellParts(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.6), 1));
        painter->setBrush(scheme.surface);
        painter->drawRoundedRect(parts.card, 16, 16);
        const QString address = avatarAddressOf(member);
        std::optional<QImage> picture;
        // Without a cache or an address the picture stays empty, and the avatar is painted from
        // the nickname alone.
        if (avatars_ != nullptr && !address.isEmpty()) picture = avatars_->picture(address);
        cards::paintCommunityAvatar(*painter, parts.avatar, member.nickname, picture);
        QFont name = option.font;
        name.setWeight(QFont::DemiBold);
        name.setPixelSize(14);
        painter->setFont(name);
        painter->setPen(scheme.onSurface);
        const QRectF line = parts.name;
        painter->drawText(line, Qt::AlignCenter,
                          QFontMetrics(name).elidedText(member.nickname, Qt::ElideRight, int(line.width())));
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(scheme.primary);
        // The name's box is 20 high; the role's begins 22 below its top and the counts' 42 below.
        // The counts thus end at 62, and the button begins at 66, so moving one line means
        // checking the others.
        painter->drawText(line.translated(0, 22), Qt::AlignCenter, communityRoleLabel(member.role));
        painter->setPen(scheme.onSurfaceVariant);
        const QString counts = texts.communityPeopleWorkCount(static_cast<int>(member.workCount)) + QStringLiteral(" \u00B7 ") +
                               texts.communityPeopleFollowerCount(static_cast<int>(member.followerCount));
        painter->drawText(line.translated(0, 42), Qt::AlignCenter,
                          QFontMetrics(small).elidedText(counts, Qt::ElideRight, int(line.width())));
        // The viewer's own card has a label where the others have a button. It is drawn with the
        // small font and the muted pen still set from the counts above.
        if (access.isViewer) {
            painter->drawText(parts.button, Qt::AlignCenter, texts.communityPeopleSelf());
        } else {
            paintButton(*painter, parts.button, member, access, small);
        }
        // Painted last, because the round button overlaps the card's corner and has to lie on top
        // of it.
        if (access.canManage) {
            painter->setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.8), 1));
            painter->setBrush(scheme.surface);
            painter->drawEllipse(parts.more);
            const QPixmap icon =
                appearance::AppIcon::pixmap(appearance::AppIconRole::moreHorizontal, 18,
                                            scheme.onSurfaceVariant, painter->device()->devicePixelRatioF());
            // Half of the 18 pixel icon is taken off the centre in both directions, which places
            // it in the middle of the circle.
            painter->drawPixmap(parts.more.center() - QPointF(9, 9), icon);
        }
        painter->restore();
    }

    // Hands back the size of the rectangle it is asked about, so the delegate imposes no cell size
    // of its own.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return option.rect.size();
    }

private:
    // Has three looks: filled for a follow, filled and faded with a ring while that follow is in
    // flight, and outlined for a message. The busy state matters only for a member not yet
    // followed, just as in enabled().
    void paintButton(QPainter& painter, const QRectF& box, const CommunityMemberItem& member,
                     const CommunityMemberAccess& access, const QFont& font) const {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const bool busy = state_->following.contains(member.userId);
        if (!member.isFollowed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(busy ? appearance::withAlpha(scheme.primary, 0.45) : scheme.primary);
            painter.drawRoundedRect(box, 14, 14);
            if (busy) {
                // The small ring standing for the request in flight.
                painter.setPen(QPen(scheme.onPrimary, 2));
                painter.setBrush(Qt::NoBrush);
                // Qt counts arcs in sixteenths of a degree, with negative spans running clockwise.
                // The ring starts at the top and runs 270 degrees round to the left, leaving the
                // upper left quarter open. The return that follows keeps the label from being
                // drawn over it.
                painter.drawArc(QRectF(box.center() - QPointF(7, 7), QSizeF(14, 14)), 90 * 16, -270 * 16);
                return;
            }
            painter.setPen(scheme.onPrimary);
        } else {
            // A followed member who cannot be messaged keeps the button, but faded, which matches
            // the refusal in enabled().
            const bool enabled = access.canMessage;
            painter.setPen(QPen(appearance::withAlpha(scheme.outline, enabled ? 0.9 : 0.35), 1));
            painter.setBrush(Qt::NoBrush);
            // Moved in by half a pixel, so that the one pixel outline lies inside the box instead
            // of straddling its edge.
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
            painter.setPen(enabled ? scheme.primary : appearance::withAlpha(scheme.onSurface, 0.38));
        }
        QFont label = font;
        label.setWeight(QFont::Medium);
        painter.setFont(label);
        // Leaves 4 pixels free on each side: in the 72 wide button the text is cut with an
        // ellipsis beyond 64.
        painter.drawText(
            box, Qt::AlignCenter,
            QFontMetrics(label).elidedText(memberButtonText(member), Qt::ElideRight, int(box.width()) - 8));
    }

    const CommunityMemberCellState* state_;
    images::AvatarPictureCache* avatars_;
};

// Qt offers each factory objects of other classes too; a null answer leaves those to the remaining
// factories. The buttons are painted rather than being widgets, so they need this interface to be
// announced as buttons.
QAccessibleInterface* membersGridAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(CommunityMembersGrid::staticMetaObject.className())) return nullptr;
    auto* grid = qobject_cast<CommunityMembersGrid*>(object);
    return grid != nullptr ? controls::paintedButtonsAccessible(grid, grid->viewport(), grid) : nullptr;
}

}  // namespace

// A cell of 160 by 220 at the origin gives a card from 6,6 to 154,214. The avatar then starts at
// 48,24, the name at 16,98 and the button at 44,164. The more button covers 132,0 to 160,28, so it
// touches the cell's top and right edges exactly. Reducing the spacing would push it out of the
// cell, where the view may clip it or find another cell under the mouse.
CommunityMemberCellParts communityMemberCellParts(const QRect& cell) {
    CommunityMemberCellParts parts;
    parts.card = QRectF(cell).adjusted(kMemberCellSpacing / 2.0, kMemberCellSpacing / 2.0,
                                       -kMemberCellSpacing / 2.0, -kMemberCellSpacing / 2.0);
    parts.avatar = QRectF(parts.card.center().x() - 32, parts.card.top() + 18, 64, 64);
    parts.name = QRectF(parts.card.left() + 10, parts.avatar.bottom() + 10, parts.card.width() - 20, 20);
    parts.button = QRectF(parts.card.center().x() - 36, parts.name.bottom() + 46, 72, 28);
    // Overlapping the card's corner, inside the cell's spacing.
    parts.more = QRectF(parts.card.right() - 22, parts.card.top() - 6, 28, 28);
    return parts;
}

CommunityMembersGrid::CommunityMembersGrid(images::AvatarPictureCache* avatars, QWidget* parent)
    : QListView(parent), avatars_(avatars) {
    // A static local runs its initialiser once, so the factory is installed with the first grid
    // and not again for each further one.
    static const bool accessible = [] {
        QAccessible::installFactory(membersGridAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // The view's own selection and editing are off, as pressing a card means opening something,
    // not choosing it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setItemDelegate(new CommunityMemberCellDelegate(&state_, avatars_, this));
    if (avatars_ != nullptr) {
        // An arriving picture repaints the cells of its member only.
        connect(avatars_, &images::AvatarPictureCache::pictureArrived, this, [this](const QString& address) {
            if (model() == nullptr) return;
            // The loop does not stop at the first match, because several rows can carry the same
            // address and each of them needs the picture.
            for (int row = 0; row < model()->rowCount(); ++row) {
                const QModelIndex index = model()->index(row, 0);
                if (avatarAddressOf(index.data(Qt::UserRole).value<CommunityMemberItem>()) == address) update(index);
            }
        });
    }
    // One firing per press: the timer is started by a press on a card and stopped by the release.
    hold_.setSingleShot(true);
    hold_.setInterval(kMemberHoldMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        if (!pressed_) return;
        const CommunityMemberItem member = memberAt(pressed_->row);
        // Forgetting the press here makes the later release do nothing. Otherwise a long hold
        // would request the actions and then the profile as well.
        pressed_.reset();
        if (offersActions(member)) Q_EMIT actionsRequested(member);
    });
}

// Replaces everything, including the set of follows in flight, so the caller has to carry over
// those still running or their rings disappear.
void CommunityMembersGrid::setCellState(CommunityMemberCellState state) {
    state_ = std::move(state);
    viewport()->update();
}

// The ids form a set: reporting the same user twice changes nothing, and one removal clears the
// mark.
void CommunityMembersGrid::setFollowing(const QString& userId, bool inFlight) {
    if (inFlight) {
        state_.following.insert(userId);
    } else {
        state_.following.remove(userId);
    }
    // Finding the cell walks every row; a repaint of what shows is cheaper.
    viewport()->update();
}

// A row outside the model, or no model at all, gives an empty member instead of an invalid read.
// The result is a copy and stays usable after the model changes.
CommunityMemberItem CommunityMembersGrid::memberAt(int row) const {
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) return {};
    return model()->index(row, 0).data(Qt::UserRole).value<CommunityMemberItem>();
}

QString CommunityMembersGrid::nameOf(const CommunityMemberItem& member, Part part) const {
    switch (part) {
        case Part::card:
            return kMemberCardKey + member.userId;
        case Part::button:
            return kMemberButtonKey + member.userId;
        case Part::more:
            return kMemberMoreKey + member.userId;
    }
    return {};
}

// Wider than the condition for the more button: a member the viewer may message but not manage
// shows no such button, yet a long hold or the context menu still offers the actions.
bool CommunityMembersGrid::offersActions(const CommunityMemberItem& member) const {
    const CommunityMemberAccess access = memberCellAccess(state_, member);
    return access.canManage || access.canMessage;
}

// The order of the tests matters. The viewer's own card has no button to press; a followed
// member's button depends only on the right to message; and only an unfollowed member is held back
// by a follow in flight, which prevents a second request.
bool CommunityMembersGrid::enabled(const CommunityMemberItem& member, Part part) const {
    const CommunityMemberAccess access = memberCellAccess(state_, member);
    switch (part) {
        case Part::card:
            return true;
        case Part::button:
            if (access.isViewer) return false;
            if (member.isFollowed) return access.canMessage;
            return !state_.following.contains(member.userId);
        case Part::more:
            return access.canManage;
    }
    return false;
}

// Goes through the whole model, not just the visible rows, and lists a card before its buttons.
// Buttons that exist but are disabled are included; isButtonEnabled() tells them apart.
QStringList CommunityMembersGrid::buttonNames() const {
    QStringList names;
    if (model() == nullptr) return names;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const CommunityMemberItem member = memberAt(row);
        const CommunityMemberAccess access = memberCellAccess(state_, member);
        names.append(nameOf(member, Part::card));
        if (!access.isViewer) names.append(nameOf(member, Part::button));
        if (access.canManage) names.append(nameOf(member, Part::more));
    }
    return names;
}

// Reverses nameOf(): "community-member-follow-42" yields the follow prefix and the user id 42,
// then the first row with that id. A part the card does not show, such as a follow button on the
// viewer's own card, counts as not found even though the row exists.
std::optional<CommunityMembersGrid::Hit> CommunityMembersGrid::find(const QString& name) const {
    if (model() == nullptr) return std::nullopt;
    for (const auto& [key, part] :
         {std::pair{kMemberCardKey, Part::card}, std::pair{kMemberButtonKey, Part::button},
          std::pair{kMemberMoreKey, Part::more}}) {
        if (!name.startsWith(key)) continue;
        const QString userId = name.mid(key.size());
        for (int row = 0; row < model()->rowCount(); ++row) {
            const CommunityMemberItem member = memberAt(row);
            if (member.userId != userId) continue;
            const CommunityMemberAccess access = memberCellAccess(state_, member);
            if ((part == Part::button && access.isViewer) || (part == Part::more && !access.canManage))
                return std::nullopt;
            return Hit{row, part};
        }
    }
    return std::nullopt;
}

QString CommunityMembersGrid::buttonLabel(const QString& name) const {
    const std::optional<Hit> hit = find(name);
    if (!hit) return {};
    const CommunityMemberItem member = memberAt(hit->row);
    switch (hit->part) {
        case Part::card:
            return member.nickname;
        case Part::button:
            return memberButtonText(member);
        case Part::more:
            return memberManageTooltip();
    }
    return {};
}

// In viewport coordinates, as visualRect() gives them, so a row scrolled out of view has a
// rectangle outside the visible area. An unknown name gives an empty one.
QRect CommunityMembersGrid::buttonRect(const QString& name) const {
    const std::optional<Hit> hit = find(name);
    if (!hit) return {};
    const CommunityMemberCellParts parts = communityMemberCellParts(visualRect(model()->index(hit->row, 0)));
    switch (hit->part) {
        case Part::card:
            return parts.card.toRect();
        case Part::button:
            return parts.button.toRect();
        case Part::more:
            return parts.more.toRect();
    }
    return {};
}

bool CommunityMembersGrid::isButtonEnabled(const QString& name) const {
    const std::optional<Hit> hit = find(name);
    return hit && enabled(memberAt(hit->row), hit->part);
}

// True means that the name was found, not that something happened: a disabled button is found too,
// but trigger() then emits nothing.
bool CommunityMembersGrid::pressButton(const QString& name) {
    const std::optional<Hit> hit = find(name);
    if (!hit) return false;
    trigger(*hit);
    return true;
}

// Mouse releases and presses by name both end here, so the enabled test holds for either. The
// member is copied before the signal, and a slot that changes the model cannot alter it midway.
void CommunityMembersGrid::trigger(const Hit& hit) {
    const CommunityMemberItem member = memberAt(hit.row);
    if (!enabled(member, hit.part)) return;
    switch (hit.part) {
        case Part::card:
            Q_EMIT profileRequested(member);
            return;
        case Part::button:
            if (member.isFollowed) {
                Q_EMIT messageRequested(member);
            } else {
                Q_EMIT followRequested(member);
            }
            return;
        case Part::more:
            Q_EMIT actionsRequested(member);
            return;
    }
}

CommunityMembersGrid::Hit CommunityMembersGrid::hitAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        // The more-actions button overlaps the card's corner into the spacing between cells.
        const QModelIndex below = indexAt(point + QPoint(-8, 8));
        if (below.isValid()) {
            const CommunityMemberCellParts parts = communityMemberCellParts(visualRect(below));
            if (parts.more.contains(point) && memberCellAccess(state_, memberAt(below.row())).canManage)
                return {below.row(), Part::more};
        }
        return {};
    }
    const CommunityMemberItem member = memberAt(index.row());
    const CommunityMemberAccess access = memberCellAccess(state_, member);
    const CommunityMemberCellParts parts = communityMemberCellParts(visualRect(index));
    // Tested from the top layer down: the more button and the follow button both overlap the card,
    // so asking for the card first would hide them. A point in the spacing matches none and gives
    // an empty hit.
    if (access.canManage && parts.more.contains(point)) return {index.row(), Part::more};
    if (!access.isViewer && parts.button.contains(point)) return {index.row(), Part::button};
    if (parts.card.contains(point)) return {index.row(), Part::card};
    return {};
}

// Any new press first drops the previous one, so a right click during a hold cancels it. Nothing
// is triggered yet; only a press on the card itself starts the hold timer. The base class is not
// called, which keeps the view's own mouse handling out.
void CommunityMembersGrid::mousePressEvent(QMouseEvent* event) {
    pressed_.reset();
    hold_.stop();
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.row >= 0) {
        pressed_ = hit;
        if (hit.part == Part::card) hold_.start();
    }
    event->accept();
}

void CommunityMembersGrid::mouseReleaseEvent(QMouseEvent* event) {
    hold_.stop();
    // Taken and cleared before anything is emitted, so a slot that runs its own event loop does
    // not find an old press.
    const std::optional<Hit> pressed = pressed_;
    pressed_.reset();
    const Hit hit = hitAt(event->position().toPoint());
    // Press and release must meet on the same row and part, so sliding off a button before letting
    // go cancels it. After a completed hold there is no press left to match.
    if (event->button() == Qt::LeftButton && pressed && pressed->row == hit.row && pressed->part == hit.part)
        trigger(hit);
    event->accept();
}

void CommunityMembersGrid::contextMenuEvent(QContextMenuEvent* event) {
    const Hit hit = hitAt(event->pos());
    // Accepts any part of a card, buttons included, unlike the long hold, which only starts on the
    // card itself. A click in the spacing offers nothing.
    if (hit.row >= 0) {
        const CommunityMemberItem member = memberAt(hit.row);
        if (offersActions(member)) Q_EMIT actionsRequested(member);
    }
    event->accept();
}

}  // namespace quillory::community

#include "moc_community_members_grid.cpp"
