/*
 * Handles mouse, keyboard and accessibility input for painted cards as pairs of row and hit
 * number. Subclasses supply the counts, rectangles, names and labels; this class finds the pair
 * for a point or a name, and presses go through trigger, which emits hitTriggered. The focused and
 * pressed pairs live in state_, which subclasses can pass to their delegate. Model changes and new
 * widths lead to fitHeight, which makes the list as tall as its rows together.
 */
#include "features/submission/presentation/submission_card_list.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quillory::submission {
namespace {

// Qt asks the factories about each class name up an object's inheritance chain, so a subclass is
// served when this base name comes up. Null leaves the object to other factories.
QAccessibleInterface* submissionCardListAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(SubmissionCardList::staticMetaObject.className())) return nullptr;
    auto* list = qobject_cast<SubmissionCardList*>(object);
    return list != nullptr ? controls::paintedButtonsAccessible(list, list->viewport(), list) : nullptr;
}

}  // namespace

QFont card_metrics::titleFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    // A font sized in pixels reports -1 points and keeps its size; 10 points become 11.5.
    if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF() * 1.15);
    return font;
}

QFont card_metrics::smallFont(const QFont& base) {
    QFont font = base;
    if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF() * 0.86);
    return font;
}

SubmissionCardList::SubmissionCardList(QAbstractItemModel* model, QWidget* parent) : QListView(parent) {
    // The static local installs the factory once, however many lists are built.
    static const bool accessible = [] {
        QAccessible::installFactory(submissionCardListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setModel(model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Connected after setModel, so the view's own handlers run first and fitHeight measures rows
    // it already knows.
    const auto refit = [this] { fitHeight(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(model, &QAbstractItemModel::dataChanged, this, refit);
    connect(model, &QAbstractItemModel::layoutChanged, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        state_.focusedRow = rows() > 0 ? 0 : -1;
        state_.focusedButton = 0;
    });
}

int SubmissionCardList::rows() const { return model() != nullptr ? model()->rowCount() : 0; }

SubmissionCardList::Hit SubmissionCardList::find(const QString& name) const {
    for (int row = 0; row < rows(); ++row) {
        for (int hit = 0; hit < hitCount(row); ++hit) {
            if (hitName(row, hit) == name) return {row, hit};
        }
    }
    return {};
}

QStringList SubmissionCardList::buttonNames() const {
    QStringList names;
    for (int row = 0; row < rows(); ++row) {
        for (int hit = 0; hit < hitCount(row); ++hit) names.append(hitName(row, hit));
    }
    return names;
}

QRect SubmissionCardList::buttonRect(const QString& name) const {
    const Hit hit = find(name);
    if (hit.row < 0) return {};
    const std::vector<QRect> rects = hitRects(hit.row);
    // A hit that is counted but has no rectangle gives an empty one.
    return hit.button < int(rects.size()) ? rects[std::size_t(hit.button)] : QRect();
}

QString SubmissionCardList::buttonLabel(const QString& name) const {
    const Hit hit = find(name);
    return hit.row < 0 ? QString() : hitLabel(hit.row, hit.button);
}

QString SubmissionCardList::focusedButtonName() const {
    // The stored row may no longer exist after rows are removed, so the range is checked before
    // asking for a name.
    if (!hasFocus() || state_.focusedRow < 0 || state_.focusedRow >= rows() ||
        state_.focusedButton >= hitCount(state_.focusedRow)) {
        return {};
    }
    return hitName(state_.focusedRow, state_.focusedButton);
}

bool SubmissionCardList::pressButton(const QString& name) {
    const Hit hit = find(name);
    if (hit.row < 0) return false;
    trigger(hit.row, hit.button);
    return true;
}

void SubmissionCardList::trigger(int row, int button) {
    // Mouse, keys and pressButton all pass here, so receivers can index with the pair; the unset
    // value -1 is refused.
    if (row < 0 || row >= rows() || button < 0 || button >= hitCount(row)) return;
    Q_EMIT hitTriggered(row, button);
}

SubmissionCardList::Hit SubmissionCardList::hitAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return {};
    const std::vector<QRect> rects = hitRects(index.row());
    // Buttons lie within the card's box, so testing hit 0 first would swallow their presses.
    for (int at = 1; at < int(rects.size()); ++at) {
        if (rects[std::size_t(at)].contains(point)) return {index.row(), at};
    }
    return !rects.empty() && rects.front().contains(point) ? Hit{index.row(), 0} : Hit{};
}

void SubmissionCardList::fitHeight() {
    doItemsLayout();
    int height = 0;
    for (int row = 0; row < rows(); ++row) height += sizeHintForRow(row);
    // Stored before setFixedHeight, so a resize event that changes only the height does not start
    // another fit.
    fittedWidth_ = viewport()->width();
    setFixedHeight(height);
    viewport()->update();
}

void SubmissionCardList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (viewport()->width() != fittedWidth_) fitHeight();
}

// Moves focus by one hit, passing over rows that have none. With three hits a row, forward from
// row 0, hit 2 leads to row 1, hit 0, and backward the reverse. Past either end it returns false
// and leaves the state alone.
bool SubmissionCardList::stepFocus(bool forward) {
    int row = state_.focusedRow;
    int button = state_.focusedButton + (forward ? 1 : -1);
    while (row >= 0 && row < rows()) {
        if (button >= 0 && button < hitCount(row)) {
            state_.focusedRow = row;
            state_.focusedButton = button;
            scrollTo(model()->index(row, 0));
            setAccessibleDescription(focusedButtonName());
            viewport()->update();
            return true;
        }
        row += forward ? 1 : -1;
        button = forward ? 0 : (row >= 0 && row < rows() ? hitCount(row) - 1 : 0);
    }
    return false;
}

bool SubmissionCardList::focusNextPrevChild(bool next) {
    // When no hit is left in that direction, Tab moves on to the next widget.
    if (hasFocus() && stepFocus(next)) return true;
    return QListView::focusNextPrevChild(next);
}

void SubmissionCardList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    state_.focused = true;
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        state_.focusedRow < 0 || state_.focusedRow >= rows()) {
        // The position is set one step outside the list, at -1 or one past the last hit, so that
        // stepFocus lands on the edge and also scrolls. Focus by mouse keeps a valid earlier
        // position.
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        state_.focusedRow = backwards ? rows() - 1 : 0;
        state_.focusedButton = backwards ? hitCount(state_.focusedRow) : -1;
        stepFocus(!backwards);
    }
    viewport()->update();
}

void SubmissionCardList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    state_.focused = false;
    viewport()->update();
}

void SubmissionCardList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            trigger(state_.focusedRow, state_.focusedButton);
            event->accept();
            return;
        default:
            break;
    }
    QListView::keyPressEvent(event);
}

void SubmissionCardList::mousePressEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.button >= 0) {
        state_.pressedRow = hit.row;
        state_.pressedButton = hit.button;
        // Set before setFocus, because focusInEvent keeps a valid row when the mouse is the
        // reason.
        state_.focusedRow = hit.row;
        state_.focusedButton = hit.button;
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
    }
    event->accept();
}

void SubmissionCardList::mouseReleaseEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    // A press and release that both miss compare equal at -1, so the hit must also be real.
    const bool same = hit.row == state_.pressedRow && hit.button == state_.pressedButton && hit.button >= 0;
    // Copied and cleared before trigger, since receivers may change the model while the signal
    // runs.
    const int row = state_.pressedRow;
    const int button = state_.pressedButton;
    state_.pressedRow = -1;
    state_.pressedButton = -1;
    viewport()->update();
    if (event->button() == Qt::LeftButton && same) trigger(row, button);
    event->accept();
}

}  // namespace quillory::submission

#include "moc_submission_card_list.cpp"
