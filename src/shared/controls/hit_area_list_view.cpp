/*
 * Shows rows whose delegate reports named rectangles, and makes those rectangles behave like
 * buttons for mouse, keyboard and assistive tools. A spot, a row with an index into that row's
 * areas, records what is focused, pressed or hovered; the areas are asked for again at each use,
 * so a spot must be checked before it is read. Presses and key strokes end in trigger() or hold(),
 * which emit the signals. Rows follow the list's own layout or, after setGrid(), a grid that takes
 * over placing, hit testing, scrolling and painting. After fitRows() the height follows the rows.
 */
#include "shared/controls/hit_area_list_view.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>

#include <cmath>

namespace quillory::controls {
namespace {

QAccessibleInterface* hitAreaListAccessible(const QString& className, QObject* object) {
    // Null for another class name leaves that object to other factories.
    if (className != QLatin1String(HitAreaListView::staticMetaObject.className())) return nullptr;
    auto* list = qobject_cast<HitAreaListView*>(object);
    return list != nullptr ? paintedButtonsAccessible(list, list->viewport(), list) : nullptr;
}

}  // namespace

// Gives a cell's place in the content, before scrolling. With 3 columns, index 7 is in row 2,
// column 1. The rounding to whole pixels happens last, so fractional widths do not add up to a
// drift across the columns.
QRect HitAreaGrid::cell(int index) const {
    const int row = index / columns;
    const int column = index % columns;
    return QRectF(left + column * (cellWidth + columnGap), row * (cellHeight + rowGap), cellWidth, cellHeight).toRect();
}

int HitAreaGrid::height(int count) const {
    if (count <= 0) return 0;
    // Rounds up to whole rows: 7 cells in 3 columns give (7 + 2) / 3 = 3. With cells 50.5 high and
    // gaps of 10 that is 151.5 + 20 = 171.5, returned as 172.
    const int rows = (count + columns - 1) / columns;
    return int(std::ceil(rows * cellHeight + (rows - 1) * rowGap));
}

HitAreaListView::HitAreaListView(QAbstractItemModel* model, HitAreaDelegate* delegate, QWidget* parent)
    : QListView(parent), delegate_(delegate) {
    // A static local is initialised once, so the factory is installed with the first list and not
    // again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(hitAreaListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    // The list becomes the delegate's parent and deletes it; setItemDelegate() alone takes no
    // ownership. The model's parent is left as it is.
    delegate_->setParent(this);
    setModel(model);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Spots hold plain row numbers, which point at unrelated rows after a reset.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        focused_ = {};
        pressed_ = {};
        hovered_ = {};
    });
}

// Makes the list as tall as its rows, for a page that does the scrolling. The gap is what the last
// row leaves below itself, and that it is set at all marks the list as fitted for the other
// methods.
void HitAreaListView::fitRows(int lastRowGap) {
    lastRowGap_ = lastRowGap;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitPolicy();
    const auto refit = [this] { fitHeight(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, refit);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model(), &QAbstractItemModel::modelReset, this, refit);
    connect(model(), &QAbstractItemModel::layoutChanged, this, refit);
    // Rows of their own heights may change height with their data.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] {
        // With uniform sizes a data change is taken to leave the height alone, which saves
        // measuring again.
        if (uniformItemSizes()) return;
        scheduleDelayedItemsLayout();
        fitHeight();
    });
    fitHeight();
}

