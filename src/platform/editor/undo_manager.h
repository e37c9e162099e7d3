#pragma once
// Undo and redo stacks of inverse operations. A step holds only what undoes
// it (the inverse operations) and the selections to restore; redo steps are
// the inverses computed while undoing. Consecutive typing in one block within
// a short pause joins one step, and a run of typed characters shrinks to a
// single text edit, so a typed paragraph costs one small step.

#include "platform/editor/operation.h"
#include "platform/editor/selection.h"

#include <deque>
#include <optional>
#include <vector>

namespace quillory::editor {

struct UndoStep {
    std::vector<Operation> inverse;
    std::optional<Selection> selectionBefore;
    std::optional<Selection> selectionAfter;
    qint64 timeMs = 0;
    bool typing = false;
};

class UndoManager {
public:
    // Typing pauses longer than this start a new step.
    static constexpr qint64 kTypingPauseMs = 1000;
    static constexpr int kDefaultMaxSteps = 1000;

    // maxSteps 0 keeps every step.
    explicit UndoManager(int maxSteps = kDefaultMaxSteps) : maxSteps_(maxSteps) {}

    // 0 keeps every step; the oldest steps go first.
    void setMaxSteps(int maxSteps) {
        maxSteps_ = maxSteps;
        trim();
    }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    int undoCount() const { return static_cast<int>(undo_.size()); }
    int redoCount() const { return static_cast<int>(redo_.size()); }

    // Records a new change: joins typing when it continues the last step,
    // and clears the redo stack.
    void record(UndoStep step);
    // The next change starts a new step (the caret moved, focus changed).
    void seal() { sealed_ = true; }
    void clear();

    std::optional<UndoStep> takeUndo();
    std::optional<UndoStep> takeRedo();
    void pushUndo(UndoStep step);
    void pushRedo(UndoStep step);

    // Approximate heap bytes held by both stacks.
    qsizetype approximateBytes() const;

private:
    bool joinTyping(UndoStep& top, UndoStep& step) const;
    void trim();

    std::deque<UndoStep> undo_;
    std::deque<UndoStep> redo_;
    int maxSteps_;
    bool sealed_ = false;
};

}  // namespace quillory::editor
