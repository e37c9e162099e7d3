/*
 * A card measures itself once in its constructor and paints from the stored texts, colours and
 * rectangle. Painting wraps the same strings again, so fonts, paddings, line limits and the order
 * of the parts must stay the same in both places. The static helpers that choose colours, range
 * line and summary serve the constructor and contentKey alike, which keeps the key in step with
 * what is drawn. Toggle, selection and gestures are handed to the shared card frame.
 */
#include "features/story/presentation/rhythm_map_card.h"

#include "features/story/application/rhythm_outline_chapters.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/tree_canvas/tree_card_text.h"
#include "shared/tree_canvas/tree_map_card_frame.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory::story {
namespace {

// Side padding of 12 leaves 168 - 24 = 144 for text on the widest card.
constexpr double kPaddingX = 12;
constexpr double kPaddingY = 9;
constexpr double kBookPadding = 10;
constexpr double kBookRadius = 14;
constexpr double kCardRadius = 10;
constexpr double kSummaryGap = 2;

QFont cardFont(int pixels, QFont::Weight weight) { return tree_canvas::treeCardFont(pixels, weight); }

QFont titleFont(RhythmTreeOutlineLevel level) {
    return level == RhythmTreeOutlineLevel::book ? cardFont(panels::kSmallTitlePixelSize, QFont::ExtraBold)
                                                 : cardFont(12, QFont::Bold);
}

QFont labelFont() { return cardFont(11, QFont::Medium); }

}  // namespace

// The result is ordered fill, text, border. It is copied into the card, so a theme change shows
// through a new card and not through a repaint.
RhythmMapNodeCard::Colors RhythmMapNodeCard::colorsFor(RhythmTreeOutlineLevel level) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    switch (level) {
        case RhythmTreeOutlineLevel::book:
            return {scheme.primary, scheme.onPrimary, scheme.primary};
        case RhythmTreeOutlineLevel::stage:
            return {scheme.primaryContainer, scheme.onPrimaryContainer, scheme.outline};
        case RhythmTreeOutlineLevel::ancillary:
            return {scheme.surfaceContainerHighest, scheme.onSurfaceVariant, scheme.outlineVariant};
        // Beats and chapters share the plain surface colours after the switch. With no default
        // label, a compiler that warns about unhandled enumerators points here when a level is
        // added.
        case RhythmTreeOutlineLevel::beat:
        case RhythmTreeOutlineLevel::chapter:
            break;
    }
    return {scheme.surface, scheme.onSurface, scheme.outlineVariant};
}

QString RhythmMapNodeCard::rangeLineOf(const RhythmTreeOutlineNode& node) {
    // The book, ancillary entries and the group hold no range of their own.
    if (node.level == RhythmTreeOutlineLevel::book || node.level == RhythmTreeOutlineLevel::ancillary ||
        node.id() == kRhythmUnassignedChaptersId) {
        return QString();
    }
    // A chapter shows its own number and other nodes their range label, so chapter 7 fills the
    // English text as "Ch. 7".
    const QString range = node.level == RhythmTreeOutlineLevel::chapter ? QString::number(node.chapterNumber)
                                                                        : node.chapterRangeLabel();
    return l10n::textOr(QStringLiteral("rhythmTree.view.chapterRange"),
                        {QStringLiteral("Ch. {range}"), QStringLiteral("第 {range} 章")},
                        {{QStringLiteral("range"), range}});
}

// Trimming turns a summary of mere spaces into an empty string, so it takes no room on the card.
QString RhythmMapNodeCard::summaryOf(const RhythmTreeOutlineNode& node, const RhythmMapCardLook& look) {
    if (!look.showSummary || node.level == RhythmTreeOutlineLevel::book) return QString();
    return node.summary.trimmed();
}

QString RhythmMapNodeCard::toggleTooltip(bool collapsed) {
    return collapsed ? l10n::textOr(QStringLiteral("rhythmTree.view.expandNode"),
                                    {QStringLiteral("Expand"), QStringLiteral("展开下级")})
                     : l10n::textOr(QStringLiteral("rhythmTree.view.collapseNode"),
                                    {QStringLiteral("Collapse"), QStringLiteral("收起下级")});
}

QColor RhythmMapNodeCard::selectionColor() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // A scheme without a valid tertiary colour falls back to its secondary one.
    return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
}

