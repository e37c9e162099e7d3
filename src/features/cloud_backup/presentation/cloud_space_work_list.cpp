/*
 * Keeps one tile state, with the focused, hovered and pressed button and the busy flag, and turns
 * keyboard, mouse and accessibility presses into one signal carrying a work id and an action.
 * Button geometry is not stored: it is laid out again from the model row and the row's rect
 * whenever it is needed. Presses end in trigger(), which checks busy state and range before it
 * emits. Model changes and width changes both lead to fitHeight(), which pins the widget to the
 * sum of its row heights.
 */
#include "features/cloud_backup/presentation/cloud_space_work_list.h"

#include "features/cloud_backup/presentation/cloud_space_texts.h"
#include "features/cloud_backup/presentation/cloud_space_work_model.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quillory::cloud_backup {
namespace {

// Qt offers a factory the class names along the object's meta-object chain, so null for a foreign
// name lets the search go on. The list is passed twice, being both the view and the PaintedButtons
// source.
QAccessibleInterface* cloudSpaceWorkListAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(CloudSpaceWorkList::staticMetaObject.className())) return nullptr;
    auto* list = qobject_cast<CloudSpaceWorkList*>(object);
    return list != nullptr ? controls::paintedButtonsAccessible(list, list->viewport(), list) : nullptr;
}

}  // namespace

CloudSpaceWorkList::CloudSpaceWorkList(CloudSpaceWorkModel* model, QWidget* parent)
    : QListView(parent), model_(model) {
    // The initializer of a function-local static runs once per process, so a second list does not
    // install the factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(cloudSpaceWorkListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("cloud-space-work-list"));
    setModel(model);
    setItemDelegate(new CloudSpaceWorkDelegate(state_, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // The widget is made as tall as its rows, which leaves nothing for its own scroll bars to do.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, Qt sends move events only while a mouse button is held, and hover would
    // not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each signal below can change the number of rows or the height of one, so the fixed height is
    // worked out anew.
    const auto refit = [this] { fitHeight(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(model, &QAbstractItemModel::dataChanged, this, refit);
    // After a reset the old row numbers mean nothing, so focus returns to the first button of row
    // 0, or to no row (-1) in an empty model.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        state_.focusedRow = model_->rowCount() > 0 ? 0 : -1;
        state_.focusedButton = 0;
    });
    fitHeight();
}

// The two-argument arg() fills both places in one pass, so a work id that itself contains "%1"
// stays intact. The lookups by name return the first match, so they rely on work ids being unique.
QString CloudSpaceWorkList::buttonName(CloudSpaceAction action, const QString& workId) {
    return QStringLiteral("cloud-space-%1-%2").arg(cloudSpaceActionName(action), workId);
}

void CloudSpaceWorkList::setBusy(bool busy) {
    if (state_.busy == busy) return;
    state_.busy = busy;
    // Forgets a press in progress, so a button held down when work starts does not fire on
    // release, even if busy has ended by then.
    state_.pressedRow = -1;
    viewport()->update();
}

// The rect is in viewport coordinates, as mouse positions are, so hit tests need no mapping. The
// row must exist, since rowAt() throws for one out of range.
CloudSpaceTileLayout CloudSpaceWorkList::layoutOf(int row) const {
    return CloudSpaceWorkDelegate::layoutTile(model_->rowAt(row), visualRect(model_->index(row)), font(),
                                              cloudSpaceLanguage());
}

// Gives 0 for a row outside the model, so a caller's check of the button against this count also
// rejects a bad row.
int CloudSpaceWorkList::buttonCount(int row) const {
    if (row < 0 || row >= model_->rowCount()) return 0;
    return int(model_->rowAt(row).actions().size());
}

// A name's position here is the child index that announceFocus() sends, so this order and that of
// the accessible children must stay the same.
QStringList CloudSpaceWorkList::buttonNames() const {
    QStringList names;
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (CloudSpaceAction action : model_->rowAt(row).actions()) {
            names.append(buttonName(action, model_->rowAt(row).workId));
        }
    }
    return names;
}

QRect CloudSpaceWorkList::buttonRect(const QString& name) const {
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (const CloudSpaceTileButton& button : layoutOf(row).buttons) {
            if (buttonName(button.action, model_->rowAt(row).workId) == name) return button.rect;
        }
    }
    return {};
}

