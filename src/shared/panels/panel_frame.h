#pragma once
// A rounded box's fill and one pixel border, as an antialiased rounded
// rectangle stroked half a pixel inside the box draws them, but put
// together from kept pieces: the four corners are drawn once per radius,
// colours and device ratio, each straight edge's outer pixel is those
// pieces' middle pixel drawn long, and the inside is a plain fill.
// Stroking the whole outline of a large box on every paint cost more than
// all it held. A partly covered pixel laid down as a piece may round a
// level or two away from the path drawn onto the ground at once; nothing
// shows it.
//
//     QPainter painter(this);
//     panels::paintPanelFrame(painter, rect(), 16, fill, border);

#include <QColor>
#include <QRect>

class QPainter;

namespace quillory::panels {

void paintPanelFrame(QPainter& painter, const QRect& box, double radius, const QColor& fill, const QColor& border);

}  // namespace quillory::panels
