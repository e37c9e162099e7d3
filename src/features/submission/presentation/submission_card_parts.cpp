/*
 * Lays out and paints the pieces of a submission card. Layout runs top down: layoutCardHead places
 * the cover and the text beside it, then the timeline and button functions each take the running y
 * by reference and move it on, and layoutCardBox closes the card around the final y. The paint
 * functions compute no layout of their own beyond insets, so they need the rectangles that the
 * layout functions produced with the same font. They also leave their pen, brush and font set on
 * the painter.
 */
#include "features/submission/presentation/submission_card_parts.h"

#include "features/submission/domain/submission_item.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "shared/appearance/app_icon.h"

#include <QPainter>

namespace quillory::submission {

using namespace card_metrics;

// A font set in pixels reports a point size of -1, so it becomes bold but keeps its size.
// Measuring and painting both go through here, which keeps the title's rectangle and its elision
// in step.
QFont card_metrics::titleFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF() * 1.15);
    return font;
}

QFont card_metrics::smallFont(const QFont& base) {
    QFont font = base;
    if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF() * 0.86);
    return font;
}

SubmissionCardHead layoutCardHead(const QRect& rect, const QFont& font, const QString& summary) {
    SubmissionCardHead head;
    const int top = rect.top();
    head.cover = QRect(rect.left() + kPad, top + kPad, kCoverWidth, kCoverHeight);
    // QRect::right() is the last column inside the rectangle, hence the + 1. With rect.left() at 0
    // the cover spans 14 to 85 and the text starts at 100.
    head.textLeft = head.cover.right() + 1 + kPad;
    // A card 400 wide leaves 399 - 14 - 100 = 285 for text. Below that the floor of 80 keeps
    // wrapping and eliding workable, even if the text then runs past the card's edge.
    head.textWidth = std::max(80, rect.right() - kPad - head.textLeft);
    int y = top + kPad;
    head.title = QRect(head.textLeft, y, head.textWidth, QFontMetrics(titleFont(font)).height());
    y += head.title.height() + 2;
    head.meta = QRect(head.textLeft, y, head.textWidth, QFontMetrics(smallFont(font)).height());
    y += head.meta.height() + kGap;
    const QFontMetrics body(font);
    // The wrapped height is measured against a practically unlimited 10000, then capped at two
    // lines, so a one-line summary takes less room.
    const int summaryHeight = std::min(
        2 * body.lineSpacing(),
        body.boundingRect(QRect(0, 0, head.textWidth, 10000), Qt::TextWordWrap, summary).height());
    head.summary = QRect(head.textLeft, y, head.textWidth, summaryHeight);
    head.below = y + summaryHeight + kGap;
    return head;
}

QRect layoutCardTimeline(const SubmissionItem& item, const SubmissionCardHead& head, const QFont& font, int& y) {
    const int height = SubmissionNoteTimeline::heightFor(submissionNoteEntries(item), head.textWidth, font);
    const QRect timeline(head.textLeft, y, head.textWidth, height);
    // Without notes the height is 0 and y stays put, so no stray gap opens between the head and
    // the buttons.
    if (height > 0) y += height + kGap;
    return timeline;
}

std::vector<QRect> layoutCardButtonRects(const QStringList& labels, const SubmissionCardHead& head,
                                         const QFont& font, int& y) {
    const QFontMetrics body(font);
    std::vector<QRect> buttons;
    int x = head.textLeft;
    // The 44 added to the label is 10 before the icon, 18 for it, 6 after it and 10 at the end,
    // the same insets paintCardButton uses; change both together. A label 60 wide gives a button
    // of 104, and the next one starts 112 further on.
    for (const QString& label : labels) {
        // The icon, its gap and the label between the pill's ends.
        const int width = body.horizontalAdvance(label) + 20 + 18 + 6;
        buttons.emplace_back(x, y + 2, width, kButtonHeight);
        x += width + 8;
    }
    if (!buttons.empty()) y += kButtonHeight + 2 + kGap;
    return buttons;
}

