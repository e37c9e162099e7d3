/*
 * Turns a text and its style map into a list of layers (fills, strokes and blurred shadows) and
 * keeps finished renderings in a least-recently-used cache. The constructor lays the text out as
 * vector outlines, in lines or along a curve, and adds the layers from bottom to top; paint
 * replays them in that order. Shadow images are made at the first paint for a device scale and
 * kept in the rendering, so even a const paint changes state. Neither that store nor the cache
 * takes a lock, so callers sharing them between threads must do so.
 */
#include "features/cover/presentation/text_effects/cover_text_effect_rendering.h"

#include "core/pooled_jobs.h"
#include "features/cover/domain/cover_text_style_presets.h"
#include "features/cover/presentation/text_effects/cover_text_effect_style.h"
#include "features/cover/presentation/text_effects/cover_text_mask_blur.h"
#include "features/cover/presentation/text_effects/cover_text_path_placement.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>

namespace quillory::cover {
namespace {

using Layer = CoverTextEffectRendering::Layer;
using LayerKind = CoverTextEffectRendering::LayerKind;
// An outline as pieces, a glyph or a character each.
using TextEffectOutline = std::vector<QPainterPath>;

// Bumped when fonts are added, so renderings laid out before a font arrived are not reused.
std::atomic<int> gTextEffectFontGeneration{0};

// Connects once. Before the application object exists it returns without setting the flag, so a
// later call can still connect. The flag is a plain bool, so calls must not run at the same time.
void watchTextEffectFonts() {
    static bool watching = false;
    if (watching || qGuiApp == nullptr) return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++gTextEffectFontGeneration; });
}

// The glyph outlines of one laid-out line, in the layout's coordinates.
void addTextEffectGlyphs(TextEffectOutline& outline, const QTextLine& line, const QTransform& toSize) {
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // Stops at the shorter of the two lists, so a glyph without a position is not read.
        for (qsizetype index = 0; index < glyphs.size() && index < positions.size(); ++index) {
            // Glyph and position are both in the whole-pixel layout size, so the glyph is moved
            // first and the result scaled; the other way round the spacing would stay unscaled.
            QPainterPath glyph = toSize.map(font.pathForGlyph(glyphs[index]).translated(positions[index]));
            // Spaces have no outline. Dropping them here saves later steps from carrying empty
            // pieces.
            if (glyph.isEmpty()) continue;
            // With the odd-even rule, overlapping contours of one glyph would cut holes into each
            // other.
            glyph.setFillRule(Qt::WindingFill);
            outline.push_back(std::move(glyph));
        }
    }
}

TextEffectOutline translatedOutline(const TextEffectOutline& outline, QPointF by) {
    TextEffectOutline moved;
    moved.reserve(outline.size());
    for (const QPainterPath& piece : outline) moved.push_back(piece.translated(by));
    return moved;
}

// Pieces whose boxes overlap become one, so a translucent brush does not
// cover their common pixels twice.
TextEffectOutline joinOverlappingPieces(const TextEffectOutline& outline) {
    // joined[i] and boxes[i] belong together, and after each round no two of the boxes overlap.
    // Boxes are compared rather than outlines, so pieces that merely come close may be joined too,
    // which does not alter the picture.
    TextEffectOutline joined;
    std::vector<QRectF> boxes;
    for (const QPainterPath& piece : outline) {
        QPainterPath merged = piece;
        merged.setFillRule(Qt::WindingFill);
        QRectF box = piece.boundingRect();
        for (std::size_t index = 0; index < joined.size();) {
            if (!boxes[index].intersects(box)) {
                ++index;
                continue;
            }
            merged.addPath(joined[index]);
            box |= boxes[index];
            joined.erase(joined.begin() + std::ptrdiff_t(index));
            boxes.erase(boxes.begin() + std::ptrdiff_t(index));
            // The search starts over because the grown box can reach pieces already passed. Take
            // one at x 0 to 2, y 0 to 2 and one at x 0 to 10, y 8 to 10: a new piece at x 9 to 11,
            // y 0 to 10 misses the first, but its union with the second covers it.
            index = 0;
        }
        joined.push_back(std::move(merged));
        boxes.push_back(box);
    }
    return joined;
}

// The closed contours of an outline, each a path of its own.
TextEffectOutline textEffectContours(const QPainterPath& path) {
    TextEffectOutline contours;
    for (int index = 0; index < path.elementCount(); ++index) {
        const QPainterPath::Element element = path.elementAt(index);
        // The second condition opens a contour even for a path that does not begin with a move.
        if (element.isMoveTo() || contours.empty()) {
            contours.emplace_back();
            contours.back().moveTo(element);
            continue;
        }
        // QPainterPath keeps a curve as three elements, two control points and the end point.
        // Skipping the extra two stops them from being read as the ends of straight lines.
        if (element.isCurveTo() && index + 2 < path.elementCount()) {
            contours.back().cubicTo(element, path.elementAt(index + 1), path.elementAt(index + 2));
            index += 2;
        } else {
            contours.back().lineTo(element);
        }
    }
    return contours;
}

// Painting an opaque brush twice over the same pixels changes nothing inside the shape, so the
// joining work is spent on translucent brushes alone.
TextEffectOutline piecesFor(const TextEffectOutline& outline, const QBrush& brush) {
    return brush.isOpaque() ? outline : joinOverlappingPieces(outline);
}

// The text is laid out at whole pixels and scaled to the fractional size.
struct TextEffectScale {
    // A size of 20.4 is laid out at 20 and scaled by 1.02; a size of 0.3 is laid out at 1 and
    // scaled by 0.3. factor is computed from pixelSize, so pixelSize has to stay declared first.
    int pixelSize;
    double factor;
    explicit TextEffectScale(double fontSize)
        : pixelSize(std::max(1, int(std::lround(fontSize)))), factor(fontSize / pixelSize) {}
};

