/*
 * Turns the colour texts and layers of a gradient preset into Qt gradients and paints them for the
 * picker. Each text is read by coverPickerColor(), coverGradientFromLayer() spreads the colours
 * along a line or circle over a box, and the painters fill a rounded rectangle with the result.
 * The colours and gradients are worked out anew at each paint, so painting depends only on the
 * preset, the box and the radius passed in.
 */
#include "features/cover/presentation/designer/menus/cover_gradient_painting.h"

#include "core/text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillory::cover {
namespace {

constexpr QRgb kFallbackGrey = 0xFF888888;
constexpr QRgb kCellFallbackStart = 0xFF5AC8FA;
constexpr QRgb kCellFallbackEnd = 0xFFDDDDDD;

// Maps -1..1 on each axis to the box, with 0 at the centre and y growing downwards: in a 200 by
// 100 box at the origin, (1, -1) is the point (200, 0).
QPointF alignmentPoint(const QRectF& box, double x, double y) {
    return {box.center().x() + x * box.width() / 2, box.center().y() + y * box.height() / 2};
}

}  // namespace

QColor coverPickerColor(const QString& text) {
    if (text.startsWith(u'#')) {
        bool ok = false;
        // The added FF is the alpha of a six-digit text: "#5AC8FA" becomes FF5AC8FA. With eight
        // digits it lands above the low 32 bits and the mask drops it: "#805AC8FA" gives
        // FF805AC8FA, then 805AC8FA. Text too long for 64 bits fails the conversion.
        const qulonglong number = (QStringLiteral("FF") + text.mid(1)).toULongLong(&ok, 16);
        // A remainder that is no hexadecimal number draws as the no-match grey.
        if (!ok) return QColor::fromRgba(kFallbackGrey);
        return QColor::fromRgba(QRgb(number & 0xFFFFFFFFu));
    }
    // Compiled once and unanchored. Space is accepted after a comma but not before one or after
    // the bracket, and channels are plain digits, so percentages and signs do not match.
    static const QRegularExpression rgba = [] {
        const QString space = QString::fromUtf16(text::kWhitespaceClass) + u'*';
        return QRegularExpression(QStringLiteral("rgba?\\(([0-9]+),") + space + QStringLiteral("([0-9]+),") + space +
                                  QStringLiteral("([0-9]+)(?:,") + space + QStringLiteral("([0-9.]+))?\\)"));
    }();
    const QRegularExpressionMatch match = rgba.match(text);
    if (!match.hasMatch()) return QColor::fromRgba(kFallbackGrey);
    // Only the lowest eight bits of each channel count, as a byte would keep them.
    const auto channel = [&match](int group) { return int(match.captured(group).toULongLong() & 0xFF); };
    double alpha = 1;
    if (match.hasCaptured(4)) {
        bool ok = false;
        const double read = match.captured(4).toDouble(&ok);
        if (ok) alpha = read;
    }
    // Half rounds up and excess is cut: 0.5 gives 127.5, so 128, and 3 gives 765, so 255. An alpha
    // that is no number, such as "1.2.3", leaves the colour opaque.
    const int alphaByte = std::clamp(int(std::lround(alpha * 255)), 0, 255);
    return QColor(channel(1), channel(2), channel(3), alphaByte);
}