QRect layoutCardBox(const QRect& rect, const SubmissionCardHead& head, int y) {
    // Each part leaves y one kGap below itself, so that gap is traded for the full padding. The
    // cover sets the least height: with rect.top() at 0 it ends at 114, giving 114 + 14 + 14 - 6 =
    // 136 however short the text is.
    const int bottom = std::max(y, head.cover.bottom() + 1 + kPad) + kPad - kGap;
    return QRect(rect.left(), rect.top(), rect.width(), bottom - rect.top());
}

void paintCardFrame(QPainter& painter, const QRect& box, bool focused, const appearance::AppColorScheme& scheme) {
    painter.setPen(focused ? QPen(scheme.primary, 2) : QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLow);
    // The half-pixel inset puts a line one pixel wide on pixel centres, so its straight edges stay
    // sharp.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void paintCardHead(QPainter& painter, const SubmissionCardHead& head, const SubmissionCardHeadText& text,
                   const QFont& font, const appearance::AppColorScheme& scheme) {
    // No cover is fetched for a list row; a tinted plate with the initial stands in.
    painter.setPen(Qt::NoPen);
    painter.setBrush(text.coverFill);
    painter.drawRoundedRect(head.cover, 8, 8);
    painter.setPen(text.coverInk);
    QFont initial = titleFont(font);
    initial.setPointSizeF(initial.pointSizeF() * 1.6);
    painter.setFont(initial);
    // An empty title yields an empty initial, leaving the plate bare.
    painter.drawText(head.cover, Qt::AlignCenter, text.title.left(1));

    painter.setPen(scheme.onSurface);
    painter.setFont(titleFont(font));
    painter.drawText(head.title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont(font)).elidedText(text.title, Qt::ElideRight, head.title.width()));
    const QFont small = smallFont(font);
    painter.setFont(small);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(head.meta, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(small).elidedText(text.meta, Qt::ElideRight, head.meta.width()));
    // The summary has no ellipsis: drawText clips to the rectangle, so lines past the second are
    // cut off. The painter keeps this font afterwards, which matters to whatever draws next in the
    // painter's font.
    painter.setFont(font);
    painter.drawText(head.summary, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text.summary);
}

void paintCardPill(QPainter& painter, const QRect& rect, const QString& text,
                   const appearance::AppColorScheme& scheme) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.surfaceContainerHighest);
    painter.drawRoundedRect(rect, rect.height() / 2.0, rect.height() / 2.0);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(rect, Qt::AlignCenter, text);
}

void paintCardButton(QPainter& painter, const QRect& rect, const QString& label,
                     const SubmissionCardButtonLook& look, const appearance::AppColorScheme& scheme) {
    QColor ink = look.filled ? scheme.onPrimary : scheme.primary;
    QColor fill = look.filled ? scheme.primary : QColor(Qt::transparent);
    // Disabled overrides both looks with the same faded ink and fill; an unfilled button still
    // keeps its outline. Focus is handled apart from this and replaces the outline in either case.
    if (!look.enabled) {
        ink = scheme.onSurface;
        ink.setAlphaF(0.38);
        fill = scheme.onSurface;
        fill.setAlphaF(0.12);
    }
    painter.setPen(look.focused ? QPen(scheme.onSurface, 2) : (look.filled ? Qt::NoPen : QPen(scheme.outline, 1)));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2.0, rect.height() / 2.0);
    // The icon is requested at the device's pixel ratio so that it stays crisp on dense screens; a
    // painter without a device counts as 1.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(rect.left() + 10, rect.center().y() - 9, appearance::AppIcon::pixmap(look.icon, 18, ink, ratio));
    painter.setPen(ink);
    painter.drawText(rect.adjusted(10 + 18 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
}

}  // namespace quillory::submission
