/*
 * Stacks list rows of differing heights in one column, using its own tables in place of
 * QListView's layout. heights_ holds the row heights, exact_ tells whether the delegate measured
 * them, and tops_ holds their running sums. Changes to the model or the width update heights_,
 * then restackFrom rebuilds tops_ and calls updateGeometries, which sets the scroll range and has
 * estimated rows in sight measured. Painting, hit testing, scrolling and cursor moves read these
 * tables, so an edit of heights_ must be followed by restackFrom.
 */
#include "shared/controls/stacked_rows_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace quillory::controls {

StackedRowsView::StackedRowsView(QWidget* parent) : QListView(parent) {
    // The scroll bar counts content pixels, so its value serves directly as verticalOffset.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void StackedRowsView::setModel(QAbstractItemModel* model) {
    // Drops the old model's connections to this view first, so setting the same model again does
    // not connect the slots twice.
    if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    if (model != nullptr) {
        // The view's virtual hook for removal runs while the rows still exist; this signal comes
        // once they are gone.
        connect(model, &QAbstractItemModel::rowsRemoved, this, &StackedRowsView::rowsRemovedFromModel);
        connect(model, &QAbstractItemModel::modelReset, this, &StackedRowsView::measureAll);
    }
    measureAll();
}

QStyleOptionViewItem StackedRowsView::rowOption() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The width is real and the height 0, so a delegate can wrap to the width and report the
    // height it needs.
    option.rect = QRect(0, 0, viewport()->width(), 0);
    return option;
}

int StackedRowsView::measure(int row, const QStyleOptionViewItem& option) const {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    const QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
    // An invalid size hint has height -1, which becomes 0 here so that tops_ cannot decrease.
    return delegate != nullptr ? std::max(0, delegate->sizeHint(option, index).height()) : 0;
}

// An empty estimate makes the delegate measure all rows up front.
void StackedRowsView::setRowEstimate(RowEstimate estimate) {
    estimate_ = std::move(estimate);
    measureAll();
}

// With an estimate set, the row counts as unmeasured again, even if the delegate had measured it
// before.
void StackedRowsView::sizeRow(int row, const QStyleOptionViewItem& option) {
    exact_[row] = !estimate_;
    heights_[row] = estimate_ ? std::max(0, estimate_(model()->index(row, 0, rootIndex()), option.rect.width()))
                              : measure(row, option);
}

void StackedRowsView::measureAll() {
    const int count = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    const QStyleOptionViewItem option = rowOption();
    heights_.resize(count);
    exact_.resize(count);
    for (int row = 0; row < count; ++row) sizeRow(row, option);
    // resizeEvent compares against this width and repeats the full pass only when it differs.
    measuredWidth_ = viewport()->width();
    restackFrom(0);
}

// Replaces the estimates of visible rows with delegate heights while holding the picture still.
// Restacking and moving the bar both lead back here, and the flag makes those inner calls return
// at once. The loop ends because each further round has made at least one more row exact.
void StackedRowsView::measureRowsInSight() {
    if (!estimate_ || measuringInSight_ || rowCount() == 0) return;
    measuringInSight_ = true;
    const QStyleOptionViewItem option = rowOption();
    QScrollBar* bar = verticalScrollBar();
    bool moved = false;
    // Measured rows may be shorter than their estimate and bring more rows into sight.
    for (;;) {
        // A view standing at the end stays there. A list that fits the viewport has maximum 0 and
        // does not count as at the end.
        const bool atEnd = bar->maximum() > 0 && bar->value() >= bar->maximum();
        const int first = rowAtContentY(bar->value());
        const int last = rowAtContentY(bar->value() + viewport()->height() - 1);
        // The first row in sight that was measured before stays where it is on the screen.
        int anchor = first;
        while (anchor <= last && !exact_[anchor]) ++anchor;
        if (anchor > last) anchor = first;
        // Say the anchor's top is 300 and the bar 260, so it sits at 40 on the screen. If the row
        // above shrinks by 20, its top becomes 280 and the bar is set to 240, which leaves it at
        // 40.
        const int anchorTop = tops_[anchor] - bar->value();
        int changed = -1;
        for (int row = first; row <= last; ++row) {
            if (exact_[row]) continue;
            exact_[row] = true;
            const int height = measure(row, option);
            if (height == heights_[row]) continue;
            heights_[row] = height;
            if (changed < 0) changed = row;
        }
        if (changed < 0) break;
        moved = true;
        // Restacking comes first because it updates the bar's range; setValue would otherwise be
        // clamped to the old one.
        restackFrom(changed);
        bar->setValue(atEnd ? bar->maximum() : tops_[anchor] - anchorTop);
    }
    if (moved) viewport()->update();
    measuringInSight_ = false;
}

