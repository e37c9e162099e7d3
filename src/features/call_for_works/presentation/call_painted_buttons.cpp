/*
 * Measures a wrapping row of pill buttons into rectangles and paints them there, without child
 * widgets. The layout step writes each button's rect, so it has to run before the same list goes
 * to the painting step, which takes the rectangles as they are. Both build their font from the
 * same size and weight; changing one alone would make labels and pills disagree.
 */
#include "features/call_for_works/presentation/call_painted_buttons.h"

#include "features/call_for_works/presentation/call_cards.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace quillory::calls {
namespace {

constexpr int kButtonGap = 8;
constexpr int kButtonPadding = 16;

}  // namespace

int layOutCallButtons(QList<CallPaintedButton>& buttons, const QPoint& topLeft, int width, const QFont& base) {
    if (buttons.isEmpty()) return 0;
    const QFontMetrics metrics(callFont(base, 13, QFont::Medium));
    int x = topLeft.x();
    int y = topLeft.y();
    for (CallPaintedButton& button : buttons) {
        // The label plus 16 on both sides and 2 more: a 60 pixel label gives 94. The cap keeps a
        // long label within the row; it is elided when painted.
        const int wide = std::min(width, metrics.horizontalAdvance(button.label) + 2 * kButtonPadding + 2);
        // The first button of a row never wraps, so a full-width one leaves no empty row above it.
        // From 0,0 with width 200 and pills of 90, 80 and 60, the second starts at 98 and fits;
        // the third would end at 246, so it drops to y 42 and the height is 76.
        if (x > topLeft.x() && x + wide > topLeft.x() + width) {
            x = topLeft.x();
            y += kCallButtonHeight + kButtonGap;
        }
        button.rect = QRect(x, y, wide, kCallButtonHeight);
        x += wide + kButtonGap;
    }
    return y + kCallButtonHeight - topLeft.y();
}

void paintCallButtons(QPainter& painter, const QList<CallPaintedButton>& buttons, const QFont& base) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QFont font = callFont(base, 13, QFont::Medium);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    for (const CallPaintedButton& button : buttons) {
        QColor ink = button.look == CallButtonLook::outlinedError ? scheme.error
                     : button.look == CallButtonLook::tonal       ? scheme.onSecondaryContainer
                                                                  : scheme.primary;
        QColor border = button.look == CallButtonLook::outlinedError ? scheme.error : scheme.outline;
        if (!button.enabled) {
            ink = appearance::withAlpha(scheme.onSurface, 0.38);
            border = appearance::withAlpha(scheme.onSurface, 0.12);
        }
        // Half a pixel inward keeps the 1 pixel outline inside the rectangle: 34 high becomes 33,
        // with radius 16.5.
        const QRectF box = QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = box.height() / 2.0;
        if (button.look == CallButtonLook::tonal) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(button.enabled ? scheme.secondaryContainer : appearance::withAlpha(scheme.onSurface, 0.12));
            painter.drawRoundedRect(box, radius, radius);
        } else if (button.look != CallButtonLook::text) {
            painter.setPen(QPen(border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, radius, radius);
        }
        painter.setPen(ink);
        painter.drawText(button.rect.adjusted(kButtonPadding / 2, 0, -kButtonPadding / 2, 0), Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetrics(font).elidedText(button.label, Qt::ElideRight, button.rect.width() - kButtonPadding));
    }
    painter.restore();
}

}  // namespace quillory::calls
