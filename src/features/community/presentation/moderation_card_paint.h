#pragma once
// What the moderation lists' cards share: the title row with its status chip
// at the end, the card's box and the chip's pill.

#include "shared/appearance/app_color_scheme.h"

#include <QRect>

class QFont;
class QFontMetrics;
class QPainter;
class QString;

namespace quillory::community {

struct ModerationTitleRow {
    QRect title;
    QRect chip;
};

// The row from left to right (inclusive) at top: the chip sized to its text at
// the end, centred on the row, and the title up to 8 px before it.
ModerationTitleRow moderationTitleRow(int left, int right, int top, const QFontMetrics& title,
                                      const QFontMetrics& chip, const QString& chipText);

// Rounded by 12 px, filled with the lowest surface, outlined in the variant outline.
void paintModerationCardBox(QPainter* painter, const QRect& card, const appearance::AppColorScheme& scheme);

// A pill of the tone at the given strength behind the text in the tone.
void paintModerationChip(QPainter* painter, const QRect& chip, const QString& text, const QColor& tone,
                         double strength, const QFont& font);

}  // namespace quillory::community
