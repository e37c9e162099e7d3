/*
 * Measures and paints a pill label whose wording and colour both follow one AI flag. sizeFor and
 * paint take the same text(), so the label fits only when both are given the same font.
 */
#include "features/story_bible/presentation/record_origin_badge.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace quillory::story_bible {
namespace {

constexpr int kOriginBadgeHorizontalPadding = 8;
constexpr int kOriginBadgeVerticalPadding = 2;
constexpr double kOriginBadgeFillAlpha = 0.12;

}  // namespace

QString RecordOriginBadge::text() const {
    return l10n::textOf(isAi_ ? QStringLiteral("bondMvp.originAi") : QStringLiteral("bondMvp.originManual"));
}

// Padding counts on both sides: a text 40 wide and 16 high gives 56 by 20.
QSize RecordOriginBadge::sizeFor(const QFont& font) const {
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text()) + 2 * kOriginBadgeHorizontalPadding,
            metrics.height() + 2 * kOriginBadgeVerticalPadding};
}

void RecordOriginBadge::paint(QPainter* painter, const QRect& rect, const QFont& font, const QPalette& colours) const {
    const QColor ink = colours.color(isAi_ ? QPalette::Highlight : QPalette::PlaceholderText);
    // Saved and restored so the caller's painter keeps its own pen, brush, font and hints.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(appearance::withAlpha(ink, kOriginBadgeFillAlpha));
    // Half the height rounds the ends fully: 20 high gives a radius of 10.
    const qreal radius = rect.height() / 2.0;
    painter->drawRoundedRect(QRectF(rect), radius, radius);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(rect, Qt::AlignCenter, text());
    painter->restore();
}

}  // namespace quillory::story_bible
