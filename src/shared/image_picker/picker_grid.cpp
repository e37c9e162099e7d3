/*
 * Lays out child widgets in rows by their index in cells_ and reports a height that follows from
 * the width. Adding a cell or resizing places all cells anew, while each change in number calls
 * updateGeometry() so that the surrounding scroll area asks for the height again.
 */
#include "shared/image_picker/picker_grid.h"

#include <cmath>

namespace quillory::image_picker {

PickerGrid::PickerGrid(int columns, int gap, double heightPerWidth, QWidget* parent)
    : QWidget(parent), columns_(columns), gap_(gap), heightPerWidth_(heightPerWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // QScrollArea consults this flag of the policy before it asks a widget without a layout for
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PickerGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    cells_ << cell;
    placeCells();
    cell->show();
    updateGeometry();
}

void PickerGrid::removeCell(QWidget* cell) {
    // A widget that is not in the grid is left alone. The remaining cells keep their places until
    // the next addCell() or resize.
    if (cells_.removeOne(cell)) {
        delete cell;
        updateGeometry();
    }
}

void PickerGrid::clear() {
    qDeleteAll(cells_);
    cells_.clear();
    updateGeometry();
}

QSize PickerGrid::cellSizeFor(int width) const {
    // Width 320 with 3 columns and a gap of 8 gives (320 - 16) / 3 = 101.33, so cells are 101
    // wide.
    const double side = std::max(0.0, (width - gap_ * (columns_ - 1)) / double(columns_));
    return {static_cast<int>(std::floor(side)), static_cast<int>(std::floor(side * heightPerWidth_))};
}

int PickerGrid::heightForWidth(int width) const {
    // Rounds up: 7 cells in 3 columns make (7 + 2) / 3 = 3 rows.
    const auto rows = static_cast<int>((cells_.size() + columns_ - 1) / columns_);
    if (rows == 0) {
        return 0;
    }
    return rows * cellSizeFor(width).height() + (rows - 1) * gap_;
}

QSize PickerGrid::sizeHint() const { return {width(), heightForWidth(width())}; }

void PickerGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCells();
}

void PickerGrid::placeCells() {
    const QSize cell = cellSizeFor(width());
    // The step keeps its fraction so that rounding does not add up: 109.33 puts the columns at 0,
    // 109 and 219, and the last one ends at 320.
    const double step = (width() - gap_ * (columns_ - 1)) / double(columns_) + gap_;
    for (qsizetype i = 0; i < cells_.size(); ++i) {
        const auto column = static_cast<int>(i % columns_);
        const auto row = static_cast<int>(i / columns_);
        cells_[i]->setGeometry(static_cast<int>(std::round(column * step)), row * (cell.height() + gap_),
                               cell.width(), cell.height());
    }
}

}  // namespace quillory::image_picker

#include "moc_picker_grid.cpp"