// Whatever the constructor or paint comes to depend on must be added here too; otherwise a change
// to it leaves the key equal and the old card stays on the map.
QString RhythmMapNodeCard::contentKey(const RhythmTreeOutlineNode& node, const RhythmMapCardLook& look) {
    const Colors colors = colorsFor(node.level);
    const QStringList parts{node.id(),
                            QString::number(int(node.level)),
                            node.title,
                            rangeLineOf(node),
                            summaryOf(node, look),
                            QStringLiteral("%1%2%3%4").arg(int(look.showSummary)).arg(int(look.collapsed))
                                .arg(int(look.hasToggle)).arg(int(look.axis)),
                            look.hasToggle ? toggleTooltip(look.collapsed) : QString(),
                            tree_canvas::treeCardThemeKey({colors.fill, colors.text, colors.border, selectionColor(),
                                                           cards::cardTheme().scheme().onPrimary},
                                                          {titleFont(node.level), labelFont()})};
    // The control character keeps neighbouring fields apart: title "ab" with range "c" must not
    // give the same key as "a" with "bc".
    return parts.join(QChar(0x1F));
}

// Works out the texts and the size first, because the frame at the end needs the finished
// cardRect_ and colours.
RhythmMapNodeCard::RhythmMapNodeCard(const RhythmTreeOutlineNode& node, RhythmMapCardLook look,
                                     RhythmMapCardActions actions, tree_canvas::TreeSelection* selection,
                                     tree_canvas::TreeCanvasView* view)
    : TreeCanvasCardItem(node.id()),
      level_(node.level),
      title_(node.title),
      colors_(colorsFor(node.level)),
      actions_(std::move(actions)),
      selection_(selection) {
    setObjectName(QStringLiteral("rhythm-map-node-") + node.id());
    if (level_ == RhythmTreeOutlineLevel::book) {
        // The book keeps its fixed 96 square whatever its title; paint fits the text into it.
        cardRect_ = QRectF(0, 0, kBookSide, kBookSide);
    } else {
        rangeLine_ = rangeLineOf(node);
        summary_ = summaryOf(node, look);
        const double inner = kMaxWidth - 2 * kPaddingX;
        const QStringList titleLines = tree_canvas::wrapTreeCardText(title_, titleFont(level_), inner, 2);
        const QStringList summaryLines = tree_canvas::wrapTreeCardText(summary_, labelFont(), inner, 2);
        double width = std::max(tree_canvas::widestTreeCardLine(titleLines, titleFont(level_)),
                                QFontMetricsF(labelFont()).horizontalAdvance(rangeLine_));
        // A summary stretches the card to full width, so paint wraps it at the same 144 used here.
        // Without one, the card shrinks to its widest line.
        if (!summaryLines.isEmpty()) width = inner;
        // An empty title still reserves one line of height.
        double height = 2 * kPaddingY + QFontMetricsF(titleFont(level_)).lineSpacing() * std::max<qsizetype>(1, titleLines.size());
        if (!rangeLine_.isEmpty()) height += QFontMetricsF(labelFont()).lineSpacing();
        if (!summaryLines.isEmpty()) height += kSummaryGap + QFontMetricsF(labelFont()).lineSpacing() * summaryLines.size();
        // Rounding up keeps the text area from being narrower than the measured line: a widest
        // line of 100.3 gives 101 + 24 = 125. A wider range line stops at 168 and is elided when
        // painted.
        cardRect_ = QRectF(0, 0, std::min(kMaxWidth, std::ceil(width) + 2 * kPaddingX), std::ceil(height));
    }
    tree_canvas::TreeMapCardFrame frame{.cardRect = cardRect_,
                                        .axis = look.axis,
                                        .selection = selection_,
                                        .selectionColor = selectionColor(),
                                        .selectionRadius = level_ == RhythmTreeOutlineLevel::book ? kBookRadius
                                                                                                   : kCardRadius};
    if (look.hasToggle) {
        // The book's border equals its fill, so its toggle is outlined in half-transparent
        // onPrimary to stay visible.
        const QColor border = level_ == RhythmTreeOutlineLevel::book
                                  ? appearance::withAlpha(cards::cardTheme().scheme().onPrimary, 0.5)
                                  : colors_.border;
        frame.toggle = tree_canvas::TreeMapCardToggle{.collapsed = look.collapsed,
                                                      .colors = {colors_.fill, colors_.text, border},
                                                      .tooltip = toggleTooltip(look.collapsed),
                                                      .objectName = QStringLiteral("rhythm-map-toggle-") + node.id()};
    }
    tree_canvas::frameTreeMapCard(this, frame, actions_, view);
}