// Both members are already in the final font size, with the text's top left corner at the origin.
struct StraightTextShape {
    TextEffectOutline outline;
    QSizeF size;
};

StraightTextShape layOutStraightText(const QString& shown, const CoverTextEffectStyle& style,
                                     Qt::Alignment alignment, std::optional<double> wrapWidth) {
    // Works in two passes. The first breaks and measures the lines; the second aligns them,
    // because the widest line is known only when the last one has been made. Lengths are in layout
    // pixels until scale.factor is applied at the end.
    const TextEffectScale scale(style.fontSize);
    QFont font = coverTextEffectFont(style, scale.pixelSize);
    // Divided by the factor because the finished outline is multiplied by it, which leaves the
    // spacing at the size the style asks for.
    if (style.letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *style.letterSpacing / scale.factor);
    QString text = shown;
    // QTextLayout breaks at line separators, not at newline characters. The pair has to be
    // replaced first, or "\r\n" would become two breaks.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrapWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    std::vector<QTextLine> lines;
    double y = 0;
    double width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The wrap width is converted to layout pixels: 204 at a factor of 1.02 is 200. Without
        // one the line is made so wide that only the separators break it.
        line.setLineWidth(wrapWidth ? std::max(1.0, *wrapWidth / scale.factor) : 1e7);
        const double natural = line.ascent() + line.descent();
        // lineHeight is a multiple of the font size. At 20 pixels and 1.5 the line takes 30; if
        // its natural height is 24, it is moved down by 3, so the extra space is shared above and
        // below. A height under the natural one gives a negative shift and lets lines overlap.
        const double height = style.lineHeight ? *style.lineHeight * scale.pixelSize : natural;
        line.setPosition(QPointF(0, y + (height - natural) / 2));
        y += height;
        width = std::max(width, line.naturalTextWidth());
        lines.push_back(line);
    }
    layout.endLayout();
    StraightTextShape shape;
    const QTransform toSize = QTransform::fromScale(scale.factor, scale.factor);
    for (QTextLine& line : lines) {
        // Alignment is against the widest line, not the wrap width. With a widest line of 200, a
        // line of 140 has 60 to spare and starts at 30 when centred, at 60 when right-aligned and
        // at 0 otherwise.
        const double spare = width - line.naturalTextWidth();
        const double x = alignment.testFlag(Qt::AlignHCenter) ? spare / 2
                         : alignment.testFlag(Qt::AlignRight) ? spare
                                                              : 0;
        line.setPosition(QPointF(x, line.position().y()));
        // Outlines are taken after the line has its final position, since the glyph positions
        // depend on it.
        addTextEffectGlyphs(shape.outline, line, toSize);
    }
    shape.size = QSizeF(width, y) * scale.factor;
    return shape;
}

// size counts even when path is empty, so a space still takes its room along the curve.
struct PathGlyph {
    QPainterPath path;  // top-left of its run at the origin
    QSizeF size;
};

std::vector<PathGlyph> layOutPathCharacters(const QStringList& characters, const CoverTextEffectStyle& style) {
    // Gives one entry per character, line breaks included, because buildPath uses the same index
    // for glyphs, sizes and placements. The style's letter spacing is not set on this font; it
    // reaches the placement through CoverTextPathParams.
    const TextEffectScale scale(style.fontSize);
    const QFont font = coverTextEffectFont(style, scale.pixelSize);
    const QFontMetricsF metrics(font);
    const QTransform toSize = QTransform::fromScale(scale.factor, scale.factor);
    std::vector<PathGlyph> glyphs;
    glyphs.reserve(std::size_t(characters.size()));
    for (const QString& character : characters) {
        PathGlyph glyph;
        if (isCoverTextLineBreak(character)) {
            // A break has no width but the height of a line, and its path stays empty, so it is
            // never drawn.
            glyph.size = QSizeF(0, metrics.ascent() + metrics.descent()) * scale.factor;
            glyphs.push_back(glyph);
            continue;
        }
        QTextLayout layout(character, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e7);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (line.isValid()) {
            TextEffectOutline pieces;
            addTextEffectGlyphs(pieces, line, toSize);
            // The glyphs of one character become a single path, so that they are turned and moved
            // as a unit.
            for (const QPainterPath& piece : pieces) glyph.path.addPath(piece);
            glyph.path.setFillRule(Qt::WindingFill);
            glyph.size = QSizeF(line.naturalTextWidth(), line.ascent() + line.descent()) * scale.factor;
        }
        glyphs.push_back(glyph);
    }
    return glyphs;
}

Layer textEffectFill(const TextEffectOutline& outline, const QBrush& brush, QPointF offset = {}) {
    Layer layer;
    layer.kind = LayerKind::fill;
    layer.pieces = piecesFor(outline, brush);
    layer.brush = brush;
    layer.offset = offset;
    return layer;
}

// A stroke of an outline: its colour and width.
struct TextEffectStrokeRun {
    QColor color;
    double width;
};

