/*
 * Derives a floating bar's three translucent colours and paints the bar with them, blurring the
 * shadow in an image of its own before the bar is drawn over it.
 */
#include "shared/controls/shared_action_bar_decoration.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/app_glass_surface.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillory::controls {

SharedActionBarDecoration SharedActionBarDecoration::of(const QColor& outline, const QColor& shadowColour,
                                                        const QColor& fillColour) {
    return {appearance::withAlpha(fillColour, 0.94), appearance::withAlpha(outline, 0.92),
            appearance::withAlpha(shadowColour, 0.06)};
}

// For the blur of 18 this is 18 * 0.57735 + 0.5, about 10.89.
double SharedActionBarDecoration::shadowSigma() { return kShadowBlur * 0.57735 + 0.5; }

void SharedActionBarDecoration::paint(QPainter& painter, const QRectF& bar) const {
    const double sigma = shadowSigma();
    // Three sigmas hold nearly all of a Gaussian: ceil(32.68) = 33, so a bar of 200 by 56 needs an
    // image of 266 by 122.
    const int margin = static_cast<int>(std::ceil(3 * sigma));
    QImage shadowImage((bar.size() + QSizeF(2 * margin, 2 * margin)).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadowImage.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is read for blurring.
        QPainter shape(&shadowImage);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(Qt::NoPen);
        shape.setBrush(shadow);
        shape.drawRoundedRect(QRectF(QPointF(margin, margin), bar.size()), kRadius, kRadius);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Taking the margin off again puts the shadow's shape under the bar, 8 lower.
    painter.drawImage(bar.topLeft() + kShadowOffset - QPointF(margin, margin), gaussianBlur(shadowImage, sigma));
    QPainterPath outline;
    outline.addRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawPath(outline);
    painter.restore();
}

}  // namespace quillory::controls
