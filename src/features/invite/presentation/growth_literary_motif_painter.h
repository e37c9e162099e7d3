#pragma once
// The line drawings of the literary emblem: seven writing motifs, one for
// every three levels, as shapes on a fixed 64 by 64 grid (origin top left,
// y down) stroked with a main and a fine line, so they are sharp at every
// size. The shapes are kept as data so the drawing can be checked against
// its design without pixels.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quillory::invite {

enum class GrowthLiteraryMotif { ink, book, quill, scroll, bamboo, seal, laurel };

inline constexpr GrowthLiteraryMotif kGrowthLiteraryMotifs[] = {
    GrowthLiteraryMotif::ink,    GrowthLiteraryMotif::book, GrowthLiteraryMotif::quill,  GrowthLiteraryMotif::scroll,
    GrowthLiteraryMotif::bamboo, GrowthLiteraryMotif::seal, GrowthLiteraryMotif::laurel};

// Up to 3 ink, 4-6 book, 7-9 quill, 10-12 scroll, 13-15 bamboo, 16-18 seal, 19 and above laurel.
GrowthLiteraryMotif growthLiteraryMotifForLevel(int level);
QString growthLiteraryMotifName(GrowthLiteraryMotif motif);

// One step of a shape on the grid.
struct LiteraryMotifStep {
    enum Kind { move, line, quad, cubic, close, arc, ellipse, roundedRect };
    Kind kind = move;
    // move/line: the point; quad: control, end; cubic: two controls, end;
    // arc, ellipse, roundedRect: the rectangle's two corners.
    QList<QPointF> points;
    // arc: start and sweep in radians, turning towards positive y; roundedRect: the radius.
    double start = 0;
    double sweep = 0;
};

struct LiteraryMotifShape {
    bool fine = false;  // the fine stroke, else the main one
    QList<LiteraryMotifStep> steps;
};

// The motif's shapes in drawing order.
const QList<LiteraryMotifShape>& literaryMotifShapes(GrowthLiteraryMotif motif);
// The shapes as text, one a line: "main:" or "fine:" and the steps.
QString literaryMotifShapesText(GrowthLiteraryMotif motif);

class LiteraryMotifPainter {
public:
    static constexpr double kGrid = 64;
    static constexpr double kMainStroke = 3.4;
    static constexpr double kFineStroke = 2;
    static constexpr double kFineOpacity = 0.78;

    LiteraryMotifPainter(GrowthLiteraryMotif motif, QColor colour) : motif_(motif), colour_(colour) {}

    GrowthLiteraryMotif motif() const { return motif_; }
    const QColor& colour() const { return colour_; }

    // Draws into a box of size at the painter's origin; the strokes scale with the grid.
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const LiteraryMotifPainter& previous) const {
        return previous.motif_ != motif_ || previous.colour_ != colour_;
    }

private:
    GrowthLiteraryMotif motif_;
    QColor colour_;
};

}  // namespace quillory::invite
