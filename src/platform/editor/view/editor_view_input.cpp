// The editing view's input: keys, typed text, the clipboard and input methods.

#include "platform/editor/view/editor_view.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/text_boundaries.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace quillory::editor {
namespace {

// Only the key itself is compared, so an arrow with Shift or Ctrl counts as well. keyPressEvent
// asks this after the command lookup, so a chord that is bound to a command never gets as far as
// QTextEdit's cursor movement.
bool isNavigationKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Printable text of a key press: no control characters, and no chord with
// Ctrl or Meta (AltGr text is fine).
bool isTypedText(const QKeyEvent& event) {
    const QString text = event.text();
    // The empty check matters because all_of is true for an empty range: without it a key that
    // yields no text, such as a bare Shift, would pass as typed.
    if (text.isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        return false;
    }
    // The zero width joiner is let in by hand, since isPrint() is false for format characters. A
    // single failing character, such as a tab, rejects the whole text.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c == QChar(0x200D); });
}

bool isReturnKey(const QKeyEvent& event) {
    // Both the main Return key and the keypad's Enter count. Their event text is a control
    // character that isTypedText() turns down, so they need a test of their own, and keyPressEvent
    // passes a line feed on in its place.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier));
}

}  // namespace

// Input -------------------------------------------------------------------

