#include "features/editor/presentation/editor_find_replace_commands.h"

#include "shared/appearance/app_color_scheme.h"

#include <QPointer>
#include <QTextEdit>

namespace quillory::editor {
namespace {

// The text edit's panel for this state, made on first use.
FindReplacePanel* findReplacePanelFor(EditorState& state, QTextEdit* textEdit, const FindReplaceStyle& style) {
    for (FindReplacePanel* panel : textEdit->findChildren<FindReplacePanel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (&panel->search().state() == &state) {
            return panel;
        }
    }
    return new FindReplacePanel(state, textEdit, style, textEdit);
}

CommandShortcut findReplaceCommand(const QString& name, const QString& key, bool showReplace, QTextEdit* textEdit,
                                   const FindReplaceStyle& style) {
    QPointer<QTextEdit> guarded(textEdit);
    return {name, QStringLiteral("ctrl+") + key, QStringLiteral("cmd+") + key,
            [guarded, style, showReplace](EditorState& state) {
                if (!guarded) {
                    return false;
                }
                findReplacePanelFor(state, guarded, style)->open(showReplace);
                return true;
            }};
}

}  // namespace

FindReplaceStyle defaultEditorFindReplaceStyle(const appearance::AppColorScheme& scheme) {
    return {appearance::withAlpha(scheme.tertiary, 0.28), scheme.primary, scheme.onPrimary};
}

std::vector<CommandShortcut> buildEditorFindReplaceCommands(QTextEdit* textEdit,
                                                            const appearance::AppColorScheme& scheme) {
    const FindReplaceStyle style = defaultEditorFindReplaceStyle(scheme);
    return {findReplaceCommand(find_replace_names::find, QStringLiteral("f"), false, textEdit, style),
            findReplaceCommand(find_replace_names::findAndReplace, QStringLiteral("h"), true, textEdit, style)};
}

}  // namespace quillory::editor
