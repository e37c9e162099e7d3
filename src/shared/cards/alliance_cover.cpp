/*
 * Supplies what lies on an academy cover: the art request for its background, and the shade,
 * visibility pill and texts painted over it. The pill's rectangle and its drawing build the same
 * line in the same font, so the pill always matches its text. The look decides both where the pill
 * stands and what it says.
 */
#include "shared/cards/alliance_cover.h"

#include "l10n/localized_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillory::cards {

namespace {

// Fixed in pixels, so the pill's text size does not follow the card's font; only the family and
// other traits do.
QFont pillFont(const QFont& base) {
    QFont pill = base;
    pill.setPixelSize(11);
    pill.setWeight(QFont::Medium);
    return pill;
}

// The glyph belongs to the corner pill only and is left out of allianceCoverPillText, so labels
// built from that text do not speak it.
QString pillLine(const AllianceCardData& data, AllianceCoverLook look) {
    const QString glyph = look.centredPill ? QString() : (data.isPublic ? QStringLiteral("◍ ") : QStringLiteral("▣ "));
    return glyph + allianceCoverPillText(data, look);
}

}  // namespace

CommunityHeaderArt allianceCoverArt(const AllianceCardData& data) {
    return {data.coverBackground(), data.name, data.coverUrl, true};
}

QString allianceCoverPillText(const AllianceCardData& data, AllianceCoverLook look) {
    const QString visibility = l10n::textOf(data.isPublic ? QStringLiteral("communityAlliancePublicBadge")
                                                          : QStringLiteral("communityPrivateBadge"));
    if (look.centredPill) return visibility;
    return visibility + QStringLiteral(" · ") + l10n::textOf(QStringLiteral("communityDiscoveryAcademyUnit"));
}

QRect allianceCoverPillRect(const AllianceCardData& data, AllianceCoverLook look, const QRect& box, const QFont& font) {
    const QFontMetrics metrics(pillFont(font));
    // 16 px is 8 on either side of the text, and the 6 below is 3 above and 3 under it.
    const int pillWidth = metrics.horizontalAdvance(pillLine(data, look)) + 16;
    const int pillHeight = metrics.height() + 6;
    // A 44 px line makes a 60 px pill, which in a cover 200 px wide starts at (200 - 60) / 2 = 70.
    // A pill wider than the box gives a negative offset and sticks out on both sides.
    const int left = look.centredPill ? (box.width() - pillWidth) / 2 : 10;
    return QRect(box.left() + left, box.top() + 10, pillWidth, pillHeight);
}

void paintAllianceCoverFront(QPainter& painter, const QRect& box, const AllianceCardData& data,
                             AllianceCoverLook look, const QFont& font) {
    if (look.overlay) {
        QLinearGradient shade(QPointF(box.left(), box.top()), QPointF(box.left(), box.top() + box.height()));
        // The top quarter stays clear: in a cover 128 px high the shade begins 32 px down and is
        // darkest at the bottom, behind the texts.
        shade.setColorAt(0.25, Qt::transparent);
        shade.setColorAt(1, QColor(0, 0, 0, 178));
        painter.fillRect(box, shade);
    }

    const QRect pillBox = allianceCoverPillRect(data, look, box, font);
    QPainterPath pillShape;
    // A radius of half the height makes the pill's ends full half circles.
    pillShape.addRoundedRect(QRectF(pillBox), pillBox.height() / 2.0, pillBox.height() / 2.0);
    // A dark scrim under white text reads on pale covers as well as on dark ones.
    painter.fillPath(pillShape, QColor(0, 0, 0, 150));
    painter.setFont(pillFont(font));
    painter.setPen(Qt::white);
    painter.drawText(pillBox, Qt::AlignCenter, pillLine(data, look));

    if (look.overlay) {
        QFont nameFont = font;
        nameFont.setPixelSize(18);
        nameFont.setBold(true);
        QFont descriptionFont = font;
        descriptionFont.setPixelSize(12);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics descriptionMetrics(descriptionFont);
        // 12 px are kept free on each side; a box narrower than 24 px gives width 0 rather than a
        // negative one.
        const int textWidth = std::max(0, box.width() - 24);
        // Laid out from the bottom up, with room for two lines whatever the text needs, so the
        // name keeps its place. With 15 px lines in a box 128 high with its top at 0, the
        // description starts at 128 - 12 - 30 = 86, and a 22 px name at 64.
        const QRect description(box.left() + 12, box.top() + box.height() - 12 - descriptionMetrics.height() * 2,
                                textWidth, descriptionMetrics.height() * 2);
        const QRect name(box.left() + 12, description.top() - nameMetrics.height(), textWidth, nameMetrics.height());
        painter.setFont(nameFont);
        painter.setPen(Qt::white);
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(data.name, Qt::ElideRight, textWidth));
        painter.setFont(descriptionFont);
        painter.setPen(QColor(255, 255, 255, 230));
        // Cut to the length of two lines before wrapping: at 200 px of width, a description longer
        // than 400 px ends in an ellipsis. A short one sits on the lower line.
        painter.drawText(description, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                         descriptionMetrics.elidedText(data.description, Qt::ElideRight, textWidth * 2));
    }
}

}  // namespace quillory::cards
