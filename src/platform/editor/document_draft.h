#pragma once
// Builds a transaction step by step against a working copy of the document,
// so each step can read the document as the earlier steps left it (paths,
// texts). Commands made of several operations use it; the finished
// transaction is then applied to the editor state as usual.

#include "platform/editor/document.h"
#include "platform/editor/transaction.h"

namespace quillory::editor {

class DocumentDraft {
public:
    explicit DocumentDraft(const Document& document, TransactionOrigin origin = TransactionOrigin::User)
        : document_(document), transaction_(origin) {}

    // The document with every step so far applied.
    const Document& document() const { return document_; }
    Node nodeAt(const Path& path) const { return document_.nodeAt(path); }

    // Applies the operation to the working copy (throws EditorError when it
    // does not fit) and appends it to the transaction.
    DocumentDraft& add(Operation operation);
    DocumentDraft& insertNodes(const Path& path, std::vector<Node> nodes) {
        return add(InsertNodes{path, std::move(nodes)});
    }
    DocumentDraft& deleteNodes(const Path& path, int count = 1) { return add(DeleteNodes{path, count}); }
    DocumentDraft& replaceNode(const Path& path, const Node& node) { return add(ReplaceNode{path, node}); }
    DocumentDraft& replaceText(const Path& path, int offset, int length, const TextDelta& delta) {
        return add(EditText{path, offset, length, delta});
    }
    DocumentDraft& updateAttributes(const Path& path, const Attributes& patch, bool replace = false) {
        return add(UpdateAttributes{path, patch, replace});
    }
    DocumentDraft& formatText(const Path& path, int offset, int length, const Attributes& patch) {
        return add(FormatText{path, offset, length, patch});
    }

    bool isEmpty() const { return transaction_.operations.empty(); }
    Transaction& transaction() { return transaction_; }
    Transaction take() { return std::move(transaction_); }

private:
    Document document_;
    Transaction transaction_;
};

}  // namespace quillory::editor
