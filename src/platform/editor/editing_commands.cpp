/*
 * Carries out the editing commands: typing, deleting, line breaks, paste, copy and cut. A command
 * reads the selection and document from the EditorState, builds one transaction, directly for
 * edits inside a single text and through a DocumentDraft for structural ones, and applies it once
 * at the end. Until then the state is untouched, so a command can give up halfway by returning
 * false. Ranges are removed by deleteRangeInDraft, usually after textRange has moved their ends
 * onto text. Inside a draft each path refers to the document as the earlier steps left it, so the
 * order of steps matters.
 */
#include "platform/editor/editing_commands.h"

#include "platform/editor/document_draft.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/text_boundaries.h"

#include <QStringList>

namespace quillory::editor {
namespace {

bool isListType(const QString& type) {
    return type == names::bulletedList || type == names::numberedList || type == names::todoList;
}

// Blocks that Backspace at their start turns into a paragraph.
bool becomesParagraphAtStart(const QString& type) {
    return isListType(type) || type == names::heading || type == names::quote || type == names::code;
}

// A block's attributes without those that only its own type uses.
Attributes paragraphAttributes(const Node& node) {
    // Every other attribute stays, including ones this code does not know.
    return node.attributes()
        .without(names::level)
        .without(names::number)
        .without(names::checked)
        .without(names::language);
}

Node asParagraph(const Node& node) {
    return node.withType(names::paragraph).withAttributes(paragraphAttributes(node));
}

// The type and attributes of the block that Enter (or a pasted line) makes
// after the given one.
Node blockAfter(const Node& node, const TextDelta& delta, const std::vector<Node>& children) {
    // A list goes on with an item of the same type, without the old number and, for a to-do,
    // unchecked. Any other type is followed by a plain paragraph without attributes, so Enter in a
    // heading does not make a second heading.
    if (isListType(node.type())) {
        Attributes attributes = node.attributes().without(names::number);
        if (node.type() == names::todoList) {
            attributes = attributes.with(names::checked, false);
        }
        return Node::create(node.type(), attributes, delta, children);
    }
    return Node::create(names::paragraph, {}, delta, children);
}

// Styles for text typed at `start` of `before` whose next character, once the
// replaced range is gone, is at `afterOffset` of `after`.
Attributes insertionAttributes(const TextDelta& before, int start, const TextDelta& after, int afterOffset,
                               const Attributes& typingStyle) {
    Attributes attributes = before.attributesBefore(start);
    // A link, inline code or formula extends only when the text goes inside it.
    for (const QString& key : {names::href, names::inlineCode, names::formula}) {
        // The key stays only when the characters on both sides carry the same value. Typing right
        // after a link drops the link, and typing between two of its letters keeps it. At offset 0
        // nothing stands before the text, so it cannot be inside.
        if (attributes.contains(key) &&
            (start == 0 || afterOffset >= after.length() || after.attributesAt(afterOffset).value(key) != attributes.value(key))) {
            attributes = attributes.without(key);
        }
    }
    for (const Attributes::Entry& entry : typingStyle.entries()) {
        // A false in the typing style means the style was switched off. It becomes null, which
        // makes with() remove the key instead of storing false.
        const bool clears = entry.second.is_boolean() && !entry.second.get<bool>();
        attributes = attributes.with(entry.first, clears ? json::Json() : entry.second);
    }
    return attributes;
}

// Moves the ends of a normalised range onto text nodes (an image at an end is
// left out); nothing when no text lies inside.
std::optional<Selection> textRange(const Document& document, const Selection& normalized) {
    Position start = normalized.start;
    Position end = normalized.end;
    // A start on a block without text moves forward to the next text, and an end on one moves back
    // to the end of the previous text.
    if (!document.nodeAt(start.path).hasDelta()) {
        const std::optional<Path> next = document.nextTextPath(start.path);
        if (!next) {
            return std::nullopt;
        }
        start = {*next, 0};
    }
    if (!document.nodeAt(end.path).hasDelta()) {
        const std::optional<Path> previous = document.previousTextPath(end.path);
        if (!previous) {
            return std::nullopt;
        }
        end = {*previous, document.nodeAt(*previous).delta().length()};
    }
    // The ends can pass each other: with text at [0] and [3] and images at [1] and [2], a range
    // over the images gets start [3] and end [0].
    if (end < start) {
        return std::nullopt;
    }
    const int startLength = document.nodeAt(start.path).delta().length();
    const int endLength = document.nodeAt(end.path).delta().length();
    start.offset = std::clamp(start.offset, 0, startLength);
    end.offset = std::clamp(end.offset, 0, endLength);
    return Selection{start, end};
}

// Starts a draft for an edit at the selection: deletes a range first. The
// caret is where the edit goes; nothing when the selection holds no text.
std::optional<Position> prepareEdit(DocumentDraft& draft, const Selection& selection) {
    const Selection normalized = selection.normalized();
    // A caret may rest on a block without text and is returned as it is, so callers must check
    // hasDelta themselves. After a deleted range the caret is always on a text node.
    if (normalized.isCollapsed()) {
        const Node node = draft.nodeAt(normalized.start.path);
        if (!node.isValid()) {
            return std::nullopt;
        }
        Position caret = normalized.start;
        caret.offset = std::clamp(caret.offset, 0, node.textLength());
        return caret;
    }
    const std::optional<Selection> range = textRange(draft.document(), normalized);
    if (!range) {
        return std::nullopt;
    }
    return deleteRangeInDraft(draft, *range);
}

bool insertTextImpl(EditorState& state, const QString& text, bool typing) {
    if (text.isEmpty() || !state.selection()) {
        return false;
    }
    const Selection s = state.selection()->normalized();
    const Document& document = state.document();
    const Node first = document.nodeAt(s.start.path);
    const Node last = document.nodeAt(s.end.path);
    // Positions that do not fit are refused here, not clamped, and both ends must lie on text
    // because deleteRangeInDraft relies on it.
    if (!first.hasDelta() || !last.hasDelta() || s.start.offset > first.textLength() || s.end.offset > last.textLength()) {
        return false;
    }
    // The style is worked out on the document before the deletion: the character before the start
    // comes from the first block, and the one that will follow comes from the last block.
    const TextDelta inserted(text, insertionAttributes(first.delta(), s.start.offset, last.delta(), s.end.offset,
                                                       state.typingStyle()));
    Transaction transaction;
    if (s.isSingleNode()) {
        // The typing path: one operation, no draft.
        transaction.replaceText(s.start.path, s.start.offset, s.end.offset - s.start.offset, inserted);
    } else {
        DocumentDraft draft(document);
        const Position caret = deleteRangeInDraft(draft, s);
        draft.replaceText(caret.path, caret.offset, 0, inserted);
        transaction = draft.take();
    }
    // Deleting leaves the caret at the start of the range, so this holds for both branches.
    // Offsets count UTF-16 units: "abc" typed at 5 puts the caret at 8.
    transaction.selectionAfter = Selection::collapsed(s.start.path, s.start.offset + static_cast<int>(text.size()));
    transaction.typing = typing;
    state.apply(transaction);
    return true;
}

// Empties the draft, so it must be the last step. Without a caret the transaction carries no
// position of its own for the selection.
void applyDraft(EditorState& state, DocumentDraft& draft, const std::optional<Position>& caret, bool typing = false) {
    Transaction transaction = draft.take();
    if (caret) {
        transaction.selectionAfter = Selection::collapsed(*caret);
    }
    transaction.typing = typing;
    state.apply(transaction);
}

// Joins the text node at `from` onto the end of the text node at `into`;
// from's children take its place.
void joinBlocks(DocumentDraft& draft, const Path& into, const Path& from) {
    // The source is read before the draft changes. `into` must come before `from` in document
    // order, so that removing `from` leaves its path valid. When [2] joins [1], a child at [2,0]
    // ends up at [2].
    const Node source = draft.nodeAt(from);
    const int length = draft.nodeAt(into).textLength();
    draft.replaceText(into, length, 0, source.delta());
    draft.deleteNodes(from);
    if (source.childCount() > 0) {
        draft.insertNodes(from, source.children().toVector());
    }
}

}  // namespace

// Needs a normalised selection with both ends on text nodes and offsets within their texts. The
// start block survives and receives what is left of the last block, so the returned caret is
// simply the start.
Position deleteRangeInDraft(DocumentDraft& draft, const Selection& normalized) {
    const Position& start = normalized.start;
    const Position& end = normalized.end;
    if (start.path == end.path) {
        draft.replaceText(start.path, start.offset, end.offset - start.offset, TextDelta());
        return start;
    }
    // A copy, not a reference: the draft replaces its document with each step, while the paths and
    // lengths below must come from the state before the deletion.
    const Document document = draft.document();
    const Node first = document.nodeAt(start.path);
    const Node last = document.nodeAt(end.path);

    // Whole subtrees between the ends go; ancestors of the last block that
    // begin inside the range keep their place but lose their text.
    std::vector<Path> removed;
    std::vector<Path> cleared;
    for (const Path& path : document.pathsInSelection(normalized)) {
        if (path == start.path || path == end.path) {
            continue;
        }
        // With start [0] and end [2,1], [1] is removed, [1,0] goes along with it, [2] is only
        // cleared and [2,0] is removed. Comparing with the last removed path is enough, because
        // descendants follow their ancestor directly in this order.
        if (paths::isAncestor(path, end.path)) {
            cleared.push_back(path);
        } else if (removed.empty() || !paths::isAncestor(removed.back(), path)) {
            removed.push_back(path);
        }
    }
    // The last block comes last in document order, so it is the first to be deleted in the
    // backward loop.
    removed.push_back(end.path);

    // One operation cuts the tail of the first block and appends the rest of the last: "Hello"
    // from 2 and "World" up to 3 give "Held".
    draft.replaceText(start.path, start.offset, first.textLength() - start.offset,
                      last.delta().slice(end.offset, last.textLength()));
    for (const Path& path : cleared) {
        const int length = document.nodeAt(path).textLength();
        if (length > 0) {
            draft.replaceText(path, 0, length, TextDelta());
        }
    }
    // The last block's children go in right after it first: that shifts only
    // nodes after the range, so the paths below still name what is to go.
    if (last.childCount() > 0) {
        draft.insertNodes(paths::next(end.path), last.children().toVector());
    }
    // From the last to the first, so the paths still to delete stay valid.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        draft.deleteNodes(*it);
    }
    return start;
}

