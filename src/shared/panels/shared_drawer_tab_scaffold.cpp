/*
 * Joins a tab bar to a stack of bodies. The tab bar holds the current index: setCurrentIndex and
 * sideways wheel turns change the bar, and its signal then moves the stack and is passed on to the
 * owner. Bar and stack are filled in the same order, so one index names the same tab in both.
 */
#include "shared/panels/shared_drawer_tab_scaffold.h"

#include "shared/appearance/style_sheet_color.h"

#include "core/app_error.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QWheelEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace quillory::panels {

namespace {


}  // namespace

// The first arg call fills %1 and %2 together, leaving %3 for the indicator height. Unselected
// tabs carry a transparent border of that height, so selecting one does not shift its label.
void styleUnderlinedTabBar(QTabBar& tabBar, const QColor& mutedText, const QColor& accent) {
    tabBar.setExpanding(true);
    tabBar.setDrawBase(false);
    tabBar.setDocumentMode(true);
    tabBar.setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; background: transparent; border: none; "
                                        "border-bottom: %3px solid transparent; padding: 10px 12px; } "
                                        "QTabBar::tab:selected { color: %2; border-bottom-color: %2; }")
                             .arg(appearance::styleSheetColor(mutedText), appearance::styleSheetColor(accent))
                             .arg(SharedDrawerTabScaffold::kIndicatorHeight));
}

// With three tabs, 5 becomes 2 and -1 becomes 0. The inner max keeps the upper bound at 0 for a
// count of 0, as std::clamp needs bounds in order.
int SharedDrawerTabScaffold::clampedIndex(int initialIndex, int count) {
    return std::clamp(initialIndex, 0, std::max(0, count - 1));
}

SharedDrawerTabScaffold::SharedDrawerTabScaffold(SharedDrawerTabScaffoldParams params, QWidget* parent)
    : QWidget(parent) {
    // Checked before any child is created; past this point there is at least one tab to select.
    if (params.tabs.isEmpty()) {
        throw StateError(QStringLiteral("A drawer tab scaffold needs at least one tab."));
    }
    setObjectName(QStringLiteral("sharedDrawerTabScaffold"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, params.bottomInset ? params.systemInsets.bottom() : 0);
    column->setSpacing(0);
    if (params.topGap > 0) {
        column->addSpacing(params.topGap);
    }
    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("drawerTabBar"));
    tabBar_->setExpanding(true);
    styleUnderlinedTabBar(*tabBar_, params.colors.mutedText, params.colors.accent);
    bodies_ = new QStackedWidget(this);
    bodies_->setObjectName(QStringLiteral("drawerTabBodies"));
    for (const SharedDrawerTabSpec& tab : params.tabs) {
        tabBar_->addTab(tab.label);
        // A tab without a body gets an empty widget, otherwise the later bodies would sit one
        // index too low. The stack takes ownership of each body.
        bodies_->addWidget(tab.body ? tab.body : new QWidget);
    }
    // count() reads the tab bar, so this must follow the loop. The index is set before the signal
    // is connected, so the initial choice is not reported as a change.
    const int initial = clampedIndex(params.initialIndex, count());
    tabBar_->setCurrentIndex(initial);
    bodies_->setCurrentIndex(initial);
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        // The stack moves first, so a listener that calls currentBody() already gets the new tab's
        // body.
        bodies_->setCurrentIndex(index);
        Q_EMIT currentChanged(index);
    });
    column->addWidget(tabBar_);
    column->addWidget(bodies_, 1);
    // Wheel turns the tab's own views leave unused reach the stack.
    bodies_->installEventFilter(this);
}

bool SharedDrawerTabScaffold::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bodies_ || event->type() != QEvent::Wheel) {
        return QWidget::eventFilter(watched, event);
    }
    const QPoint turn = static_cast<QWheelEvent*>(event)->angleDelta();
    // A turn that is mainly vertical, or equal on both axes, drops the sideways distance gathered
    // so far and goes on to the stack.
    if (std::abs(turn.x()) <= std::abs(turn.y())) {
        swipeTurn_ = 0;
        return false;
    }
    // Small turns add up until they reach the swipe distance: -40 and -50 make -90, and a turn of
    // 30 back leaves -60.
    swipeTurn_ += turn.x();
    if (std::abs(swipeTurn_) >= kSwipeDistance) {
        // Turning towards the left shows the next tab, as a swipe to the left does.
        const int step = swipeTurn_ < 0 ? 1 : -1;
        // Starting again from zero makes each further tab cost a full swipe distance. At the first
        // or last tab the clamped index does not change, so nothing is emitted.
        swipeTurn_ = 0;
        setCurrentIndex(currentIndex() + step);
    }
    // Sideways turns are consumed even below the distance, so the stack does not handle them as
    // well.
    return true;
}

int SharedDrawerTabScaffold::count() const { return tabBar_->count(); }

int SharedDrawerTabScaffold::currentIndex() const { return tabBar_->currentIndex(); }

void SharedDrawerTabScaffold::setCurrentIndex(int index) { tabBar_->setCurrentIndex(clampedIndex(index, count())); }

QWidget* SharedDrawerTabScaffold::currentBody() const { return bodies_->currentWidget(); }

}  // namespace quillory::panels

#include "moc_shared_drawer_tab_scaffold.cpp"
