/*
 * Places items in rows, using one routine both to measure and to place them, so the height
 * reported for a width matches the rows drawn at that width. The layout owns its items until
 * takeAt() hands one to the caller.
 */
#include "shared/controls/flow_layout.h"

#include <algorithm>

namespace quillory::controls {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    int width = 0;
    for (const QLayoutItem* item : items_) width += item->sizeHint().width() + spacing_;
    // Each item added a spacing, so the last one comes off: three items 40 wide with spacing 8
    // give 144 - 8 = 136. Without items the sum would be negative, hence the floor of 0.
    width = std::max(0, width - spacing_) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // The widest and the tallest minimum are enough, because items can wrap down to one in a row.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        const QSize size = item->sizeHint();
        // The first item of a row never wraps, however wide it is, so no row stays empty. QRect's
        // right() is the last pixel inside, hence the + 1. In a width of 100 with spacing 8, items
        // 40 wide start at 0 and 48; a third at 96 would end at 136 and wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing_;
            rowHeight = 0;
        }
        // An item wider than the row is cut to it.
        if (apply) item->setGeometry(QRect(QPoint(x, y), size.boundedTo(area.size().expandedTo(QSize(0, size.height())))));
        x += size.width() + spacing_;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

}  // namespace quillory::controls
