/*
 * Lays out one follow entry as a full-width row, with the avatar at the left, a text column in the
 * middle and the button at the right, and maps a left-button release to the open or toggle
 * callback. The text column is whatever remains between avatar and button, so buttonRect is worked
 * out before any text is measured. The same function serves editorEvent, which keeps the hit area
 * on the drawn button. Text is elided to its share of the column, and the row height stays fixed
 * whatever the user's data holds.
 */
#include "features/online_store/presentation/community_author_follow_delegate.h"

#include "features/online_store/presentation/community_author_follow_model.h"
#include "features/online_store/presentation/community_author_follow_painting.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillory::online_store {
namespace {

constexpr int kPadding = 16;
// The avatar plus one padding above and below sets the height; the text block is centred within it
// and does not make the row grow.
constexpr int kRowHeight = 2 * CommunityAuthorFollowDelegate::kAvatarRadius + 2 * kPadding;

}  // namespace

CommunityAuthorFollowDelegate::CommunityAuthorFollowDelegate(std::function<void(int)> onOpen,
                                                             std::function<void(int)> onToggle,
                                                             QObject* parent)
    : QStyledItemDelegate(parent), onOpen_(std::move(onOpen)), onToggle_(std::move(onToggle)) {}

// The vertical centre comes from the rectangle passed in, so paint and editorEvent must both hand
// over the whole row for the two to agree.
QRect CommunityAuthorFollowDelegate::buttonRect(const QRect& rect) {
    return {rect.right() - kPadding - kButton.width(), rect.center().y() - kButton.height() / 2,
            kButton.width(), kButton.height()};
}

QSize CommunityAuthorFollowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

void CommunityAuthorFollowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, appearance::withAlpha(scheme.primary, 0.05));

    const int side = 2 * kAvatarRadius;
    const QRect avatar(row.left() + kPadding, row.top() + (row.height() - side) / 2, side, side);
    paintFollowAvatar(*painter, avatar, index, option.font);

    const QRect button = buttonRect(row);
    const int left = avatar.right() + 12;
    // The button's space is kept free even in a row that draws none, so the text column has the
    // same width in every row of equal width.
    const int width = button.left() - 12 - left;
    const QFont nameFont = followFont(option.font, 1.05, true);
    const QFont smallFont = followFont(option.font, 0.86, false);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics smallMetrics(smallFont);
    const QString bio = index.data(CommunityAuthorFollowModel::BioRole).toString();
    const int lines = bio.isEmpty() ? 2 : 3;
    // Must match the steps y takes below: the name line, then 2 px plus a small line for each
    // further line. With a 20 px name and 16 px small text the block is 38 px without a bio and 56
    // px with one, so the text stays centred either way.
    const int block = nameMetrics.height() + (lines - 1) * (smallMetrics.height() + 2);
    int y = row.top() + (row.height() - block) / 2;

    const QString shortId = index.data(CommunityAuthorFollowModel::ShortIdRole).toString();
    const int shortAdvance = shortId.isEmpty() ? 0 : smallMetrics.horizontalAdvance(shortId);
    // The short id gets at most a third of the column and the name takes the rest less a 6 px gap.
    // In a 240 px column an id of 50 px leaves the name 184 px, while one of 100 px is cut to 80
    // and leaves 154.
    const int shortWidth = std::min(shortAdvance, width / 3);
    const int nameWidth = width - (shortWidth > 0 ? shortWidth + 6 : 0);
    const QString name = nameMetrics.elidedText(index.data(CommunityAuthorFollowModel::NameRole).toString(),
                                                Qt::ElideRight, nameWidth);
    painter->setFont(nameFont);
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(left, y, nameWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      name);
    if (shortWidth > 0) {
        painter->setFont(smallFont);
        painter->setPen(scheme.onSurfaceVariant);
        // Placed after the name as drawn, elision included, so the id follows a short name
        // directly instead of sitting at the column's far edge.
        const int x = left + nameMetrics.horizontalAdvance(name) + 6;
        // Eliding at exactly its own advance can still cut a short id, so only a capped one is elided.
        const QString shown = shortWidth < shortAdvance
                                  ? smallMetrics.elidedText(shortId, Qt::ElideRight, shortWidth)
                                  : shortId;
        // Uses the name's line height so that the smaller text is centred on the same line as the
        // name.
        painter->drawText(QRect(x, y, shortWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          shown);
    }
    y += nameMetrics.height() + 2;
    painter->setFont(smallFont);
    painter->setPen(scheme.onSurfaceVariant);
    if (!bio.isEmpty()) {
        painter->drawText(QRect(left, y, width, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(bio, Qt::ElideRight, width));
        y += smallMetrics.height() + 2;
    }
    painter->drawText(QRect(left, y, width, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(index.data(CommunityAuthorFollowModel::CountsRole).toString(),
                                              Qt::ElideRight, width));

    // A row without a user id has nobody to follow.
    if (index.data(CommunityAuthorFollowModel::HasActionRole).toBool()) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const bool followed = index.data(CommunityAuthorFollowModel::FollowedRole).toBool();
        painter->setPen(QPen(scheme.outline, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        // The outline is the same in both states; only the label and its colour tell them apart.
        painter->setPen(followed ? scheme.onSurfaceVariant : scheme.primary);
        const QFont buttonFont = followFont(option.font, 0.86, true);
        painter->setFont(buttonFont);
        painter->drawText(
            button, Qt::AlignCenter,
            QFontMetrics(buttonFont)
                .elidedText(followed ? texts.communityAuthorFollowing() : texts.communityAuthorFollow(),
                            Qt::ElideRight, button.width() - 8));
    }

    // The divider starts at the text column, not under the avatar, and runs to the row's right
    // edge.
    painter->setPen(QPen(scheme.outlineVariant, 1));
    painter->drawLine(QPoint(left, row.bottom()), QPoint(row.right(), row.bottom()));
    painter->restore();
}

bool CommunityAuthorFollowDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                                const QStyleOptionViewItem& option,
                                                const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // The role is checked before the position because the button's area exists in every row, drawn
    // or not; without an action a release there opens the user.
    if (index.data(CommunityAuthorFollowModel::HasActionRole).toBool() &&
        buttonRect(option.rect).contains(mouse->position().toPoint())) {
        if (onToggle_) onToggle_(index.row());
    } else if (onOpen_) {
        onOpen_(index.row());
    }
    return true;
}

}  // namespace quillory::online_store

#include "moc_community_author_follow_delegate.cpp"
