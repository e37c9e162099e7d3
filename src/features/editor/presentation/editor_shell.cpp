/*
 * Wraps an EditorView and steers its focus, caret, typing interceptor and floating toolbar from
 * outside. Event filters on the view and its viewport feed everything: focus events become reports
 * to the host, and presses or taps on an unfocused view become focus requests followed by a
 * deferred caret move. Toolbar updates follow state transactions, scrolling and the view's own
 * permission signal. Work that must wait for the current event to finish is posted with a zero
 * timer bound to the shell, so it is dropped if the shell is destroyed first.
 */
#include "features/editor/presentation/editor_shell.h"

#include "features/editor/presentation/editor_focus_request.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"

#include <QEvent>
#include <QInputDevice>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace quillory::editor {

namespace {

// The vertical distance decides; the horizontal one only separates blocks
// at an equal vertical distance (side by side).
double shellDistanceToRect(const QRectF& rect, const QPointF& point) {
    const double dx = point.x() >= rect.left() && point.x() <= rect.right()
                          ? 0
                          : std::min(std::abs(point.x() - rect.left()), std::abs(point.x() - rect.right()));
    const double dy = point.y() >= rect.top() && point.y() <= rect.bottom()
                          ? 0
                          : std::min(std::abs(point.y() - rect.top()), std::abs(point.y() - rect.bottom()));
    // The weight makes a vertical unit outrank a million horizontal ones: a block 2 below and 30
    // aside scores 2,000,030 and loses to one 1 below and 500 aside, at 1,000,500. A point inside
    // the rectangle scores 0.
    return dy * 1'000'000 + dx;
}

// The last node with text in document order, where a block comes before
// its children: children from last to first, each one's children first.
std::optional<Path> shellLastEditableNode(const Node& node, const Path& path) {
    // Descending before testing the child itself finds the deepest last text: if the last
    // top-level block, index 1, has one text child, the result is {1, 0}, not {1}. The starting
    // node itself is not considered.
    for (int i = node.childCount() - 1; i >= 0; --i) {
        const Path childPath = path + Path{i};
        if (auto inner = shellLastEditableNode(node.child(i), childPath)) {
            return inner;
        }
        if (node.child(i).hasDelta()) {
            return childPath;
        }
    }
    return std::nullopt;
}

bool isTouchLike(const QInputDevice* device) {
    // An event without a device counts as a mouse.
    if (device == nullptr) {
        return false;
    }
    const QInputDevice::DeviceType type = device->type();
    return type == QInputDevice::DeviceType::TouchScreen || type == QInputDevice::DeviceType::Stylus ||
           type == QInputDevice::DeviceType::Airbrush;
}

}  // namespace

EditorShell::EditorShell(EditorState& state, EditorFocusRequest* focusRequest, EditorShellOptions options,
                         QWidget* parent)
    : QWidget(parent),
      state_(state),
      options_(std::move(options)),
      view_(new EditorView(state, this)),
      toolbar_(nullptr),
      interceptor_([this]() -> const ShellCommittedTextInterceptor::Callbacks& { return options_.typing; }) {
    // The interceptor was given a getter for options_.typing instead of a copy, so callbacks
    // replaced later are the ones it reads.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    view_->setEditorStyle(options_.style);
    for (const auto& [type, component] : options_.blockComponents) {
        view_->setBlockComponent(type, component);
    }
    view_->setCommandShortcuts(options_.commandShortcuts);
    // An empty list leaves the view's character shortcuts untouched, whereas the command shortcuts
    // above are set even when empty.
    if (!options_.characterShortcuts.empty()) {
        view_->setCharacterShortcuts(options_.characterShortcuts);
    }
    if (!options_.contextMenuGroups.empty()) {
        view_->setContextMenuProvider(
            [this](QMenu& menu) { EditorContextMenu::fill(menu, state_, options_.contextMenuGroups); });
    }

    // Created before the connections below, because updateToolbar dereferences toolbar_ without a
    // null check. Its parent is the viewport, the same widget whose event positions are used for
    // hit testing.
    toolbar_ = new FloatingToolbar(state_, options_.toolbarItems, options_.toolbarStyle, view_->viewport());
    toolbar_->hide();
    connect(view_, &EditorView::floatingToolbarAllowedChanged, this, &EditorShell::updateToolbar);
    connect(&state_, &EditorState::transactionCompleted, this, &EditorShell::updateToolbar);
    view_->scrollService().onOffsetChanged(this, [this](double) { updateToolbar(); });

    // The shell decides when a press takes the focus (a tap only on release).
    view_->setFocusPolicy(Qt::TabFocus);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);

    setFocusRequest(focusRequest);
    scheduleInterceptorSync();
}

