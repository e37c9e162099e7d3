#include "shared/controls/hit_area_list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quillory::controls {

HitAreaListView::HitAreaListView(QAbstractItemModel* model, HitAreaDelegate* delegate, QWidget* parent)
    : QListView(parent), delegate_(delegate) {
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
    });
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

bool HitAreaListView::isAreaEnabled(const QString& name) const {
    for (int row = 0; row < model()->rowCount(); ++row) {
        for (const HitArea& area : areasOf(row)) {
            if (area.name == name) return area.enabled;
        }
    }
    return false;
}

QRect HitAreaListView::areaRect(const QString& name) const {
    for (int row = 0; row < model()->rowCount(); ++row) {
        for (const HitArea& area : areasOf(row)) {
            if (area.name == name) return area.rect;
        }
    }
    return {};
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
    if (event->button() == Qt::LeftButton && spot.row == pressed.row && spot.area == pressed.area) trigger(pressed);
    event->accept();
}

void HitAreaListView::mouseMoveEvent(QMouseEvent* event) {
    const Spot spot = spotAt(event->position().toPoint());
    const QList<HitArea> areas = areasOf(spot.row);
    const bool live = spot.area >= 0 && spot.area < areas.size() && areas[spot.area].enabled;
    viewport()->setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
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
