/*
 * Draws a fixed-size, checkable-looking picture card whose inside is painted by a callback from
 * its owner. The setters only store state and ask for a repaint; paintEvent then layers fill,
 * clipped content, border and, when selected, a check badge. The icon helpers at the end serve the
 * badge and can also be called from content callbacks.
 */
#include "shared/appearance/sheet/shared_appearance_card.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme_contrast.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::appearance {

// The callback is kept and run again at each repaint, so whatever it captures must stay valid as
// long as the card or until setContent replaces it.
SharedAppearanceCard::SharedAppearanceCard(SharedAppearanceCardColors colors, ContentPainter content,
                                           QWidget* parent)
    : QAbstractButton(parent), colors_(std::move(colors)), content_(std::move(content)) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kWidth, kHeight);
}

void SharedAppearanceCard::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

// Repaints even for equal colours, as there is no comparison like the one in setSelected.
void SharedAppearanceCard::setColors(SharedAppearanceCardColors colors) {
    colors_ = std::move(colors);
    update();
}

void SharedAppearanceCard::setContent(ContentPainter content) {
    content_ = std::move(content);
    update();
}

QSize SharedAppearanceCard::sizeHint() const { return {kWidth, kHeight}; }

void SharedAppearanceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the outline is inset by half its width to keep it inside
    // the widget. Selected, the 96 by 68 card gives an outline of 94 by 66; unselected, 95 by 67.
    const qreal borderWidth = selected_ ? 2.0 : 1.0;
    const QRectF outer =
        QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outer, kRadius, kRadius);
    painter.fillPath(shape, colors_.fill);
    // Calling an empty std::function would throw, so a card without content shows just its fill
    // and border.
    if (content_) {
        // Restoring drops the clip, which would otherwise cut off the outer half of the border,
        // and undoes any pen, brush or transform the callback left behind.
        painter.save();
        painter.setClipPath(shape);
        content_(painter, outer);
        painter.restore();
    }
    painter.setPen(QPen(selected_ ? colors_.text : colors_.outline, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    if (selected_) {
        // Sits 6 from the top and right of the outline. Selected, the outline ends at x 95, so the
        // badge spans 73 to 89 across and 7 to 23 down.
        const QRectF badge(outer.right() - 22, outer.top() + 6, 16, 16);
        SharedAppearanceIcons::checkBadge(painter, badge, colors_.text,
                                          AppThemeContrast::preferredOnColor(colors_.text));
    }
}

namespace SharedAppearanceIcons {

namespace {

constexpr int kAppearanceCardIconSide = 24;
constexpr int kAppearanceBadgeCheckSide = 14;

// Centres the icon without scaling or clipping it to the area: a 14 wide check in the 16 wide
// badge leaves 1 on each side. The side is in logical units, and the device's pixel ratio is
// passed along for sharp icons on dense screens.
void drawAppearanceCardIcon(QPainter& painter, const QRectF& area, AppIconRole role, int side,
                            const QColor& color) {
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(QPointF(area.center().x() - side / 2.0, area.center().y() - side / 2.0),
                       AppIcon::pixmap(role, side, color, ratio));
}

}  // namespace

void paint(QPainter& painter, const QRectF& area, AppIconRole role, const QColor& color) {
    drawAppearanceCardIcon(painter, area, role, kAppearanceCardIconSide, color);
}

void checkBadge(QPainter& painter, const QRectF& area, const QColor& fill, const QColor& mark) {
    painter.save();
    // Without a pen the disc fills the area exactly; the default outline would add a rim around
    // it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(area);
    drawAppearanceCardIcon(painter, area, AppIconRole::check, kAppearanceBadgeCheckSide, mark);
    painter.restore();
}

}  // namespace SharedAppearanceIcons

}  // namespace quillory::appearance

#include "moc_shared_appearance_card.cpp"
