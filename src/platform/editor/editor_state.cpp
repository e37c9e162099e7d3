/*
 * Runs every document change through apply(), which computes the new document and next selection,
 * checks them, and only then commits and emits signals. Undo and redo travel the same route: a
 * stored step becomes a transaction, and the inverse that apply() leaves in lastInverse_ becomes
 * the step for the opposite direction. Selection changes made directly or by a transaction meet in
 * updateSelection().
 */
#include "platform/editor/editor_state.h"

#include "platform/editor/editor_error.h"
#include "core/clock.h"

namespace quillory::editor {

EditorState::EditorState(Document document, const Clock* clock, QObject* parent)
    : QObject(parent), document_(std::move(document)), clock_(clock ? clock : &SystemClock::instance()) {}

EditorState::~EditorState() = default;

// An absent selection passes. Otherwise both ends must name an existing node and have an offset of
// at least 0.
void EditorState::checkSelection(const std::optional<Selection>& selection) const {
    if (!selection) {
        return;
    }
    for (const Position& position : {selection->start, selection->end}) {
        if (!document_.contains(position.path) || position.offset < 0) {
            throw EditorError::invalidPath(paths::toText(position.path));
        }
    }
}

void EditorState::setSelection(const std::optional<Selection>& selection, SelectionReason reason,
                               const Attributes& extra) {
    // Checked before sealing, so a rejected selection leaves the typing step open as well.
    checkSelection(selection);
    if (reason == SelectionReason::UiEvent) {
        undo_.seal();
    }
    updateSelection(selection, reason, extra);
}

void EditorState::updateSelection(const std::optional<Selection>& selection, SelectionReason reason,
                                  const Attributes& extra) {
    // An equal selection emits nothing and keeps the typing style, so a style set at the caret
    // survives a repeated report of the same position.
    if (selection == selection_) {
        return;
    }
    SelectionChange change{selection, selection_, reason, extra};
    selection_ = selection;
    typingStyle_ = Attributes();
    Q_EMIT selectionChanged(change);
}

void EditorState::apply(const Transaction& transaction) {
    // Slots may change the document or selection here, so both are read only after this call.
    Q_EMIT aboutToApply(transaction);
    TransactionResult result = applyTransaction(document_, transaction.operations);
    // An explicit selection wins, then a request to clear; otherwise the current selection is
    // carried through the operations.
    std::optional<Selection> next = selection_;
    if (transaction.selectionAfter) {
        next = transaction.selectionAfter;
    } else if (transaction.clearSelection) {
        next.reset();
    } else if (result.changed && selection_) {
        next = mapSelection(*selection_, transaction.operations, result.document);
    }
    // Checked against the new document before anything is committed.
    if (next) {
        for (const Position& position : {next->start, next->end}) {
            if (!result.document.contains(position.path) || position.offset < 0) {
                throw EditorError::invalidPath(paths::toText(position.path));
            }
        }
    }

    if (result.changed) {
        const Document before = std::exchange(document_, result.document);
        switch (transaction.origin) {
        case TransactionOrigin::User:
        case TransactionOrigin::Program:
            if (transaction.recordUndo) {
                // selection_ still holds the old value here, which gives the step its selection
                // from before the change.
                undo_.record(UndoStep{result.inverse, selection_, next, clock_->nowMs(), transaction.typing});
            } else {
                // An unrecorded change leaves older steps describing a document that is gone.
                undo_.clear();
            }
            break;
        case TransactionOrigin::Undo:
        case TransactionOrigin::Redo:
            break;
        }
        // Listeners already see the new document, but selection() still answers the old selection
        // until updateSelection() runs below.
        Q_EMIT transactionApplied(AppliedTransaction{transaction, before, document_, result.inverse});
        if (transaction.origin == TransactionOrigin::User || transaction.origin == TransactionOrigin::Program) {
            Q_EMIT undoStateChanged();
        }
        // Moved only after the signal, whose payload refers to this vector.
        lastInverse_ = std::move(result.inverse);
    } else {
        lastInverse_.clear();
    }
    updateSelection(next, transaction.selectionReason, transaction.selectionExtra);
    if (result.changed) {
        Q_EMIT transactionCompleted();
    }
}

bool EditorState::undo() { return replayHistoryStep(undo_.takeUndo(), TransactionOrigin::Undo); }

bool EditorState::redo() { return replayHistoryStep(undo_.takeRedo(), TransactionOrigin::Redo); }

bool EditorState::replayHistoryStep(std::optional<UndoStep> step, TransactionOrigin origin) {
    if (!step) {
        return false;
    }
    const bool undoing = origin == TransactionOrigin::Undo;
    const std::optional<Selection>& target = undoing ? step->selectionBefore : step->selectionAfter;
    Transaction transaction(origin);
    transaction.operations = std::move(step->inverse);
    transaction.selectionAfter = target;
    // Without this, a step that had no selection would make apply() map the current one instead.
    transaction.clearSelection = !target;
    try {
        apply(transaction);
    } catch (const EditorError&) {
        // The step no longer fits the document (a change that kept no undo
        // step came in between): the history is dropped rather than misapplied.
        undo_.clear();
        Q_EMIT undoStateChanged();
        return false;
    }
    // Both selections keep their places whichever way the step goes, since undo reads the one
    // before and redo the one after.
    UndoStep opposite{std::move(lastInverse_), step->selectionBefore, step->selectionAfter, clock_->nowMs(), false};
    if (undoing) {
        undo_.pushRedo(std::move(opposite));
    } else {
        undo_.pushUndo(std::move(opposite));
    }
    Q_EMIT undoStateChanged();
    return true;
}

void EditorState::addTextInputInterceptor(TextInputInterceptor* interceptor) {
    // Null and repeated pointers are ignored, so each interceptor is asked once and keeps its
    // first place in the order.
    if (interceptor && !interceptors_.contains(interceptor)) {
        interceptors_.append(interceptor);
    }
}

void EditorState::removeTextInputInterceptor(TextInputInterceptor* interceptor) {
    interceptors_.removeAll(interceptor);
}

}  // namespace quillory::editor

#include "moc_editor_state.cpp"
