#pragma once
// A scrolling list whose rows a HitAreaDelegate draws, with the row and its
// buttons as hit areas instead of widgets: a click on an enabled area, or
// Enter or Space on the focused one, reports it; Tab and Shift+Tab walk the
// enabled areas of every row and then leave the list. The view draws the
// focus ring, so delegates only paint the rows.
//
//     auto* list = new HitAreaListView(model, new MyDelegate);
//     connect(list, &HitAreaListView::areaPressed, this, [](int row, const QString& area) { ... });

#include <QListView>
#include <QStyledItemDelegate>

namespace quillory::controls {

struct HitArea {
    // Unique in the list, e.g. "call-mine-edit-<id>"; also the accessible name.
    QString name;
    QRect rect;  // in viewport coordinates
    bool enabled = true;
};

class HitAreaDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row's areas in focus order, for the row drawn at rect.
    virtual QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const = 0;
};

class HitAreaListView final : public QListView {
    Q_OBJECT

public:
    // Takes the delegate as its child.
    HitAreaListView(QAbstractItemModel* model, HitAreaDelegate* delegate, QWidget* parent = nullptr);

    // Every area of every row, enabled or not, in focus order.
    QStringList areaNames() const;
    bool isAreaEnabled(const QString& name) const;
    QRect areaRect(const QString& name) const;
    QString focusedAreaName() const;
    // As a click would; false when there is no such enabled area.
    bool pressArea(const QString& name);

Q_SIGNALS:
    void areaPressed(int row, const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Spot {
        int row = -1;
        int area = -1;
    };
    QList<HitArea> areasOf(int row) const;
    Spot spotAt(const QPoint& point) const;
    bool step(bool forward);
    void trigger(Spot spot);

    HitAreaDelegate* delegate_;
    Spot focused_;
    Spot pressed_;
};

}  // namespace quillory::controls
