/*
 * Draws each glyph as strokes in a square centred on (12, 12) and turns it into an icon through
 * strokedGlyphIcon. documentImageGlyphIcon passes a callback that leads to one switch, where the
 * align and picture glyphs go on to helpers. No pen is set here, so colour and stroke width come
 * from the painter handed in.
 */
#include "features/editor/presentation/document/document_image_glyphs.h"

#include "shared/controls/control_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::editor {
namespace {

// Four lines of different lengths set against the left, middle or right.
void paintDocumentImageAlignLines(QPainter& painter, Qt::Alignment alignment) {
    // Lengths 16 and 10 give left edges 4 and 4 for left, 4 and 7 for centre, 4 and 10 for right.
    // The comparisons need a single flag; a combined alignment would be drawn as left.
    const qreal lengths[] = {16, 10, 16, 10};
    qreal y = 5;
    for (const qreal length : lengths) {
        qreal left = 4;
        if (alignment == Qt::AlignHCenter) left = 12 - length / 2;
        if (alignment == Qt::AlignRight) left = 20 - length;
        painter.drawLine(QPointF(left, y), QPointF(left + length, y));
        y += 4.7;
    }
}

// A framed picture: a sun and a hill.
void paintDocumentImagePicture(QPainter& painter) {
    painter.drawRoundedRect(QRectF(3, 4, 18, 16), 2.5, 2.5);
    painter.drawEllipse(QPointF(9, 9.5), 1.6, 1.6);
    QPainterPath hill;
    hill.moveTo(4, 18);
    hill.lineTo(10, 12.5);
    hill.lineTo(14, 16);
    hill.lineTo(16.5, 13.5);
    hill.lineTo(20, 17);
    painter.drawPath(hill);
}

void paintDocumentImageGlyph(QPainter& painter, DocumentImageGlyph glyph) {
    switch (glyph) {
    case DocumentImageGlyph::Copy:
        painter.drawRoundedRect(QRectF(8, 8, 12, 12), 2, 2);
        // Only the part of the rear sheet that the front one leaves visible is drawn; the line
        // ends at 5, clear of the front sheet's edge at 8.
        painter.drawPolyline(QPolygonF({QPointF(16, 5), QPointF(16, 4), QPointF(4, 4), QPointF(4, 16), QPointF(5, 16)}));
        break;
    case DocumentImageGlyph::AlignLeft:
        paintDocumentImageAlignLines(painter, Qt::AlignLeft);
        break;
    case DocumentImageGlyph::AlignCenter:
        paintDocumentImageAlignLines(painter, Qt::AlignHCenter);
        break;
    case DocumentImageGlyph::AlignRight:
        paintDocumentImageAlignLines(painter, Qt::AlignRight);
        break;
    case DocumentImageGlyph::LocalImage:
        paintDocumentImagePicture(painter);
        break;
    case DocumentImageGlyph::Delete:
        painter.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        painter.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9, 4), QPointF(15, 4), QPointF(15, 6.5)}));
        painter.drawPolyline(QPolygonF({QPointF(6, 6.5), QPointF(7, 20), QPointF(17, 20), QPointF(18, 6.5)}));
        painter.drawLine(QPointF(10.5, 10), QPointF(10.5, 16.5));
        painter.drawLine(QPointF(13.5, 10), QPointF(13.5, 16.5));
        break;
    case DocumentImageGlyph::ImageUrl:
        painter.drawRoundedRect(QRectF(2.5, 8.5, 10, 7), 3.5, 3.5);
        painter.drawRoundedRect(QRectF(11.5, 8.5, 10, 7), 3.5, 3.5);
        break;
    case DocumentImageGlyph::Image:
        painter.drawRect(QRectF(3, 3, 18, 18));
        painter.drawLine(QPointF(3, 14), QPointF(21, 14));
        painter.drawRect(QRectF(8, 8, 8, 6));
        break;
    case DocumentImageGlyph::Search:
        painter.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        // The handle starts just outside the circle, whose edge crosses the diagonal near 14.7.
        painter.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    }
}

}  // namespace

QIcon documentImageGlyphIcon(DocumentImageGlyph glyph, const QColor& colour, int side) {
    // The glyph is captured by value, so the callback holds no reference into this call.
    return controls::strokedGlyphIcon(colour, side, [glyph](QPainter& painter) { paintDocumentImageGlyph(painter, glyph); });
}

}  // namespace quillory::editor
