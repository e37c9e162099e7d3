#pragma once
// The chapter editor's find and find-and-replace keyboard commands: "ctrl+f"
// opens the find panel over the editor, "ctrl+h" the same panel with its
// replace row. The panel is made on first use as a child of the text edit.

#include "platform/editor/shortcuts.h"
#include "platform/editor/view/find_replace_panel.h"

#include <vector>

class QTextEdit;

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::editor {

namespace find_replace_names {
inline const QString find = QStringLiteral("find");
inline const QString findAndReplace = QStringLiteral("find and replace");
}  // namespace find_replace_names

// Match highlights in the scheme's colours.
FindReplaceStyle defaultEditorFindReplaceStyle(const appearance::AppColorScheme& scheme);

// The text edit shows the state's document; it must outlive the commands' use.
std::vector<CommandShortcut> buildEditorFindReplaceCommands(QTextEdit* textEdit,
                                                            const appearance::AppColorScheme& scheme);

}  // namespace quillory::editor