bool insertText(EditorState& state, const QString& text) { return insertTextImpl(state, text, true); }

// Inserts at the given position, which need not be the caret, though a collapsed selection is
// still required. The caret then moves behind the new text.
bool insertTextAt(EditorState& state, const Position& position, const QString& text) {
    if (text.isEmpty() || !state.selection() || !state.selection()->isCollapsed()) {
        return false;
    }
    const Node node = state.document().nodeAt(position.path);
    if (!node.hasDelta() || position.offset < 0 || position.offset > node.textLength()) {
        return false;
    }
    Transaction transaction;
    // Nothing is replaced, so the same text and offset serve as both the before and the after side
    // of the style rule.
    transaction.replaceText(position.path, position.offset, 0,
                            TextDelta(text, insertionAttributes(node.delta(), position.offset, node.delta(),
                                                                position.offset, state.typingStyle())));
    transaction.selectionAfter =
        Selection::collapsed(position.path, position.offset + static_cast<int>(text.size()));
    state.apply(transaction);
    return true;
}

bool deleteSelection(EditorState& state) {
    if (!state.selection() || state.selection()->isCollapsed()) {
        return false;
    }
    const Selection s = state.selection()->normalized();
    DocumentDraft draft(state.document());
    if (s.isSingleNode() && !draft.nodeAt(s.start.path).hasDelta()) {
        // A selected image or divider: the caret moves to the nearest text.
        draft.deleteNodes(s.start.path);
        applyDraft(state, draft, std::nullopt);
        return true;
    }
    const std::optional<Selection> range = textRange(draft.document(), s);
    if (!range) {
        return false;
    }
    const Position caret = deleteRangeInDraft(draft, *range);
    applyDraft(state, draft, caret);
    return true;
}