EditorShell::~EditorShell() {
    disconnect(focusRequestConnection_);
    // The state outlives the shell and holds a pointer to a member of it, so the interceptor has
    // to be taken out before that member is destroyed.
    if (registered_) {
        state_.removeTextInputInterceptor(&interceptor_);
    }
    // The view is a child and is deleted only in the base destructor, after this class's members
    // are gone, so the filters come off here.
    view_->removeEventFilter(this);
    view_->viewport()->removeEventFilter(this);
}

void EditorShell::setFocusRequest(EditorFocusRequest* focusRequest) {
    // Without this the previous counter would go on moving the focus here. On the first call the
    // connection is empty and nothing happens.
    disconnect(focusRequestConnection_);
    focusRequest_ = focusRequest;
    if (focusRequest != nullptr) {
        focusRequestConnection_ =
            connect(focusRequest, &EditorFocusRequest::changed, this, &EditorShell::handleFocusRequest);
    }
}

void EditorShell::setTypingCallbacks(ShellCommittedTextInterceptor::Callbacks callbacks) {
    options_.typing = std::move(callbacks);
    // Registration changes only when the callbacks go from none to some or back; syncInterceptor
    // sorts that out.
    scheduleInterceptorSync();
}

bool EditorShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::FocusIn) {
            handleFocusChange(true);
        } else if (event->type() == QEvent::FocusOut) {
            handleFocusChange(false);
        }
    } else if (watched == view_->viewport() && handleViewportEvent(event)) {
        // Returning true withholds the event from the viewport, which happens for touch and pen
        // input while the view is unfocused.
        return true;
    }
    // The shell only observes; the view handles every event as usual.
    return QWidget::eventFilter(watched, event);
}

void EditorShell::handleFocusRequest() {
    // The counter's value is irrelevant; a request made while the view already has the focus does
    // nothing.
    if (!view_->hasFocus()) {
        view_->setFocus(Qt::OtherFocusReason);
    }
}

void EditorShell::handleFocusChange(bool focused) {
    // A loss to one of the editor's own menus is not a loss for the body.
    if (!focused && options_.typing.onTextCommitted && state_.keepsFocus()) {
        return;
    }
    if (options_.onEditorFocusChanged) {
        options_.onEditorFocusChanged(focused);
    }
}

bool EditorShell::handleViewportEvent(QEvent* event) {
    // With the focus in place the view handles pointer input alone. A tap begun earlier is
    // forgotten so that its release cannot move the caret.
    if (view_->hasFocus()) {
        pendingTap_.reset();
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Both tests must say mouse: the event was not synthesized, and its device is no touch
            // screen or pen.
            if (mouse->source() == Qt::MouseEventNotSynthesized && !isTouchLike(mouse->device())) {
                if (event->type() == QEvent::MouseButtonPress) {
                    // The press still travels on to the view after this, which is why the caret is
                    // not placed for a direct hit.
                    requestFocusAt(mouse->position(), false);
                }
                break;
            }
            // Made up from a touch or a pen: a tap decides on release, and
            // the view sees none of it until it has the focus.
            // A second tap in quick succession arrives as a double click.
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
                beginTap(mouse->position());
            } else if (event->type() == QEvent::MouseMove) {
                moveTap(mouse->position());
            } else if (event->type() == QEvent::MouseButtonRelease) {
                endTap();
            }
            return true;
        }
        case QEvent::TouchCancel:
            pendingTap_.reset();
            break;
        default:
            break;
    }
    return false;
}

void EditorShell::beginTap(const QPointF& position) { pendingTap_ = position; }

void EditorShell::moveTap(const QPointF& position) {
    // Measured from the press point, not from the last move. Moving by (10, 14) is about 17.2 and
    // stays a tap; (10, 16) is about 18.9 and ends it, even if the finger then returns.
    if (pendingTap_ && std::hypot(position.x() - pendingTap_->x(), position.y() - pendingTap_->y()) > kTapSlop) {
        pendingTap_.reset();
    }
}

void EditorShell::endTap() {
    // Copied before the reset, so the tap is used up whether or not it leads to a focus request.
    const std::optional<QPointF> position = pendingTap_;
    pendingTap_.reset();
    if (position && !view_->hasFocus()) {
        requestFocusAt(*position, true);
    }
}