void EditorView::keyPressEvent(QKeyEvent* event) {
    // Pending pre-edit text goes into the model before the key acts. Otherwise a command or a
    // typed character would work on text that lacks what the user sees at the caret.
    commitComposition();
    const CommandShortcut* command = commands_.find(*event);
    if (!command) {
        // The view's own table is asked first, so its bindings win. The platform's copy, cut and
        // paste keys are only a fallback, and they are turned into the commands of those names to
        // share the path below.
        if (event->matches(QKeySequence::Copy)) {
            command = findCommandShortcut(QStringLiteral("copy"));
        } else if (event->matches(QKeySequence::Cut)) {
            command = findCommandShortcut(QStringLiteral("cut"));
        } else if (event->matches(QKeySequence::Paste)) {
            command = findCommandShortcut(QStringLiteral("paste"));
        }
    }
    if (command) {
        // In a read-only view a command that may not run is still accepted. The key is swallowed
        // rather than handed on to a parent widget.
        if (!isReadOnly() || command->worksReadOnly) {
            runCommand(*command);
        }
        event->accept();
        return;
    }
    if (isNavigationKey(*event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (isReturnKey(*event) || isTypedText(*event)) {
        if (!isReadOnly()) {
            typeText(isReturnKey(*event) ? QStringLiteral("\n") : event->text());
        }
        event->accept();
        return;
    }
    // Everything else (function keys, Escape, Tab) is not the editor's.
    event->ignore();
}

void EditorView::runCommand(const CommandShortcut& command) {
    // A command with a run function works on the state alone. The clipboard ones have none and are
    // told apart by name, because they need methods of this view.
    if (command.run) {
        // Deletions are offered to the interceptors before they run. For any other command, and
        // for a deletion that changes no text within one node, deletionDelta() is empty and the
        // command runs at once.
        if (const std::optional<TextInputDelta> deletion = deletionDelta(command.name); deletion && intercepted(*deletion)) {
            return;
        }
        command.run(state_);
        return;
    }
    if (command.name == QLatin1String("copy")) {
        copyToClipboard();
    } else if (command.name == QLatin1String("cut")) {
        cutToClipboard();
    } else if (command.name.startsWith(QLatin1String("paste"))) {
        // The prefix test sends each command whose name begins with "paste" down the same
        // plain-text path.
        pasteFromClipboard();
    }
}

void EditorView::typeText(const QString& text) {
    // The order of the two tests matters: insertionDelta() dereferences the selection, so it may
    // only be reached once there is one. Interceptors come first, then the character shortcuts,
    // then the default edit, and whichever handles the text ends the chain.
    if (!state_.selection() || intercepted(insertionDelta(text))) {
        return;
    }
    // The size counts UTF-16 units, so a character stored as a surrogate pair skips the shortcuts.
    // A line feed has size 1 and is offered to them like any letter.
    if (text.size() == 1 && runCharacterShortcuts(characterShortcuts_, state_, text.front())) {
        return;
    }
    if (text == QLatin1String("\n")) {
        insertNewLine(state_);
    } else {
        insertText(state_, text);
    }
}

void EditorView::copyToClipboard() {
    const ClipboardContent content = copySelection(state_);
    // An empty result leaves the clipboard as it was, so copying with nothing selected does not
    // wipe what the user copied earlier.
    if (!content.plainText.isEmpty()) {
        QGuiApplication::clipboard()->setText(content.plainText);
    }
}

void EditorView::cutToClipboard() {
    if (isReadOnly()) {
        return;
    }
    // The text comes back from the same call that removes it from the model, so the clipboard is
    // filled after the edit.
    const ClipboardContent content = cutSelection(state_);
    if (!content.plainText.isEmpty()) {
        QGuiApplication::clipboard()->setText(content.plainText);
    }
}

void EditorView::pasteFromClipboard() {
    if (isReadOnly()) {
        return;
    }
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) {
        pastePlainText(state_, text);
    }
}

// Text-input interceptors --------------------------------------------------

bool EditorView::intercepted(const TextInputDelta& delta) const {
    // Interceptors are asked in their stored order and the first to consume the change ends the
    // loop, so later ones do not see it. On true the caller must leave its own edit undone.
    for (TextInputInterceptor* interceptor : state_.textInputInterceptors()) {
        bool consumed = false;
        switch (delta.kind) {
        case TextInputDelta::Kind::Insert: consumed = interceptor->interceptInsert(delta); break;
        case TextInputDelta::Kind::Replace: consumed = interceptor->interceptReplace(delta); break;
        case TextInputDelta::Kind::Delete: consumed = interceptor->interceptDelete(delta); break;
        case TextInputDelta::Kind::NonText: consumed = interceptor->interceptNonTextUpdate(delta); break;
        }
        if (consumed) {
            return true;
        }
    }
    return false;
}

TextInputDelta EditorView::insertionDelta(const QString& text) const {
    // The caller must have checked that a selection exists. Normalizing puts the start first, even
    // when the user selected backwards.
    const Selection selection = state_.selection()->normalized();
    const Node node = state_.document().nodeAt(selection.start.path);
    TextInputDelta delta;
    delta.oldText = node.plainText();
    delta.text = text;
    delta.rangeStart = selection.start.offset;
    // A delta describes one node only, so a selection that runs into later nodes is cut at the end
    // of the first. From offset 2 in "hello" into the next node gives 2 to 5, a Replace; a caret
    // at 5 gives 5 to 5, an Insert.
    delta.rangeEnd = selection.isSingleNode() ? selection.end.offset : static_cast<int>(delta.oldText.size());
    delta.kind = delta.rangeStart == delta.rangeEnd ? TextInputDelta::Kind::Insert : TextInputDelta::Kind::Replace;
    return delta;
}

std::optional<TextInputDelta> EditorView::deletionDelta(const QString& commandName) const {
    const bool backward = commandName == QLatin1String("backspace") || commandName == QLatin1String("delete word backward");
    const bool forward = commandName == QLatin1String("delete") || commandName == QLatin1String("delete word forward");
    if ((!backward && !forward) || !state_.selection() || !state_.selection()->isSingleNode()) {
        return std::nullopt;
    }
    const Selection selection = state_.selection()->normalized();
    const Node node = state_.document().nodeAt(selection.start.path);
    if (!node.hasDelta()) {
        return std::nullopt;
    }
    TextInputDelta delta;
    delta.kind = TextInputDelta::Kind::Delete;
    delta.oldText = node.plainText();
    delta.rangeStart = selection.start.offset;
    delta.rangeEnd = selection.end.offset;
    // A caret has no range yet, so it is worked out from the command. In "abc" with the caret at
    // 2, backspace gives 1 to 2 and delete gives 2 to 3. A selected range keeps its own ends
    // whichever of the commands is used.
    if (selection.isCollapsed()) {
        const bool word = commandName.contains(QLatin1String("word"));
        if (backward) {
            delta.rangeStart = word ? boundaries::previousWordStart(delta.oldText, delta.rangeEnd)
                                    : boundaries::previousGrapheme(delta.oldText, delta.rangeEnd);
        } else {
            delta.rangeEnd = word ? boundaries::nextWordEnd(delta.oldText, delta.rangeStart)
                                  : boundaries::nextGrapheme(delta.oldText, delta.rangeStart);
        }
    }
    // At a block edge the command joins blocks: no text input change.
    if (delta.rangeStart == delta.rangeEnd) {
        return std::nullopt;
    }
    return delta;
}

// Input methods ------------------------------------------------------------

void EditorView::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly() || !state_.selection()) {
        event->ignore();
        return;
    }
    // An event with no commit string can still commit: a replacement length above zero asks for
    // existing text to be taken out.
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() > 0;
    const QString nextPreedit = event->preeditString();
    if (!isComposing() && !nextPreedit.isEmpty() && !state_.selection()->isCollapsed()) {
        // A composition over a range replaces it: the range goes first.
        applyingInput_ = true;
        deleteSelection(state_);
        applyingInput_ = false;
    }
    // Read only now, because the deletion above may have moved the selection.
    const Position caret = state_.selection()->normalized().start;
    if (commits) {
        // The old pre-edit leaves both the field and the layout before the committed text enters
        // the model, so the two are not shown side by side.
        preedit_.clear();
        clearShownPreedit();
        if (event->replacementLength() > 0 || state_.selection()->isCollapsed()) {
            const int length = state_.document().nodeAt(caret.path).textLength();
            // The replacement start is relative to the caret, and both ends are held inside this
            // node's text. With the caret at 5 of 8 characters, a start of -3 and a length of 3
            // give 2 to 5.
            const int from = std::clamp(caret.offset + event->replacementStart(), 0, length);
            const int to = std::clamp(from + event->replacementLength(), from, length);
            applyCommit(event->commitString(), from, to);
        } else {
            // A range is still selected here. Equal offsets tell applyCommit() to let the
            // selection itself be replaced.
            applyCommit(event->commitString(), caret.offset, caret.offset);
        }
    }
    // The commit may have moved the caret, so it is read again; the earlier one stands in if the
    // selection is gone.
    const Position at = state_.selection() ? state_.selection()->normalized().start : caret;
    if (nextPreedit != preedit_) {
        // The pre-edit is offered to the interceptors as a composing change;
        // it never reaches the model.
        const Node node = state_.document().nodeAt(at.path);
        TextInputDelta delta;
        // The old text is what the user sees: the model's text with the current pre-edit put in at
        // the caret. With "ab", the caret at 2 and "k" turning into "ka", it is "abk", the range
        // is 2 to 3 and the composing range is 2 to 4.
        delta.oldText = node.plainText().insert(at.offset, preedit_);
        delta.text = nextPreedit;
        delta.rangeStart = at.offset;
        delta.rangeEnd = at.offset + static_cast<int>(preedit_.size());
        if (nextPreedit.isEmpty()) {
            delta.kind = TextInputDelta::Kind::Delete;
        } else {
            delta.kind = preedit_.isEmpty() ? TextInputDelta::Kind::Insert : TextInputDelta::Kind::Replace;
            delta.composingStart = at.offset;
            delta.composingEnd = at.offset + static_cast<int>(nextPreedit.size());
        }
        if (intercepted(delta)) {
            event->accept();
            return;
        }
    }
    const bool wasComposing = isComposing();
    preedit_ = nextPreedit;
    // QTextEdit gets a new event with the pre-edit and its attributes but no commit string. Given
    // the original, it would insert the committed text into its document itself, beside the edit
    // already made through the model.
    QInputMethodEvent shown(nextPreedit, event->attributes());
    QTextEdit::inputMethodEvent(&shown);
    preeditBlock_ = isComposing() ? textCursor().block() : QTextBlock();
    if (wasComposing && !isComposing()) {
        // QTextEdit replaced the block's layout formats with the pre-edit's.
        mirror_.refreshAt(at.path);
    }
    updateToolbarAllowed(toolbarFlagged_);
    event->accept();
}