namespace {

// What both delete directions do before looking at the text around the caret:
// no selection does nothing, a range goes as a whole, a caret on a block
// without text removes that block. Nothing when the caret is inside text.
std::optional<bool> deleteWithoutCaretText(EditorState& state) {
    // The answer has three states: true or false is the command's final result, and nothing tells
    // the caller to go on with the text around the caret.
    if (!state.selection()) {
        return false;
    }
    if (!state.selection()->isCollapsed()) {
        return deleteSelection(state);
    }
    const Path path = state.selection()->start.path;
    if (state.document().nodeAt(path).hasDelta()) {
        return std::nullopt;
    }
    // The root cannot be deleted.
    if (path.isEmpty()) {
        return false;
    }
    DocumentDraft draft(state.document());
    draft.deleteNodes(path);
    applyDraft(state, draft, std::nullopt);
    return true;
}

}  // namespace

bool deleteBackward(EditorState& state, DeleteUnit unit) {
    // Tests whether there is an answer, not whether it is true: a false answer also ends the
    // command.
    if (const std::optional<bool> handled = deleteWithoutCaretText(state)) {
        return *handled;
    }
    const Position caret = state.selection()->start;
    const Document& document = state.document();
    const Node node = document.nodeAt(caret.path);
    DocumentDraft draft(document);
    const int offset = std::clamp(caret.offset, 0, node.textLength());
    // Inside the text one operation is enough. One grapheme can span several UTF-16 units, so the
    // removed length is measured and not assumed to be 1.
    if (offset > 0) {
        const QString text = node.plainText();
        const int from = unit == DeleteUnit::Grapheme ? boundaries::previousGrapheme(text, offset)
                                                      : boundaries::previousWordStart(text, offset);
        Transaction transaction;
        transaction.deleteText(caret.path, from, offset - from);
        transaction.selectionAfter = Selection::collapsed(caret.path, from);
        transaction.typing = true;
        state.apply(transaction);
        return true;
    }
    // At the start of a styled block the first Backspace only takes the style away. The block is
    // then a paragraph, so the next one reaches the cases below.
    if (becomesParagraphAtStart(node.type())) {
        draft.replaceNode(caret.path, asParagraph(node));
        applyDraft(state, draft, caret);
        return true;
    }
    const Path parentPath = paths::parent(caret.path);
    const Node parent = document.nodeAt(parentPath);
    // Only a parent with text counts, such as an outer list item. Inside a container without text
    // the block stays where it is, and the cases below apply.
    if (!parentPath.isEmpty() && parent.hasDelta()) {
        // Out of the parent block; the siblings after it become its children
        // so that the reading order stays.
        const int index = caret.path.last();
        std::vector<Node> children = node.children().toVector();
        for (int i = index + 1; i < parent.childCount(); ++i) {
            children.push_back(parent.child(i));
        }
        // With children a, b and c under [1] and the caret in b, two nodes are deleted (3 - 1),
        // and b returns at [2] with c as its last child.
        draft.deleteNodes(caret.path, parent.childCount() - index);
        const Path target = paths::next(parentPath);
        draft.insertNodes(target, {node.withChildren(ChildList(children))});
        applyDraft(state, draft, Position{target, 0});
        return true;
    }
    // The first block of its level has nothing before it to join.
    if (caret.path.isEmpty() || caret.path.last() == 0) {
        return false;
    }
    const Path previousPath = paths::previous(caret.path);
    const Node previous = document.nodeAt(previousPath);
    if (!previous.hasDelta()) {
        if (previous.childCount() > 0) {
            return false;  // a table or another container: Backspace stays
        }
        draft.deleteNodes(previousPath);
        // With the block before it gone, the caret's own block has moved up to previousPath.
        applyDraft(state, draft, Position{previousPath, 0});
        return true;
    }
    // The text right above is not always the previous sibling's own: it belongs to that sibling's
    // deepest last descendant.
    Path target = previousPath;
    Node last = previous;
    while (last.childCount() > 0) {
        target.append(last.childCount() - 1);
        last = last.child(last.childCount() - 1);
    }
    if (!last.hasDelta()) {
        return false;
    }
    // Measured before the join, so the caret lands on the seam: "ab" joined by "cd" leaves it at
    // 2.
    const int joinAt = last.textLength();
    joinBlocks(draft, target, caret.path);
    applyDraft(state, draft, Position{target, joinAt});
    return true;
}