void EditorShell::requestFocusAt(const QPointF& position, bool placeDirectHit) {
    // The caret target is one of three, in this order: the text hit, the end of the nearest
    // visible text block, or the end of the document.
    const std::optional<Position> hit = view_->selectionGeometry().hitTest(position);
    // Worked out before the focus moves, while the layout is the one clicked.
    const std::optional<Position> tail = hit ? std::nullopt : nearestEditableLineTail(position);
    view_->setFocus(Qt::MouseFocusReason);
    // Runs once the present event has been handled, so the view's own reaction to the press or the
    // focus change cannot overwrite the caret set here. If the focus has gone elsewhere by then,
    // the selection is left alone.
    QTimer::singleShot(0, this, [this, hit, tail, placeDirectHit] {
        if (!view_->hasFocus()) {
            return;
        }
        if (hit) {
            // A mouse press has already placed the caret in the view; a tap has not.
            if (placeDirectHit) {
                moveCaretTo(*hit, false);
            }
        } else if (tail) {
            moveCaretTo(*tail, false);
        } else {
            moveCaretToDocumentTail();
        }
    });
}

std::optional<Position> EditorShell::nearestEditableLineTail(const QPointF& position) const {
    const std::optional<std::pair<int, int>> range = view_->scrollService().visibleRange();
    if (!range || range->second < 0) {
        return std::nullopt;
    }
    const Node& root = state_.document().root();
    // The range counts top-level blocks and is clamped to the document: with 5 blocks and a
    // visible range of 3 to 6, blocks 2 to 4 are searched. An empty document gives last = -1 and
    // no search.
    const int last = std::min(range->second, root.childCount() - 1);
    std::optional<Position> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const SelectionGeometryService& geometry = view_->selectionGeometry();
    // A std::function, because the lambda calls itself to reach nested blocks.
    std::function<void(const Node&, const Path&)> collect = [&](const Node& node, const Path& path) {
        if (node.hasDelta()) {
            if (const std::optional<QRectF> rect = geometry.nodeRect(path)) {
                const double distance = shellDistanceToRect(*rect, position);
                // Strictly smaller, so on a tie the block that comes first in document order wins.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = Position{path, node.textLength()};
                }
            }
        }
        for (int i = 0; i < node.childCount(); ++i) {
            collect(node.child(i), path + Path{i});
        }
    };
    // One block more above the first visible one.
    for (int i = std::max(range->first - 1, 0); i <= last; ++i) {
        collect(root.child(i), Path{i});
    }
    return best;
}

void EditorShell::moveCaretTo(const Position& position, bool jumpToBottom) {
    state_.setSelection(Selection::collapsed(position), SelectionReason::UiEvent);
    if (jumpToBottom) {
        view_->scrollService().jumpToBottom();
    }
}

void EditorShell::moveCaretToDocumentTail() {
    const Node& root = state_.document().root();
    // A document with no text node keeps its present selection.
    if (const std::optional<Path> path = shellLastEditableNode(root, {})) {
        moveCaretTo(Position{*path, root.at(*path).textLength()}, true);
    }
}

void EditorShell::scheduleInterceptorSync() {
    // Several requests before the timer fires lead to a single sync, which sees the latest
    // callbacks.
    if (interceptorSyncScheduled_) {
        return;
    }
    interceptorSyncScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        interceptorSyncScheduled_ = false;
        syncInterceptor();
    });
}

void EditorShell::syncInterceptor() {
    const bool wanted = options_.typing.any();
    // registered_ mirrors what the state holds, so additions and removals stay paired and the
    // interceptor is not added twice.
    if (wanted == registered_) {
        return;
    }
    if (wanted) {
        state_.addTextInputInterceptor(&interceptor_);
    } else {
        state_.removeTextInputInterceptor(&interceptor_);
    }
    registered_ = wanted;
}

void EditorShell::updateToolbar() {
    const std::optional<Selection>& selection = state_.selection();
    if (toolbar_->items().empty() || !view_->floatingToolbarAllowed() || !selection || selection->isCollapsed()) {
        // An open toolbar menu keeps the toolbar visible even when the selection collapses or the
        // view withdraws its permission.
        if (!toolbar_->isMenuShown()) {
            toolbar_->hide();
        }
        return;
    }
    // The union of the selection rectangles, so a selection across several lines gets one anchor.
    QRectF bounds;
    for (const QRectF& rect : view_->selectionGeometry().selectionRects()) {
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    if (bounds.isNull()) {
        toolbar_->hide();
        return;
    }
    // Rounds outward to whole pixels: edges at 10.4 and 20.6 become 10 and 21, so no part of the
    // selection is cut off.
    toolbar_->showAt(bounds.toAlignedRect());
}

}  // namespace quillory::editor

#include "moc_editor_shell.cpp"
