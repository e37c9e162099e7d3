#include "shared/panels/panel_frame.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillory::panels {
namespace {

// The pieces of the kinds of box drawn lately are kept up to this size; only the GUI thread paints boxes.
constexpr qsizetype kPiecesBudgetBytes = 4 * 1024 * 1024;
// Boxes rounder than this are drawn whole rather than kept as large pieces.
constexpr int kLargestPiecesSide = 129;

struct PiecesKey {
    double radius;
    QRgba64 fill;
    QRgba64 border;
    int ratio;

    bool operator==(const PiecesKey&) const = default;
};

size_t qHash(const PiecesKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.radius, quint64(key.fill), quint64(key.border), key.ratio);
}

// The columns and rows a corner takes: its curve, the border's antialiased
// halves and a pixel of straight edge to spare.
int cornerSpan(double radius) { return int(std::ceil(radius)) + 2; }

void paintWhole(QPainter& painter, const QRectF& box, double radius, const QColor& fill, const QColor& border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    painter.restore();
}

// The smallest such box, whose middle row and column are straight edge.
QImage paintedPieces(double radius, const QColor& fill, const QColor& border, int ratio) {
    const int side = 2 * cornerSpan(radius) + 1;
    QImage pieces(side * ratio, side * ratio, QImage::Format_ARGB32_Premultiplied);
    pieces.setDevicePixelRatio(ratio);
    pieces.fill(Qt::transparent);
    QPainter painter(&pieces);
    paintWhole(painter, QRectF(0, 0, side, side), radius, fill, border);
    return pieces;
}

const QImage& piecesFor(double radius, const QColor& fill, const QColor& border, int ratio) {
    static QCache<PiecesKey, QImage> kept(kPiecesBudgetBytes);
    const PiecesKey key{radius, fill.rgba64(), border.rgba64(), ratio};
    if (QImage* found = kept.object(key)) return *found;
    auto* made = new QImage(paintedPieces(radius, fill, border, ratio));
    const qsizetype cost = made->sizeInBytes();
    kept.insert(key, made, cost);
    return *kept.object(key);
}

}  // namespace

void paintPanelFrame(QPainter& painter, const QRect& box, double radius, const QColor& fill, const QColor& border) {
    const int span = cornerSpan(radius);
    // The device painted into: a grab or a render redirects the painter away from the widget and its ratio.
    const qreal deviceRatio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    const int ratio = int(std::lround(deviceRatio));
    // Pieces meet on whole device pixels only at a whole ratio without a scale; a box too small for
    // its corners, or one drawn turned or scaled, is drawn whole.
    if (box.width() < 2 * span + 1 || box.height() < 2 * span + 1 || 2 * span + 1 > kLargestPiecesSide ||
        ratio < 1 || deviceRatio != ratio ||
        painter.transform().type() > QTransform::TxTranslate) {
        paintWhole(painter, box, radius, fill, border);
        return;
    }
    const QImage& pieces = piecesFor(radius, fill, border, ratio);
    const int side = 2 * span + 1;
    const int right = box.right() + 1 - span;
    const int bottom = box.bottom() + 1 - span;
    const int innerWidth = right - (box.left() + span);
    const int innerHeight = bottom - (box.top() + span);
    const auto piece = [&](const QRect& target, int fromX, int fromY, int fromWidth, int fromHeight) {
        painter.drawImage(target, pieces,
                          QRect(fromX * ratio, fromY * ratio, fromWidth * ratio, fromHeight * ratio));
    };
    const int far = span + 1;  // past the kept box's middle pixel
    piece(QRect(box.left(), box.top(), span, span), 0, 0, span, span);
    piece(QRect(right, box.top(), span, span), far, 0, span, span);
    piece(QRect(box.left(), bottom, span, span), 0, far, span, span);
    piece(QRect(right, bottom, span, span), far, far, span, span);
    // Along a straight edge only its outer pixel holds the border and the
    // fill's antialiased rim: that pixel of the kept box's middle, drawn long.
    piece(QRect(box.left() + span, box.top(), innerWidth, 1), span, 0, 1, 1);
    piece(QRect(box.left() + span, box.bottom(), innerWidth, 1), span, side - 1, 1, 1);
    piece(QRect(box.left(), box.top() + span, 1, innerHeight), 0, span, 1, 1);
    piece(QRect(box.right(), box.top() + span, 1, innerHeight), side - 1, span, 1, 1);
    // Inside them the fill covers every pixel: three plain fills that do not overlap.
    painter.fillRect(QRect(box.left() + span, box.top() + 1, innerWidth, span - 1), fill);
    painter.fillRect(QRect(box.left() + 1, box.top() + span, box.width() - 2, innerHeight), fill);
    painter.fillRect(QRect(box.left() + span, bottom, innerWidth, span - 1), fill);
}

}  // namespace quillory::panels