// The outline stroked once here for every run, so a repaint only fills it. A
// stroke is the union of its contours' strokes, each a small piece for the
// rasteriser. Qt's stroker takes most of a layout, so the pieces are stroked
// side by side on the thread pool, each split into contours once for all runs;
// the layers come out as stroked one after another.
std::vector<Layer> textEffectStrokes(const TextEffectOutline& outline, const std::vector<TextEffectStrokeRun>& runs) {
    // By piece, then by run: the strokes of the piece's contours.
    std::vector<std::vector<TextEffectOutline>> stroked(outline.size(), std::vector<TextEffectOutline>(runs.size()));
    // No more jobs than pieces, and none at all for an empty outline.
    const std::size_t jobCount =
        std::min(outline.size(), std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
    // One slot per job, so jobs can record a failure without a lock. The exception is rethrown on
    // the calling thread once the jobs are done.
    std::vector<std::exception_ptr> failures(jobCount);
    // Each job takes the next piece not taken yet, so the caller strokes on
    // while a busy machine holds a pool thread back.
    std::atomic<std::size_t> nextPiece{0};
    std::vector<std::function<void()>> jobs;
    for (std::size_t job = 0; job < jobCount; ++job) {
        // The jobs refer to the locals of this function, so runPooledJobs must not return before
        // the last of them has ended.
        jobs.emplace_back([&, job] {
            try {
                std::vector<QPainterPathStroker> strokers(runs.size());
                for (std::size_t run = 0; run < runs.size(); ++run) {
                    strokers[run].setWidth(runs[run].width);
                    strokers[run].setJoinStyle(Qt::RoundJoin);
                    strokers[run].setCapStyle(Qt::RoundCap);
                }
                // The atomic counter hands out each index once, so no two jobs write to the same
                // stroked[piece]. Results are filed by piece and not by time of finishing, which
                // keeps their order independent of the threads.
                for (std::size_t piece = nextPiece++; piece < outline.size(); piece = nextPiece++) {
                    for (const QPainterPath& contour : textEffectContours(outline[piece])) {
                        for (std::size_t run = 0; run < runs.size(); ++run) {
                            stroked[piece][run].push_back(strokers[run].createStroke(contour));
                        }
                    }
                }
            } catch (...) {
                failures[job] = std::current_exception();
            }
        });
    }
    runPooledJobs(jobs);
    // If several jobs failed, the one with the lowest index is reported.
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    std::vector<Layer> layers;
    // One layer per run, in the order of runs, so the first run is the lowest layer. The contours
    // are moved out of stroked, which is of no use afterwards. An empty outline still gives a
    // layer for each run, just without pieces.
    for (std::size_t run = 0; run < runs.size(); ++run) {
        TextEffectOutline pieces;
        for (std::vector<TextEffectOutline>& byRun : stroked) {
            for (QPainterPath& contour : byRun[run]) pieces.push_back(std::move(contour));
        }
        Layer layer;
        layer.kind = LayerKind::stroke;
        layer.brush = runs[run].color;
        layer.pieces = piecesFor(pieces, layer.brush);
        layer.strokeWidth = runs[run].width;
        layers.push_back(std::move(layer));
    }
    return layers;
}

Layer textEffectStroke(const TextEffectOutline& outline, const QColor& color, double width) {
    // front() is valid for an empty outline as well, because there is a layer for the single run
    // in any case.
    return std::move(textEffectStrokes(outline, {{color, width}}).front());
}

// The mask is drawn opaque, so its pieces may overlap.
Layer textEffectShadow(const TextEffectOutline& outline, const QBrush& brush, QPointF offset, double blurRadius,
                       int maskId = 0) {
    // Layers with the same maskId are taken to have the same pieces: shadowsAt draws the mask from
    // the first of them and reuses it for the others at the same resolution. A different outline
    // in the same rendering needs an id of its own.
    Layer layer;
    layer.maskId = maskId;
    layer.kind = LayerKind::shadow;
    layer.pieces = outline;
    layer.brush = brush;
    layer.offset = offset;
    layer.blurRadius = blurRadius;
    return layer;
}

QLinearGradient textEffectGradient(QPointF from, QPointF to, std::initializer_list<std::pair<double, QColor>> stops) {
    QLinearGradient gradient(from, to);
    for (const auto& [at, color] : stops) gradient.setColorAt(at, color);
    return gradient;
}

// A gradient whose colours are multiplied by one colour, as a shadow under a tint.
QLinearGradient modulatedGradient(const QLinearGradient& gradient, const QColor& by) {
    // Takes over the line and the stops; other gradient settings are not copied. The channels are
    // multiplied as fractions, so an opaque stop times an alpha of 0.28 has an alpha of 0.28.
    QLinearGradient result(gradient.start(), gradient.finalStop());
    for (const QGradientStop& stop : gradient.stops()) {
        const QColor& c = stop.second;
        result.setColorAt(stop.first, QColor::fromRgbF(c.redF() * by.redF(), c.greenF() * by.greenF(),
                                                       c.blueF() * by.blueF(), c.alphaF() * by.alphaF()));
    }
    return result;
}

// The runs of one character of the path mode, per effect.
struct PathEffectShadow {
    // The offset applies in the character's own turned frame, not along the page's axes.
    QColor color;
    QPointF offset;
    double blurRadius;
};
// buildPath paints these in the order outer stroke, stroke, shadows, fill. The fill is one colour
// here, so effects that use a gradient in straight text choose one of its colours instead.
struct PathEffectRuns {
    QColor fill;
    std::vector<PathEffectShadow> shadows;
    std::optional<std::pair<QColor, double>> stroke;
    std::optional<std::pair<QColor, double>> outerStroke;
};

PathEffectRuns pathEffectRuns(const CoverTextEffectStyle& style) {
    // Widths, offsets and blurs grow linearly with the strength. At 0.5 the plain stroke is 4.8 *
    // 0.5 + 2 = 4.4 wide.
    const double d = style.effectStrength;
    PathEffectRuns runs;
    runs.fill = style.fillColor;
    switch (style.selection.effect) {
        // A label has no box in this mode and looks like plain text.
        case CoverTextEffectPreset::plain:
        case CoverTextEffectPreset::label:
            break;
        case CoverTextEffectPreset::stroke:
            runs.stroke = {{style.strokeColor, 4.8 * d + 2}};
            break;
        case CoverTextEffectPreset::doubleStroke:
            // At a strength of 0.5 the inner stroke is 2.6 wide and the outer one 6.6. The outer
            // one lies underneath, so it shows just where it is wider.
            runs.stroke = {{style.gradientStartColor, 2.4 * d + 1.4}};
            runs.outerStroke = {{style.strokeColor, 5.2 * d + 4}};
            break;
        case CoverTextEffectPreset::gradient:
        case CoverTextEffectPreset::sliced:
            runs.fill = style.gradientEndColor;
            break;
        case CoverTextEffectPreset::shadow:
            runs.shadows = {{coverTextColorAt(style.shadowColor, 0.52), {2.2 * d + 1.2, 3.4 * d + 2}, 14 * d + 5}};
            break;
        case CoverTextEffectPreset::neon:
            runs.fill = style.gradientStartColor;
            // Two glows around the unmoved outline share one mask; at a strength of 0.5 their blur
            // radii are 16 and 28.
            runs.shadows = {{coverTextColorAt(style.gradientEndColor, 0.92), {}, 16 * d + 8},
                            {coverTextColorAt(style.gradientEndColor, 0.58), {}, 20 * d + 18}};
            runs.stroke = {{style.strokeColor, 1.8 * d + 1}};
            break;
        case CoverTextEffectPreset::glossy:
            runs.fill = style.gradientEndColor;
            runs.stroke = {{style.strokeColor, 1.8 * d + 1.4}};
            break;
        case CoverTextEffectPreset::metallic:
            runs.fill = style.gradientEndColor;
            runs.stroke = {{style.strokeColor, 2.1 * d + 1.2}};
            break;
        case CoverTextEffectPreset::glitch:
            // The two tints move by equal amounts to opposite sides, 2.5 each way at a strength of
            // 0.5.
            runs.shadows = {{coverTextColorAt(QColor(0xFF3EF6FF), 0.52), {-1.5 - 2 * d, 0}, 0.6},
                            {coverTextColorAt(QColor(0xFFFF4B7E), 0.48), {2 * d + 1.5, 0}, 0.6}};
            break;
        case CoverTextEffectPreset::emboss:
            runs.shadows = {{coverTextColorAt(QColor(Qt::white), 0.55), {-1, -1}, 1},
                            {coverTextColorAt(style.shadowColor, 0.4), {1.5, 2}, 3 * d + 3}};
            break;
    }
    return runs;
}

QImage textEffectAlphaOf(const QImage& drawn) {
    // Rows are read as QRgb, so drawn must have a 32-bit format. Each row is fetched by scanLine
    // because the rows of the 8-bit image are padded.
    QImage alpha(drawn.size(), QImage::Format_Alpha8);
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uchar* to = alpha.scanLine(y);
        for (int x = 0; x < drawn.width(); ++x) to[x] = uchar(qAlpha(from[x]));
    }
    return alpha;
}

