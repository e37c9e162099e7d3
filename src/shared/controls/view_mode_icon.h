#pragma once
// The grid and list glyphs of the view-mode switches, drawn as outlines.

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace quillory::controls {

enum class SharedViewModeGlyph { Grid, List };

// Laid out on a 20x20 grid scaled to the box's shorter side; strokes stay
// 1.8 logical pixels wide at any scale, with round ends and joins.
void paintViewModeGlyph(QPainter& painter, const QRectF& box, SharedViewModeGlyph glyph, const QColor& colour);

class SharedViewModeIcon : public QWidget {
    Q_OBJECT

public:
    SharedViewModeIcon(SharedViewModeGlyph glyph, QColor colour, QWidget* parent = nullptr);

    void setGlyph(SharedViewModeGlyph glyph);
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SharedViewModeGlyph glyph_;
    QColor colour_;
};

}  // namespace quillory::controls
