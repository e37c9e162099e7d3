/*
 * Computes and paints the pieces that the forum and queue cards have in common. moderationTitleRow
 * only measures; the two paint functions change the painter's pen, and the chip its font too,
 * without restoring them, so callers set their own afterwards or build on what is left.
 */
#include "features/community/presentation/moderation_card_paint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace quillory::community {

ModerationTitleRow moderationTitleRow(int left, int right, int top, const QFontMetrics& title,
                                      const QFontMetrics& chip, const QString& chipText) {
    const int chipWidth = chip.horizontalAdvance(chipText) + 16;
    const int chipHeight = chip.height() + 6;
    const int rowHeight = std::max(title.height(), chipHeight);
    ModerationTitleRow row;
    row.chip = QRect(right - chipWidth + 1, top + (rowHeight - chipHeight) / 2, chipWidth, chipHeight);
    // With left 30, right 369 and a 60 px chip, the chip starts at 310 and the title is 272 px
    // wide. A chip that takes the whole row leaves a title of width 0, not a negative one.
    row.title = QRect(left, top, std::max(0, row.chip.left() - 8 - left), rowHeight);
    return row;
}

void paintModerationCardBox(QPainter* painter, const QRect& card, const appearance::AppColorScheme& scheme) {
    QPainterPath box;
    // The half pixel inset keeps the 1 px outline, centred on its path, inside the card.
    box.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->fillPath(box, scheme.surfaceContainerLowest.isValid() ? scheme.surfaceContainerLowest : scheme.surface);
    painter->setPen(QPen(scheme.outlineVariant, 1));
    painter->drawPath(box);
}

void paintModerationChip(QPainter* painter, const QRect& chip, const QString& text, const QColor& tone,
                         double strength, const QFont& font) {
    QPainterPath pill;
    pill.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
    painter->fillPath(pill, appearance::withAlpha(tone, strength));
    painter->setFont(font);
    painter->setPen(tone);
    painter->drawText(chip, Qt::AlignCenter, text);
}

}  // namespace quillory::community