// Integer key of a device scale, in quarter steps.
int textEffectScaleKeyOf(double deviceScale) { return std::clamp(int(std::lround(deviceScale * 4)), 1, 32); }

int textEffectScaleKey(const QPainter& painter) {
    // The square root of the area factor gives one scale even for a turned or unevenly stretched
    // painter. Doubling both axes gives a determinant of 4, scale 2 and key 8. Keys are limited to
    // 1 to 32, that is scales of 0.25 to 8.
    const QTransform transform = painter.deviceTransform();
    return textEffectScaleKeyOf(std::sqrt(std::abs(transform.determinant())));
}

// A shadow mask covers at most this many page sides on each side of the
// text's centre (nothing further is ever seen on the page)...
constexpr double kTextShadowPageReach = 2;
// ...and holds at most this many pixels a side, drawn coarser beyond it
// (about twice a page shown on a dense screen).
constexpr double kTextShadowMaskPixels = 2048;

}  // namespace

QRectF CoverTextEffectRendering::Layer::bounds() const {
    // The layer's offset, clip and blur margin are not included; callers add what they need.
    QRectF box;
    for (const QPainterPath& piece : pieces) box |= piece.boundingRect();
    return box;
}

CoverTextEffectRendering::CoverTextEffectRendering(const CoverTextEffectInput& input) : page_(input.pageSize) {
    const CoverTextStyleSelection selection = coverTextStyleSelectionFromStyle(input.style);
    // Anything but a straight shape is set character by character along a curve.
    pathMode_ = selection.shape != CoverTextShapePreset::straight;
    if (pathMode_) {
        buildPath(input);
    } else {
        buildStraight(input);
    }
}