void EditorView::applyCommit(const QString& text, int from, int to) {
    if (!state_.selection()) {
        return;
    }
    const Selection selection = state_.selection()->normalized();
    const Path path = selection.start.path;
    // An explicit range or a plain caret is described by the offsets passed in. Only a selected
    // range with equal offsets takes the other branch, where the delta comes from the selection.
    if (from != to || selection.isCollapsed()) {
        TextInputDelta delta;
        delta.oldText = state_.document().nodeAt(path).plainText();
        delta.text = text;
        delta.rangeStart = from;
        delta.rangeEnd = to;
        delta.kind = text.isEmpty()      ? TextInputDelta::Kind::Delete
                     : from == to        ? TextInputDelta::Kind::Insert
                                         : TextInputDelta::Kind::Replace;
        if (intercepted(delta)) {
            return;
        }
    } else if (intercepted(insertionDelta(text))) {
        return;
    }
    applyingInput_ = true;
    if (from != to) {
        // The editing calls below work on the selection, so the range to replace has to be
        // selected first.
        state_.setSelection(Selection::single(path, from, to), SelectionReason::UiEvent);
    } else if (selection.isCollapsed() && selection.start.offset != from) {
        state_.setSelection(Selection::collapsed(path, from), SelectionReason::UiEvent);
    }
    if (text.isEmpty()) {
        deleteSelection(state_);
    } else {
        insertText(state_, text);
    }
    applyingInput_ = false;
}

