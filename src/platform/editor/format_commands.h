#pragma once
// Formatting commands: inline styles on text, and the node transforms that
// toolbars and menus build their block toggles from. Each applies one
// transaction that keeps the selection, carries the given selection extra
// flags (toolbars pass selection_extra::doNotAttachTextService) and answers
// whether anything was applied.

#include "platform/editor/node.h"
#include "platform/editor/selection.h"

#include <functional>

namespace quillory::editor {

class EditorState;

// At a collapsed caret only the typing style changes: a key it holds flips;
// otherwise the key is set, unless the character before the caret already has
// the style (then it is cleared). Over a range the key is set on every
// selected unit, or removed from all when all had it.
bool toggleAttribute(EditorState& state, const QString& key, const Attributes& selectionExtra = {});

// Applies an attribute patch (null removes a key) to every selected unit.
// A collapsed selection changes nothing.
bool formatText(EditorState& state, const Selection& selection, const Attributes& patch,
                const Attributes& selectionExtra = {});

// Replaces every node of the selection by transform(node) (its type,
// attributes and text as the caller decides), in one transaction.
bool formatNodes(EditorState& state, const Selection& selection, const std::function<Node(const Node&)>& transform,
                 const Attributes& selectionExtra = {});

// Gives every node of the selection the attributes update(node) returns
// (replacing its attributes), in one transaction.
bool updateNodes(EditorState& state, const Selection& selection,
                 const std::function<Attributes(const Node&)>& update, const Attributes& selectionExtra = {});

}  // namespace quillory::editor