// Sets size_, textBox_ and the layers for text in lines. Each effect adds its layers from bottom
// to top, so the order of the push_back calls is the stacking order.
void CoverTextEffectRendering::buildStraight(const CoverTextEffectInput& input) {
    const CoverTextEffectStyle style = CoverTextEffectStyle::resolve(input.style, input.defaultColor);
    const bool vertical = style.selection.layout == CoverTextLayoutPreset::vertical;
    const QString shown = coverTextDisplayTextForLayout(input.text, style.upper, style.selection.layout);
    // Vertical text ignores the wrap width; its lines come solely from the breaks in the shown
    // text.
    const StraightTextShape text =
        layOutStraightText(shown, style, input.alignment, vertical ? std::nullopt : input.wrapWidth);
    const double d = style.effectStrength;
    const double fontSize = style.fontSize;
    const CoverTextEffectPreset effect = style.selection.effect;

    QPointF textOrigin;
    size_ = text.size;
    if (effect == CoverTextEffectPreset::label) {
        // The label is padded in proportion to the font. At size 100 and strength 0.5 each side
        // gets 47 and top and bottom 20, so the box grows by 94 by 40. textBox_ keeps the bare
        // text inside the padding.
        const double side = fontSize * (vertical ? 0.22 : 0.26 * d + 0.34);
        const double top = fontSize * 0.2;
        textOrigin = QPointF(side, top);
        size_ = QSizeF(text.size.width() + 2 * side, text.size.height() + 2 * top);
    }
    textBox_ = QRectF(textOrigin, text.size);
    const TextEffectOutline glyphs = translatedOutline(text.outline, textOrigin);
    const QRectF box = textBox_;
    const auto topToBottom = [&box](std::initializer_list<std::pair<double, QColor>> stops) {
        return textEffectGradient(box.topLeft(), box.bottomLeft(), stops);
    };
    const QColor white(Qt::white);

    switch (effect) {
        case CoverTextEffectPreset::plain:
            layers_.push_back(textEffectFill(glyphs, style.baseColor));
            break;
        case CoverTextEffectPreset::stroke:
            // A stroke is centred on the outline and the fill covers its inner half, so with an
            // opaque fill a stroke of 6 shows as a rim of 3.
            layers_.push_back(textEffectStroke(glyphs, style.strokeColor, style.sizeI()));
            layers_.push_back(textEffectFill(glyphs, style.baseColor));
            break;
        case CoverTextEffectPreset::doubleStroke:
            // Both strokes are made in one call, which splits the outline into contours once. The
            // first run becomes the lower layer.
            for (Layer& stroke : textEffectStrokes(glyphs, {{style.strokeColor, style.sizeI() + style.sizeF() + 1.5},
                                                             {style.gradientStartColor, style.sizeG()}})) {
                layers_.push_back(std::move(stroke));
            }
            layers_.push_back(textEffectFill(glyphs, style.baseColor));
            break;
        case CoverTextEffectPreset::gradient:
            layers_.push_back(
                textEffectFill(glyphs, topToBottom({{0, style.gradientStartColor}, {1, style.gradientEndColor}})));
            break;
        case CoverTextEffectPreset::shadow:
            layers_.push_back(textEffectShadow(glyphs, coverTextColorAt(style.shadowColor, 0.58),
                                               {2.5 * d + 1.5, 4 * d + 2}, 16 * d + 4));
            layers_.push_back(textEffectFill(glyphs, style.baseColor));
            break;
        case CoverTextEffectPreset::neon:
            // Both glows use the same outline and the default mask id, so shadowsAt can draw one
            // mask for them when their resolutions agree.
            layers_.push_back(textEffectShadow(glyphs, coverTextColorAt(style.gradientEndColor, 0.95), {}, 22 * d + 8));
            layers_.push_back(
                textEffectShadow(glyphs, coverTextColorAt(style.gradientEndColor, 0.65), {}, 22 * d + 24));
            layers_.push_back(textEffectFill(glyphs, style.gradientStartColor));
            break;
        case CoverTextEffectPreset::glossy:
            layers_.push_back(textEffectStroke(glyphs, style.strokeColor, style.sizeG()));
            layers_.push_back(textEffectFill(
                glyphs, topToBottom({{0, white}, {0.28, style.gradientStartColor}, {1, style.gradientEndColor}})));
            break;
        case CoverTextEffectPreset::metallic: {
            const QLinearGradient tint =
                textEffectGradient(box.topLeft(), box.bottomRight(),
                                   {{0, QColor(0xFF7A4F12)}, {0.22, style.gradientEndColor}, {0.44, white},
                                    {0.72, style.gradientStartColor}, {1, QColor(0xFF70500F)}});
            layers_.push_back(textEffectStroke(glyphs, style.strokeColor, 2.4 * d + 1.6));
            // The tint lies over the white text and its shadow alike.
            layers_.push_back(textEffectShadow(
                glyphs, modulatedGradient(tint, coverTextColorAt(style.shadowColor, 0.28)), {0, 4}, 16 * d + 4));
            layers_.push_back(textEffectFill(glyphs, tint));
            break;
        }
        case CoverTextEffectPreset::glitch:
            // Two translucent copies are moved to either side, 3.5 each way at a strength of 0.5.
            // The base fill comes last and covers their middle, leaving coloured fringes.
            layers_.push_back(
                textEffectFill(glyphs, coverTextColorAt(QColor(0xFF3EF6FF), 0.86), QPointF(-(2 + 3 * d), 0)));
            layers_.push_back(
                textEffectFill(glyphs, coverTextColorAt(QColor(0xFFFF4B7E), 0.78), QPointF(3 * d + 2, 0)));
            layers_.push_back(
                textEffectShadow(glyphs, coverTextColorAt(style.shadowColor, 0.3), {0, 2}, 2 * d + 1));
            layers_.push_back(textEffectFill(glyphs, style.baseColor));
            break;
        case CoverTextEffectPreset::sliced: {
            layers_.push_back(textEffectFill(
                glyphs, topToBottom({{0, style.gradientStartColor}, {0.48, white}, {1, style.gradientEndColor}})));
            // A band 0.45 of the text high, centred, showing the text's lowest part, moved down.
            const double height = box.height();
            const double moved = 5 * d + 2;
            // With a height of 100 and a strength of 0.6, moved is 5: the glyphs go up by 22.5 and
            // the clip runs from 32.5 to 77.5. What shows there is the text from 55 to 100, its
            // lowest 45. The clip stays put when the layer's offset is applied, so both have to
            // include moved.
            Layer band = textEffectFill(glyphs, coverTextColorAt(style.gradientEndColor, 0.92),
                                        QPointF(0, moved - 0.275 * height));
            band.clip = QRectF(box.left(), box.top() + 0.275 * height + moved, box.width(), 0.45 * height);
            layers_.push_back(band);
            break;
        }
        case CoverTextEffectPreset::emboss:
            layers_.push_back(textEffectShadow(glyphs, coverTextColorAt(white, 0.55), {-1.1 - d, -1.1 - d}, 0.8 + d));
            layers_.push_back(textEffectShadow(glyphs, coverTextColorAt(style.shadowColor, 0.48),
                                               {1.7 * d + 1.3, 2 * d + 2}, 4 * d + 2));
            layers_.push_back(textEffectFill(glyphs, style.baseColor));
            break;
        case CoverTextEffectPreset::label: {
            const double radius = fontSize * (0.16 * d + 0.18);
            const double border = style.sizeF();
            QPainterPath labelBox;
            labelBox.addRoundedRect(QRectF(QPointF(0, 0), size_), radius, radius);
            QPainterPath borderLine;
            // A stroke reaches half its width to each side, so the line is drawn that far inside:
            // a border of 4 on a line inset by 2 ends exactly at the box's edge. The radius
            // shrinks by the same amount to keep the corners concentric, but not below 0.
            const double inset = border / 2;
            borderLine.addRoundedRect(QRectF(QPointF(0, 0), size_).adjusted(inset, inset, -inset, -inset),
                                      std::max(0.0, radius - inset), std::max(0.0, radius - inset));
            // The shadow belongs to the box and not to the glyphs, hence a mask id other than the
            // default 0.
            layers_.push_back(textEffectShadow({labelBox}, coverTextColorAt(style.shadowColor, 0.16 * d + 0.18), {0, 4},
                                               style.sizeH(), 1));
            layers_.push_back(textEffectFill({labelBox}, coverTextColorAt(style.labelBackgroundColor, 0.92)));
            layers_.push_back(textEffectStroke({borderLine}, style.strokeColor, border));
            layers_.push_back(textEffectFill(glyphs, white));
            break;
        }
    }
}

