#pragma once
// A scrolling list whose rows a HitAreaDelegate draws, with the row and its
// buttons as hit areas instead of widgets: a click on an enabled area, or
// Enter or Space on the focused one, reports it; Tab and Shift+Tab walk the
// enabled areas of every row and then leave the list. The view draws the
// focus ring, so delegates only paint the rows. Screen readers meet each area
// as a button under its name. A list inside a scrolling page can be as tall
// as its rows instead of scrolling itself.
//
//     auto* list = new HitAreaListView(model, new MyDelegate);
//     connect(list, &HitAreaListView::areaPressed, this, [](int row, const QString& area) { ... });

#include "shared/controls/painted_buttons_accessible.h"

#include <QElapsedTimer>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

namespace quillory::controls {

struct HitArea {
    // Unique in the list, e.g. "call-mine-edit-<id>"; also the accessible name.
    QString name;
    QRect rect;  // in viewport coordinates
    bool enabled = true;
    // What a screen reader says of it; the name when empty.
    QString label;
    // Shown while the pointer rests on it; none when empty.
    QString toolTip;
};

class HitAreaDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row's areas in focus order, for the row drawn at rect.
    virtual QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const = 0;
};

class HitAreaListView final : public QListView, public PaintedButtons {
    Q_OBJECT

public:
    // Takes the delegate as its child.
    HitAreaListView(QAbstractItemModel* model, HitAreaDelegate* delegate, QWidget* parent = nullptr);

    // As tall as its rows, less the gap below the last one, so the page
    // around it scrolls; each insert, removal or reset takes the height again.
    void fitRows(int lastRowGap);

    // Every area of every row, enabled or not, in focus order.
    QStringList areaNames() const;
    bool isAreaEnabled(const QString& name) const;
    QRect areaRect(const QString& name) const;
    QString focusedAreaName() const;
    // The enabled area under the mouse, for a delegate that lights it up.
    QString hoveredAreaName() const;
    // As a click would; false when there is no such enabled area.
    bool pressArea(const QString& name);

    QStringList buttonNames() const override { return areaNames(); }
    QString buttonLabel(const QString& name) const override;
    QRect buttonRect(const QString& name) const override { return areaRect(name); }
    QString focusedButtonName() const override { return focusedAreaName(); }
    bool pressButton(const QString& name) override { return pressArea(name); }

Q_SIGNALS:
    void areaPressed(int row, const QString& name);
    // A right click, or a press held for the platform's hold interval.
    void areaHeld(int row, const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Spot {
        int row = -1;
        int area = -1;
    };
    QList<HitArea> areasOf(int row) const;
    Spot spotAt(const QPoint& point) const;
    std::optional<HitArea> findArea(const QString& name) const;
    bool step(bool forward);
    void trigger(Spot spot);
    void hold(Spot spot);
    void setHovered(Spot spot);
    void fitHeight();

    HitAreaDelegate* delegate_;
    Spot focused_;
    Spot pressed_;
    Spot hovered_;
    QElapsedTimer pressedFor_;
    // Set once the list fits its rows.
    std::optional<int> lastRowGap_;
    int fittedWidth_ = -1;
};

}  // namespace quillory::controls