// Mirrors deleteBackward, but pulls the following content towards the caret, so the caret keeps
// its path and offset in each case below.
bool deleteForward(EditorState& state, DeleteUnit unit) {
    if (const std::optional<bool> handled = deleteWithoutCaretText(state)) {
        return *handled;
    }
    const Position caret = state.selection()->start;
    const Document& document = state.document();
    const Node node = document.nodeAt(caret.path);
    DocumentDraft draft(document);
    const int offset = std::clamp(caret.offset, 0, node.textLength());
    if (offset < node.textLength()) {
        const QString text = node.plainText();
        const int to = unit == DeleteUnit::Grapheme ? boundaries::nextGrapheme(text, offset)
                                                    : boundaries::nextWordEnd(text, offset);
        Transaction transaction;
        transaction.deleteText(caret.path, offset, to - offset);
        transaction.selectionAfter = Selection::collapsed(caret.path, offset);
        transaction.typing = true;
        state.apply(transaction);
        return true;
    }
    Path nextPath;
    // In reading order the first child follows the text directly, before any sibling.
    if (node.childCount() > 0) {
        nextPath = paths::child(caret.path, 0);
    } else {
        if (caret.path.isEmpty()) {
            return false;
        }
        nextPath = paths::next(caret.path);
        // The search does not climb to the parent's level, so Delete at the end of the last
        // sibling does nothing.
        if (nextPath.last() >= document.nodeAt(paths::parent(caret.path)).childCount()) {
            return false;
        }
    }
    const Node next = document.nodeAt(nextPath);
    if (!next.hasDelta()) {
        // As with Backspace, a table or other container with children stays, and only a single
        // block without text is removed.
        if (next.childCount() > 0) {
            return false;
        }
        draft.deleteNodes(nextPath);
        applyDraft(state, draft, Position{caret.path, offset});
        return true;
    }
    // When the next block is the first child, its own children take its place under the caret's
    // block.
    joinBlocks(draft, caret.path, nextPath);
    applyDraft(state, draft, Position{caret.path, offset});
    return true;
}

