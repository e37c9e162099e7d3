/*
 * Shows one styled text centred in a widget and offers the same measuring and painting as static
 * functions. Both ways get a CoverTextEffectRendering from a cache: the widget uses its own small
 * one, the static functions the one they are given. The setters just replace part of input_ and
 * ask for new layout and paint; the changed input leads the cache to another rendering, so nothing
 * is invalidated by hand.
 */
#include "features/cover/presentation/text_effects/cover_text_effect_preview.h"

#include <QPainter>

#include <cmath>

namespace quillory::cover {

CoverTextEffectPreview::CoverTextEffectPreview(QString text, json::Json style, QColor defaultColor,
                                               Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cover-text-effect-preview"));
    input_.text = std::move(text);
    input_.style = std::move(style);
    input_.defaultColor = defaultColor;
    input_.alignment = alignment;
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CoverTextEffectPreview::setText(const QString& text) {
    if (text == input_.text) return;
    input_.text = text;
    updateGeometry();
    update();
}

void CoverTextEffectPreview::setTextStyle(const json::Json& style) {
    if (style == input_.style) return;
    input_.style = style;
    updateGeometry();
    update();
}

QSizeF CoverTextEffectPreview::boxSize(const CoverTextEffectInput& input, CoverTextEffectCache& cache) {
    return cache.rendering(input)->size();
}

void CoverTextEffectPreview::paint(QPainter& painter, const QPointF& origin, const CoverTextEffectInput& input,
                                   CoverTextEffectCache& cache) {
    cache.rendering(input)->paint(painter, origin);
}

CoverTextEffectInput CoverTextEffectPreview::inputAtWidth(int width) const {
    CoverTextEffectInput input = input_;
    // A width of 0 leaves the wrap width as input_ has it.
    if (width > 0) input.wrapWidth = width;
    return input;
}

std::shared_ptr<const CoverTextEffectRendering> CoverTextEffectPreview::rendering() const {
    return cache_.rendering(inputAtWidth(width()));
}

QSize CoverTextEffectPreview::sizeHint() const {
    // Measured without the view's width, so resizing the view does not change its own hint.
    // Rounding up keeps a box 10.2 wide from losing its edge.
    const QSizeF box = cache_.rendering(input_)->size();
    return {int(std::ceil(box.width())), int(std::ceil(box.height()))};
}

// Lets a layout make the view smaller than its text.
QSize CoverTextEffectPreview::minimumSizeHint() const { return {0, 0}; }

void CoverTextEffectPreview::paintEvent(QPaintEvent*) {
    const std::shared_ptr<const CoverTextEffectRendering> shown = rendering();
    const QSizeF box = shown->size();
    QPainter painter(this);
    // The offset turns negative when the box is larger than the view: 140 in a width of 100 starts
    // at -20, so both sides are cut equally.
    shown->paint(painter, QPointF((width() - box.width()) / 2, (height() - box.height()) / 2));
}

}  // namespace quillory::cover

#include "moc_cover_text_effect_preview.cpp"
