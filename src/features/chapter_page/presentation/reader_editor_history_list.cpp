/*
 * Shows saved versions of a chapter as rounded rows with a badge, a title, a wrapped subtitle and
 * a chevron. The model turns each item into texts by role, the delegate measures and paints a row
 * from those roles, and the view adds up the row heights to ask for its full height. Measuring and
 * painting go through the same font, width and line-wrapping helpers; a change made to only one
 * side would cut texts or leave gaps.
 */
#include "features/chapter_page/presentation/reader_editor_history_list.h"

#include "core/text.h"
#include "features/chapter_page/presentation/reader_editor_history_sheet.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/panels/panel_text.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace quillory::chapter_page {
namespace {

// Passed to withAlpha in paint(): fill and border tint the outline colour, hover and badge the
// accent colour.
constexpr double kHistoryRowFill = 0.22;
constexpr double kHistoryRowBorder = 0.6;
constexpr double kHistoryRowHoverTint = 0.10;
constexpr double kHistoryBadgeTint = 0.14;
constexpr int kHistoryRowRadius = 16;
// The horizontal sizes are used twice, in historyTextWidth and for the positions in paint(), so a
// part added to the row must be counted in both.
constexpr int kHistoryRowPaddingLeft = 14;
constexpr int kHistoryRowPaddingRight = 12;
constexpr int kHistoryRowPaddingY = 12;
constexpr int kHistoryRowSpacing = 12;
constexpr int kHistoryRowLineGap = 4;
constexpr int kHistoryBadgeSide = 36;
constexpr int kHistoryGlyphSide = 20;
constexpr int kHistoryChevronSide = 18;

// The single source of the subtitle font, for wrapping, for the row height and for painting.
QFont historySubtitleFont(const QFont& base) { return panels::panelFont(base, 13, 400); }

// What is left for text after 14 + 36 + 24 + 18 + 12 = 104 pixels of padding, badge, gaps and
// chevron: a 360-pixel row leaves 256. The floor of 1 keeps the width positive in a very narrow
// view.
int historyTextWidth(int rowWidth) {
    return std::max(1, rowWidth - kHistoryRowPaddingLeft - kHistoryBadgeSide - 2 * kHistoryRowSpacing -
                           kHistoryChevronSide - kHistoryRowPaddingRight);
}

// The text's lines wrapped to width, each paragraph on lines of its own; at
// the limit the rest of the text is cut with an ellipsis.
QStringList historyWrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    const QFontMetrics metrics(font);
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype at = 0; at < paragraphs.size(); ++at) {
        const QString& paragraph = paragraphs[at];
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before textLength() is read, as this is what decides where the
            // line breaks.
            line.setLineWidth(width);
            // True when the line about to be added is the last one allowed. The test is for
            // equality, so maxLines must be at least 1 for it to hold.
            if (lines.size() + 1 == maxLines) {
                // Takes everything from the start of this line, with later paragraphs joined by
                // spaces. With a limit of 2 and the text "a", "b", "c" on three lines, the second
                // line is "b c". Text that fits gets no ellipsis.
                QString rest = paragraph.mid(line.textStart());
                if (at + 1 < paragraphs.size()) rest += u' ' + paragraphs.mid(at + 1).join(u' ');
                lines << metrics.elidedText(rest, Qt::ElideRight, width);
                layout.endLayout();
                return lines;
            }
            // Trimming removes the space at which the line was wrapped.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace

// ---- model

ReaderEditorHistoryListModel::ReaderEditorHistoryListModel(std::vector<ReaderEditorSnapshotItem> items,
                                                           QObject* parent)
    : QAbstractListModel(parent), items_(std::move(items)) {}

int ReaderEditorHistoryListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant ReaderEditorHistoryListModel::data(const QModelIndex& index, int role) const {
    // Also rejects an index of another model or one past the end, so the access to items_ below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ReaderEditorSnapshotItem& item = items_[std::size_t(index.row())];
    if (role == Qt::DisplayRole) return snapshotReasonLabel(item.version.reason);
    if (role == kSubtitleRole) return subtitleText(item);
    if (role == Qt::AccessibleTextRole) return snapshotReasonLabel(item.version.reason) + u'\n' + subtitleText(item);
    // Hands out a copy of the whole item, which stays usable after the model is gone.
    if (role == kItemRole) return QVariant::fromValue(item);
    return {};
}

// The time comes first, then the preview or, without one, the trimmed reason. A detail that is
// empty or only repeats the title is dropped, which leaves the time alone.
QString ReaderEditorHistoryListModel::subtitleText(const ReaderEditorSnapshotItem& item) {
    const QString time = snapshotTimeLabel(item.version.createdAt);
    const QString detail = item.preview.isEmpty() ? text::trimmed(item.version.reason) : item.preview;
    if (detail.isEmpty() || detail == snapshotReasonLabel(item.version.reason)) return time;
    return time + u'\n' + detail;
}

// ---- delegate

ReaderEditorHistoryRowDelegate::ReaderEditorHistoryRowDelegate(controls::SharedPanelColors colors, QListView& view)
    : QStyledItemDelegate(&view), colors_(std::move(colors)), view_(&view) {}

QFont ReaderEditorHistoryRowDelegate::titleFont(const QFont& base) { return panels::panelFont(base, 15, 700); }

// Used by both rowHeight and paint, so the number of lines counted is the number drawn. Both must
// pass the same font and row width.
QStringList ReaderEditorHistoryRowDelegate::subtitleLines(const QModelIndex& index, const QFont& base, int rowWidth) {
    return historyWrappedLines(index.data(ReaderEditorHistoryListModel::kSubtitleRole).toString(),
                               historySubtitleFont(base), historyTextWidth(rowWidth), kSubtitleLineLimit);
}

int ReaderEditorHistoryRowDelegate::rowHeight(const QModelIndex& index, const QFont& base, int rowWidth) {
    const int texts = QFontMetrics(titleFont(base)).height() + kHistoryRowLineGap +
                      int(subtitleLines(index, base, rowWidth).size()) *
                          QFontMetrics(historySubtitleFont(base)).height();
    // The text block is never counted lower than the badge. With a title 20 high and two subtitle
    // lines of 17, the texts take 20 + 4 + 34 = 58, so the row needs 24 + 58 = 82 plus its gap.
    return 2 * kHistoryRowPaddingY + std::max(texts, kHistoryBadgeSide) + gapBelow(index);
}

// The space between rows is part of the upper row's height, and the last row has none. The index
// must be valid, as its model is used.
int ReaderEditorHistoryRowDelegate::gapBelow(const QModelIndex& index) {
    return index.row() + 1 < index.model()->rowCount() ? kRowGap : 0;
}

QSize ReaderEditorHistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Measured against the viewport, while paint() wraps to option.rect, so the two widths must
    // match for the height to fit. The view is the delegate's parent, so view_ lives at least as
    // long as it.
    const int width = view_->viewport()->width();
    return {width, rowHeight(index, option.font, width)};
}

void ReaderEditorHistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // The painter is shared with the other rows, so its pen, brush and font are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Leaves the gap out of the box, so the background shows between rows.
    const QRect row = option.rect.adjusted(0, 0, 0, -gapBelow(index));
    // Moves the edges to pixel centres, where a 1-pixel border is drawn sharply.
    const QRectF box = QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(appearance::withAlpha(colors_.outline, kHistoryRowBorder), 1));
    painter->setBrush(appearance::withAlpha(colors_.outline, kHistoryRowFill));
    painter->drawRoundedRect(box, kHistoryRowRadius, kHistoryRowRadius);
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        // Hover is a second layer over the normal fill. It has no pen, so the border is not drawn
        // twice.
        painter->setPen(Qt::NoPen);
        painter->setBrush(appearance::withAlpha(colors_.accent, kHistoryRowHoverTint));
        painter->drawRoundedRect(box, kHistoryRowRadius, kHistoryRowRadius);
    }

    // Pixmaps are requested at the device's ratio, so they stay sharp on a scaled screen.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QRectF badge(row.left() + kHistoryRowPaddingLeft, row.top() + kHistoryRowPaddingY, kHistoryBadgeSide,
                       kHistoryBadgeSide);
    painter->setPen(Qt::NoPen);
    painter->setBrush(appearance::withAlpha(colors_.accent, kHistoryBadgeTint));
    painter->drawEllipse(badge);
    // (36 - 20) / 2 = 8 pixels on each side centre the glyph in the badge.
    const qreal glyphOffset = (kHistoryBadgeSide - kHistoryGlyphSide) / 2.0;
    painter->drawPixmap(badge.topLeft() + QPointF(glyphOffset, glyphOffset),
                        appearance::AppIcon::pixmap(appearance::AppIconRole::history, kHistoryGlyphSide,
                                                    colors_.accent, ratio));
    // QRect::right() is the last pixel inside the row, hence the + 1. The 0.5 makes up for the
    // whole-pixel centre: a row 81 high from 0 has its centre at 40, so the middle is 40.5 and the
    // chevron starts at 31.5.
    painter->drawPixmap(QPointF(row.right() + 1 - kHistoryRowPaddingRight - kHistoryChevronSide,
                                row.center().y() + 0.5 - kHistoryChevronSide / 2.0),
                        appearance::AppIcon::pixmap(appearance::AppIconRole::chevronRight, kHistoryChevronSide,
                                                    colors_.mutedText, ratio));

    // 14 + 36 + 12 puts the text 62 pixels in. Together with the text width, 42 pixels remain on
    // the right for the gap, chevron and padding.
    const int left = row.left() + kHistoryRowPaddingLeft + kHistoryBadgeSide + kHistoryRowSpacing;
    const int width = historyTextWidth(option.rect.width());
    const QFont title = titleFont(option.font);
    const QFontMetrics titleMetrics(title);
    painter->setFont(title);
    painter->setPen(colors_.text);
    int top = row.top() + kHistoryRowPaddingY;
    painter->drawText(QRect(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    // Steps down by the same title height and line gap that rowHeight adds up, so the last
    // subtitle line ends inside the row.
    top += titleMetrics.height() + kHistoryRowLineGap;
    const QFont subtitle = historySubtitleFont(option.font);
    const int lineHeight = QFontMetrics(subtitle).height();
    painter->setFont(subtitle);
    painter->setPen(colors_.mutedText);
    for (const QString& line : subtitleLines(index, option.font, option.rect.width())) {
        painter->drawText(QRect(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += lineHeight;
    }
    painter->restore();
}

// ---- view

int ReaderEditorHistoryListView::heightForWidth(int width) const {
    // A view without a model has no rows to measure and reports 0, without its frame.
    if (model() == nullptr) return 0;
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        // Uses the view's own font, which is also what the view puts into option.font for the
        // delegate.
        height += ReaderEditorHistoryRowDelegate::rowHeight(model()->index(row, 0), font(), width);
    }
    return height + 2 * frameWidth();
}

QSize ReaderEditorHistoryListView::sizeHint() const {
    // Only the width comes from the base class. The height covers all rows, so a layout that
    // grants it needs no scrolling.
    const int width = QListView::sizeHint().width();
    return {width, heightForWidth(width)};
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_history_list.cpp"
