#pragma once
// Cells of equal size in a fixed number of columns with equal gaps, each cell
// heightPerWidth times as high as it is wide. Its height follows its width,
// so it fits a resizable scroll area.

#include <QList>
#include <QWidget>

namespace quillory::image_picker {

class PickerGrid : public QWidget {
    Q_OBJECT

public:
    PickerGrid(int columns, int gap, double heightPerWidth, QWidget* parent = nullptr);

    // Takes ownership.
    void addCell(QWidget* cell);
    // Deletes the cell.
    void removeCell(QWidget* cell);
    // Deletes every cell.
    void clear();
    const QList<QWidget*>& cells() const { return cells_; }
    QSize cellSizeFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCells();

    int columns_;
    int gap_;
    double heightPerWidth_;
    QList<QWidget*> cells_;
};

}  // namespace quillory::image_picker
