#pragma once
// The editor's single source of truth for one open document: the document,
// the selection, undo and redo, the typing style, and the hooks the view
// fills in. Every change goes through apply(): it checks every operation
// first (a bad path throws EditorError and changes nothing), then reports
// transactionApplied only when the document really changed (a caret move
// never marks a chapter dirty) and selectionChanged when the selection moved.
//
// All calls happen on the thread that owns the state (the UI thread).

#include "platform/editor/document.h"
#include "platform/editor/editor_services.h"
#include "platform/editor/transaction.h"
#include "platform/editor/undo_manager.h"

#include <QList>
#include <QObject>

namespace quillory {
class Clock;
}

namespace quillory::editor {

// What transactionApplied reports: the transaction as applied, the documents
// around it and the inverse operations. The references live only while the
// signal is delivered (connect directly; copy what you keep).
struct AppliedTransaction {
    const Transaction& transaction;
    const Document& before;
    const Document& after;
    const std::vector<Operation>& inverse;
};

class EditorState : public QObject {
    Q_OBJECT

public:
    // The clock decides typing pauses for undo grouping; it must outlive the state.
    explicit EditorState(Document document = Document(), const Clock* clock = nullptr, QObject* parent = nullptr);
    ~EditorState() override;

    const Document& document() const { return document_; }
    const std::optional<Selection>& selection() const { return selection_; }

    // Sets the selection (positions are not checked against text lengths
    // beyond their path existing; a missing path throws EditorError). A
    // change of the selection by the user ends the current typing step.
    void setSelection(const std::optional<Selection>& selection, SelectionReason reason = SelectionReason::UiEvent,
                      const Attributes& extra = {});

    // Applies a transaction; see the class comment.
    void apply(const Transaction& transaction);
    // Lets a view commit an open input-method composition now (aboutToApply
    // with an empty transaction), so a check made next sees the document the
    // following transaction will meet.
    void commitPendingInput() { Q_EMIT aboutToApply(Transaction(TransactionOrigin::Program)); }

    bool canUndo() const { return undo_.canUndo(); }
    bool canRedo() const { return undo_.canRedo(); }
    // Each returns false when there was nothing to do.
    bool undo();
    bool redo();
    UndoManager& undoManager() { return undo_; }
    const UndoManager& undoManager() const { return undo_; }

    // The styles the next typed text gets at a collapsed caret (true sets,
    // false clears); cleared whenever the selection changes.
    const Attributes& typingStyle() const { return typingStyle_; }
    void setTypingStyle(const Attributes& style) { typingStyle_ = style; }

    // Menus and dialogs raise this while they hold the focus so that the view
    // keeps its caret and selection; lowered when they close.
    void raiseKeepFocus() { ++keepFocus_; }
    void lowerKeepFocus() { keepFocus_ = std::max(0, keepFocus_ - 1); }
    int keepFocusCount() const { return keepFocus_; }
    bool keepsFocus() const { return keepFocus_ > 0; }

    // Interceptors are asked in order; the first that consumes a change ends it.
    void addTextInputInterceptor(TextInputInterceptor* interceptor);
    void removeTextInputInterceptor(TextInputInterceptor* interceptor);
    const QList<TextInputInterceptor*>& textInputInterceptors() const { return interceptors_; }

    // Services the view registers (not owned); null while there is no view.
    void setScrollService(ScrollService* service) { scroll_ = service; }
    ScrollService* scrollService() const { return scroll_; }
    void setSelectionGeometryService(SelectionGeometryService* service) { geometry_ = service; }
    SelectionGeometryService* selectionGeometryService() const { return geometry_; }

Q_SIGNALS:
    // Before a transaction is checked or applied: a view with an open input
    // method composition commits it here, so the composed text comes first.
    void aboutToApply(const quillory::editor::Transaction& transaction);
    void transactionApplied(const quillory::editor::AppliedTransaction& applied);
    // After a transaction that changed the document, once its selection is in
    // place (a view re-syncs its caret even when the selection kept its value).
    void transactionCompleted();
    void selectionChanged(const quillory::editor::SelectionChange& change);
    void undoStateChanged();

private:
    bool replayHistoryStep(std::optional<UndoStep> step, TransactionOrigin origin);
    void checkSelection(const std::optional<Selection>& selection) const;
    void updateSelection(const std::optional<Selection>& selection, SelectionReason reason, const Attributes& extra);

    Document document_;
    std::optional<Selection> selection_;
    UndoManager undo_;
    Attributes typingStyle_;
    int keepFocus_ = 0;
    QList<TextInputInterceptor*> interceptors_;
    ScrollService* scroll_ = nullptr;
    SelectionGeometryService* geometry_ = nullptr;
    const Clock* clock_;
    // The inverse of the last applied transaction, for undo and redo.
    std::vector<Operation> lastInverse_;
};

}  // namespace quillory::editor