void HitAreaListView::fitPolicy() {
    // A plain fitted list has one height, set by fitHeight(). A grid's height depends on the width
    // it is given, so the layout around must be told to ask for it.
    QSizePolicy policy(QSizePolicy::Expanding, isGrid() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(isGrid());
    setSizePolicy(policy);
}

bool HitAreaListView::hasHeightForWidth() const { return lastRowGap_ && isGrid(); }

int HitAreaListView::heightForWidth(int width) const {
    if (!hasHeightForWidth()) return QListView::heightForWidth(width);
    // The frame comes off both sides to get the viewport's width, which is what grid() uses too.
    // The rule is asked directly, since this width may differ from the current one and must not
    // replace the cached grid.
    return gridAt_(std::max(0, width - 2 * frameWidth())).height(model()->rowCount());
}

QSize HitAreaListView::sizeHint() const {
    if (!hasHeightForWidth()) return QListView::sizeHint();
    const QSize hint = QListView::sizeHint();
    // The height hint is for the present width, as a grid has no single natural height.
    return {hint.width(), heightForWidth(width())};
}

void HitAreaListView::setGrid(std::function<HitAreaGrid(int width)> gridAt) {
    gridAt_ = std::move(gridAt);
    grid_.reset();
    // Only the grid places the cells: the list's own layout need not measure every row.
    setUniformItemSizes(true);
    // The flag keeps repeated calls of setGrid() from connecting the same slots again.
    if (!gridWatchesRows_) {
        // A rule may place the cells by their number, as a row of pages does.
        const auto forget = [this] { grid_.reset(); };
        connect(model(), &QAbstractItemModel::rowsInserted, this, forget);
        connect(model(), &QAbstractItemModel::rowsRemoved, this, forget);
        connect(model(), &QAbstractItemModel::modelReset, this, forget);
        gridWatchesRows_ = true;
    }
    if (lastRowGap_) {
        // A list's fixed height gives way to the grid's height for its width.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        fitPolicy();
        fitHeight();
    }
    // The scroll range still belongs to the previous layout and has to be worked out again before
    // the next paint.
    updateGeometries();
    viewport()->update();
}

// Keeps the grid for one viewport width. Another width computes it anew, while setGrid() and
// changes in the rows clear it. The returned reference holds only until the cache is next
// replaced.
const HitAreaGrid& HitAreaListView::grid() const {
    const int width = viewport()->width();
    if (!grid_ || grid_->first != width) {
        HitAreaGrid grid = gridAt_(width);
        // cell() and height() divide by the number of columns, so the cached grid has at least
        // one.
        grid.columns = std::max(1, grid.columns);
        grid_ = std::pair(width, grid);
    }
    return grid_->second;
}

QRect HitAreaListView::visualRect(const QModelIndex& index) const {
    if (!isGrid()) return QListView::visualRect(index);
    if (!index.isValid() || index.model() != model()) return {};
    // Cells are placed in the content, so the scroll offset comes off: a cell at 300 in a list
    // scrolled by 120 shows at 180.
    return grid().cell(index.row()).translated(0, -verticalScrollBar()->value());
}

// Estimates the cell by division, then tests the rounded rectangles around it. With cells 100 wide
// and gaps of 10, x = 230 gives column 2; x = 105 lies in a gap, no rectangle holds it, and the
// result is an invalid index.
QModelIndex HitAreaListView::indexAt(const QPoint& point) const {
    if (!isGrid()) return QListView::indexAt(point);
    const HitAreaGrid& cells = grid();
    const QPoint at = point + QPoint(0, verticalScrollBar()->value());
    const double across = cells.cellWidth + cells.columnGap;
    const double down = cells.cellHeight + cells.rowGap;
    // A grid without any extent would make the divisions below meaningless.
    if (across <= 0 || down <= 0) return {};
    const int column = int(std::floor((at.x() - cells.left) / across));
    const int line = int(std::floor(at.y() / down));
    // Rounded cells may reach a pixel into the next one's span.
    for (int row = line - 1; row <= line + 1; ++row) {
        for (int col = std::max(0, column - 1); col <= std::min(cells.columns - 1, column + 1); ++col) {
            const int index = row * cells.columns + col;
            if (row >= 0 && index < model()->rowCount() && cells.cell(index).contains(at)) return model()->index(index, 0);
        }
    }
    return {};
}

void HitAreaListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!isGrid()) {
        QListView::scrollTo(index, hint);
        return;
    }
    const QRect rect = visualRect(index);
    if (rect.isNull()) return;
    QScrollBar* bar = verticalScrollBar();
    // The grid ignores the hint and scrolls only as far as needed, and not at all for a cell in
    // full view.
    if (rect.top() < 0) {
        bar->setValue(bar->value() + rect.top());
    } else if (rect.bottom() >= viewport()->height()) {
        // In a viewport 400 high, a cell from 350 to 449 needs min(350, 50) = 50. A cell 500 high
        // at 100 needs min(100, 200) = 100: the smaller value keeps the top of a cell taller than
        // the viewport in view.
        bar->setValue(bar->value() + std::min(rect.top(), rect.bottom() + 1 - viewport()->height()));
    }
}

