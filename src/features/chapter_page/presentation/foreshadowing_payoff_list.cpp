/*
 * Serves a fixed set of foreshadowing entries to a Qt item view and paints each one as a rounded
 * card with a one-line title above at most two lines of thread text. The model hands out plain
 * strings by role, and the delegate fetches the thread text twice: in sizeHint() to count its
 * lines and in paint() to draw them. Both use the same wrapping helper, fonts and padding
 * constants, so a measure changed in only one of them would clip the text or leave a hole in the
 * card.
 */
#include "features/chapter_page/presentation/foreshadowing_payoff_list.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"

#include <QPainter>
#include <QTextLayout>

namespace quillory::chapter_page {
namespace {

constexpr double kPayoffRowFill = 0.22;
constexpr double kPayoffRowBorder = 0.6;
constexpr double kPayoffRowHoverTint = 0.10;
constexpr int kPayoffRowRadius = 12;
constexpr int kPayoffRowPaddingX = 14;
constexpr int kPayoffRowPaddingY = 10;
constexpr int kPayoffRowLineGap = 2;
constexpr int kPayoffThreadLineLimit = 2;

QFont payoffTitleFont(const QFont& base) { return panels::panelFont(base, 15, 600); }
QFont payoffThreadFont(const QFont& base) { return panels::panelFont(base, 13, 400); }

// The text broken into at most maxLines lines of width, the last one elided.
QStringList payoffWrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    // Both the line count in sizeHint() and the drawn lines in paint() come from here, so equal
    // text, font and width must give equal results.
    QStringList lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 2, the second pass finds one line stored and 1 + 1 == 2, so all the text
        // from there on goes to elidedText(). That keeps it whole if it fits the width and
        // otherwise ends it in an ellipsis.
        if (lines.size() + 1 == maxLines) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // A line broken at a space still contains that space, hence the trimming.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

ForeshadowingPayoffListModel::ForeshadowingPayoffListModel(std::vector<story::ForeshadowingEntry> entries,
                                                           QObject* parent)
    : QAbstractListModel(parent), entries_(std::move(entries)) {}

int ForeshadowingPayoffListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant ForeshadowingPayoffListModel::data(const QModelIndex& index, int role) const {
    // Indexes that are out of range, have a parent or belong to another model get an empty
    // QVariant, so the subscript below stays within entries_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const story::ForeshadowingEntry& entry = entries_[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return entry.title;
    if (role == kThreadLineRole) {
        const QString thread = entry.thread.isEmpty() ? entry.summary : entry.thread;
        return l10n::textOf(QStringLiteral("foreshadowingThreadValue"), {{QStringLiteral("thread"), thread}});
    }
    return {};
}

QSize ForeshadowingPayoffRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Must match the text width in paint(). A row of 480 leaves 480 - 2 * 14 = 452 for text; the
    // lower bound of 1 keeps the width positive for very narrow rows.
    const int width = std::max(1, rowWidth_ - 2 * kPayoffRowPaddingX);
    const QStringList lines = payoffWrappedLines(index.data(ForeshadowingPayoffListModel::kThreadLineRole).toString(),
                                                 payoffThreadFont(option.font), width, kPayoffThreadLineLimit);
    // For two thread lines this is 10 + title height + 2 + two line heights + 10. The gap of 8 is
    // added on return and belongs to the row, not to the card.
    const int height = 2 * kPayoffRowPaddingY + QFontMetrics(payoffTitleFont(option.font)).height() +
                       kPayoffRowLineGap + int(lines.size()) * QFontMetrics(payoffThreadFont(option.font)).height();
    return {rowWidth_, height + kRowGap};
}

void ForeshadowingPayoffRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = option.palette;
    const QColor outline = colours.color(QPalette::Mid);
    // The gap is cut off the bottom first. The half-pixel inset then puts the centre of the
    // 1-pixel border in the middle of a pixel and keeps the stroke inside the row.
    const QRectF box = QRectF(option.rect.adjusted(0, 0, 0, -kRowGap)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(appearance::withAlpha(outline, kPayoffRowBorder), 1));
    painter->setBrush(appearance::withAlpha(outline, kPayoffRowFill));
    painter->drawRoundedRect(box, kPayoffRowRadius, kPayoffRowRadius);
    // The tint is a second translucent layer over the finished card, drawn without a pen so that
    // the border is not stroked twice.
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(appearance::withAlpha(colours.color(QPalette::Highlight), kPayoffRowHoverTint));
        painter->drawRoundedRect(box, kPayoffRowRadius, kPayoffRowRadius);
    }
    // Insets the text by the padding that sizeHint() counted and leaves out the gap below the
    // card.
    const QRect text = option.rect.adjusted(kPayoffRowPaddingX, kPayoffRowPaddingY, -kPayoffRowPaddingX,
                                            -kPayoffRowPaddingY - kRowGap);
    const QFont titleFont = payoffTitleFont(option.font);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(colours.color(QPalette::Text));
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    const QFont threadFont = payoffThreadFont(option.font);
    const int lineHeight = QFontMetrics(threadFont).height();
    painter->setFont(threadFont);
    painter->setPen(colours.color(QPalette::PlaceholderText));
    // Thread lines start below the title and the same line gap that sizeHint() added, then move
    // down by one font height each.
    int top = text.top() + titleMetrics.height() + kPayoffRowLineGap;
    for (const QString& line : payoffWrappedLines(index.data(ForeshadowingPayoffListModel::kThreadLineRole).toString(),
                                                  threadFont, text.width(), kPayoffThreadLineLimit)) {
        painter->drawText(QRect(text.left(), top, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += lineHeight;
    }
    painter->restore();
}

}  // namespace quillory::chapter_page

#include "moc_foreshadowing_payoff_list.cpp"
