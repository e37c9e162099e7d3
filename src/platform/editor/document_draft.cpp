/*
 * Applies each operation to the working copy before recording it, so one that throws never enters
 * the transaction.
 */
#include "platform/editor/document_draft.h"

namespace quillory::editor {

DocumentDraft& DocumentDraft::add(Operation operation) {
    OperationResult result = applyOperation(document_.root(), operation);
    if (result.changed) {
        document_ = Document(result.root);
    }
    transaction_.operations.push_back(std::move(operation));
    return *this;
}

}  // namespace quillory::editor