// Sets size_, textBox_ and the layers for text along a curve. The box depends on the number of
// characters and the font size, not on the measured glyphs.
void CoverTextEffectRendering::buildPath(const CoverTextEffectInput& input) {
    const CoverTextEffectStyle style = CoverTextEffectStyle::resolve(input.style, input.defaultColor);
    const QStringList characters = coverTextPathCharacters(input.text, style.upper, style.selection.layout);
    int counted = 0;
    for (const QString& character : characters) {
        // Line breaks take part in the placement but do not make the box larger.
        if (!isCoverTextLineBreak(character)) ++counted;
    }
    size_ = coverTextPathBoxSize(counted, style.fontSize);
    textBox_ = QRectF(QPointF(0, 0), size_);
    // Empty text still has its box; without layers, paint draws nothing.
    if (characters.isEmpty()) return;

    const std::vector<PathGlyph> glyphs = layOutPathCharacters(characters, style);
    std::vector<QSizeF> sizes;
    sizes.reserve(glyphs.size());
    for (const PathGlyph& glyph : glyphs) sizes.push_back(glyph.size);
    CoverTextPathParams params;
    params.shape = style.selection.shape;
    params.layout = style.selection.layout;
    params.box = size_;
    params.fontSize = style.fontSize;
    params.letterSpacing = style.letterSpacing.value_or(0);
    params.shapeStrength = style.shapeStrength;
    params.arcDegrees = style.arcDegrees;
    params.waveAmplitude = style.waveAmplitude;
    params.waveCycles = style.waveCycles;
    const std::vector<CoverTextGlyphPlacement> placements = coverTextPathPlacements(params, sizes);

    // Every character at its place, optionally moved within its own turned frame.
    const auto placed = [&](QPointF within) {
        TextEffectOutline outline;
        for (std::size_t index = 0; index < glyphs.size(); ++index) {
            if (glyphs[index].path.isEmpty()) continue;
            // The QTransform calls take effect in reverse order: the character's centre is moved
            // to the origin, shifted by within, turned, and then put at its place. Because the
            // shift comes before the turn, it follows the character's direction.
            QTransform transform;
            transform.translate(placements[index].centre.x(), placements[index].centre.y());
            transform.rotate(placements[index].angleDegrees);
            transform.translate(within.x() - glyphs[index].size.width() / 2,
                                within.y() - glyphs[index].size.height() / 2);
            outline.push_back(transform.map(glyphs[index].path));
        }
        return outline;
    };
    const TextEffectOutline text = placed({});
    const PathEffectRuns runs = pathEffectRuns(style);
    std::vector<TextEffectStrokeRun> strokes;
    // The outer stroke has to come first, so that the inner one is painted over it.
    if (runs.outerStroke) strokes.push_back({runs.outerStroke->first, runs.outerStroke->second});
    if (runs.stroke) strokes.push_back({runs.stroke->first, runs.stroke->second});
    if (!strokes.empty()) {
        for (Layer& stroke : textEffectStrokes(text, strokes)) layers_.push_back(std::move(stroke));
    }
    // The offsets turn with each character, so a moved shadow has an outline of its own.
    int nextMask = 1;
    for (const PathEffectShadow& shadow : runs.shadows) {
        const bool moved = !shadow.offset.isNull();
        // A moved shadow has its offset worked into the outline already, so the layer gets none;
        // passing it again would shift the shadow twice. Unmoved shadows share the outline of the
        // text and mask 0, moved ones take 1, 2 and so on.
        layers_.push_back(textEffectShadow(moved ? placed(shadow.offset) : text, shadow.color, {}, shadow.blurRadius,
                                           moved ? nextMask++ : 0));
    }
    layers_.push_back(textEffectFill(text, runs.fill));
}