// Asks the delegate even when an estimate is set, and marks the row exact. A row outside the list
// is ignored.
void StackedRowsView::remeasureRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QStyleOptionViewItem option = rowOption();
    const int height = measure(row, option);
    exact_[row] = true;
    if (height == heights_[row]) return;
    heights_[row] = height;
    restackFrom(row);
}

// Requires tops_ to be right up to and including this row, so callers pass the first row that
// changed. Heights 20, 30, 10 give tops 0, 20, 50, 60; the extra last entry is the end of the
// content.
void StackedRowsView::restackFrom(int row) {
    tops_.resize(heights_.size() + 1);
    const int from = std::clamp(row, 0, rowCount());
    for (int at = from; at < rowCount(); ++at) tops_[at + 1] = tops_[at] + heights_[at];
    updateGeometries();
    // Only what lies below the first moved row is drawn again: rows added out of sight cost no paint.
    const int top = tops_[from] - verticalOffset();
    if (top < viewport()->height()) viewport()->update(0, std::max(0, top), viewport()->width(), viewport()->height());
}

// The search leaves out that last entry. Heights 20, 0, 30 give tops 0, 20, 20, 50, and y = 20
// finds row 2. A y outside the content is clamped to the first or last row, so indexAt tests the
// range itself. Callers check for an empty list first, as the search needs tops_ to be filled.
int StackedRowsView::rowAtContentY(int y) const {
    // The last row whose top is at or above y: a row of no height is never hit.
    const auto after = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return std::clamp(int(after - tops_.begin()) - 1, 0, std::max(0, rowCount() - 1));
}

QRect StackedRowsView::visualRect(const QModelIndex& index) const {
    // Rows under another parent or beyond the tables get an empty rectangle, which scrollTo and
    // paintEvent skip.
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= rowCount()) return {};
    return {0, tops_[index.row()] - verticalOffset(), viewport()->width(), heights_[index.row()]};
}

QModelIndex StackedRowsView::indexAt(const QPoint& point) const {
    const int y = point.y() + verticalOffset();
    if (rowCount() == 0 || point.x() < 0 || point.x() >= viewport()->width() || y < 0 || y >= contentHeight()) {
        return {};
    }
    return model()->index(rowAtContentY(y), 0, rootIndex());
}

// The rectangle is relative to the viewport, so its offsets are added to the bar's current value.
// QRect::bottom is the last pixel inside, hence the + 1.
void StackedRowsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (rect.isEmpty()) return;
    const int area = viewport()->height();
    int value = verticalScrollBar()->value();
    switch (hint) {
        case PositionAtTop: value += rect.top(); break;
        case PositionAtBottom: value += rect.bottom() + 1 - area; break;
        case PositionAtCenter: value += rect.center().y() - area / 2; break;
        case EnsureVisible:
            if (rect.top() < 0) {
                value += rect.top();
            } else if (rect.bottom() >= area) {
                // In a 100-pixel view, a row from 90 to 129 moves the bar by 30. A row from 20 to
                // 169 does not fit, so the smaller value, 20, brings its top into line.
                value += std::min(rect.top(), rect.bottom() + 1 - area);
            }
            break;
    }
    verticalScrollBar()->setValue(value);
}

void StackedRowsView::doItemsLayout() {
    measureAll();
    // QListView's own item layout is skipped, since the tables take its place.
    QAbstractItemView::doItemsLayout();
}

QSize StackedRowsView::viewportSizeHint() const { return {viewport()->width(), contentHeight()}; }

int StackedRowsView::horizontalOffset() const { return 0; }

int StackedRowsView::verticalOffset() const { return verticalScrollBar()->value(); }

QModelIndex StackedRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    if (rowCount() == 0) return {};
    // Without a current row this is -1, so moving down gives row 0 and moving up is clamped to row
    // 0.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int page = viewport()->height();
    int row = current;
    switch (action) {
        case MoveUp:
        case MovePrevious: row = current - 1; break;
        case MoveDown:
        case MoveNext: row = current + 1; break;
        case MoveHome: row = 0; break;
        case MoveEnd: row = rowCount() - 1; break;
        case MovePageUp: row = rowAtContentY(tops_[std::max(0, current)] - page); break;
        // A page is measured in pixels from the current row's top: with 30-pixel rows and a
        // 100-pixel view, row 5 at 150 leads to y = 250, which is row 8.
        case MovePageDown: row = rowAtContentY(tops_[std::max(0, current)] + page); break;
        default: return currentIndex();
    }
    return model()->index(std::clamp(row, 0, rowCount() - 1), 0, rootIndex());
}