bool insertNewLine(EditorState& state) {
    if (!state.selection()) {
        return false;
    }
    DocumentDraft draft(state.document());
    // A selected range is deleted in the draft first, so the cases below look at the block as it
    // is after that deletion.
    const std::optional<Position> found = prepareEdit(draft, *state.selection());
    if (!found) {
        return false;
    }
    const Position caret = *found;
    const Node node = draft.nodeAt(caret.path);
    // On an image or divider, Enter opens an empty paragraph after it. The root has no place after
    // it, so it is refused.
    if (!node.hasDelta()) {
        if (caret.path.isEmpty()) {
            return false;
        }
        const Path target = paths::next(caret.path);
        draft.insertNodes(target, {Node::paragraph()});
        applyDraft(state, draft, Position{target, 0});
        return true;
    }
    // In code the line break is part of the text and the block is not split.
    if (node.type() == names::code) {
        draft.replaceText(caret.path, caret.offset, 0, TextDelta(QStringLiteral("\n"), node.delta().attributesBefore(caret.offset)));
        applyDraft(state, draft, Position{caret.path, caret.offset + 1});
        return true;
    }
    // Enter on an empty item ends the list: the item becomes a paragraph in place instead of
    // another empty item following it.
    if (isListType(node.type()) && node.delta().isEmpty()) {
        draft.replaceNode(caret.path, asParagraph(node));
        applyDraft(state, draft, caret);
        return true;
    }
    if (caret.path.isEmpty()) {
        return false;
    }
    const int length = node.textLength();
    const Path target = paths::next(caret.path);
    if (caret.offset == 0 && length > 0) {
        // The text keeps its block (and key); an empty block goes in before it.
        draft.insertNodes(caret.path, {blockAfter(node, TextDelta(), {})});
        // The insertion pushed the text down one place, and the caret follows it to its start.
        applyDraft(state, draft, Position{target, 0});
        return true;
    }
    // The tail and the children move to the new block together: "Hello" split at 2 leaves "He",
    // and "llo" takes the children. At the end of the text the tail is empty, but the children
    // still move.
    const TextDelta tail = node.delta().slice(caret.offset, length);
    const std::vector<Node> children = node.children().toVector();
    if (caret.offset < length) {
        draft.replaceText(caret.path, caret.offset, length - caret.offset, TextDelta());
    }
    if (!children.empty()) {
        draft.deleteNodes(paths::child(caret.path, 0), static_cast<int>(children.size()));
    }
    draft.insertNodes(target, {blockAfter(node, tail, children)});
    applyDraft(state, draft, Position{target, 0});
    return true;
}

bool insertSoftBreak(EditorState& state) { return insertTextImpl(state, QStringLiteral("\n"), false); }

QString normalizePastedText(QStringView text) {
    QString result = text.toString();
    // Must run before the single "\r" is replaced, or each "\r\n" would become two line breaks.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Removed wherever it stands, not only at the start; a paste of nothing else ends up empty and
    // inserts nothing.
    result.remove(QChar(0xFEFF));
    return result;
}

