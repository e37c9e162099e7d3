/*
 * Holds the seven motifs as lists of drawing steps and turns them into strokes or into text. The
 * small builder functions write the steps, literaryMotifShapes keeps the finished lists in one
 * table, and both paint and literaryMotifShapesText read from that table, so what is checked as
 * text is what is drawn. The order of the points in a step, of the enum values and of the table
 * entries must agree, since they are matched by position.
 */
#include "features/invite/presentation/growth_literary_motif_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <numbers>

namespace quillory::invite {
namespace {

using Step = LiteraryMotifStep;
using Shape = LiteraryMotifShape;

// The builders store points in the order pathOf hands them to QPainterPath: control points first,
// the end point last.
Step moveTo(double x, double y) { return {Step::move, {QPointF(x, y)}}; }
Step lineTo(double x, double y) { return {Step::line, {QPointF(x, y)}}; }
Step quadTo(double cx, double cy, double x, double y) { return {Step::quad, {QPointF(cx, cy), QPointF(x, y)}}; }
Step cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    return {Step::cubic, {QPointF(c1x, c1y), QPointF(c2x, c2y), QPointF(x, y)}};
}
Step closePath() { return {Step::close, {}}; }

Shape mainShape(QList<Step> steps) { return {false, std::move(steps)}; }
Shape fineShape(QList<Step> steps) { return {true, std::move(steps)}; }
Shape segment(bool fine, double ax, double ay, double bx, double by) {
    return {fine, {moveTo(ax, ay), lineTo(bx, by)}};
}
// The first point becomes a move and the others lines. The line stays open unless the last point
// repeats the first, and an empty list gives a shape without steps.
Shape polyline(bool fine, const QList<QPointF>& points) {
    Shape shape{fine, {}};
    for (qsizetype i = 0; i < points.size(); ++i) {
        shape.steps.append(i == 0 ? moveTo(points[i].x(), points[i].y()) : lineTo(points[i].x(), points[i].y()));
    }
    return shape;
}
// Takes the corners of the bounding box, not a centre and radius: 8, 8, 20, 20 is a circle of
// radius 6 around (14, 14).
Shape circleIn(bool fine, double left, double top, double right, double bottom) {
    return {fine, {{Step::ellipse, {QPointF(left, top), QPointF(right, bottom)}}}};
}

QList<Shape> inkShapes() {
    return {mainShape({moveTo(33, 7), cubicTo(28, 17, 15, 29, 15, 40), cubicTo(15, 53, 23, 58, 33, 58),
                       cubicTo(43, 58, 51, 51, 51, 40), cubicTo(51, 29, 38, 17, 33, 7), closePath()}),
            fineShape({{Step::arc, {QPointF(23, 32), QPointF(42, 50)}, 0.55, 1.65}})};
}

QList<Shape> bookShapes() {
    return {mainShape({moveTo(32, 15), quadTo(20, 8, 8, 13), lineTo(8, 48), quadTo(21, 43, 32, 52)}),
            mainShape({moveTo(32, 15), quadTo(43, 8, 56, 13), lineTo(56, 48), quadTo(42, 43, 32, 52), closePath()}),
            segment(true, 32, 15, 32, 52), segment(true, 13, 22, 25, 22), segment(true, 39, 22, 51, 22)};
}

QList<Shape> quillShapes() {
    // The outline returns to its starting point (12, 54) by its last curve, so it needs no close
    // step; the round caps cover the seam.
    return {mainShape({moveTo(12, 54), quadTo(23, 16, 52, 9), quadTo(60, 37, 26, 44), quadTo(30, 36, 12, 54)}),
            segment(true, 12, 54, 45, 18), segment(true, 27, 36, 42, 34), segment(true, 34, 28, 49, 26)};
}

QList<Shape> scrollShapes() {
    // The sheet is left open on its left side, where the two circles sit over the ends of its top
    // and bottom edges.
    return {polyline(false, {QPointF(15, 12), QPointF(50, 12), QPointF(50, 48), QPointF(15, 48)}),
            circleIn(false, 8, 8, 20, 20),
            circleIn(false, 8, 42, 20, 54),
            segment(true, 24, 24, 42, 24),
            segment(true, 24, 33, 42, 33),
            segment(true, 24, 42, 36, 42)};
}

QList<Shape> bambooShapes() {
    return {segment(false, 31, 57, 34, 8),
            segment(true, 30, 41, 34, 40),
            segment(true, 32, 24, 35, 23),
            mainShape({moveTo(33, 29), quadTo(12, 8, 8, 18), quadTo(21, 33, 33, 29)}),
            mainShape({moveTo(33, 39), quadTo(56, 12, 57, 25), quadTo(51, 40, 33, 39)}),
            fineShape({moveTo(31, 49), quadTo(8, 34, 10, 44), quadTo(19, 53, 31, 49)})};
}

QList<Shape> sealShapes() {
    // For a rounded rectangle the third value is the corner radius, held in start; the sweep is
    // not read.
    return {mainShape({{Step::roundedRect, {QPointF(13, 13), QPointF(51, 51)}, 5, 0}}),
            polyline(true, {QPointF(22, 22), QPointF(42, 22), QPointF(42, 42), QPointF(22, 42), QPointF(22, 31),
                            QPointF(35, 31), QPointF(35, 42)})};
}

QList<Shape> laurelShapes() {
    QList<Shape> shapes{segment(true, 29, 55, 23, 47), segment(true, 35, 55, 41, 47),
                        mainShape({moveTo(32, 22), quadTo(23, 16, 17, 20), lineTo(17, 43), quadTo(25, 40, 32, 47),
                                   quadTo(39, 40, 47, 43), lineTo(47, 20), quadTo(40, 16, 32, 22), lineTo(32, 47)})};
    // Three pairs of leaves, mirrored about x = 32, so the x values of a pair add up to 64. The
    // first left leaf goes from (10, 27) to (9, 15); the third, with x = 4 and y = 37, from (14,
    // 45) to (13, 33). Each lower pair sits 2 units nearer the middle.
    for (int i = 0; i < 3; ++i) {
        const double x = 2 * i;
        const double y = 19 + 9 * i;
        shapes.append(fineShape({moveTo(10 + x, y + 8), quadTo(2 + x, y - 2, 9 + x, y - 4)}));
        shapes.append(fineShape({moveTo(54 - x, y + 8), quadTo(62 - x, y - 2, 55 - x, y - 4)}));
    }
    return shapes;
}

// value() gives (0, 0) for a missing corner instead of reading past the list; the point steps in
// pathOf index directly and need their full number of points.
QRectF stepRect(const Step& step) { return QRectF(step.points.value(0), step.points.value(1)); }

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Qt turns positive angles towards negative y; the grid's angles turn towards positive y.
QPainterPath pathOf(const Shape& shape) {
    QPainterPath path;
    for (const Step& step : shape.steps) {
        switch (step.kind) {
            case Step::move: path.moveTo(step.points[0]); break;
            case Step::line: path.lineTo(step.points[0]); break;
            case Step::quad: path.quadTo(step.points[0], step.points[1]); break;
            case Step::cubic: path.cubicTo(step.points[0], step.points[1], step.points[2]); break;
            case Step::close: path.closeSubpath(); break;
            case Step::arc:
                // arcTo joins the current position to the arc's start with a line, so the path is
                // first moved to that start. For the ink arc, start 0.55 and sweep 1.65 become
                // about -31.5 and -94.5 degrees.
                path.arcMoveTo(stepRect(step), -step.start * kDegreesPerRadian);
                path.arcTo(stepRect(step), -step.start * kDegreesPerRadian, -step.sweep * kDegreesPerRadian);
                break;
            case Step::ellipse: path.addEllipse(stepRect(step)); break;
            case Step::roundedRect: path.addRoundedRect(stepRect(step), step.start, step.start); break;
        }
    }
    return path;
}

// Six significant digits without trailing zeros, so 8.0 reads "8" and 0.55 reads "0.55".
QString number(double value) { return QString::number(value, 'g', 6); }

QString stepText(const Step& step) {
    // Indexed by Kind, so the names must stay in the enum's order and a new kind needs its name at
    // the same position.
    static const char* const names[] = {"move", "line", "quad", "cubic", "close", "arc", "ellipse", "roundedRect"};
    QStringList parts{QString::fromLatin1(names[step.kind])};
    for (const QPointF& point : step.points) parts << number(point.x()) << number(point.y());
    if (step.kind == Step::arc) parts << QStringLiteral("start") << number(step.start) << QStringLiteral("sweep") << number(step.sweep);
    if (step.kind == Step::roundedRect) parts << QStringLiteral("radius") << number(step.start);
    return parts.join(u' ');
}

}  // namespace

