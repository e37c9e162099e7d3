#pragma once
// The editor's right-click menu from groups of items the host gives, with a
// separator between groups. It may show only while there is a selection
// whose blocks all hold text.

#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace quillory::editor {

class EditorState;

struct EditorContextMenuItem {
    // Asked when the menu is filled, so that texts follow the language.
    std::function<QString()> label;
    std::function<void(EditorState&)> action;
};

using EditorContextMenuGroup = std::vector<EditorContextMenuItem>;

class EditorContextMenu {
public:
    static bool mayShow(const EditorState& state);
    // Adds the groups' items (empty groups are skipped). Choosing an item runs
    // its action, then dismiss (when given).
    static void fill(QMenu& menu, EditorState& state, const std::vector<EditorContextMenuGroup>& groups,
                     const std::function<void()>& dismiss = {});
};

}  // namespace quillory::editor
