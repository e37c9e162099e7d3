/*
 * Splits inline-code runs at their newlines and takes the code style off each newline. The delta
 * overload does the splitting; the node overload applies it to a node's own text, then recurses
 * into the children and rebuilds only the branches that changed.
 */
#include "features/editor/domain/code_line_breaks.h"

#include "platform/editor/node.h"
#include "platform/editor/node_types.h"
#include "platform/editor/text_delta.h"

#include <vector>

namespace quillory::editor {

TextDelta withoutCodeLineBreaks(const TextDelta& delta) {
    bool found = false;
    for (const TextRun& run : delta.runs()) {
        found = found || (run.attributes.isTrue(names::inlineCode) && run.text.contains(u'\n'));
    }
    if (!found) {
        return delta;
    }
    std::vector<TextRun> runs;
    for (const TextRun& run : delta.runs()) {
        if (!run.attributes.isTrue(names::inlineCode) || !run.text.contains(u'\n')) {
            runs.push_back(run);
            continue;
        }
        // Only the code style goes: the newline keeps the run's other attributes.
        const Attributes plain = run.attributes.without(names::inlineCode);
        qsizetype start = 0;
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            if (run.text[i] == u'\n') {
                // The code run "a\nb" becomes "a" in code, "\n" plain and "b" in code, the last
                // pushed after the loop.
                runs.push_back({run.text.mid(start, i - start), run.attributes});
                runs.push_back({QStringLiteral("\n"), plain});
                start = i + 1;
            }
        }
        runs.push_back({run.text.mid(start), run.attributes});
    }
    return TextDelta::fromRuns(std::move(runs));
}

Node withoutCodeLineBreaks(const Node& node) {
    Node out = node;
    if (node.hasDelta()) {
        const TextDelta delta = withoutCodeLineBreaks(node.delta());
        if (delta != node.delta()) {
            out = out.withDelta(delta);
        }
    }
    ChildList children = node.children();
    bool changed = false;
    for (int i = 0; i < children.size(); ++i) {
        const Node child = children.at(i);
        const Node mended = withoutCodeLineBreaks(child);
        // An unchanged child comes back as a copy of itself, so isSame spares its parent a
        // rebuild.
        if (!mended.isSame(child)) {
            children = children.replaced(i, mended);
            changed = true;
        }
    }
    return changed ? out.withChildren(children) : out;
}

}  // namespace quillory::editor
