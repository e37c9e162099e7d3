/*
 * Shows a level as a writing motif inside a circle, composed in paintEvent from two pictures held
 * by the widget. The motif picture is renewed by rebuild, which the constructor, setLevel and
 * theme changes all go through and which does nothing while motif and colour stay the same. The
 * circle picture is checked at paint time instead, since it depends on the device painted into as
 * well as on the theme.
 */
#include "features/invite/presentation/growth_literary_emblem.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace quillory::invite {
namespace {

constexpr double kDrawingShare = 0.6;
constexpr double kSurfaceOpacity = 0.72;
constexpr double kBorderOpacity = 0.28;

const appearance::AppColorScheme& emblemScheme() { return cards::cardTheme().scheme(); }

}  // namespace

GrowthLiteraryEmblem::GrowthLiteraryEmblem(int level, double size, QWidget* parent)
    : QWidget(parent), level_(level), size_(size) {
    setObjectName(QStringLiteral("growth-literary-emblem"));
    // A fractional diameter is rounded up so the circle fits: 28.5 gives a widget 29 wide, with
    // the circle centred 0.25 in from each side.
    const int side = int(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    rebuild();
}

QSize GrowthLiteraryEmblem::sizeHint() const {
    const int side = int(std::ceil(size_));
    return {side, side};
}

QColor GrowthLiteraryEmblem::drawingColour() {
    const appearance::AppColorScheme& scheme = emblemScheme();
    return scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary;
}

void GrowthLiteraryEmblem::setLevel(int level) {
    level_ = level;
    rebuild();
}

// Compares a fresh painter with the last one used. Going from level 4 to 5 keeps the book motif,
// so the picture stays and motifPaints_ does not rise; 6 to 7 draws the quill. On the first call
// painter_ is empty and the motif is drawn in any case.
void GrowthLiteraryEmblem::rebuild() {
    const LiteraryMotifPainter next(motif(), drawingColour());
    if (painter_ && !next.shouldRepaint(*painter_)) return;
    painter_ = next;
    paintMotif();
    update();
}

void GrowthLiteraryEmblem::paintMotif() {
    const double side = size_ * kDrawingShare;
    // At least two pixels per logical unit, also on a plain screen. A 25 emblem has a drawing side
    // of 15 and so a picture of 30 by 30 pixels.
    const qreal ratio = std::max<qreal>(devicePixelRatioF(), 2);
    motif_ = QImage(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that drawing below is in logical units.
    motif_.setDevicePixelRatio(ratio);
    motif_.fill(Qt::transparent);
    QPainter painter(&motif_);
    painter_->paint(painter, QSizeF(side, side));
    ++motifPaints_;
}

void GrowthLiteraryEmblem::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) rebuild();
}

void GrowthLiteraryEmblem::paintFrame(const QColor& fill, const QColor& border, qreal ratio) {
    frame_ = QImage(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
                    QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(ratio);
    frame_.fill(Qt::transparent);
    QPainter painter(&frame_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    painter.setBrush(fill);
    painter.setPen(QPen(border, 1));
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    // Kept as the key for the comparison in paintEvent; the ratio and the size are read from the
    // picture itself.
    frameFill_ = fill;
    frameBorder_ = border;
}

void GrowthLiteraryEmblem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const appearance::AppColorScheme& scheme = emblemScheme();
    const QColor fill = appearance::withAlpha(scheme.surface, kSurfaceOpacity);
    const QColor border = appearance::withAlpha(scheme.primary, kBorderOpacity);
    // The device painted into: a grab or a render redirects the painter away from the widget and its ratio.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    // The circle is the same at every level; drawn anew it cost more than the motif (its fill is handed out in slices).
    if (frame_.isNull() || frame_.devicePixelRatio() != ratio || frame_.deviceIndependentSize() != QSizeF(size()) ||
        fill != frameFill_ || border != frameBorder_) {
        paintFrame(fill, border, ratio);
    }
    painter.drawImage(QPointF(0, 0), frame_);
    const QRectF circle((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    const double side = size_ * kDrawingShare;
    // The target is the exact side, not the rounded picture size: for a 29 emblem, 35 pixels are
    // fitted into 17.4 logical units.
    const QRectF area(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side);
    painter.drawImage(area, motif_);
}

}  // namespace quillory::invite

#include "moc_growth_literary_emblem.cpp"