// Takes whole rows between the rectangle's top and bottom; its horizontal extent plays no part.
void StackedRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (rowCount() == 0 || selectionModel() == nullptr) return;
    const QRect area = rect.normalized();
    const int first = rowAtContentY(area.top() + verticalOffset());
    const int last = rowAtContentY(area.bottom() + verticalOffset());
    const QItemSelection chosen(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(chosen, command);
}

QRegion StackedRowsView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        // Ranges beyond the tables are skipped because tops_ is read at bottom + 1, which for the
        // last row is the content's end.
        if (range.parent() != rootIndex() || range.bottom() >= rowCount()) continue;
        const int top = tops_[range.top()] - verticalOffset();
        region += QRect(0, top, viewport()->width(), tops_[range.bottom() + 1] - tops_[range.top()]);
    }
    return region;
}

void StackedRowsView::paintEvent(QPaintEvent* event) {
    if (rowCount() == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    const QModelIndex current = currentIndex();
    // Starts at the row under the top of the dirty area and stops at the first row below it, so
    // the cost follows the area painted, not the list's length.
    for (int row = rowAtContentY(area.top() + verticalOffset()); row < rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect rect = visualRect(index);
        if (rect.top() > area.bottom()) break;
        if (rect.isEmpty()) continue;
        // A copy for each row keeps the selected and focus flags from carrying over to the next.
        QStyleOptionViewItem drawn = option;
        drawn.rect = rect;
        if (selectionModel() != nullptr && selectionModel()->isSelected(index)) drawn.state |= QStyle::State_Selected;
        if (index == current && hasFocus()) drawn.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, drawn, index);
    }
}

void StackedRowsView::resizeEvent(QResizeEvent* event) {
    // Heights may follow the width (a shown widget wraps); a taller view alone moves nothing.
    if (viewport()->width() != measuredWidth_) measureAll();
    // The base handler calls updateGeometries, so a change of height alone still updates the
    // scroll range and measures rows that came into sight.
    QAbstractItemView::resizeEvent(event);
}

void StackedRowsView::updateGeometries() {
    const int area = viewport()->height();
    verticalScrollBar()->setPageStep(area);
    // Content of 1000 pixels in a 300-pixel view scrolls from 0 to 700; content that fits gives 0
    // to 0.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - area));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
    // Comes last because measuring reads the bar's value and maximum.
    measureRowsInSight();
}

void StackedRowsView::scrollContentsBy(int dx, int dy) {
    // Shifts the pixels already drawn, so only the uncovered strip needs painting.
    viewport()->scroll(dx, dy);
    measureRowsInSight();
}

void StackedRowsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    if (parent == rootIndex() && start >= 0 && start <= rowCount() && end >= start) {
        const QStyleOptionViewItem option = rowOption();
        // Opens a gap in both tables before sizing, so rows after the insertion keep their heights
        // and exact flags. The model already holds the new rows, so sizeRow can ask for them.
        heights_.insert(heights_.begin() + start, end - start + 1, 0);
        exact_.insert(exact_.begin() + start, end - start + 1, false);
        for (int row = start; row <= end; ++row) sizeRow(row, option);
        restackFrom(start);
    }
    QAbstractItemView::rowsInserted(parent, start, end);
}

void StackedRowsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // QListView's would lay every row out again; the heights follow once the rows are gone.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void StackedRowsView::rowsRemovedFromModel(const QModelIndex& parent, int first, int last) {
    // The tables still have their old length here, so last is checked against them and not against
    // the shrunken model.
    if (parent != rootIndex() || first < 0 || last < first || last >= rowCount()) return;
    heights_.erase(heights_.begin() + first, heights_.begin() + last + 1);
    exact_.erase(exact_.begin() + first, exact_.begin() + last + 1);
    restackFrom(first);
}

void StackedRowsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    if (topLeft.isValid() && topLeft.parent() == rootIndex()) {
        const QStyleOptionViewItem option = rowOption();
        const int last = std::min(bottomRight.row(), rowCount() - 1);
        bool moved = false;
        // With an estimate set, sizeRow drops measured heights, so changed rows in sight are
        // measured again by the steps below.
        for (int row = topLeft.row(); row <= last; ++row) {
            const int height = heights_[row];
            sizeRow(row, option);
            moved = moved || height != heights_[row];
        }
        // Rows in sight that an estimate stood in for are measured with the geometry.
        if (!moved) measureRowsInSight();
        if (moved) restackFrom(topLeft.row());
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

}  // namespace quillory::controls

#include "moc_stacked_rows_view.cpp"
