#include "shared/controls/hit_area_list_view.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolTip>

namespace quillory::controls {
namespace {

QAccessibleInterface* hitAreaListAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(HitAreaListView::staticMetaObject.className())) return nullptr;
    auto* list = qobject_cast<HitAreaListView*>(object);
    return list != nullptr ? paintedButtonsAccessible(list, list->viewport(), list) : nullptr;
}

}  // namespace

HitAreaListView::HitAreaListView(QAbstractItemModel* model, HitAreaDelegate* delegate, QWidget* parent)
    : QListView(parent), delegate_(delegate) {
    static const bool accessible = [] {
        QAccessible::installFactory(hitAreaListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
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
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        focused_ = {};
        pressed_ = {};
        hovered_ = {};
    });
}

void HitAreaListView::fitRows(int lastRowGap) {
    lastRowGap_ = lastRowGap;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto refit = [this] { fitHeight(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, refit);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model(), &QAbstractItemModel::modelReset, this, refit);
    connect(model(), &QAbstractItemModel::layoutChanged, this, refit);
    // Rows of their own heights may change height with their data.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] {
        if (uniformItemSizes()) return;
        scheduleDelayedItemsLayout();
        fitHeight();
    });
    fitHeight();
}

void HitAreaListView::fitHeight() {
    // The rows' sizes alone, without laying them out: the view lays them
    // out once, when it is next drawn.
    const int rows = model()->rowCount();
    int height = 0;
    if (uniformItemSizes()) {
        height = rows > 0 ? rows * sizeHintForRow(0) : 0;
    } else {
        for (int row = 0; row < rows; ++row) height += sizeHintForRow(row);
    }
    fittedWidth_ = viewport()->width();
    setFixedHeight(std::max(0, height - (rows > 0 ? *lastRowGap_ : 0)));
}

void HitAreaListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (lastRowGap_ && viewport()->width() != fittedWidth_) fitHeight();
}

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

QString HitAreaListView::hoveredAreaName() const {
    const QList<HitArea> areas = areasOf(hovered_.row);
    return hovered_.area >= 0 && hovered_.area < areas.size() ? areas[hovered_.area].name : QString();
}

QString HitAreaListView::focusedAreaName() const {
    if (!hasFocus()) return {};
    const QList<HitArea> areas = areasOf(focused_.row);
    return focused_.area >= 0 && focused_.area < areas.size() ? areas[focused_.area].name : QString();
}

bool HitAreaListView::pressArea(const QString& name) {
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QList<HitArea> areas = areasOf(row);
        for (int at = 0; at < areas.size(); ++at) {
            if (areas[at].name != name) continue;
            if (!areas[at].enabled) return false;
            trigger({row, at});
            return true;
        }
    }
    return false;
}

void HitAreaListView::trigger(Spot spot) {
    const QList<HitArea> areas = areasOf(spot.row);
    if (spot.area < 0 || spot.area >= areas.size() || !areas[spot.area].enabled) return;
    Q_EMIT areaPressed(spot.row, areas[spot.area].name);
}

void HitAreaListView::hold(Spot spot) {
    const QList<HitArea> areas = areasOf(spot.row);
    if (spot.area < 0 || spot.area >= areas.size() || !areas[spot.area].enabled) return;
    Q_EMIT areaHeld(spot.row, areas[spot.area].name);
}

void HitAreaListView::setHovered(Spot spot) {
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
                return true;
            }
        }
        // The next row is entered at its first area, the previous one at its last.
        row += direction;
        at = forward ? 0 : int(areasOf(row).size()) - 1;
    }
    return false;
}

bool HitAreaListView::focusNextPrevChild(bool next) {
    if (hasFocus() && step(next)) return true;
    return QListView::focusNextPrevChild(next);
}

void HitAreaListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason || focused_.row < 0) {
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        focused_ = backwards ? Spot{model()->rowCount() - 1, -1} : Spot{0, -1};
        if (backwards) focused_.area = int(areasOf(focused_.row).size());
        step(!backwards);
    }
    viewport()->update();
}

void HitAreaListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            trigger(focused_);
            event->accept();
            return;
        default:
            break;
    }
    QListView::keyPressEvent(event);
}

void HitAreaListView::mousePressEvent(QMouseEvent* event) {
    const Spot spot = spotAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && spot.area >= 0) {
        pressed_ = spot;
        pressedFor_.start();
        focused_ = spot;
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
    }
    event->accept();
}

void HitAreaListView::mouseReleaseEvent(QMouseEvent* event) {
    const Spot spot = spotAt(event->position().toPoint());
    const Spot pressed = pressed_;
    pressed_ = {};
    if (event->button() == Qt::LeftButton && spot.row == pressed.row && spot.area == pressed.area) {
        const bool held = pressedFor_.isValid() &&
                          pressedFor_.elapsed() >= QGuiApplication::styleHints()->mousePressAndHoldInterval();
        if (held) {
            hold(pressed);
        } else {
            trigger(pressed);
        }
    }
    event->accept();
}

void HitAreaListView::contextMenuEvent(QContextMenuEvent* event) {
    const Spot spot = event->reason() == QContextMenuEvent::Mouse ? spotAt(event->pos()) : focused_;
    hold(spot);
    event->accept();
}

bool HitAreaListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const Spot spot = spotAt(help->pos());
    const QList<HitArea> areas = areasOf(spot.row);
    const QString tip = spot.area >= 0 && spot.area < areas.size() ? areas[spot.area].toolTip : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport(), areas[spot.area].rect);
    }
    return true;
}

void HitAreaListView::leaveEvent(QEvent* event) {
    setHovered({});
    QListView::leaveEvent(event);
}

void HitAreaListView::mouseMoveEvent(QMouseEvent* event) {
    const Spot spot = spotAt(event->position().toPoint());
    const QList<HitArea> areas = areasOf(spot.row);
    const bool live = spot.area >= 0 && spot.area < areas.size() && areas[spot.area].enabled;
    viewport()->setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setHovered(live ? spot : Spot{});
    event->accept();
}

void HitAreaListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    const QString name = focusedAreaName();
    if (name.isEmpty()) return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(areaRect(name)).adjusted(1, 1, -1, -1), 8, 8);
}

}  // namespace quillory::controls

#include "moc_hit_area_list_view.cpp"