QString CloudSpaceWorkList::buttonLabel(const QString& name) const {
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (CloudSpaceAction action : model_->rowAt(row).actions()) {
            if (buttonName(action, model_->rowAt(row).workId) == name) return cloudSpaceActionLabel(action);
        }
    }
    return {};
}

QString CloudSpaceWorkList::focusedButtonName() const {
    if (!hasFocus() || state_.focusedRow < 0 || state_.focusedButton >= buttonCount(state_.focusedRow))
        return {};
    const CloudSpaceWorkRow& row = model_->rowAt(state_.focusedRow);
    return buttonName(row.actions()[std::size_t(state_.focusedButton)], row.workId);
}

// Goes through trigger() like a click, but leaves keyboard focus and the pressed state alone.
bool CloudSpaceWorkList::pressButton(const QString& name) {
    if (state_.busy) return false;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const std::vector<CloudSpaceAction> actions = model_->rowAt(row).actions();
        for (int at = 0; at < int(actions.size()); ++at) {
            if (buttonName(actions[std::size_t(at)], model_->rowAt(row).workId) == name) {
                trigger(row, at);
                return true;
            }
        }
    }
    return false;
}

void CloudSpaceWorkList::trigger(int row, int button) {
    if (state_.busy || row < 0 || button < 0 || button >= buttonCount(row)) return;
    const CloudSpaceWorkRow& target = model_->rowAt(row);
    Q_EMIT actionTriggered(target.workId, target.actions()[std::size_t(button)]);
}

// Three outcomes: row and button both -1 off the tiles, a row with button -1 on a tile but beside
// its buttons, and both set on a button.
CloudSpaceWorkList::Hit CloudSpaceWorkList::hitAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return {};
    const CloudSpaceTileLayout layout = layoutOf(index.row());
    for (int at = 0; at < int(layout.buttons.size()); ++at) {
        if (layout.buttons[std::size_t(at)].rect.contains(point)) return {index.row(), at};
    }
    return {index.row(), -1};
}

void CloudSpaceWorkList::fitHeight() {
    // Lays the items out first, so the row heights summed below belong to the current width. Hints
    // of 90, 90 and 120 give a fixed height of 300.
    doItemsLayout();
    int height = 0;
    for (int row = 0; row < model_->rowCount(); ++row) height += sizeHintForRow(row);
    // Recorded before setFixedHeight(), whose resize event comes back through resizeEvent() and
    // must find the width already handled.
    fittedWidth_ = viewport()->width();
    setFixedHeight(height);
    viewport()->update();
}

void CloudSpaceWorkList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Only a new width can rewrap the tiles. Reacting to height as well would answer this view's
    // own setFixedHeight() with another fit.
    if (viewport()->width() != fittedWidth_) fitHeight();
}

// Tries the neighbouring button and, when that falls off the row, moves on row by row. With two
// buttons in row 0 and focus on the second, a forward step computes 2, which is past the end, and
// lands on row 1, button 0. Stepping back from there computes -1 and lands on row 0, button 1.
// Rows without buttons are passed over, and at either end the focus state is left unchanged.
bool CloudSpaceWorkList::stepFocus(bool forward) {
    int row = state_.focusedRow;
    int button = state_.focusedButton + (forward ? 1 : -1);
    while (row >= 0 && row < model_->rowCount()) {
        const int count = buttonCount(row);
        if (button >= 0 && button < count) {
            state_.focusedRow = row;
            state_.focusedButton = button;
            // Runs currentChanged(), which sends focus to button 0 when the row differs from
            // focusedRow. The row is therefore set beforehand, and the button is set again
            // afterwards.
            setCurrentIndex(model_->index(row));
            state_.focusedButton = button;
            announceFocus();
            viewport()->update();
            return true;
        }
        row += forward ? 1 : -1;
        button = forward ? 0 : buttonCount(row) - 1;
    }
    return false;
}