const std::vector<CoverTextEffectRendering::ShadowImage>& CoverTextEffectRendering::shadowsAt(int scaleKey) const {
    // Gives one entry per layer, with a null image for layers that are not shadows. The reference
    // points into shadows_, and a call with another scale may insert there and make it invalid, so
    // do not keep it.
    const auto found = shadows_.constFind(scaleKey);
    if (found != shadows_.constEnd()) return *found;
    const double deviceScale = scaleKey / 4.0;
    // Shadows of one outline share its mask (at the widest margin among them)
    // while their resolution agrees.
    QHash<int, double> margins;
    for (const Layer& layer : layers_) {
        if (layer.kind != LayerKind::shadow) continue;
        // The margin leaves room for the blur to fade out before the image ends: a sigma of 4
        // needs 14.
        margins[layer.maskId] = std::max(margins.value(layer.maskId), 3 * coverTextBlurSigma(layer.blurRadius) + 2);
    }
    struct SharpMask {
        QImage image;
        QRectF bounds;
        double scale = 1;
    };
    // For a page of 600 by 800 the reach is 1600, so shadows are kept within a square of 3200
    // around the text's centre. An empty page size makes the square empty, and no shadow is drawn.
    const double reach = kTextShadowPageReach * std::max(page_.width(), page_.height());
    const QPointF centre = QRectF(QPointF(0, 0), size_).center();
    const QRectF seen(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
    // Keyed by outline and resolution, since two blurs of one outline may be reduced by different
    // amounts. It lives for this call only; the coloured results are what is kept.
    QHash<QPair<int, double>, SharpMask> sharp;
    std::vector<ShadowImage> images(layers_.size());
    for (std::size_t index = 0; index < layers_.size(); ++index) {
        const Layer& layer = layers_[index];
        if (layer.kind != LayerKind::shadow || layer.pieces.empty()) continue;
        const double sigma = coverTextBlurSigma(layer.blurRadius);
        // Wide blurs are made at a lower resolution: the detail they drop is blurred away.
        const double reduce = std::clamp(std::floor(sigma * deviceScale / 6), 1.0, 4.0);
        // A sigma of 10 at device scale 2 is 20 pixels; 20 / 6 rounds down to 3, so the mask is
        // drawn at a third of the resolution. Below 12 pixels there is no reduction, and 4 is the
        // most.
        const double scale = deviceScale / reduce;
        SharpMask& mask = sharp[qMakePair(layer.maskId, scale)];
        if (mask.image.isNull()) {
            const double margin = margins.value(layer.maskId);
            mask.bounds = layer.bounds().adjusted(-margin, -margin, margin, margin) & seen;
            // The outline lies wholly out of reach. The layer's image stays null, which paint
            // skips.
            if (mask.bounds.isEmpty()) continue;
            // Bounds 3000 wide at scale 2 would need 6000 pixels, so the scale falls to 2048 /
            // 3000, about 0.68.
            mask.scale = std::min(scale, kTextShadowMaskPixels / std::max(mask.bounds.width(), mask.bounds.height()));
            // Drawn in the painter's fast pixel format, then its alpha taken out.
            QImage drawn(std::max(1, int(std::ceil(mask.bounds.width() * mask.scale))),
                         std::max(1, int(std::ceil(mask.bounds.height() * mask.scale))),
                         QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            {
                // The inner block ends the painter before the pixels of drawn are read.
                QPainter painter(&drawn);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(mask.scale, mask.scale);
                painter.translate(-mask.bounds.topLeft());
                for (const QPainterPath& piece : layer.pieces) painter.fillPath(piece, QColor(Qt::black));
            }
            mask.image = textEffectAlphaOf(drawn);
        }
        // The blur gets a copy, because another layer may still need the sharp mask.
        QImage blurred = mask.image.copy();
        // A blur wider than the mask spreads it no further.
        blurCoverTextMask(blurred, std::min(sigma * mask.scale, kTextShadowMaskPixels));
        QImage coloured(blurred.size(), QImage::Format_ARGB32_Premultiplied);
        const bool solid = layer.brush.style() == Qt::SolidPattern;
        if (!solid) {
            coloured.fill(Qt::transparent);
            QPainter painter(&coloured);
            // The same mapping as for the mask, so the gradient lines up with the text it was
            // defined on.
            painter.scale(mask.scale, mask.scale);
            painter.translate(-mask.bounds.topLeft());
            painter.fillRect(mask.bounds, layer.brush);
        }
        // A solid colour is written straight into each pixel: a painter's
        // fill of a large image spreads over threads that cost more than it.
        const QRgb colour = qPremultiply(layer.brush.color().rgba());
        for (int y = 0; y < coloured.height(); ++y) {
            const uchar* alpha = blurred.constScanLine(y);
            auto* row = reinterpret_cast<QRgb*>(coloured.scanLine(y));
            for (int x = 0; x < coloured.width(); ++x) {
                const uint a = alpha[x];
                // For a solid brush the image was not filled beforehand, so its pixels must not be
                // read here.
                const QRgb p = solid ? colour : row[x];
                // The pixels are premultiplied, so colour and alpha are scaled alike by the mask.
                // Adding 127 rounds to the nearest value: (200 * 128 + 127) / 255 gives 100.
                row[x] = qRgba(int((qRed(p) * a + 127) / 255), int((qGreen(p) * a + 127) / 255),
                               int((qBlue(p) * a + 127) / 255), int((qAlpha(p) * a + 127) / 255));
            }
        }
        // The target is worked out from the pixel count, which was rounded up: bounds 10.3 wide at
        // scale 1 have 11 pixels and are drawn 11 wide, since squeezing them into 10.3 would
        // distort the shadow. The offset comes in here, which lets moved layers share a mask.
        images[index] = {coloured, QRectF(mask.bounds.topLeft() + layer.offset, QSizeF(coloured.size()) / mask.scale)};
    }
    return *shadows_.insert(scaleKey, std::move(images));
}

// The area the layers can paint, which may reach beyond size_ on any side. Margin and reach follow
// the same formulas as in shadowsAt and have to change together with them. A clip is ignored, so
// the result can be larger than what is painted.
QRectF CoverTextEffectRendering::inkBounds() const {
    QRectF ink;
    const double reach = kTextShadowPageReach * std::max(page_.width(), page_.height());
    const QPointF centre = QRectF(QPointF(0, 0), size_).center();
    const QRectF seen(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
    for (const Layer& layer : layers_) {
        QRectF drawn = layer.bounds();
        if (layer.kind == LayerKind::shadow) {
            const double margin = 3 * coverTextBlurSigma(layer.blurRadius) + 2;
            drawn = drawn.adjusted(-margin, -margin, margin, margin) & seen;
        }
        if (!drawn.isEmpty()) ink |= drawn.translated(layer.offset);
    }
    return ink;
}

QSize CoverTextEffectRendering::shadowImageSize(std::size_t layer, double deviceScale) const {
    // Makes the images for this scale if there are none yet. Layers that are not shadows, and
    // indexes out of range, give an empty size.
    const std::vector<ShadowImage>& shadows = shadowsAt(textEffectScaleKeyOf(deviceScale));
    return layer < shadows.size() ? shadows[layer].image.size() : QSize();
}

void CoverTextEffectRendering::paint(QPainter& painter, const QPointF& origin) const {
    if (layers_.empty()) return;
    // Looked up at the first shadow layer and kept for the rest, so effects without shadows build
    // no images.
    const std::vector<ShadowImage>* shadows = nullptr;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(origin);
    for (std::size_t index = 0; index < layers_.size(); ++index) {
        const Layer& layer = layers_[index];
        // Set before the layer's offset, so the clip is in the coordinates of the text. It is
        // intersected with the caller's clip, which therefore still holds.
        if (layer.clip) {
            painter.save();
            painter.setClipRect(*layer.clip, Qt::IntersectClip);
        }
        switch (layer.kind) {
            case LayerKind::fill:
            case LayerKind::stroke:
                painter.translate(layer.offset);
                for (const QPainterPath& piece : layer.pieces) painter.fillPath(piece, layer.brush);
                painter.translate(-layer.offset);
                break;
            case LayerKind::shadow: {
                // The scale comes from the painter as it is now, so zooming the view leads to
                // another set of images instead of stretching these.
                if (shadows == nullptr) shadows = &shadowsAt(textEffectScaleKey(painter));
                const ShadowImage& shadow = (*shadows)[index];
                if (!shadow.image.isNull()) painter.drawImage(shadow.target, shadow.image);
                break;
            }
        }
        if (layer.clip) painter.restore();
    }
    painter.restore();
}

// A capacity below 1 is raised to 1.
CoverTextEffectCache::CoverTextEffectCache(int capacity) : capacity_(std::max(1, capacity)) {}

// recent_ runs from newest to oldest and index_ maps a key to its place in that list. This relies
// on list iterators staying valid while other entries are moved or removed. Callers get shared
// ownership, so a rendering they hold survives its removal from the cache.
std::shared_ptr<const CoverTextEffectRendering> CoverTextEffectCache::rendering(const CoverTextEffectInput& input) {
    // Has to come before the generation is read, so that fonts arriving from now on are counted.
    watchTextEffectFonts();
    // Defaults are filled in before the key is made, so a style that leaves a default out and one
    // that spells it out share an entry.
    const json::Json completed = ensureCoverTextEffectDefaults(input.style);
    QString key = input.text;
    // Separates the text from the style, which could otherwise run into each other in the key.
    key += QChar(0);
    key += json::dumpCompactText(completed);
    key += QStringLiteral("|%1|%2|%3|%4")
               .arg(input.defaultColor.rgba())
               .arg(int(input.alignment))
               .arg(input.wrapWidth ? QString::number(*input.wrapWidth) : QStringLiteral("-"))
               .arg(gTextEffectFontGeneration.load());
    // The page size belongs in the key because it limits the shadows. Anything new in the input
    // that changes the picture has to be added as well, or a stale rendering would be returned.
    // Entries from an older font generation are no longer found and leave the list by age.
    key += QStringLiteral("|%1x%2").arg(input.pageSize.width()).arg(input.pageSize.height());
    const auto found = index_.find(key);
    if (found != index_.end()) {
        // Moves the entry to the front without copying it; the iterator stored in index_ stays
        // valid.
        recent_.splice(recent_.begin(), recent_, *found);
        return recent_.front().second;
    }
    CoverTextEffectInput completedInput = input;
    completedInput.style = completed;
    // Built before the cache is touched, so an exception during layout leaves list and index in
    // agreement.
    auto made = std::make_shared<const CoverTextEffectRendering>(completedInput);
    // Counts renderings made; hits return earlier.
    ++layouts_;
    recent_.emplace_front(key, made);
    index_.insert(key, recent_.begin());
    while (int(recent_.size()) > capacity_) {
        // The index entry goes first, as its key is read from the list entry that is removed next.
        index_.remove(recent_.back().first);
        recent_.pop_back();
    }
    return made;
}

void CoverTextEffectCache::clear() {
    // Renderings still held elsewhere live on, and the count in layouts_ is not reset.
    recent_.clear();
    index_.clear();
}

int CoverTextEffectCache::fontGeneration() {
    // Asking for the number also starts the watching, so a caller can compare two readings even if
    // nothing has been rendered yet.
    watchTextEffectFonts();
    return gTextEffectFontGeneration.load();
}

CoverTextEffectCache& CoverTextEffectCache::shared() {
    // Created at first use and the default for boxSize and paint, so measuring a text and then
    // painting it lays it out once while the entry stays in the cache.
    static CoverTextEffectCache cache(64);
    return cache;
}

}  // namespace quillory::cover