std::optional<QGradient> coverGradientFromLayer(const GradientLayerData& layer, const QRectF& box) {
    QList<QColor> colors;
    for (const QString& text : layer.colors) colors << coverPickerColor(text);
    // This also keeps the division by size - 1 below from dividing by zero.
    if (colors.size() < 2) return std::nullopt;
    QGradientStops stops;
    // The layer's own stops count only when there is one per colour; otherwise the colours are
    // spaced evenly, three of them at 0, 0.5 and 1.
    const bool ownStops = layer.stops && layer.stops->size() == colors.size();
    for (qsizetype index = 0; index < colors.size(); ++index) {
        const double at = ownStops ? std::clamp(layer.stops->at(index), 0.0, 1.0) : double(index) / double(colors.size() - 1);
        stops.append({at, colors.at(index)});
    }
    if (layer.gradientType == QLatin1String("radial")) {
        // cx and cy are fractions of the box, turned into the -1..1 range: 0.25 becomes -0.5,
        // which is x = 50 in a 200-wide box starting at 0.
        const QPointF centre = alignmentPoint(box, 2 * layer.cx.value_or(0.5) - 1, 2 * layer.cy.value_or(0.5) - 1);
        // Half the shorter side, so 50 in a 200 by 100 box; the pad spread fills the rest with the
        // last colour.
        QRadialGradient radial(centre, std::min(box.width(), box.height()) / 2);
        radial.setStops(stops);
        radial.setSpread(QGradient::PadSpread);
        return radial;
    }
    // Left to right is the default; it stands for "toRight" and for an unknown direction without
    // an angle.
    QPointF from = alignmentPoint(box, -1, 0);
    QPointF to = alignmentPoint(box, 1, 0);
    const QString direction = layer.direction.value_or(QString());
    if (direction == QLatin1String("toTop")) {
        from = alignmentPoint(box, 0, 1);
        to = alignmentPoint(box, 0, -1);
    } else if (direction == QLatin1String("toBottom")) {
        from = alignmentPoint(box, 0, -1);
        to = alignmentPoint(box, 0, 1);
    } else if (direction == QLatin1String("toLeft")) {
        from = alignmentPoint(box, 1, 0);
        to = alignmentPoint(box, -1, 0);
    } else if (direction != QLatin1String("toRight") && layer.angle) {
        // Reached only when no named direction applies. 0 degrees runs left to right and 90 top to
        // bottom. The offsets scale with the box's half width and half height, so in a box that is
        // not square 45 degrees follows the diagonal.
        const double theta = *layer.angle * std::numbers::pi / 180;
        from = alignmentPoint(box, -std::cos(theta), -std::sin(theta));
        to = alignmentPoint(box, std::cos(theta), std::sin(theta));
    }
    QLinearGradient linear(from, to);
    linear.setStops(stops);
    linear.setSpread(QGradient::PadSpread);
    return linear;
}

void paintCoverGradientLayer(QPainter& painter, const GradientLayerData& layer, const QRectF& box, double radius) {
    const std::optional<QGradient> gradient = coverGradientFromLayer(layer, box);
    if (!gradient) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(*gradient);
    painter.drawRoundedRect(box, radius, radius);
}

CoverGradientCell::CoverGradientCell(GradientPreset preset, QWidget* parent)
    : QAbstractButton(parent), preset_(std::move(preset)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CoverGradientCell::paintPreset(QPainter& painter, const GradientPreset& preset, const QRectF& box, double radius) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (preset.type == QLatin1String("composite") && preset.gradients.size() >= 2) {
        // Blend modes are left out: the cell is a preview, the page draws them.
        for (const GradientLayerData& layer : preset.gradients) paintCoverGradientLayer(painter, layer, box, radius);
        return;
    }
    if (!preset.gradients.isEmpty()) {
        // A first layer with fewer than two colours gives no gradient and drops through to the
        // fallback.
        if (const std::optional<QGradient> first = coverGradientFromLayer(preset.gradients.front(), box)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*first);
            painter.drawRoundedRect(box, radius, radius);
            return;
        }
    }
    GradientLayerData fallback;
    // Layers carry colours as texts, so the constants go through name(), which gives "#5ac8fa"
    // without alpha, and are read back as opaque.
    fallback.colors = {QColor::fromRgba(kCellFallbackStart).name(), QColor::fromRgba(kCellFallbackEnd).name()};
    paintCoverGradientLayer(painter, fallback, box, radius);
}

void CoverGradientCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPreset(painter, preset_, QRectF(rect()), kRadius);
    if (underMouse() || hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-wide pen is centred on its path, so an inset of 1 keeps the whole ring inside the
        // cell.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
}

}  // namespace quillory::cover

#include "moc_cover_gradient_painting.cpp"
