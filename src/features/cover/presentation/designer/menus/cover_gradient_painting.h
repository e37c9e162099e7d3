#pragma once
// How the background picker draws a gradient preset: its colour texts, the
// gradient of one layer over a box, and the cells and layer painters that
// fill with them. The renderer of the page has its own rules; these only
// serve the picker's previews.

#include "features/cover/domain/gradient_preset.h"

#include <QAbstractButton>
#include <QColor>
#include <QGradient>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace quillory::cover {

// "#RRGGBB", "#AARRGGBB" (a text of other length is read as the same
// number, so three digits give a transparent colour), else the first
// "rgb(...)"/"rgba(...)" in the text, else opaque grey #888888.
QColor coverPickerColor(const QString& text);

// The layer's gradient over box; none with fewer than two colours.
std::optional<QGradient> coverGradientFromLayer(const GradientLayerData& layer, const QRectF& box);

// Fills the rounded box with one layer's gradient; paints nothing without one.
void paintCoverGradientLayer(QPainter& painter, const GradientLayerData& layer, const QRectF& box, double radius);

// A pressable rounded cell showing one preset: a composite of two or more
// layers stacked from the first up, any other preset by its first layer,
// else a #5AC8FA to #DDDDDD left-to-right fallback.
class CoverGradientCell final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double kRadius = 8;

    explicit CoverGradientCell(GradientPreset preset, QWidget* parent = nullptr);

    const GradientPreset& preset() const { return preset_; }
    // Draws the preset into box; the paint event and benchmarks use it.
    static void paintPreset(QPainter& painter, const GradientPreset& preset, const QRectF& box, double radius);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GradientPreset preset_;
};

}  // namespace quillory::cover
