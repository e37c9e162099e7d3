/*
 * Turns formatting requests into transactions on the editor state. The toggle reads the state's
 * own selection: a caret changes only the typing style, while a range passes through the text
 * patcher. The other commands act on the selection they are given, which may differ from the
 * state's, and still write the state's own selection into the transaction. Each gathers its
 * targets first, answers false when there are none, and otherwise applies once.
 */
#include "platform/editor/format_commands.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/selection_queries.h"

namespace quillory::editor {
namespace {

Transaction keepingSelection(const EditorState& state, const Attributes& extra) {
    Transaction transaction;
    transaction.selectionAfter = state.selection();
    // With no selection, selectionAfter stays empty and this flag is set, so both fields tell the
    // same story.
    transaction.clearSelection = !state.selection();
    transaction.selectionExtra = extra;
    return transaction;
}

}  // namespace

bool toggleAttribute(EditorState& state, const QString& key, const Attributes& selectionExtra) {
    if (!state.selection()) {
        return false;
    }
    const Selection selection = *state.selection();
    if (selection.isCollapsed()) {
        const Attributes& style = state.typingStyle();
        bool on = true;
        if (style.contains(key)) {
            on = !style.isTrue(key);
        } else {
            const Node node = state.document().nodeAt(selection.start.path);
            const int offset = selection.start.offset;
            // The character before the caret decides: at offset 4 that is index 3. At offset 0
            // there is none to ask, so the style turns on.
            on = !(node.hasDelta() && offset > 0 && node.delta().attributesAt(offset - 1).isTrue(key));
        }
        state.setTypingStyle(style.with(key, on));
        return true;
    }
    // Off is the absence of the key, so equal text keeps equal runs.
    const bool all = selectionHasAttribute(state.document(), selection, key);
    return formatText(state, selection, Attributes{{key, all ? json::Json() : json::Json(true)}}, selectionExtra);
}

bool formatText(EditorState& state, const Selection& selection, const Attributes& patch,
                const Attributes& selectionExtra) {
    if (selection.isCollapsed() || patch.isEmpty()) {
        return false;
    }
    const std::vector<TextRange> ranges = selectedTextRanges(state.document(), selection);
    if (ranges.empty()) {
        return false;
    }
    Transaction transaction = keepingSelection(state, selectionExtra);
    // The ranges were computed once up front. A patch changes styles and never text length, so
    // later offsets stay valid; a range from 3 to 8 is formatted as offset 3, length 5.
    for (const TextRange& range : ranges) {
        transaction.formatText(range.path, range.from, range.to - range.from, patch);
    }
    state.apply(transaction);
    return true;
}

bool formatNodes(EditorState& state, const Selection& selection, const std::function<Node(const Node&)>& transform,
                 const Attributes& selectionExtra) {
    const std::vector<Path> paths = state.document().pathsInSelection(selection);
    if (paths.empty()) {
        return false;
    }
    Transaction transaction = keepingSelection(state, selectionExtra);
    for (const Path& path : paths) {
        // Read from the document as earlier replacements in this loop left it:
        // a replaced parent keeps the children the transform gave it.
        Node current = state.document().nodeAt(path);
        // The last recorded ancestor wins, being the newest version of that subtree. With [2]
        // replaced, path [2,0,1] is looked up as [0,1] inside the replacement. std::get relies on
        // this transaction holding nothing but ReplaceNode operations.
        for (const Operation& operation : transaction.operations) {
            const auto& replace = std::get<ReplaceNode>(operation);
            if (paths::isAncestor(replace.path, path)) {
                current = replace.node.at(path.mid(replace.path.size()));
            }
        }
        // The transform of an ancestor may have dropped this node; there is then nothing left to
        // transform.
        if (!current.isValid()) {
            continue;
        }
        transaction.replaceNode(path, transform(current));
    }
    state.apply(transaction);
    return true;
}

bool updateNodes(EditorState& state, const Selection& selection, const std::function<Attributes(const Node&)>& update,
                 const Attributes& selectionExtra) {
    const std::vector<Path> paths = state.document().pathsInSelection(selection);
    if (paths.empty()) {
        return false;
    }
    Transaction transaction = keepingSelection(state, selectionExtra);
    for (const Path& path : paths) {
        // Reading from the unchanged document is enough here, unlike in formatNodes: new
        // attributes on a parent move or replace no children.
        transaction.add(UpdateAttributes{path, update(state.document().nodeAt(path)), true});
    }
    state.apply(transaction);
    return true;
}

}  // namespace quillory::editor
