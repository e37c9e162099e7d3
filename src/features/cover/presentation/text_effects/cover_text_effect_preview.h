#pragma once
// One cover text drawn with the effect, shape and layout its style map
// chooses: the straight mode stacks layers of the whole text, the path mode
// sets each character along a curve in a box of its own. A view for sheets
// and previews, and a paint operation for the cover renderer.

#include "features/cover/presentation/text_effects/cover_text_effect_rendering.h"

#include <QWidget>

namespace quillory::cover {

class CoverTextEffectPreview : public QWidget {
    Q_OBJECT

public:
    CoverTextEffectPreview(QString text, json::Json style, QColor defaultColor, Qt::Alignment alignment,
                           QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTextStyle(const json::Json& style);
    const QString& text() const { return input_.text; }
    const json::Json& textStyle() const { return input_.style; }

    // The effect's box of the input; the input's own wrap width applies.
    static QSizeF boxSize(const CoverTextEffectInput& input, CoverTextEffectCache& cache = CoverTextEffectCache::shared());
    // Paints the input with its box's top-left corner at origin.
    static void paint(QPainter& painter, const QPointF& origin, const CoverTextEffectInput& input,
                      CoverTextEffectCache& cache = CoverTextEffectCache::shared());

    // The rendering shown at the view's current width.
    std::shared_ptr<const CoverTextEffectRendering> rendering() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverTextEffectInput inputAtWidth(int width) const;

    CoverTextEffectInput input_;
    mutable CoverTextEffectCache cache_{4};
};

}  // namespace quillory::cover