void HitAreaListView::updateGeometries() {
    if (!isGrid()) {
        QListView::updateGeometries();
        // The gap below the last row would let the list scroll itself by that
        // much; a list as tall as its rows leaves scrolling to the page.
        if (lastRowGap_) verticalScrollBar()->setRange(0, 0);
        return;
    }
    // QListView's version is passed over on purpose, because it would set the scroll range from
    // the list's own layout instead of the grid.
    QAbstractItemView::updateGeometries();
    horizontalScrollBar()->setRange(0, 0);
    const int content = grid().height(model()->rowCount());
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, int(grid().cellHeight / 4)));
}

void HitAreaListView::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    // Forgetting the press means that a release after the change no longer matches it and triggers
    // nothing.
    pressed_ = {};
    if (busy) {
        setHovered({});
        viewport()->setCursor(Qt::ArrowCursor);
    }
    viewport()->update();
}

void HitAreaListView::fitHeight() {
    // The rows' sizes alone, without laying them out: the view lays them
    // out once, when it is next drawn.
    const int rows = model()->rowCount();
    if (isGrid()) {
        // The layout around takes the height for the width.
        fittedWidth_ = viewport()->width();
        // Makes the surrounding layout ask again for the height, which heightForWidth() then works
        // out.
        updateGeometry();
        return;
    }
    int height = 0;
    if (uniformItemSizes()) {
        // Uniform rows need only the first one measured, whatever their number.
        height = rows > 0 ? rows * sizeHintForRow(0) : 0;
    } else {
        for (int row = 0; row < rows; ++row) height += sizeHintForRow(row);
    }
    // Noted before the height is set, because setting it can bring a resize event at once;
    // resizeEvent() then sees an unchanged width and does not fit again.
    fittedWidth_ = viewport()->width();
    // Three rows of 60 with a last gap of 12 give 180 - 12 = 168. Without rows there is no gap to
    // take off and the height is 0.
    setFixedHeight(std::max(0, height - (rows > 0 ? *lastRowGap_ : 0)));
}

void HitAreaListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Only a new width matters here; a change of height is usually the result of fitHeight()
    // itself.
    if (!lastRowGap_ || viewport()->width() == fittedWidth_) return;
    // A list flowing down lays its rows out again only when its height
    // changes; rows of their own heights may wrap anew at another width.
    if (!uniformItemSizes()) doItemsLayout();
    fitHeight();
}

// The source of areas for the whole class. Rectangles are in viewport coordinates and go stale on
// the next scroll, so they should not be kept. A row out of range gives an empty list, which is
// how an empty spot passes through the callers without a special case.
QList<HitArea> HitAreaListView::areasOf(int row) const {
    if (row < 0 || row >= model()->rowCount()) return {};
    const QModelIndex index = model()->index(row, 0);
    return delegate_->hitAreas(index, visualRect(index), font());
}

QStringList HitAreaListView::areaNames() const {
    QStringList names;
    for (int row = 0; row < model()->rowCount(); ++row) {
        for (const HitArea& area : areasOf(row)) names.append(area.name);
    }
    return names;
}

