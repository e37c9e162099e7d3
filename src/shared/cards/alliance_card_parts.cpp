/*
 * Holds the painting steps the academy delegates share: the face under a card, then the icon and
 * text of a count. Colours are read from the card theme at each call, so nothing is cached here.
 */
#include "shared/cards/alliance_card_parts.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::cards {

void paintAllianceCardFace(QPainter& painter, const QRect& box, double radius, bool shadowed) {
    const auto& scheme = cardTheme().scheme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel lets the 1 px outline fall on whole pixels. In a shadowed box 100 high the
    // face ends at 95.5, and the shadow, 4 px lower, at 99.5, still inside the box.
    const QRectF face = QRectF(box).adjusted(0.5, 0.5, -0.5, shadowed ? -4.5 : -0.5);
    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);
    if (shadowed) {
        QPainterPath shadow;
        shadow.addRoundedRect(face.translated(0, 4), radius, radius);
        // Filled before the face, which then covers all but the shadow's lower edge.
        painter.fillPath(shadow, QColor(0, 0, 0, 13));
    }
    painter.fillPath(shape, scheme.surface);
    if (shadowed) {
        painter.setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.55), 1));
        painter.drawPath(shape);
    }
    painter.restore();
}

QRect allianceMetaTextBox(const QString& text, const QFont& font) {
    // As a label sizes itself to its text.
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, text);
}

void paintAllianceMetaIcon(QPainter& painter, appearance::AppIconRole role, const QRect& box) {
    const QPixmap icon = appearance::AppIcon::icon(role, cardTheme().scheme().onSurfaceVariant, kAllianceMetaIconSize)
                             .pixmap(kAllianceMetaIconSize, kAllianceMetaIconSize);
    // Whole-number centring: a box 20 high puts the icon 3 px down, one 17 high 1 px.
    const int top = box.top() + (box.height() - kAllianceMetaIconSize) / 2;
    // Unsmoothed on a denser painter, as a label draws its pixmap.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(QRect(box.left(), top, kAllianceMetaIconSize, kAllianceMetaIconSize), icon);
    painter.restore();
}

// Leaves its font and pen on the painter, unlike the face and the icon; both delegates restore the
// painter after their last call.
void paintAllianceMetaText(QPainter& painter, const QRect& box, const QString& text, const QFont& font) {
    painter.setFont(font);
    painter.setPen(cardTheme().scheme().onSurfaceVariant);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace quillory::cards
