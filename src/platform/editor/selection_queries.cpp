/*
 * Answers questions about a selection by reading the document, without changing either. The text
 * questions share one route: the selection is put in order and cut into one range per text node,
 * and those ranges are then read for their text or attributes. The ranges hold paths and offsets,
 * not text, so they fit only the document they were computed from.
 */
#include "platform/editor/selection_queries.h"

#include "platform/editor/editor_state.h"

#include <QStringList>

namespace quillory::editor {

std::vector<TextRange> selectedTextRanges(const Document& document, const Selection& selection) {
    const Selection s = selection.normalized();
    std::vector<TextRange> ranges;
    for (const Path& path : document.pathsInSelection(s)) {
        const Node node = document.nodeAt(path);
        if (!node.hasDelta()) {
            continue;
        }
        const int length = node.textLength();
        // Only the first and last blocks are cut; those between count whole. From [0] offset 3 in
        // "Hello" to [1] offset 0, the first block gives [3, 5) and the second 0 to 0, which is
        // dropped below.
        const int from = path == s.start.path ? std::clamp(s.start.offset, 0, length) : 0;
        const int to = path == s.end.path ? std::clamp(s.end.offset, 0, length) : length;
        if (from < to) {
            ranges.push_back(TextRange{path, from, to});
        }
    }
    return ranges;
}

QString selectedPlainText(const Document& document, const Selection& selection) {
    QStringList texts;
    for (const TextRange& range : selectedTextRanges(document, selection)) {
        texts << document.nodeAt(range.path).plainText().mid(range.from, range.to - range.from);
    }
    return texts.join(QLatin1Char('\n'));
}

bool selectionHasAttribute(const Document& document, const Selection& selection, const QString& key) {
    const std::vector<TextRange> ranges = selectedTextRanges(document, selection);
    // std::all_of is true for an empty list, so without this test a bare caret would count as
    // carrying the attribute.
    if (ranges.empty()) {
        return false;
    }
    return std::all_of(ranges.begin(), ranges.end(), [&](const TextRange& range) {
        return document.nodeAt(range.path).delta().everyUnitHas(range.from, range.to, key);
    });
}

json::Json selectionAttributeValue(const Document& document, const Selection& selection, const QString& key) {
    // firstValueOf treats from >= to as a caret, so a backward selection has to be put in order
    // first.
    const Selection s = selection.normalized();
    if (!s.isSingleNode()) {
        return {};
    }
    const Node node = document.nodeAt(s.start.path);
    if (!node.hasDelta()) {
        return {};
    }
    return node.delta().firstValueOf(s.start.offset, s.end.offset, key);
}

std::vector<Node> nodesInSelection(const Document& document, const Selection& selection) {
    std::vector<Node> nodes;
    for (const Path& path : document.pathsInSelection(selection)) {
        nodes.push_back(document.nodeAt(path));
    }
    return nodes;
}

Node nodeAtSelectionStart(const EditorState& state) {
    return state.selection() ? state.document().nodeAt(state.selection()->start.path) : Node();
}

bool isCollapsedSelection(const EditorState& state) { return state.selection() && state.selection()->isCollapsed(); }

std::optional<Position> documentEnd(const Document& document) {
    std::optional<Path> last;
    document.walk([&](const Node& node, const Path& path) {
        if (node.hasDelta()) {
            // Overwritten at each text node, so the last one visited remains. It is optional
            // because an empty path would mean the root, not "none".
            last = path;
        }
        return true;
    });
    if (!last) {
        return std::nullopt;
    }
    return Position{*last, document.nodeAt(*last).textLength()};
}

}  // namespace quillory::editor
