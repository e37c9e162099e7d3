/*
 * Paints one follow cell as a centred column and turns a left-button release on it into one of two
 * callbacks. What it shows of a user is read through the index at paint time, so the delegate
 * itself stores nothing but the callbacks. Painting and hit testing meet in buttonRect: both pass
 * it the item's full rectangle and both check HasActionRole, so the clickable area matches the
 * drawn button. The callbacks get only a row number, and acting on it is left to whoever supplied
 * them.
 */
#include "features/online_store/presentation/community_author_follow_cell_delegate.h"

#include "features/online_store/presentation/community_author_follow_model.h"
#include "features/online_store/presentation/community_author_follow_painting.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillory::online_store {
namespace {

constexpr int kCellTop = 12;

}  // namespace

CommunityAuthorFollowCellDelegate::CommunityAuthorFollowCellDelegate(std::function<void(int)> onOpen,
                                                                     std::function<void(int)> onToggle,
                                                                     QObject* parent)
    : QStyledItemDelegate(parent), onOpen_(std::move(onOpen)), onToggle_(std::move(onToggle)) {}

// Expects the full item rectangle, not the inset one paint uses for the rest of the cell. QRect's
// bottom() is the last row inside, so a 170 px cell at y 0 puts the button's top at 169 - 12 - 30
// = 127.
QRect CommunityAuthorFollowCellDelegate::buttonRect(const QRect& cell) {
    return {cell.center().x() - kButton.width() / 2, cell.bottom() - 12 - kButton.height(), kButton.width(),
            kButton.height()};
}

QSize CommunityAuthorFollowCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                                  const QModelIndex&) const {
    return {option.rect.width(), kCellHeight};
}

void CommunityAuthorFollowCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect.adjusted(4, 4, -4, -4);
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(appearance::withAlpha(scheme.primary, 0.05));
        painter->drawRoundedRect(QRectF(cell), 14, 14);
    }
    // In a cell at y 0 the avatar starts at 4 + 12 = 16, its bottom() is 67 and the name starts at
    // 73. That leaves 54 px for both text lines before the button at 127, so a change to any of
    // these sizes has to keep that room.
    const QRect avatar(cell.center().x() - kAvatarSide / 2, cell.top() + kCellTop, kAvatarSide, kAvatarSide);
    paintFollowAvatar(*painter, avatar, index, option.font);
    const QFont nameFont = followFont(option.font, 1.0, true);
    const QFont smallFont = followFont(option.font, 0.86, false);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics smallMetrics(smallFont);
    const int width = cell.width() - 8;
    int y = avatar.bottom() + 6;
    painter->setFont(nameFont);
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(cell.left() + 4, y, width, nameMetrics.height()), Qt::AlignCenter,
                      nameMetrics.elidedText(index.data(CommunityAuthorFollowModel::NameRole).toString(),
                                             Qt::ElideRight, width));
    y += nameMetrics.height() + 2;
    painter->setFont(smallFont);
    painter->setPen(scheme.onSurfaceVariant);
    painter->drawText(QRect(cell.left() + 4, y, width, smallMetrics.height()), Qt::AlignCenter,
                      smallMetrics.elidedText(index.data(CommunityAuthorFollowModel::CountsRole).toString(),
                                              Qt::ElideRight, width));
    if (index.data(CommunityAuthorFollowModel::HasActionRole).toBool()) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const bool followed = index.data(CommunityAuthorFollowModel::FollowedRole).toBool();
        const QRect button = buttonRect(option.rect);
        if (followed) {
            painter->setPen(QPen(scheme.outline, 1));
            painter->setBrush(Qt::NoBrush);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(scheme.secondaryContainer);
        }
        // The half-pixel inset keeps the 1 px outline, which is centred on its path, inside the
        // button's rectangle.
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
        painter->setPen(followed ? scheme.onSurfaceVariant : scheme.onSecondaryContainer);
        painter->setFont(followFont(option.font, 0.86, true));
        painter->drawText(button, Qt::AlignCenter,
                          followed ? texts.communityAuthorFollowing() : texts.communityAuthorFollow());
    }
    painter->restore();
}

bool CommunityAuthorFollowCellDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                                    const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // A cell without an action draws no button, so a release in that area counts as one on the
    // cell and opens the user.
    const bool onButton = index.data(CommunityAuthorFollowModel::HasActionRole).toBool() &&
                          buttonRect(option.rect).contains(mouse->position().toPoint());
    if (onButton) {
        // With no toggle callback the release is still consumed here and does not fall through to
        // opening the user.
        if (onToggle_) onToggle_(index.row());
    } else if (onOpen_) {
        onOpen_(index.row());
    }
    return true;
}

}  // namespace quillory::online_store

#include "moc_community_author_follow_cell_delegate.cpp"
