/*
 * Draws the button without the base class's painting: a round patch for hover or press, a ring for
 * keyboard focus, then the arrow. The focus handlers record how focus arrived and paintEvent reads
 * that flag. A click runs the callback handed over at construction.
 */
#include "shared/controls/shared_app_bar_back_button.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QFocusEvent>
#include <QKeySequence>
#include <QPainter>

namespace quillory::controls {

// The arrow's colour is settled here once, from the argument or the current theme, whereas the
// focus ring asks the theme at each paint.
SharedAppBarBackButton::SharedAppBarBackButton(std::function<void()> onPressed, std::optional<QColor> colour,
                                               int density, QWidget* parent)
    : QToolButton(parent), colour_(colour.value_or(cards::cardTheme().scheme().onSurface)) {
    setObjectName(QStringLiteral("sharedAppBarBackButton"));
    setAutoRaise(true);
    setToolTip(backTooltip());
    // Density is clamped to -4..0: 0 and above give 48 pixels, -2 gives 40, and -4 or less gives
    // 32.
    const int side = kStandardSide + 4 * std::clamp(density, -4, 0);
    setFixedSize(side, side);
    setIconSize(QSize(24, 24));
    setIcon(appearance::AppIcon::icon(appearance::AppIconRole::back, colour_, 24));
    connect(this, &QToolButton::clicked, this, [action = std::move(onPressed)] {
        if (action) {
            action();
        }
    });
}

void SharedAppBarBackButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF patch = QRectF(rect()).adjusted(4, 4, -4, -4);
    // A press wins over hover, and 0 means that no patch is drawn.
    const double strength = isDown() ? 0.14 : underMouse() ? 0.08 : 0.0;
    if (strength > 0 && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(colour_, strength));
        painter.drawEllipse(patch);
    }
    if (hasFocus() && keyboardFocus_) {
        painter.setPen(QPen(cards::cardTheme().scheme().primary, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred on the outline, so the inset of 1 keeps the whole ring inside
        // the patch.
        painter.drawEllipse(patch.adjusted(1, 1, -1, -1));
    }
    const QSize glyph = iconSize();
    const QRect box(QPoint((width() - glyph.width()) / 2, (height() - glyph.height()) / 2), glyph);
    icon().paint(&painter, box, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void SharedAppBarBackButton::focusInEvent(QFocusEvent* event) {
    // The reason is judged anew each time focus arrives. After tabbing here, switching to another
    // window and back brings a window reason, and the ring is gone.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QToolButton::focusInEvent(event);
}

void SharedAppBarBackButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QToolButton::focusOutEvent(event);
}

QString SharedAppBarBackButton::backTooltip() {
    // The name of the Back key, as Qt's own translations give it.
    return QKeySequence(Qt::Key_Back).toString(QKeySequence::NativeText);
}

}  // namespace quillory::controls

#include "moc_shared_app_bar_back_button.cpp"
