#pragma once
// One cover text laid out with its effect, shape and layout, ready to paint
// any number of times: the glyph outlines of every layer in the effect's
// box, and the blurred shadow masks, made once per device scale. A cache
// keeps recent renderings, so painting an unchanged text at another place
// or over another page never lays it out again.

#include "core/json.h"
#include "features/cover/domain/cover_design_draft.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <list>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace quillory::cover {

struct CoverTextEffectInput {
    QString text;
    json::Json style = json::Json::object();
    QColor defaultColor = QColor(0xFF000000);
    // The alignment of the lines of the straight mode (left, centre or right).
    Qt::Alignment alignment = Qt::AlignHCenter;
    // The width the straight horizontal text wraps at; none: only its own line breaks.
    std::optional<double> wrapWidth;
    // The page the text lies on: its shadows reach only a few page sides from the text.
    QSizeF pageSize = QSizeF(CoverSpec::kWidth, CoverSpec::kHeight);
};

class CoverTextEffectRendering {
public:
    enum class LayerKind { fill, stroke, shadow };

    // One drawing step, bottom to top, in the box's coordinates.
    struct Layer {
        LayerKind kind = LayerKind::fill;
        // The outline in pieces (a glyph or a character each, a stroke's
        // already stroked with round joins), filled one by one: Qt's
        // rasteriser slows down far more than linearly with the outline it
        // fills at once. Pieces overlap only where the brush is opaque.
        std::vector<QPainterPath> pieces;
        QBrush brush;
        // stroke only: the width it was stroked with.
        double strokeWidth = 0;
        // Where the drawing moves to; the box stays.
        QPointF offset;
        std::optional<QRectF> clip;
        // shadow only: the logical blur radius, and the outline it shares a mask with.
        double blurRadius = 0;
        int maskId = 0;

        QRectF bounds() const;
    };

    explicit CoverTextEffectRendering(const CoverTextEffectInput& input);

    // The effect's box: its largest layer (straight mode) or the curve's box (path mode).
    QSizeF size() const { return size_; }
    bool isPathMode() const { return pathMode_; }
    const std::vector<Layer>& layers() const { return layers_; }
    // The box of the text itself inside the effect's box (straight mode).
    QRectF textBox() const { return textBox_; }
    // Where painting reaches, in the box's coordinates: outlines, moved
    // copies and shadows as far as they are made (empty when nothing is
    // painted). It may lie partly outside the box.
    QRectF inkBounds() const;

    // Paints with the box's top-left corner at origin. Shadows are made at
    // the painter's device scale the first time it is seen.
    void paint(QPainter& painter, const QPointF& origin) const;
    // The size of the image of a shadow layer at a device scale (empty for
    // other layers and for shadows that reach no visible place).
    QSize shadowImageSize(std::size_t layer, double deviceScale) const;

private:
    struct ShadowImage {
        QImage image;
        // Where it lies in the box's coordinates.
        QRectF target;
    };

    void buildStraight(const CoverTextEffectInput& input);
    void buildPath(const CoverTextEffectInput& input);
    const std::vector<ShadowImage>& shadowsAt(int scaleKey) const;

    QSizeF size_;
    QSizeF page_;
    QRectF textBox_;
    bool pathMode_ = false;
    std::vector<Layer> layers_;
    // Scale key (device scale x 4) -> one image per layer, null for non-shadow layers.
    mutable QHash<int, std::vector<ShadowImage>> shadows_;
};

class CoverTextEffectCache {
public:
    explicit CoverTextEffectCache(int capacity = 8);

    // The rendering of the input, laid out now only when it is not held.
    std::shared_ptr<const CoverTextEffectRendering> rendering(const CoverTextEffectInput& input);
    // How many renderings were laid out, for checks of the cache.
    int layoutCount() const { return layouts_; }
    void clear();
    // Changes when fonts are added, so drawings made before a font arrived are not reused.
    static int fontGeneration();

    // The one the cover renderer draws its text layers through.
    static CoverTextEffectCache& shared();

private:
    using Entry = std::pair<QString, std::shared_ptr<const CoverTextEffectRendering>>;

    int capacity_;
    int layouts_ = 0;
    std::list<Entry> recent_;
    QHash<QString, std::list<Entry>::iterator> index_;
};

}  // namespace quillory::cover
