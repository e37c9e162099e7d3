#pragma once
// A list whose rows stand one under another across its whole width, each as
// tall as its delegate's size hint, scrolled by the pixel. It keeps each
// row's height and measures only the rows that came or changed: rows added
// at the end of ten thousand cost what they are, where QListView lays every
// row out again on each insert. It stays a QListView so accessibility and
// styles see a list, but places, paints and hit-tests the rows itself.
//
//     auto* view = new StackedRowsView;
//     view->setModel(model);  // a further page is one beginInsertRows at the end
//     view->remeasureRow(0);  // the widget shown in row 0 grew
//
// Rows dear to measure (wrapped text by the thousand) can stand at an
// estimated height until they come into sight: setRowEstimate. The row at
// the top of the view then keeps its place as the rows around it are
// measured, and a view at its end stays at its end.

#include <QListView>

#include <algorithm>
#include <functional>
#include <vector>

namespace quillory::controls {

class StackedRowsView : public QListView {
    Q_OBJECT

public:
    explicit StackedRowsView(QWidget* parent = nullptr);

    using RowEstimate = std::function<int(const QModelIndex& index, int width)>;

    void setModel(QAbstractItemModel* model) override;
    // Rows out of sight take the estimate's height and are measured when they come into sight.
    void setRowEstimate(RowEstimate estimate);
    // How many rows stand at their measured height: all of them without an estimate.
    int measuredRows() const { return int(std::count(exact_.begin(), exact_.end(), true)); }
    // Measures one row again, e.g. after the widget shown in it changed height; the rows below move.
    void remeasureRow(int row);
    // The height of all rows together.
    int contentHeight() const { return tops_.back(); }

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    QSize viewportSizeHint() const override;

protected:
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    int rowCount() const { return int(heights_.size()); }
    // The style of a row as wide as the view, for measuring.
    QStyleOptionViewItem rowOption() const;
    int measure(int row, const QStyleOptionViewItem& option) const;
    // The measured height, or the estimate's where rows wait to be measured; exact_ says which.
    void sizeRow(int row, const QStyleOptionViewItem& option);
    // Measures the estimated rows in sight until none is left, keeping the row at the top in place.
    void measureRowsInSight();
    void measureAll();
    // Tops from `row` down, then the scroll range, the shown widgets and the picture follow.
    void restackFrom(int row);
    // The row at a height in content coordinates; the last when past the end.
    int rowAtContentY(int y) const;
    void rowsRemovedFromModel(const QModelIndex& parent, int first, int last);

    std::vector<int> heights_;
    std::vector<bool> exact_;
    RowEstimate estimate_;
    bool measuringInSight_ = false;
    std::vector<int> tops_{0};  // one more than the rows: the last is the content height
    int measuredWidth_ = -1;
};

}  // namespace quillory::controls