// Returns the first match from the top, so a name must be unique in the whole list, not just in
// its row, to be reached by name. Each lookup may ask the delegate about every row.
std::optional<HitArea> HitAreaListView::findArea(const QString& name) const {
    for (int row = 0; row < model()->rowCount(); ++row) {
        for (const HitArea& area : areasOf(row)) {
            if (area.name == name) return area;
        }
    }
    return std::nullopt;
}

bool HitAreaListView::isAreaEnabled(const QString& name) const {
    const std::optional<HitArea> area = findArea(name);
    return area && area->enabled;
}

QRect HitAreaListView::areaRect(const QString& name) const {
    const std::optional<HitArea> area = findArea(name);
    return area ? area->rect : QRect();
}

QString HitAreaListView::buttonLabel(const QString& name) const {
    const std::optional<HitArea> area = findArea(name);
    if (!area) return {};
    return area->label.isEmpty() ? area->name : area->label;
}

QString HitAreaListView::nameAt(Spot spot) const {
    const QList<HitArea> areas = areasOf(spot.row);
    // The row may have lost areas since the spot was stored, so the index is checked against the
    // present list.
    return spot.area >= 0 && spot.area < areas.size() ? areas[spot.area].name : QString();
}

QString HitAreaListView::hoveredAreaName() const { return nameAt(hovered_); }

QString HitAreaListView::pressedAreaName() const { return nameAt(pressed_); }

// Empty while the list lacks the keyboard focus, which also stops paintEvent() from drawing the
// focus frame. The spot itself is kept.
QString HitAreaListView::focusedAreaName() const { return hasFocus() ? nameAt(focused_) : QString(); }

bool HitAreaListView::pressArea(const QString& name) {
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QList<HitArea> areas = areasOf(row);
        for (int at = 0; at < areas.size(); ++at) {
            if (areas[at].name != name) continue;
            // The first area of that name settles the answer; a disabled one is not passed over
            // for a later namesake.
            if (!areas[at].enabled || busy_) return false;
            trigger({row, at});
            return true;
        }
    }
    return false;
}

void HitAreaListView::trigger(Spot spot) {
    if (busy_) return;
    const QList<HitArea> areas = areasOf(spot.row);
    // Checked again here because the area may have been disabled or removed since the spot was
    // recorded; this also drops an empty spot.
    if (spot.area < 0 || spot.area >= areas.size() || !areas[spot.area].enabled) return;
    // The name comes from the local list, which lives on through the emit even when a slot changes
    // the model.
    Q_EMIT areaPressed(spot.row, areas[spot.area].name);
}

void HitAreaListView::hold(Spot spot) {
    if (busy_) return;
    const QList<HitArea> areas = areasOf(spot.row);
    // The same conditions as for a press, so a disabled area cannot be held either.
    if (spot.area < 0 || spot.area >= areas.size() || !areas[spot.area].enabled) return;
    Q_EMIT areaHeld(spot.row, areas[spot.area].name);
}

void HitAreaListView::setHovered(Spot spot) {
    // Mouse moves within one area end here and cause no repaint.
    if (spot.row == hovered_.row && spot.area == hovered_.area) return;
    const int before = hovered_.row;
    hovered_ = spot;
    // Only the rows that gain or lose the light are drawn again.
    for (const int row : {before, spot.row}) {
        if (row >= 0 && row < model()->rowCount()) viewport()->update(visualRect(model()->index(row, 0)));
    }
}

HitAreaListView::Spot HitAreaListView::spotAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return {};
    const QList<HitArea> areas = areasOf(index.row());
    // The last area that holds the point: buttons come after the row they sit on.
    for (int at = int(areas.size()) - 1; at >= 0; --at) {
        if (areas[at].rect.contains(point)) return {index.row(), at};
    }
    return {};
}

