#include "shared/appearance/sheet/shared_appearance_card.h"

#include "shared/appearance/app_theme_contrast.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::appearance {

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
    const qreal borderWidth = selected_ ? 2.0 : 1.0;
    const QRectF outer =
        QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outer, kRadius, kRadius);
    painter.fillPath(shape, colors_.fill);
    if (content_) {
        painter.save();
        painter.setClipPath(shape);
        content_(painter, outer);
        painter.restore();
    }
    painter.setPen(QPen(selected_ ? colors_.text : colors_.outline, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    if (selected_) {
        const QRectF badge(outer.right() - 22, outer.top() + 6, 16, 16);
        SharedAppearanceIcons::checkBadge(painter, badge, colors_.text,
                                          AppThemeContrast::preferredOnColor(colors_.text));
    }
}

namespace SharedAppearanceIcons {

namespace {

QRectF iconBox(const QRectF& area, qreal size = 24) {
    return QRectF(area.center().x() - size / 2, area.center().y() - size / 2, size, size);
}

void pictureFrame(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(2, 3, -2, -3), 3, 3);
    QPainterPath hills;
    hills.moveTo(box.left() + 4, box.bottom() - 6);
    hills.lineTo(box.left() + 10, box.top() + 12);
    hills.lineTo(box.left() + 14, box.top() + 16);
    hills.lineTo(box.left() + 17, box.top() + 13);
    hills.lineTo(box.right() - 4, box.bottom() - 6);
    painter.drawPath(hills);
    painter.drawEllipse(QPointF(box.right() - 7, box.top() + 8), 1.6, 1.6);
}

}  // namespace

void paintRoller(QPainter& painter, const QRectF& area, const QColor& color) {
    const QRectF box = iconBox(area);
    painter.save();
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(box.left() + 2, box.top() + 2, 16, 6), 2, 2);
    QPainterPath handle;
    handle.moveTo(box.left() + 18, box.top() + 5);
    handle.lineTo(box.right() - 2, box.top() + 5);
    handle.lineTo(box.right() - 2, box.top() + 11);
    handle.lineTo(box.center().x(), box.top() + 13);
    handle.lineTo(box.center().x(), box.bottom() - 8);
    painter.drawPath(handle);
    painter.drawRoundedRect(QRectF(box.center().x() - 2, box.bottom() - 8, 4, 7), 1.5, 1.5);
    painter.restore();
}

void wallpaper(QPainter& painter, const QRectF& area, const QColor& color) {
    const QRectF box = iconBox(area);
    painter.save();
    pictureFrame(painter, box, color);
    painter.drawLine(QPointF(box.left() + 2, box.top() + 1), QPointF(box.right() - 2, box.top() + 1));
    painter.restore();
}

void addPicture(QPainter& painter, const QRectF& area, const QColor& color) {
    const QRectF box = iconBox(area);
    painter.save();
    pictureFrame(painter, box.adjusted(0, 0, -4, 0), color);
    const QPointF plus(box.right() - 2, box.bottom() - 3);
    painter.drawLine(plus - QPointF(4, 0), plus + QPointF(4, 0));
    painter.drawLine(plus - QPointF(0, 4), plus + QPointF(0, 4));
    painter.restore();
}

void noPicture(QPainter& painter, const QRectF& area, const QColor& color) {
    const QRectF box = iconBox(area);
    painter.save();
    pictureFrame(painter, box, color);
    painter.drawLine(box.topLeft() + QPointF(1, 1), box.bottomRight() - QPointF(1, 1));
    painter.restore();
}

void checkBadge(QPainter& painter, const QRectF& area, const QColor& fill, const QColor& mark) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(area);
    painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(area.left() + area.width() * 0.27, area.top() + area.height() * 0.52);
    tick.lineTo(area.left() + area.width() * 0.44, area.top() + area.height() * 0.68);
    tick.lineTo(area.left() + area.width() * 0.74, area.top() + area.height() * 0.35);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    painter.restore();
}

}  // namespace SharedAppearanceIcons

}  // namespace quillory::appearance

#include "moc_shared_appearance_card.cpp"
