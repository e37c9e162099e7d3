#pragma once
// A transaction: ordered operations applied as one step, the selection after
// it, and where it came from. Operations see the document as the earlier
// operations of the same transaction left it. Build one with the helpers and
// hand it to EditorState::apply.

#include "platform/editor/document.h"
#include "platform/editor/operation.h"
#include "platform/editor/selection.h"

#include <optional>
#include <vector>

namespace quillory::editor {

enum class TransactionOrigin {
    User,     // typing, commands from keys, toolbars and menus
    Program,  // code that edits on its own (conversions, AI results, imports)
    Undo,
    Redo,
};

class Transaction {
public:
    Transaction() = default;
    explicit Transaction(TransactionOrigin origin) : origin(origin) {}

    Transaction& insertNode(const Path& path, const Node& node);
    Transaction& insertNodes(const Path& path, std::vector<Node> nodes);
    Transaction& deleteNode(const Path& path) { return deleteNodes(path, 1); }
    Transaction& deleteNodes(const Path& path, int count);
    Transaction& updateAttributes(const Path& path, const Attributes& patch);
    Transaction& replaceNode(const Path& path, const Node& node);
    Transaction& insertText(const Path& path, int offset, const QString& text, const Attributes& attributes = {});
    Transaction& deleteText(const Path& path, int offset, int length);
    Transaction& replaceText(const Path& path, int offset, int length, const TextDelta& delta);
    Transaction& formatText(const Path& path, int offset, int length, const Attributes& patch);
    Transaction& add(Operation operation);

    bool isEmpty() const { return operations.empty(); }

    std::vector<Operation> operations;
    // The selection after the transaction. Unset: the current selection is
    // carried through the operations (see mapSelection).
    std::optional<Selection> selectionAfter;
    // With selectionAfter unset and this set, the selection is cleared.
    bool clearSelection = false;
    TransactionOrigin origin = TransactionOrigin::User;
    SelectionReason selectionReason = SelectionReason::Transaction;
    // Flags carried with the selection change (see selection_extra).
    Attributes selectionExtra;
    // False: the change leaves no undo step (the undo history is cleared, as
    // its steps may no longer fit the document).
    bool recordUndo = true;
    // A typing step: it may join the previous typing step into one undo step.
    bool typing = false;
};

struct TransactionResult {
    Document document;
    // Applied in this order, they undo the transaction.
    std::vector<Operation> inverse;
    bool changed = false;
};

// Applies every operation in order; throws EditorError on the first that does
// not fit, leaving the given document as it was.
TransactionResult applyTransaction(const Document& document, const std::vector<Operation>& operations);

// Carries a position through an operation applied to the document `before`;
// nothing when the position's node is gone.
std::optional<Position> mapPosition(const Position& position, const Operation& operation);
// Carries a selection through operations; positions whose node is gone move
// to the nearest text position of the new document.
std::optional<Selection> mapSelection(const Selection& selection, const std::vector<Operation>& operations,
                                      const Document& after);

}  // namespace quillory::editor
