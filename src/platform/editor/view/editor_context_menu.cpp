/*
 * Decides from the selected blocks whether a menu may show, and turns groups of items into menu
 * actions that run against the editor state.
 */
#include "platform/editor/view/editor_context_menu.h"

#include "platform/editor/editor_state.h"

#include <QMenu>

namespace quillory::editor {

bool EditorContextMenu::mayShow(const EditorState& state) {
    if (!state.selection()) {
        return false;
    }
    const std::vector<Path> paths = state.document().pathsInSelection(state.selection()->normalized());
    return !paths.empty() && std::all_of(paths.begin(), paths.end(), [&](const Path& path) {
        return state.document().nodeAt(path).hasDelta();
    });
}

void EditorContextMenu::fill(QMenu& menu, EditorState& state, const std::vector<EditorContextMenuGroup>& groups,
                             const std::function<void()>& dismiss) {
    for (const EditorContextMenuGroup& group : groups) {
        if (group.empty()) {
            continue;
        }
        // Testing the menu rather than the group index means that leading empty groups leave no
        // separator at the top.
        if (!menu.actions().isEmpty()) {
            menu.addSeparator();
        }
        for (const EditorContextMenuItem& item : group) {
            QAction* action = menu.addAction(item.label ? item.label() : QString());
            // The menu is the connection's context, so the handlers go with it. The item's action
            // and dismiss are copied, but state is held by reference and must outlive the menu.
            QObject::connect(action, &QAction::triggered, &menu, [&state, run = item.action, dismiss] {
                if (run) {
                    run(state);
                }
                if (dismiss) {
                    dismiss();
                }
            });
        }
    }
}

}  // namespace quillory::editor