// Moves the focus to the nearest enabled area in reading order, passing over rows that have none.
// The search starts beside the focused area, so an index of -1 going forward begins at the row's
// first area. When nothing is found the focus stays where it was, and false lets the caller pass
// the key on.
bool HitAreaListView::step(bool forward) {
    const int direction = forward ? 1 : -1;
    int row = focused_.row;
    int at = focused_.area + direction;
    while (row >= 0 && row < model()->rowCount()) {
        const QList<HitArea> areas = areasOf(row);
        for (; at >= 0 && at < areas.size(); at += direction) {
            if (areas[at].enabled) {
                focused_ = {row, at};
                scrollTo(model()->index(row, 0));
                viewport()->update();
                Q_EMIT rowFocused(row);
                return true;
            }
        }
        // The next row is entered at its first area, the previous one at its last.
        row += direction;
        at = forward ? 0 : int(areasOf(row).size()) - 1;
    }
    return false;
}

bool HitAreaListView::stepRow(bool down) {
    const int direction = down ? 1 : -1;
    // Both directions enter a row at its first enabled area, unlike step(), which enters the
    // previous row from its end. With nothing focused yet, going down starts at the top row.
    for (int row = focused_.row + direction; row >= 0 && row < model()->rowCount(); row += direction) {
        const QList<HitArea> areas = areasOf(row);
        for (int at = 0; at < areas.size(); ++at) {
            if (!areas[at].enabled) continue;
            focused_ = {row, at};
            scrollTo(model()->index(row, 0));
            viewport()->update();
            return true;
        }
    }
    return false;
}

void HitAreaListView::announceFocus() {
    const QString name = focusedAreaName();
    if (name.isEmpty()) return;
    setAccessibleDescription(name);
    if (!QAccessible::isActive()) return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    // The child is counted over all rows, not within its own: if row 0 has two areas, the first
    // area of row 1 is child 2.
    focused.setChild(int(areaNames().indexOf(name)));
    QAccessible::updateAccessibility(&focused);
}

bool HitAreaListView::focusNextPrevChild(bool next) {
    // Tab walks through the areas first; once step() finds no further one, the base class moves
    // the focus out of the list.
    if (hasFocus() && step(next)) {
        announceFocus();
        return true;
    }
    return QListView::focusNextPrevChild(next);
}

void HitAreaListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // Tab and Backtab start afresh from the matching end. For other reasons, such as a click or
    // the window becoming active, the recorded spot stands unless there is none.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason || focused_.row < 0) {
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        // These spots lie just outside the list's ends, so that step() lands on the outermost
        // enabled area. Going backwards, the index is set to the last row's number of areas: with
        // 3 areas the search starts at 2.
        focused_ = backwards ? Spot{model()->rowCount() - 1, -1} : Spot{0, -1};
        if (backwards) focused_.area = int(areasOf(focused_.row).size());
        step(!backwards);
    }
    announceFocus();
    viewport()->update();
}

void HitAreaListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // With no usable focus trigger() does nothing, but the key is still taken and does not
            // reach the page.
            trigger(focused_);
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // At either end the key goes on to the page, which may scroll.
            if (stepRow(event->key() == Qt::Key_Down)) {
                announceFocus();
                event->accept();
            } else {
                event->ignore();
            }
            return;
        default:
            break;
    }
    QListView::keyPressEvent(event);
}

void HitAreaListView::mousePressEvent(QMouseEvent* event) {
    const Spot spot = spotAt(event->position().toPoint());
    // A disabled area takes neither the press nor the focus; while busy nothing is pressed.
    if (event->button() == Qt::LeftButton && spot.area >= 0 && !busy_ && areasOf(spot.row)[spot.area].enabled) {
        const bool hadFocus = hasFocus();
        pressed_ = spot;
        pressedFor_.start();
        // Set before the focus is requested, because focusInEvent() announces whatever spot is
        // recorded by then.
        focused_ = spot;
        setFocus(Qt::MouseFocusReason);
        // Focus coming in says it itself.
        if (hadFocus) announceFocus();
        viewport()->update();
    }
    // The base class does not see the press, so its own handling of current items and dragging
    // stays out of the way.
    event->accept();
}