void RhythmMapNodeCard::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool book = level_ == RhythmTreeOutlineLevel::book;
    const double radius = book ? kBookRadius : kCardRadius;
    // The half-unit inset keeps the 1-wide pen inside the card: a side from 0 to 96 is stroked
    // from 0.5 to 95.5.
    const QRectF box = cardRect_.adjusted(0.5, 0.5, -0.5, -0.5);
    if (book) {
        // A soft shadow under the book: 8 % black, 2 down.
        painter->setPen(Qt::NoPen);
        // Four faint layers, the largest first, overlap towards the middle and so darken
        // gradually. Each adds alpha 5 of 255, about 2 %, which builds up to nearly 8 % where all
        // of them meet.
        for (int step = 4; step >= 1; --step) {
            painter->setBrush(QColor(0, 0, 0, 5));
            painter->drawRoundedRect(box.translated(0, 2).adjusted(-step, -step + 1, step, step), radius + step,
                                     radius + step);
        }
    }
    painter->setPen(QPen(colors_.border, 1));
    painter->setBrush(colors_.fill);
    painter->drawRoundedRect(box, radius, radius);

    painter->setPen(colors_.text);
    if (book) {
        const QFont font = titleFont(level_);
        const QRectF inner = cardRect_.adjusted(kBookPadding, kBookPadding, -kBookPadding, -kBookPadding);
        const double lineHeight = QFontMetricsF(font).height() * 1.25;
        // Fits as many lines as the height allows, from one to three. The inner height is 96 - 20
        // = 76, so a line height of 20 gives 3.8, rounded down to 3.
        const int lines = std::clamp(static_cast<int>(std::floor(inner.height() / lineHeight)), 1, 3);
        const QStringList rows = tree_canvas::wrapTreeCardText(title_, font, inner.width(), lines);
        painter->setFont(font);
        // Centres the block by the rows really used: two rows of 20 start at 48 - 20 = 28.
        const double top = inner.center().y() - lineHeight * rows.size() / 2;
        for (int row = 0; row < rows.size(); ++row) {
            painter->drawText(QRectF(inner.left(), top + row * lineHeight, inner.width(), lineHeight), Qt::AlignCenter,
                              rows[row]);
        }
        // The book shows neither range line nor summary, so it leaves early and must restore the
        // painter itself.
        painter->restore();
        return;
    }
    // Taken from the final card width, so a narrowed card wraps at the width it was measured for.
    const double inner = cardRect_.width() - 2 * kPaddingX;
    double y = kPaddingY;
    const QFont title = titleFont(level_);
    const double titleLine = QFontMetricsF(title).lineSpacing();
    painter->setFont(title);
    // The limit of two lines must match the constructor's, or the text outgrows the measured
    // height.
    for (const QString& line : tree_canvas::wrapTreeCardText(title_, title, inner, 2)) {
        painter->drawText(QRectF(kPaddingX, y, inner, titleLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleLine;
    }
    const QFont label = labelFont();
    const double labelLine = QFontMetricsF(label).lineSpacing();
    painter->setFont(label);
    if (!rangeLine_.isEmpty()) {
        painter->setPen(appearance::withAlpha(colors_.text, 0.7));
        // The range line is measured as a single line, so it is elided here and not wrapped.
        painter->drawText(QRectF(kPaddingX, y, inner, labelLine), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(label).elidedText(rangeLine_, Qt::ElideRight, inner));
        y += labelLine;
    }
    if (!summary_.isEmpty()) {
        // Adds the same gap the constructor counted into the height.
        y += kSummaryGap;
        painter->setPen(appearance::withAlpha(colors_.text, 0.62));
        for (const QString& line : tree_canvas::wrapTreeCardText(summary_, label, inner, 2)) {
            painter->drawText(QRectF(kPaddingX, y, inner, labelLine), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += labelLine;
        }
    }
    painter->restore();
}

}  // namespace quillory::story

#include "moc_rhythm_map_card.cpp"