void EditorView::clearShownPreedit() {
    // Straight on the layout: QTextEdit's own way would first delete the text
    // its cursor selects.
    QTextLayout* layout = preeditBlock_.isValid() ? preeditBlock_.layout() : nullptr;
    if (layout && !layout->preeditAreaText().isEmpty()) {
        MirrorGuard::Scope scope(guard_);
        // Position -1 with empty text removes the pre-edit area. This changes the layout but not
        // the document, so the block has to be marked dirty by hand to be laid out and drawn
        // again.
        layout->setPreeditArea(-1, QString());
        document()->markContentsDirty(preeditBlock_.position(), preeditBlock_.length());
    }
    preeditBlock_ = QTextBlock();
}

void EditorView::commitComposition() {
    if (!isComposing()) {
        return;
    }
    // The field is emptied before anything else happens, so an input method event that arrives
    // during the reset below finds no old pre-edit to commit a second time.
    const QString text = std::exchange(preedit_, QString());
    clearShownPreedit();
    // The platform input method drops its composition; its text is ours now.
    QGuiApplication::inputMethod()->reset();
    const Position caret = state_.selection()->normalized().start;
    applyCommit(text, caret.offset, caret.offset);
    mirror_.refreshAt(caret.path);
}

void EditorView::cancelComposition() {
    if (!isComposing()) {
        return;
    }
    // These are the steps of commitComposition() without applyCommit(): the pre-edit is dropped,
    // the model stays as it is, and the mirrored block is refreshed to match it.
    preedit_.clear();
    clearShownPreedit();
    QGuiApplication::inputMethod()->reset();
    if (state_.selection()) {
        mirror_.refreshAt(state_.selection()->normalized().start.path);
    }
}

}  // namespace quillory::editor