// Each test is an upper bound and relies on the ones before it having failed. The first has no
// lower bound, so zero and negative levels give ink.
GrowthLiteraryMotif growthLiteraryMotifForLevel(int level) {
    if (level <= 3) return GrowthLiteraryMotif::ink;
    if (level <= 6) return GrowthLiteraryMotif::book;
    if (level <= 9) return GrowthLiteraryMotif::quill;
    if (level <= 12) return GrowthLiteraryMotif::scroll;
    if (level <= 15) return GrowthLiteraryMotif::bamboo;
    if (level <= 18) return GrowthLiteraryMotif::seal;
    return GrowthLiteraryMotif::laurel;
}

QString growthLiteraryMotifName(GrowthLiteraryMotif motif) {
    switch (motif) {
        case GrowthLiteraryMotif::ink: return QStringLiteral("ink");
        case GrowthLiteraryMotif::book: return QStringLiteral("book");
        case GrowthLiteraryMotif::quill: return QStringLiteral("quill");
        case GrowthLiteraryMotif::scroll: return QStringLiteral("scroll");
        case GrowthLiteraryMotif::bamboo: return QStringLiteral("bamboo");
        case GrowthLiteraryMotif::seal: return QStringLiteral("seal");
        case GrowthLiteraryMotif::laurel: return QStringLiteral("laurel");
    }
    // Reached just for a value outside the enum.
    return QString();
}