bool CloudSpaceWorkList::focusNextPrevChild(bool next) {
    // Tab is used up here while there is another button to reach; past the last one the base class
    // moves focus to the next widget.
    if (hasFocus() && stepFocus(next)) return true;
    return QListView::focusNextPrevChild(next);
}

void CloudSpaceWorkList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    state_.focused = true;
    if (state_.focusedRow < 0 || state_.focusedRow >= model_->rowCount() ||
        state_.focusedButton >= buttonCount(state_.focusedRow)) {
        // Entered from below by Shift+Tab: the last button; else the first.
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        state_.focusedRow = backwards ? model_->rowCount() - 1 : 0;
        state_.focusedButton = backwards ? buttonCount(state_.focusedRow) : -1;
        stepFocus(!backwards);
    }
    announceFocus();
    viewport()->update();
}

void CloudSpaceWorkList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    state_.focused = false;
    viewport()->update();
}

// Reached when the base view moves the current row, as with Up and Down. Another row starts at its
// first button; the row already focused keeps its button, which is what stepFocus() relies on.
void CloudSpaceWorkList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (current.isValid() && current.row() != state_.focusedRow) {
        state_.focusedRow = current.row();
        state_.focusedButton = 0;
        announceFocus();
        viewport()->update();
    }
}

void CloudSpaceWorkList::announceFocus() {
    // The view speaks for the button it holds focus on.
    const QString name = focusedButtonName();
    if (name.isEmpty()) return;
    setAccessibleDescription(name);
    // The description above is kept up to date in any case; the event, with its search for the
    // child index, is needed only while an assistive client is active.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    focused.setChild(int(buttonNames().indexOf(name)));
    QAccessible::updateAccessibility(&focused);
}

void CloudSpaceWorkList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // trigger() ignores an unset or outdated position. The key is accepted even then, so
            // it does not go on to the base view or a parent.
            trigger(state_.focusedRow, state_.focusedButton);
            event->accept();
            return;
        default:
            break;
    }
    QListView::keyPressEvent(event);
}

// The base handler is not called, so a click does not move the view's current index; the focus
// fields are set here instead.
void CloudSpaceWorkList::mousePressEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.button >= 0 && !state_.busy) {
        state_.pressedRow = hit.row;
        state_.pressedButton = hit.button;
        // Set before setFocus(), so that focusInEvent() finds a valid position and announces the
        // clicked button.
        state_.focusedRow = hit.row;
        state_.focusedButton = hit.button;
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
    }
    event->accept();
}

void CloudSpaceWorkList::mouseMoveEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another tile or button, not on each move within
    // one.
    if (hit.row != state_.hoveredRow || hit.button != state_.hoveredButton) {
        state_.hoveredRow = hit.row;
        state_.hoveredButton = hit.button;
        viewport()->setCursor(hit.button >= 0 && !state_.busy ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    event->accept();
}

void CloudSpaceWorkList::mouseReleaseEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    // Press and release must meet on the same button, so sliding off cancels the click. The last
    // test matters because, with no press, a release off the tiles would compare -1 with -1 and
    // match.
    const bool same = hit.row == state_.pressedRow && hit.button == state_.pressedButton && hit.button >= 0;
    // Copied out because the pressed state is cleared before trigger() runs, and a slot may change
    // the model or the busy state.
    const int row = state_.pressedRow;
    const int button = state_.pressedButton;
    state_.pressedRow = -1;
    state_.pressedButton = -1;
    viewport()->update();
    if (event->button() == Qt::LeftButton && same) trigger(row, button);
    event->accept();
}

void CloudSpaceWorkList::leaveEvent(QEvent* event) {
    QListView::leaveEvent(event);
    state_.hoveredRow = -1;
    state_.hoveredButton = -1;
    viewport()->update();
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_space_work_list.cpp"
