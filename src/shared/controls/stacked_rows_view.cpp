#include "shared/controls/stacked_rows_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace quillory::controls {

StackedRowsView::StackedRowsView(QWidget* parent) : QListView(parent) {
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void StackedRowsView::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsRemoved, this, &StackedRowsView::rowsRemovedFromModel);
        connect(model, &QAbstractItemModel::modelReset, this, &StackedRowsView::measureAll);
    }
    measureAll();
}

int StackedRowsView::measure(int row, const QStyleOptionViewItem& option) const {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    const QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
    return delegate != nullptr ? std::max(0, delegate->sizeHint(option, index).height()) : 0;
}

void StackedRowsView::measureAll() {
    const int count = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    heights_.resize(count);
    for (int row = 0; row < count; ++row) heights_[row] = measure(row, option);
    measuredWidth_ = viewport()->width();
    restackFrom(0);
}

void StackedRowsView::remeasureRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int height = measure(row, option);
    if (height == heights_[row]) return;
    heights_[row] = height;
    restackFrom(row);
}

void StackedRowsView::restackFrom(int row) {
    tops_.resize(heights_.size() + 1);
    const int from = std::clamp(row, 0, rowCount());
    for (int at = from; at < rowCount(); ++at) tops_[at + 1] = tops_[at] + heights_[at];
    updateGeometries();
    // Only what lies below the first moved row is drawn again: rows added out of sight cost no paint.
    const int top = tops_[from] - verticalOffset();
    if (top < viewport()->height()) viewport()->update(0, std::max(0, top), viewport()->width(), viewport()->height());
}

int StackedRowsView::rowAtContentY(int y) const {
    // The last row whose top is at or above y: a row of no height is never hit.
    const auto after = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return std::clamp(int(after - tops_.begin()) - 1, 0, std::max(0, rowCount() - 1));
}

QRect StackedRowsView::visualRect(const QModelIndex& index) const {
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
                value += std::min(rect.top(), rect.bottom() + 1 - area);
            }
            break;
    }
    verticalScrollBar()->setValue(value);
}

void StackedRowsView::doItemsLayout() {
    measureAll();
    QAbstractItemView::doItemsLayout();
}

QSize StackedRowsView::viewportSizeHint() const { return {viewport()->width(), contentHeight()}; }

int StackedRowsView::horizontalOffset() const { return 0; }

int StackedRowsView::verticalOffset() const { return verticalScrollBar()->value(); }

QModelIndex StackedRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    if (rowCount() == 0) return {};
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
        case MovePageDown: row = rowAtContentY(tops_[std::max(0, current)] + page); break;
        default: return currentIndex();
    }
    return model()->index(std::clamp(row, 0, rowCount() - 1), 0, rootIndex());
}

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
    for (int row = rowAtContentY(area.top() + verticalOffset()); row < rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect rect = visualRect(index);
        if (rect.top() > area.bottom()) break;
        if (rect.isEmpty()) continue;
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
    QAbstractItemView::resizeEvent(event);
}

void StackedRowsView::updateGeometries() {
    const int area = viewport()->height();
    verticalScrollBar()->setPageStep(area);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - area));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void StackedRowsView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
}

void StackedRowsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    if (parent == rootIndex() && start >= 0 && start <= rowCount() && end >= start) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        std::vector<int> made(end - start + 1);
        for (int row = start; row <= end; ++row) made[row - start] = measure(row, option);
        heights_.insert(heights_.begin() + start, made.begin(), made.end());
        restackFrom(start);
    }
    QAbstractItemView::rowsInserted(parent, start, end);
}

void StackedRowsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // QListView's would lay every row out again; the heights follow once the rows are gone.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void StackedRowsView::rowsRemovedFromModel(const QModelIndex& parent, int first, int last) {
    if (parent != rootIndex() || first < 0 || last < first || last >= rowCount()) return;
    heights_.erase(heights_.begin() + first, heights_.begin() + last + 1);
    restackFrom(first);
}

void StackedRowsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    if (topLeft.isValid() && topLeft.parent() == rootIndex()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const int last = std::min(bottomRight.row(), rowCount() - 1);
        bool moved = false;
        for (int row = topLeft.row(); row <= last; ++row) {
            const int height = measure(row, option);
            moved = moved || height != heights_[row];
            heights_[row] = height;
        }
        if (moved) restackFrom(topLeft.row());
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

}  // namespace quillory::controls

#include "moc_stacked_rows_view.cpp"