const QList<LiteraryMotifShape>& literaryMotifShapes(GrowthLiteraryMotif motif) {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The entries must follow the order of GrowthLiteraryMotif, whose number is the
    // index.
    static const QList<Shape> all[] = {inkShapes(),    bookShapes(), quillShapes(), scrollShapes(),
                                       bambooShapes(), sealShapes(), laurelShapes()};
    return all[int(motif)];
}

// The seal's first line reads "main: roundedRect 13 13 51 51 radius 5". Every line ends in a line
// break, the last one included.
QString literaryMotifShapesText(GrowthLiteraryMotif motif) {
    QString text;
    for (const Shape& shape : literaryMotifShapes(motif)) {
        QStringList steps;
        for (const Step& step : shape.steps) steps << stepText(step);
        text += (shape.fine ? QStringLiteral("fine: ") : QStringLiteral("main: ")) + steps.join(QStringLiteral("; ")) +
                u'\n';
    }
    return text;
}

void LiteraryMotifPainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale applies to the pens too: in a box of 15, one grid unit is about 0.23, so the main
    // stroke comes out near 0.8 wide. A box that is not square stretches the drawing.
    painter.scale(size.width() / kGrid, size.height() / kGrid);
    painter.setBrush(Qt::NoBrush);
    QPen main(colour_, kMainStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QColor fineColour = colour_;
    // Multiplied with the colour's own alpha rather than replacing it: an opaque colour gives
    // 0.78, a half transparent one 0.39.
    fineColour.setAlphaF(colour_.alphaF() * kFineOpacity);
    QPen fine(fineColour, kFineStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Shape& shape : literaryMotifShapes(motif_)) {
        painter.setPen(shape.fine ? fine : main);
        painter.drawPath(pathOf(shape));
    }
    painter.restore();
}

}  // namespace quillory::invite
