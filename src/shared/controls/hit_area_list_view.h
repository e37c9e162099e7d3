#pragma once
// A scrolling list whose rows a HitAreaDelegate draws, with the row and its
// buttons as hit areas instead of widgets: a click on an enabled area, or
// Enter or Space on the focused one, reports it; Tab and Shift+Tab walk the
// enabled areas of every row and then leave the list, Up and Down move to the
// row above or below. While busy, nothing is pressed. The view draws the
// focus ring unless the delegate draws its own, so delegates only paint the
// rows. Screen readers meet each area as a button under its name, and hear
// where focus moves. A list inside a scrolling page can be as tall as its
// rows instead of scrolling itself. The rows may stand in a grid of cells
// instead, placed at each width by the caller's rule.
//
//     auto* list = new HitAreaListView(model, new MyDelegate);
//     connect(list, &HitAreaListView::areaPressed, this, [](int row, const QString& area) { ... });

#include "shared/controls/painted_buttons_accessible.h"

#include <QElapsedTimer>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace quillory::controls {

struct HitArea {
    // Unique in the list, e.g. "call-mine-edit-<id>"; also the accessible name.
    QString name;
    QRect rect;  // in viewport coordinates
    bool enabled = true;
    // What a screen reader says of it; the name when empty.
    QString label;
    // Shown while the pointer rests on it, also where a later area without
    // a tip of its own covers it; none when empty.
    QString toolTip;
};

// Where a grid's cells stand at one width. The cells' sizes and places may
// be fractions; each cell is drawn at its rectangle rounded.
struct HitAreaGrid {
    int columns = 1;
    // The first column's left edge, for a grid centred in a wider view.
    double left = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double columnGap = 0;
    double rowGap = 0;

    QRect cell(int index) const;
    // The height of count cells' rows, without a gap below the last.
    int height(int count) const;
};

class HitAreaDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row's areas in focus order, for the row drawn at rect.
    virtual QList<HitArea> hitAreas(const QModelIndex& index, const QRect& rect, const QFont& font) const = 0;
    // True when paint() marks the focused area itself (HitAreaListView::focusedAreaName).
    virtual bool drawsFocus() const { return false; }
};

class HitAreaListView final : public QListView, public PaintedButtons {
    Q_OBJECT

public:
    // Takes the delegate as its child.
    HitAreaListView(QAbstractItemModel* model, HitAreaDelegate* delegate, QWidget* parent = nullptr);

    // As tall as its rows, less the gap below the last one, so the page
    // around it scrolls; each insert, removal or reset takes the height again.
    // A grid's height follows its width, as a layout asks for it.
    void fitRows(int lastRowGap);
    // Lays the rows out as cells of a grid instead of one under another; the
    // rule gives the grid for the view's width and is asked again whenever
    // the width or the number of rows changes, or the rule is set again.
    void setGrid(std::function<HitAreaGrid(int width)> gridAt);
    bool isGrid() const { return static_cast<bool>(gridAt_); }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // While busy, clicks, keys and pressArea press nothing; focus still walks.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    // Every area of every row, enabled or not, in focus order.
    QStringList areaNames() const;
    bool isAreaEnabled(const QString& name) const;
    QRect areaRect(const QString& name) const;
    QString focusedAreaName() const;
    // The enabled area under the mouse, for a delegate that lights it up.
    QString hoveredAreaName() const;
    // The area the mouse holds down, for a delegate that darkens it.
    QString pressedAreaName() const;
    // As a click would; false when there is no such enabled area.
    bool pressArea(const QString& name);

    QStringList buttonNames() const override { return areaNames(); }
    QString buttonLabel(const QString& name) const override;
    QRect buttonRect(const QString& name) const override { return areaRect(name); }
    QString focusedButtonName() const override { return focusedAreaName(); }
    bool pressButton(const QString& name) override { return pressArea(name); }
    bool buttonsEnabled() const override { return !busy_; }

Q_SIGNALS:
    void areaPressed(int row, const QString& name);
    // A right click, or a press held for the platform's hold interval.
    void areaHeld(int row, const QString& name);
    // Tab or Shift+Tab moved the focus onto one of the row's areas.
    void rowFocused(int row);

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
    void updateGeometries() override;

private:
    struct Spot {
        int row = -1;
        int area = -1;
    };
    QList<HitArea> areasOf(int row) const;
    Spot spotAt(const QPoint& point) const;
    std::optional<HitArea> findArea(const QString& name) const;
    QString nameAt(Spot spot) const;
    bool step(bool forward);
    bool stepRow(bool down);
    // Tells screen readers which area holds focus now.
    void announceFocus();
    void trigger(Spot spot);
    void hold(Spot spot);
    void setHovered(Spot spot);
    void fitHeight();
    void fitPolicy();
    const HitAreaGrid& grid() const;
    void paintCells(const QRect& exposed);

    HitAreaDelegate* delegate_;
    Spot focused_;
    Spot pressed_;
    Spot hovered_;
    QElapsedTimer pressedFor_;
    bool busy_ = false;
    // Set once the list fits its rows.
    std::optional<int> lastRowGap_;
    int fittedWidth_ = -1;
    std::function<HitAreaGrid(int width)> gridAt_;
    // The grid at the width it was last asked for.
    mutable std::optional<std::pair<int, HitAreaGrid>> grid_;
    bool gridWatchesRows_ = false;
};

}  // namespace quillory::controls
