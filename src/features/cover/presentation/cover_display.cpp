/*
 * Shows a cover widget cut to rounded corners, with a spine shade on its left edge or a slight
 * perspective turn. CoverDisplay holds the widget as a child and installs an effect on it; the
 * child is painted through the effect, which hands its pixmap to paintFramed(). There picture and
 * spine are composed off screen and the clip outline is filled with the result. Settings are read
 * from the preference store at construction and at each show, then pushed to the effect.
 */
#include "features/cover/presentation/cover_display.h"

#include "platform/preferences/preference_store.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace quillory::cover {

namespace {

constexpr double kGradientSpineRatio = 0.02;
constexpr double kSolidSpineWidth = 4;
constexpr double kPerspectiveDepth = 0.001;
constexpr double kPerspectiveTurn = -0.05;

// The gradient strip is 2 percent of the width, 3.2 for a cover 160 wide, while the solid one is 4
// at any width. Perspective mode draws no strip.
void drawSpine(QPainter& painter, const QSizeF& size, CoverSpineMode mode) {
    if (mode == CoverSpineMode::Gradient) {
        const QRectF strip(0, 0, kGradientSpineRatio * size.width(), size.height());
        QLinearGradient shade(strip.topLeft(), strip.topRight());
        shade.setColorAt(0, QColor(0, 0, 0, 0x42));
        shade.setColorAt(0.5, QColor(0, 0, 0, 0x1F));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(strip, shade);
    } else if (mode == CoverSpineMode::Solid) {
        painter.fillRect(QRectF(0, 0, kSolidSpineWidth, size.height()), QColor(0, 0, 0, 0x61));
    }
}

}  // namespace

// Draws the cover view through the frame, so the view keeps its own events
// and repaints while its picture shows clipped with the spine over it.
class CoverFrameEffect final : public QGraphicsEffect {
public:
    explicit CoverFrameEffect(QObject* parent) : QGraphicsEffect(parent) {}

    void setSettings(const CoverDisplaySettings& settings) {
        settings_ = settings;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        if (picture.isNull() || bounds.isEmpty()) {
            return;
        }
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        // The pixmap's offset is in the child's coordinates, while paintFramed() wants it relative
        // to the box, hence the subtraction.
        CoverDisplay::paintFramed(*painter, bounds, settings_, picture, QPointF(offset) - bounds.topLeft(), ratio);
    }

private:
    CoverDisplaySettings settings_;
};

// The cover must not be null. The store may be, which means default settings; otherwise it has to
// outlive this view, since each show reads it again.
CoverDisplay::CoverDisplay(QWidget* cover, const platform::PreferenceStore* store, QWidget* parent)
    : QWidget(parent), store_(store), cover_(cover), effect_(new CoverFrameEffect(cover)) {
    cover_->setParent(this);
    cover_->setGraphicsEffect(effect_);
    cover_->setGeometry(rect());
    // Changing the parent hides a widget, so it has to be shown again.
    cover_->show();
    reloadSettings();
}

void CoverDisplay::reloadSettings() {
    settings_ = store_ != nullptr ? CoverDisplaySettings::load(*store_) : CoverDisplaySettings{};
    effect_->setSettings(settings_);
}

QSize CoverDisplay::sizeHint() const { return cover_->sizeHint(); }

QSize CoverDisplay::minimumSizeHint() const { return cover_->minimumSizeHint(); }

void CoverDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cover_->setGeometry(rect());
}

void CoverDisplay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reloadSettings();
}

void CoverDisplay::paintFramed(QPainter& painter, const QRectF& box, const CoverDisplaySettings& settings,
                               const QPixmap& cover, const QPointF& coverAt, qreal ratio) {
    // Sized in device pixels and rounded up so that no edge is cut off: 161 wide at a ratio of 1.5
    // is 241.5, so 242. With the ratio set on the image, the drawing below uses logical units.
    QImage framed(QSize(static_cast<int>(std::ceil(box.width() * ratio)), static_cast<int>(std::ceil(box.height() * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    framed.setDevicePixelRatio(ratio);
    framed.fill(Qt::transparent);
    {
        QPainter compose(&framed);
        compose.setRenderHint(QPainter::Antialiasing);
        compose.setRenderHint(QPainter::SmoothPixmapTransform);
        if (settings.spineMode == CoverSpineMode::Perspective) {
            compose.setTransform(perspectiveTransform(box.size()));
        }
        compose.drawPixmap(coverAt, cover);
        compose.resetTransform();
        drawSpine(compose, box.size(), settings.spineMode);
    }
    // Filling the outline with the composed picture keeps the corners smooth,
    // which a clip region would not.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.fillPath(clipPath(box.size(), settings), QBrush(framed));
    painter.restore();
}

// Both radii are shares of the width, held to half the shorter side so that neighbouring arcs
// cannot overlap: at 160 by 240 a ratio of 0.1 gives 16, and 0.9 gives 144, cut to 80. The outline
// runs clockwise, which arcTo() expresses as a negative sweep.
QPainterPath CoverDisplay::clipPath(const QSizeF& size, const CoverDisplaySettings& settings) {
    const double w = size.width();
    const double h = size.height();
    const double limit = std::min(w, h) / 2;
    const double left = std::clamp(settings.leftCornerRatio * w, 0.0, limit);
    const double right = std::clamp(settings.rightCornerRatio * w, 0.0, limit);
    QPainterPath path;
    path.moveTo(left, 0);
    path.lineTo(w - right, 0);
    path.arcTo(QRectF(w - 2 * right, 0, 2 * right, 2 * right), 90, -90);
    path.lineTo(w, h - right);
    path.arcTo(QRectF(w - 2 * right, h - 2 * right, 2 * right, 2 * right), 0, -90);
    path.lineTo(left, h);
    path.arcTo(QRectF(0, h - 2 * left, 2 * left, 2 * left), 270, -90);
    path.lineTo(0, left);
    path.arcTo(QRectF(0, 0, 2 * left, 2 * left), 180, -90);
    path.closeSubpath();
    return path;
}

QTransform CoverDisplay::perspectiveTransform(const QSizeF& size) {
    // A turn about the vertical axis seen with depth factor kPerspectiveDepth:
    // x' = x·cos t, w = 1 − depth·x·sin t, pivoting on the middle of the left edge.
    const double pivotY = size.height() / 2;
    // The sine of -0.05 is negative, so w grows with x and the right side recedes: at 160 by 240,
    // x = 160 gets a w of about 1.008 and lands near 158.5, and the right edge shrinks by about 1
    // at top and bottom.
    const QTransform turn(std::cos(kPerspectiveTurn), 0, -kPerspectiveDepth * std::sin(kPerspectiveTurn),  //
                          0, 1, 0,                                                                         //
                          0, 0, 1);
    // The left factor applies first: the pivot moves to the origin, the turn happens there, and
    // the last factor moves it back.
    return QTransform::fromTranslate(0, -pivotY) * turn * QTransform::fromTranslate(0, pivotY);
}

}  // namespace quillory::cover
