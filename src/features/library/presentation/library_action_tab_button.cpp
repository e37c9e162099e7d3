/*
 * Paints a flat one-line text button with a rounded tint while it is hovered, focused or pressed,
 * and runs a callback on each click. The base button supplies the text, the press state and the
 * click signal; this class adds the hover flag, the sizes and the painting. sizeHint and
 * paintEvent use the same side padding, which lets the label fit uncut at the hinted width.
 */
#include "features/library/presentation/library_action_tab_button.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace quillory::library {
namespace {

constexpr int kActionTabVerticalPadding = 10;
constexpr double kActionTabRadius = 14;

}  // namespace

LibraryActionTabButton::LibraryActionTabButton(const QString& label, std::function<void()> onPressed, bool compact,
                                               QWidget* parent)
    : QAbstractButton(parent), compact_(compact) {
    setText(label);
    // The tooltip keeps the whole label readable when paintEvent has to shorten it.
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
}

QSize LibraryActionTabButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int horizontal = compact_ ? 2 : 8;
    const int height = metrics.height() + 2 * kActionTabVerticalPadding;
    // With a font height of 16 the sum is 16 + 2 * 10 = 36, which compact mode raises to 38.
    return {metrics.horizontalAdvance(text()) + 2 * horizontal,
            compact_ ? std::max(height, kCompactMinimumHeight) : height};
}

// A row may squeeze the button to 24 wide; without compact padding that leaves 24 - 2 * 8 = 8 for
// the text.
QSize LibraryActionTabButton::minimumSizeHint() const { return {24, sizeHint().height()}; }

void LibraryActionTabButton::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_ || isDown() || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kActionTabRadius, kActionTabRadius);
        // Pressing wins over hover and focus with the stronger tint.
        painter.fillPath(shape, appearance::withAlpha(scheme.onSurfaceVariant, isDown() ? 0.12 : 0.08));
    }
    const int horizontal = compact_ ? 2 : 8;
    const QRect area = rect().adjusted(horizontal, 0, -horizontal, 0);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(area, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void LibraryActionTabButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovered_ = true;
    update();
}

void LibraryActionTabButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    update();
}

}  // namespace quillory::library

#include "moc_library_action_tab_button.cpp"
