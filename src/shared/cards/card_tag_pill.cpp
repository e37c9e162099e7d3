/*
 * Measures and paints one-line tag pills. Width, height and painting share one font helper and one
 * padding, so a box sized by the measuring functions fits the painted text, provided the base font
 * is the painter's font and the device is the one painted on.
 */
#include "shared/cards/card_tag_pill.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/cards/card_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillory::cards {
namespace {

QFont tagPillFont(const QFont& base, bool compact) {
    QFont font = base;
    font.setPixelSize(compact ? 11 : 12);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

int tagPillPadding(bool compact) { return compact ? 8 : 10; }

int tagPillWidth(const QString& label, bool compact, const QFont& base, const QPaintDevice* device) {
    const QFontMetricsF metrics(tagPillFont(base, compact), device);
    // An advance of 30.2 in a regular pill gives 31 + 2 + 20 = 53. Painting takes off only the
    // padding, so the text has 33 pixels and is not elided by rounding.
    return int(std::ceil(metrics.horizontalAdvance(label))) + 2 + 2 * tagPillPadding(compact);
}

int tagPillHeight(bool compact, const QFont& base, const QPaintDevice* device) {
    return int(std::ceil(QFontMetricsF(tagPillFont(base, compact), device).height())) + (compact ? 6 : 10);
}

void paintTagPill(QPainter& painter, const QRect& box, const QString& label, bool compact) {
    const appearance::AppColorScheme& scheme = cardTheme().scheme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // A radius of half the height makes the ends half circles.
    pill.addRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
    painter.fillPath(pill, scheme.secondaryContainer);
    painter.setFont(tagPillFont(painter.font(), compact));
    painter.setPen(scheme.onSecondaryContainer);
    const int padding = tagPillPadding(compact);
    const QRect text = box.adjusted(padding, 0, -padding, 0);
    painter.drawText(text, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(label, Qt::ElideRight, std::max(0, text.width())));
    painter.restore();
}

}  // namespace quillory::cards
