/*
 * New changes enter through record, which drops the redo steps and tries to fold typing into the
 * newest undo step before pushing a new one. Undoing and redoing take a step off one stack, and
 * the caller hands the opposite step back through pushRedo or pushUndo. The sealed_ flag, shared
 * by these paths, stops the next typing step from joining the one on top. Both deques keep their
 * newest step at the back.
 */
#include "platform/editor/undo_manager.h"

namespace quillory::editor {
namespace {

qsizetype deltaBytes(const TextDelta& delta) {
    // Capacities are counted rather than sizes, since reserved room also takes memory. Text costs
    // two bytes per UTF-16 code unit.
    qsizetype bytes = static_cast<qsizetype>(delta.runs().capacity() * sizeof(TextRun));
    for (const TextRun& run : delta.runs()) {
        bytes += run.text.capacity() * 2 + 32;
    }
    return bytes;
}

qsizetype operationBytes(const Operation& operation) {
    qsizetype bytes = sizeof(Operation) + operationPath(operation).capacity() * sizeof(int) + 32;
    if (const auto* edit = std::get_if<EditText>(&operation)) {
        bytes += deltaBytes(edit->insert);
    } else if (const auto* insert = std::get_if<InsertNodes>(&operation)) {
        // Nodes are shared with documents; count their handles only.
        bytes += static_cast<qsizetype>(insert->nodes.capacity() * sizeof(Node));
    }
    return bytes;
}

qsizetype stepBytes(const UndoStep& step) {
    qsizetype bytes = sizeof(UndoStep);
    for (const Operation& operation : step.inverse) {
        bytes += operationBytes(operation);
    }
    for (const auto& selection : {step.selectionBefore, step.selectionAfter}) {
        if (selection) {
            bytes += (selection->start.path.capacity() + selection->end.path.capacity()) * sizeof(int) + 64;
        }
    }
    return bytes;
}

// Member by member: moving the nested optionals whole trips a false
// "may be used uninitialized" warning of GCC 12 in optimised builds.
void swapSteps(UndoStep& a, UndoStep& b) {
    a.inverse.swap(b.inverse);
    std::swap(a.selectionBefore, b.selectionBefore);
    std::swap(a.selectionAfter, b.selectionAfter);
    std::swap(a.timeMs, b.timeMs);
    std::swap(a.typing, b.typing);
}

}  // namespace

// Redo steps are dropped even when the change joins an existing step, because they were computed
// for a document that has now changed.
void UndoManager::record(UndoStep step) {
    redo_.clear();
    if (!sealed_ && step.typing && !undo_.empty() && joinTyping(undo_.back(), step)) {
        return;
    }
    // A seal holds back one join only: the step pushed here can be joined by the typing after it.
    sealed_ = false;
    undo_.push_back(std::move(step));
    trim();
}

// On success top is changed in place and step may be left moved from; on failure neither is
// touched. top.selectionBefore is kept, so one undo restores the selection from before the first
// joined change.
bool UndoManager::joinTyping(UndoStep& top, UndoStep& step) const {
    // The pause is measured from the latest joined change, as timeMs moves along: keys at 0, 900
    // and 1800 ms form one step. A pause of exactly 1000 ms still joins. The selections must
    // match, so a caret moved in between prevents joining.
    if (!top.typing || step.timeMs - top.timeMs > kTypingPauseMs || !top.selectionAfter || !step.selectionBefore ||
        !(*top.selectionAfter == *step.selectionBefore) || !top.selectionAfter->isSingleNode()) {
        return false;
    }
    // Both steps must stay in the block where the typing happens.
    const Path& block = top.selectionAfter->start.path;
    for (const Operation& operation : step.inverse) {
        if (operationPath(operation) != block) {
            return false;
        }
    }
    // A typed character right after the previous ones: widen the removal.
    if (top.inverse.size() == 1 && step.inverse.size() == 1) {
        auto* older = std::get_if<EditText>(&top.inverse.front());
        const auto* newer = std::get_if<EditText>(&step.inverse.front());
        // Typing one character at 5 and one at 6 gives inverses that remove 1 unit at each place;
        // they merge into removing 2 at 5. Any text the older inverse puts back is kept.
        if (older && newer && newer->insert.isEmpty() && newer->offset == older->offset + older->removeLength) {
            older->removeLength += newer->removeLength;
            top.selectionAfter = step.selectionAfter;
            top.timeMs = step.timeMs;
            return true;
        }
    }
    // Otherwise undo the newer change first, then the older ones.
    std::vector<Operation> joined = std::move(step.inverse);
    // The older inverses expect the document as it was before the newer change, so they must
    // follow it.
    joined.insert(joined.end(), std::make_move_iterator(top.inverse.begin()),
                  std::make_move_iterator(top.inverse.end()));
    top.inverse = std::move(joined);
    top.selectionAfter = step.selectionAfter;
    top.timeMs = step.timeMs;
    return true;
}

void UndoManager::trim() {
    while (maxSteps_ > 0 && static_cast<int>(undo_.size()) > maxSteps_) {
        undo_.pop_front();
    }
}

void UndoManager::clear() {
    undo_.clear();
    redo_.clear();
    sealed_ = false;
}

std::optional<UndoStep> UndoManager::takeUndo() {
    if (undo_.empty()) {
        return std::nullopt;
    }
    std::optional<UndoStep> step(std::in_place);
    swapSteps(*step, undo_.back());
    undo_.pop_back();
    // Typing after an undo must not extend the step that is now on top.
    sealed_ = true;
    return step;
}

std::optional<UndoStep> UndoManager::takeRedo() {
    if (redo_.empty()) {
        return std::nullopt;
    }
    std::optional<UndoStep> step(std::in_place);
    swapSteps(*step, redo_.back());
    redo_.pop_back();
    return step;
}

// Unlike record, this leaves the redo stack alone, so further steps can still be redone. Clearing
// typing keeps later typing from joining the restored step.
void UndoManager::pushUndo(UndoStep step) {
    step.typing = false;
    undo_.push_back(std::move(step));
    sealed_ = true;
    trim();
}

void UndoManager::pushRedo(UndoStep step) {
    step.typing = false;
    redo_.push_back(std::move(step));
}

qsizetype UndoManager::approximateBytes() const {
    qsizetype bytes = 0;
    for (const auto* stack : {&undo_, &redo_}) {
        for (const UndoStep& step : *stack) {
            bytes += stepBytes(step);
        }
    }
    return bytes;
}

}  // namespace quillory::editor
