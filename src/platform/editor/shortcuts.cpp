/*
 * Holds the shortcut tables and the edits behind the Markdown ones. A typed character is offered
 * to the handlers before it is inserted, so they look at the text left of the caret and treat the
 * typed character as its missing end. A Markdown handler returns false without touching the state
 * when that text does not fit; otherwise it applies one transaction that also carries the new
 * caret, and returns true. Both tables are built on first use and then shared, which is what lets
 * a lookup hand out a pointer into them.
 */
#include "platform/editor/shortcuts.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"
#include "platform/editor/selection_queries.h"

#include <QRegularExpression>
#include <QStringList>

namespace quillory::editor {
namespace {

// The text before a collapsed caret in a plain paragraph, for the block
// shortcuts; nothing elsewhere.
std::optional<QString> paragraphTextBeforeCaret(const EditorState& state) {
    // A selected range gives nothing, because the conversions treat everything left of a single
    // caret as the marker.
    if (!state.selection() || !state.selection()->isCollapsed()) {
        return std::nullopt;
    }
    const Position& caret = state.selection()->start;
    const Node node = state.document().nodeAt(caret.path);
    // The type test keeps a heading or list item from being converted again when its text happens
    // to start like a marker. An empty path is the root, which cannot be swapped for a block.
    if (node.type() != names::paragraph || !node.hasDelta() || caret.path.isEmpty()) {
        return std::nullopt;
    }
    return node.plainText().left(caret.offset);
}

// Turns the caret's paragraph into another block, dropping the typed marker.
bool convertBlock(EditorState& state, const QString& type, const Attributes& attributes) {
    // Needs a selection with a collapsed caret, which callers establish through
    // paragraphTextBeforeCaret; nothing is checked again here. The position is copied because it
    // is still needed while the state is being changed.
    const Position caret = state.selection()->start;
    const Node node = state.document().nodeAt(caret.path);
    // The marker is all the text before the caret, so cutting [0, caret.offset) removes exactly it
    // and keeps what follows. With "##Title" and the caret at 2, the new block holds "Title". The
    // paragraph's children move along, and its attributes stay unless the new ones override them.
    const Node converted = Node::create(type, node.attributes().merged(attributes),
                                        node.delta().removed(0, caret.offset), node.children().toVector());
    Transaction transaction;
    transaction.replaceNode(caret.path, converted);
    transaction.selectionAfter = Selection::collapsed(caret.path, 0);
    state.apply(transaction);
    return true;
}

// Runs when a space is typed, before it is in the text. The whole text left of the caret has to be
// the marker, so "a -" converts nothing, and after a conversion the space is dropped with the
// marker.
bool blockShortcutOnSpace(EditorState& state) {
    const std::optional<QString> before = paragraphTextBeforeCaret(state);
    if (!before || before->isEmpty()) {
        return false;
    }
    const QString& marker = *before;
    static const QRegularExpression headingMarker(QStringLiteral("^#{1,6}$"));
    static const QRegularExpression numberMarker(QStringLiteral("^([0-9]{1,9})\\.$"));
    if (headingMarker.match(marker).hasMatch()) {
        // The level is the number of signs: "###" gives 3. Seven signs fail the pattern, match
        // none of the later markers and end in false.
        return convertBlock(state, names::heading, {{names::level, static_cast<int>(marker.size())}});
    }
    if (marker == QLatin1String("-") || marker == QLatin1String("*") || marker == QLatin1String("+")) {
        return convertBlock(state, names::bulletedList, {});
    }
    // Nine digits at most keep the value inside an int: 999999999 is below 2147483647, so toInt
    // cannot overflow. "12." starts the item at 12.
    if (const QRegularExpressionMatch match = numberMarker.match(marker); match.hasMatch()) {
        return convertBlock(state, names::numberedList, {{names::number, match.captured(1).toInt()}});
    }
    // The dash form has no space after the dash, since "- " would already have turned the
    // paragraph into a bulleted item and paragraphTextBeforeCaret would then give nothing.
    if (marker == QLatin1String("[]") || marker == QLatin1String("-[]")) {
        return convertBlock(state, names::todoList, {{names::checked, false}});
    }
    if (marker == QLatin1String("[x]") || marker == QLatin1String("-[x]")) {
        return convertBlock(state, names::todoList, {{names::checked, true}});
    }
    if (marker == QLatin1String(">")) {
        return convertBlock(state, names::quote, {});
    }
    return false;
}

// "--" in an otherwise empty paragraph and a third "-": a divider, and the
// caret goes to a new paragraph after it.
bool dividerOnDash(EditorState& state) {
    const std::optional<QString> before = paragraphTextBeforeCaret(state);
    // The default position is never looked up: without a selection, before is empty and the next
    // condition stops at its first test.
    const Position caret = state.selection() ? state.selection()->start : Position();
    // The length test also looks right of the caret: "--" with more text behind it stays a
    // paragraph, because the divider created below takes over no text.
    if (!before || *before != QLatin1String("--") || state.document().nodeAt(caret.path).textLength() != 2) {
        return false;
    }
    Transaction transaction;
    // Replacing keeps the number of siblings, so the next path is still right for the insertion.
    // With the caret in [3], the divider takes [3] and the new paragraph, with the caret, [4].
    transaction.replaceNode(caret.path, Node::create(names::divider));
    transaction.insertNode(paths::next(caret.path), Node::paragraph());
    transaction.selectionAfter = Selection::collapsed(paths::next(caret.path), 0);
    state.apply(transaction);
    return true;
}

// Closes an inline style typed as marker + text + marker: the markers go and
// the text between gets the style.
bool closeInlineMarker(EditorState& state, const QString& marker, const QString& key) {
    if (!state.selection() || !state.selection()->isCollapsed()) {
        return false;
    }
    const Position caret = state.selection()->start;
    const Node node = state.document().nodeAt(caret.path);
    // Code blocks are left out so that asterisks, underscores and backquotes stay literal there.
    if (!node.hasDelta() || node.type() == names::code) {
        return false;
    }
    // The typed character completes the closing marker.
    const QString before = node.plainText().left(caret.offset);
    // The part of the closing marker that must already be in the text: "*" for "**", and nothing
    // for a one-character marker such as "_", where the test below holds for whatever text comes
    // before.
    const QString closingRest = marker.left(marker.size() - 1);
    if (!before.endsWith(closingRest)) {
        return false;
    }
    // With "**bold*" before the caret and "*" typed, closeStart is 6, the search backward from 4
    // finds the opening marker at 0, and the content is [2, 6), "bold". Starting one marker length
    // before closeStart keeps the opening marker from overlapping the closing one.
    const int closeStart = caret.offset - static_cast<int>(closingRest.size());
    const int open = static_cast<int>(before.lastIndexOf(marker, closeStart - static_cast<int>(marker.size())));
    const int contentStart = open + static_cast<int>(marker.size());
    // Rejects a missing opening marker and empty content. It also covers a negative search start,
    // which Qt counts from the end: for "~~" and a third "~", closeStart is 1 and the search finds
    // 0, but contentStart is 2.
    if (open < 0 || contentStart >= closeStart) {
        return false;
    }
    const QString content = before.mid(contentStart, closeStart - contentStart);
    // Space just inside either marker means the characters are probably meant literally, as in "a
    // ** b **". The content has at least one character here, which front() and back() require.
    if (content.trimmed().isEmpty() || content.front().isSpace() || content.back().isSpace()) {
        return false;
    }
    Transaction transaction;
    // The closing part goes first so that open still points at the opening marker. After both
    // deletions the content begins at open, which is why the formatting and the caret count from
    // there: "bold" is formatted over [0, 4) and the caret lands at 4.
    transaction.deleteText(caret.path, closeStart, static_cast<int>(closingRest.size()));
    transaction.deleteText(caret.path, open, static_cast<int>(marker.size()));
    transaction.formatText(caret.path, open, static_cast<int>(content.size()), {{key, true}});
    transaction.selectionAfter = Selection::collapsed(caret.path, open + static_cast<int>(content.size()));
    state.apply(transaction);
    // Text typed after the closed style is plain again.
    state.setTypingStyle(Attributes{{key, false}});
    return true;
}

// Converts the literals as Latin-1, so names and chords in the table below have to stay within
// that character set. Passing {} for run leaves the function empty.
CommandShortcut command(const char* name, const char* keys, const char* macKeys,
                        std::function<bool(EditorState&)> run, bool worksReadOnly = false) {
    return CommandShortcut{QString::fromLatin1(name), QString::fromLatin1(keys), QString::fromLatin1(macKeys),
                           std::move(run), worksReadOnly};
}

}  // namespace

// Takes the start from the first text node and the end from documentEnd, so the selection runs
// from text to text. A document without text nodes keeps its current selection.
bool selectAll(EditorState& state) {
    const std::vector<Path> texts = state.document().textNodePaths();
    const std::optional<Position> end = documentEnd(state.document());
    if (texts.empty() || !end) {
        return false;
    }
    state.setSelection(Selection{Position{texts.front(), 0}, *end});
    return true;
}

// The clipboard entries have an empty run, so test it before calling: an empty std::function
// throws std::bad_function_call. Callers may keep pointers into this list, which is never changed
// after it is built.
const std::vector<CommandShortcut>& standardCommandShortcuts() {
    static const std::vector<CommandShortcut> shortcuts = {
        command("undo", "ctrl+z", "cmd+z", [](EditorState& s) { return s.undo(); }),
        command("redo", "ctrl+y,ctrl+shift+z", "cmd+shift+z", [](EditorState& s) { return s.redo(); }),
        command("select all", "ctrl+a", "cmd+a", [](EditorState& s) { return selectAll(s); }, true),
        command("toggle bold", "ctrl+b", "cmd+b", [](EditorState& s) { return toggleAttribute(s, names::bold); }),
        command("toggle italic", "ctrl+i", "cmd+i", [](EditorState& s) { return toggleAttribute(s, names::italic); }),
        command("toggle underline", "ctrl+u", "cmd+u",
                [](EditorState& s) { return toggleAttribute(s, names::underline); }),
        command("toggle strikethrough", "ctrl+shift+s", "cmd+shift+s",
                [](EditorState& s) { return toggleAttribute(s, names::strikethrough); }),
        command("toggle code", "ctrl+e", "cmd+e", [](EditorState& s) { return toggleAttribute(s, names::inlineCode); }),
        command("backspace", "backspace,shift+backspace", "backspace,shift+backspace",
                [](EditorState& s) { return deleteBackward(s, DeleteUnit::Grapheme); }),
        command("delete", "delete", "delete,ctrl+d", [](EditorState& s) { return deleteForward(s, DeleteUnit::Grapheme); }),
        command("delete word backward", "ctrl+backspace", "alt+backspace",
                [](EditorState& s) { return deleteBackward(s, DeleteUnit::Word); }),
        command("delete word forward", "ctrl+delete", "alt+delete",
                [](EditorState& s) { return deleteForward(s, DeleteUnit::Word); }),
        command("insert soft break", "shift+enter", "shift+enter", [](EditorState& s) { return insertSoftBreak(s); }),
        command("copy", "ctrl+c", "cmd+c", {}, true),
        command("cut", "ctrl+x", "cmd+x", {}),
        command("paste", "ctrl+v", "cmd+v", {}),
        command("paste plain text", "ctrl+shift+v", "cmd+shift+v", {}),
    };
    return shortcuts;
}

// Each entry's character must be the last one of the marker its handler completes, as the handlers
// never see which character was typed. The characters here all differ, so at most one entry reacts
// to a keystroke.
const std::vector<CharacterShortcut>& standardCharacterShortcuts() {
    static const std::vector<CharacterShortcut> shortcuts = {
        {shortcut_names::insertNewLine, QLatin1Char('\n'), [](EditorState& s) { return insertNewLine(s); }},
        {QStringLiteral("format markdown block marker"), QLatin1Char(' '), blockShortcutOnSpace},
        {QStringLiteral("format dashes to divider"), QLatin1Char('-'), dividerOnDash},
        {QStringLiteral("format double asterisks to bold"), QLatin1Char('*'),
         [](EditorState& s) { return closeInlineMarker(s, QStringLiteral("**"), names::bold); }},
        {QStringLiteral("format underscore to italic"), QLatin1Char('_'),
         [](EditorState& s) { return closeInlineMarker(s, QStringLiteral("_"), names::italic); }},
        {QStringLiteral("format double tilde to strikethrough"), QLatin1Char('~'),
         [](EditorState& s) { return closeInlineMarker(s, QStringLiteral("~~"), names::strikethrough); }},
        {QStringLiteral("format backquote to code"), QLatin1Char('`'),
         [](EditorState& s) { return closeInlineMarker(s, QStringLiteral("`"), names::inlineCode); }},
    };
    return shortcuts;
}

// Returns copies in table order, not in the order of nameParts. The break keeps an entry that
// matches several parts from being added twice.
std::vector<CharacterShortcut> characterShortcutsNamed(const QStringList& nameParts) {
    std::vector<CharacterShortcut> result;
    for (const CharacterShortcut& shortcut : standardCharacterShortcuts()) {
        for (const QString& part : nameParts) {
            if (shortcut.name.contains(part)) {
                result.push_back(shortcut);
                break;
            }
        }
    }
    return result;
}

// The name has to match exactly. The pointer refers to the shared table, so the caller does not
// own it; it is null for an unknown name.
const CommandShortcut* findCommandShortcut(const QString& name) {
    for (const CommandShortcut& shortcut : standardCommandShortcuts()) {
        if (shortcut.name == name) {
            return &shortcut;
        }
    }
    return nullptr;
}

bool runCharacterShortcuts(const std::vector<CharacterShortcut>& shortcuts, EditorState& state, QChar character) {
    for (const CharacterShortcut& shortcut : shortcuts) {
        // The character is compared first, so handlers for other keys never run. A handler that
        // declines passes the turn to the next entry; one that accepts has already edited the
        // state, so trying more would edit twice.
        if (shortcut.character == character && shortcut.run && shortcut.run(state)) {
            return true;
        }
    }
    return false;
}

}  // namespace quillory::editor