bool pastePlainText(EditorState& state, const QString& raw) {
    const QString text = normalizePastedText(raw);
    if (text.isEmpty() || !state.selection()) {
        return false;
    }
    // Empty parts are kept, so "a\n" gives two lines and the paste ends in a new block.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const Node caretNode = state.document().nodeAt(state.selection()->normalized().start.path);
    // Text without a line break needs no new blocks, and a code block takes the breaks as part of
    // its text.
    if (lines.size() == 1 || caretNode.type() == names::code) {
        return insertTextImpl(state, text, false);
    }
    DocumentDraft draft(state.document());
    const std::optional<Position> found = prepareEdit(draft, *state.selection());
    if (!found || found->path.isEmpty()) {
        return false;
    }
    const Position caret = *found;
    const Node node = draft.nodeAt(caret.path);
    const int count = static_cast<int>(lines.size());
    Path lastPath = caret.path;
    // The first line goes into the caret's block, so three lines pasted at [2] end at [4].
    lastPath.last() += count - 1;
    if (!node.hasDelta()) {
        std::vector<Node> blocks;
        for (const QString& line : lines) {
            blocks.push_back(Node::paragraph(line));
        }
        draft.insertNodes(paths::next(caret.path), blocks);
        // Here the first line needs a block of its own too, so everything lies one place further.
        lastPath.last() += 1;
        applyDraft(state, draft, Position{lastPath, static_cast<int>(lines.last().size())});
        return true;
    }
    const int length = node.textLength();
    // Worked out once, after the range is gone, and used for each pasted line.
    const Attributes attributes =
        insertionAttributes(node.delta(), caret.offset, node.delta(), caret.offset, state.typingStyle());
    const TextDelta tail = node.delta().slice(caret.offset, length);
    const std::vector<Node> children = node.children().toVector();
    draft.replaceText(caret.path, caret.offset, length - caret.offset, TextDelta(lines.first(), attributes));
    if (!children.empty()) {
        draft.deleteNodes(paths::child(caret.path, 0), static_cast<int>(children.size()));
    }
    std::vector<Node> blocks;
    for (int i = 1; i < count; ++i) {
        TextDelta delta(lines[i], attributes);
        const bool lastLine = i == count - 1;
        // The last line takes over the old tail and the children: "x\ny" pasted into the middle of
        // "abcd" gives "abx" and "ycd", with the caret after the "y".
        blocks.push_back(blockAfter(node, lastLine ? delta.appended(tail) : delta, lastLine ? children : std::vector<Node>()));
    }
    draft.insertNodes(paths::next(caret.path), blocks);
    applyDraft(state, draft, Position{lastPath, static_cast<int>(lines.last().size())});
    return true;
}

ClipboardContent copySelection(const EditorState& state) {
    ClipboardContent content;
    if (!state.selection() || state.selection()->isCollapsed()) {
        return content;
    }
    const Selection s = state.selection()->normalized();
    const Document& document = state.document();
    QStringList texts;
    std::optional<Path> container;
    for (const Path& path : document.pathsInSelection(s)) {
        // The copied container already includes its descendants, so they must not be added again
        // one by one.
        if (container && paths::isAncestor(*container, path)) {
            continue;
        }
        const Node node = document.nodeAt(path);
        if (!node.hasDelta()) {
            // An image, divider or table goes whole.
            content.nodes.push_back(node.copy());
            container = path;
            continue;
        }
        // Only the first and last blocks are cut. When both are the same block, both limits apply
        // to it.
        const int from = path == s.start.path ? std::clamp(s.start.offset, 0, node.textLength()) : 0;
        const int to = path == s.end.path ? std::clamp(s.end.offset, 0, node.textLength()) : node.textLength();
        const TextDelta slice = node.delta().slice(from, to);
        texts << slice.plainText();
        // Created without children, because selected children come up later in the loop as entries
        // of their own. The copied text blocks therefore form a flat list.
        content.nodes.push_back(Node::create(node.type(), node.attributes(), slice));
    }
    // Blocks without text are found only in the nodes and add no line to the plain text.
    content.plainText = texts.join(QLatin1Char('\n'));
    return content;
}

ClipboardContent cutSelection(EditorState& state) {
    // The copy must come first, since deleteSelection changes the state it reads. An empty copy
    // leaves the document alone.
    ClipboardContent content = copySelection(state);
    if (!content.isEmpty()) {
        deleteSelection(state);
    }
    return content;
}

}  // namespace quillory::editor