void HitAreaListView::mouseReleaseEvent(QMouseEvent* event) {
    const Spot spot = spotAt(event->position().toPoint());
    const Spot pressed = pressed_;
    // Cleared before any signal goes out, so a slot that asks for the pressed area finds none.
    pressed_ = {};
    // Press and release must meet on the same area; sliding off cancels. Two empty spots also
    // match, but trigger() and hold() reject them.
    if (event->button() == Qt::LeftButton && spot.row == pressed.row && spot.area == pressed.area) {
        const bool held = pressedFor_.isValid() &&
                          pressedFor_.elapsed() >= QGuiApplication::styleHints()->mousePressAndHoldInterval();
        // The length of the press is judged only at the release: no timer runs, and areaHeld comes
        // when the button goes up.
        if (held) {
            hold(pressed);
        } else {
            trigger(pressed);
        }
    }
    event->accept();
}

void HitAreaListView::contextMenuEvent(QContextMenuEvent* event) {
    // Opened by the mouse, the menu concerns the area under the pointer; opened by key, the
    // focused one.
    const Spot spot = event->reason() == QContextMenuEvent::Mouse ? spotAt(event->pos()) : focused_;
    hold(spot);
    event->accept();
}

bool HitAreaListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QList<HitArea> areas = index.isValid() ? areasOf(index.row()) : QList<HitArea>{};
    // The last area under the pointer that has a tip: a row's part may
    // explain itself while a press on it is the row's.
    for (auto area = areas.crbegin(); area != areas.crend(); ++area) {
        if (area->toolTip.isEmpty() || !area->rect.contains(help->pos())) continue;
        QToolTip::showText(help->globalPos(), area->toolTip, viewport(), area->rect);
        return true;
    }
    // Nothing under the pointer explains itself, so a tip still showing from another area is taken
    // away.
    QToolTip::hideText();
    return true;
}

void HitAreaListView::leaveEvent(QEvent* event) {
    // The mouse sends no further moves once outside, so the light would otherwise stay on the last
    // area.
    setHovered({});
    QListView::leaveEvent(event);
}

void HitAreaListView::mouseMoveEvent(QMouseEvent* event) {
    const Spot spot = spotAt(event->position().toPoint());
    const QList<HitArea> areas = areasOf(spot.row);
    const bool live = !busy_ && spot.area >= 0 && spot.area < areas.size() && areas[spot.area].enabled;
    viewport()->setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A disabled area, or any area while busy, counts as no area and so puts out the previous
    // light.
    setHovered(live ? spot : Spot{});
    event->accept();
}

void HitAreaListView::paintCells(const QRect& exposed) {
    const HitAreaGrid& cells = grid();
    const int rows = model()->rowCount();
    const double down = cells.cellHeight + cells.rowGap;
    const int offset = verticalScrollBar()->value();
    // The lines of cells the exposed part meets, and one either side for the rounding.
    int first = 0;
    int last = rows;
    if (down > 0) {
        first = std::max(0, int(std::floor((exposed.top() + offset) / down)) - 1) * cells.columns;
        last = std::min(rows, (int(std::floor((exposed.bottom() + offset) / down)) + 2) * cells.columns);
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row < last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        option.rect = visualRect(index);
        // The widened range may include cells outside the exposed part, and these are not painted.
        if (option.rect.intersects(exposed)) delegate_->paint(&painter, option, index);
    }
}

void HitAreaListView::paintEvent(QPaintEvent* event) {
    if (isGrid()) {
        paintCells(event->rect());
    } else {
        QListView::paintEvent(event);
    }
    const QString name = focusedAreaName();
    // The frame is drawn last, over the rows, unless the delegate says that it shows the focus
    // itself.
    if (name.isEmpty() || delegate_->drawsFocus()) return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // Pulled in by 1 so that the 2-pixel pen, centred on the outline, stays inside the area.
    painter.drawRoundedRect(QRectF(areaRect(name)).adjusted(1, 1, -1, -1), 8, 8);
}

}  // namespace quillory::controls

#include "moc_hit_area_list_view.cpp"
