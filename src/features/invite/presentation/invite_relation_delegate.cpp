/*
 * Measures and draws one invitation row for a list view. sizeHint() adds up the same fonts,
 * paddings and line count that paint() later steps down through, so a change to one must be
 * matched in the other or text gets cut off. Both read the row through the model's roles and keep
 * nothing between calls.
 */
#include "features/invite/presentation/invite_relation_delegate.h"

#include "features/invite/presentation/invite_page_parts.h"
#include "features/invite/presentation/invite_relations_model.h"
#include "shared/appearance/app_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::invite {
namespace {

constexpr int kPadding = 14;
constexpr int kAvatar = 44;
constexpr int kMark = 22;

// The base font needs a size in points, since pointSizeF() gives -1 for a font set in pixels.
QFont scaled(const QFont& base, double factor, int weight) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace

QSize InviteRelationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics name(scaled(option.font, 1.05, QFont::DemiBold));
    const QFontMetrics small(scaled(option.font, 0.9, QFont::Normal));
    // There is one more description line than newlines, and the status adds another: two newlines
    // give 4 lines. An empty description still counts 2, because split() in paint() yields one
    // empty line for it.
    const int lines = index.data(InviteRelationsModel::DescriptionRole).toString().count(QLatin1Char('\n')) + 2;
    const int height = kPadding * 2 + name.height() + 4 + lines * small.lineSpacing();
    // The card is never shorter than the avatar with its padding, 44 + 28 = 72, so the smallest
    // row is 80 with the gap.
    return {option.rect.width(), qMax(height, kAvatar + kPadding * 2) + kGap};
}

void InviteRelationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view uses one painter for many rows, so the pen, brush, font and hint set here must be
    // undone by restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The gap counted in sizeHint() stays unpainted at the bottom and separates this card from the
    // next.
    const QRect box = option.rect.adjusted(0, 0, 0, -kGap);
    QPainterPath card;
    card.addRoundedRect(QRectF(box), 16, 16);
    painter->fillPath(card, inviteColour(&appearance::AppColorScheme::surfaceContainerLow));
    if (option.state & QStyle::State_MouseOver) {
        painter->fillPath(card, appearance::withAlpha(inviteColour(&appearance::AppColorScheme::primary), 0.06));
    }

    const QString name = index.data(InviteRelationsModel::NameRole).toString();
    const QRect avatar(box.left() + kPadding, box.top() + kPadding, kAvatar, kAvatar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(inviteColour(&appearance::AppColorScheme::primaryContainer));
    painter->drawEllipse(avatar);
    painter->setPen(inviteColour(&appearance::AppColorScheme::onPrimaryContainer));
    painter->setFont(scaled(option.font, 1.2, QFont::DemiBold));
    painter->drawText(avatar, Qt::AlignCenter, name.left(1).toUpper());

    const bool effective = index.data(InviteRelationsModel::EffectiveRole).toBool();
    const QRect mark(box.right() - kPadding - kMark, box.top() + kPadding, kMark, kMark);
    const QColor markColour = effective ? inviteColour(&appearance::AppColorScheme::primary)
                                        : inviteColour(&appearance::AppColorScheme::onSurfaceVariant);
    appearance::AppIcon::icon(effective ? appearance::AppIconRole::checkCircleOutline : appearance::AppIconRole::schedule,
                              markColour, kMark)
        .paint(painter, mark);

    // For a box from x 0 to 299 the avatar ends at 57 and the mark starts at 263, so the text
    // starts at 69 and is 186 wide.
    const int left = avatar.right() + 12;
    const int width = mark.left() - 8 - left;
    const QFont nameFont = scaled(option.font, 1.05, QFont::DemiBold);
    const QFont smallFont = scaled(option.font, 0.9, QFont::Normal);
    int y = box.top() + kPadding;
    painter->setFont(nameFont);
    painter->setPen(inviteColour(&appearance::AppColorScheme::onSurface));
    const QFontMetrics nameMetrics(nameFont);
    painter->drawText(QRect(left, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(name, Qt::ElideRight, width));
    y += nameMetrics.height() + 4;
    painter->setFont(smallFont);
    const QFontMetrics small(smallFont);
    painter->setPen(inviteColour(&appearance::AppColorScheme::onSurfaceVariant));
    const QStringList lines = index.data(InviteRelationsModel::DescriptionRole).toString().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        painter->drawText(QRect(left, y, width, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(line, Qt::ElideRight, width));
        y += small.lineSpacing();
    }
    // The loop has left y below the last description line, on the extra line sizeHint() reserved
    // for the status.
    painter->setPen(markColour);
    painter->drawText(QRect(left, y, width, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      small.elidedText(index.data(InviteRelationsModel::StatusRole).toString(), Qt::ElideRight, width));
    painter->restore();
}

}  // namespace quillory::invite

#include "moc_invite_relation_delegate.cpp"
