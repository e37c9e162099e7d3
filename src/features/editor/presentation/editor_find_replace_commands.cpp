/*
 * Provides the find command and the find-and-replace command for one text edit, along with the
 * colours and texts of their panel. Both commands look for an existing panel of that text edit and
 * state before making one, so they share a panel and differ in whether it opens with the replace
 * part.
 */
#include "features/editor/presentation/editor_find_replace_commands.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"

#include <QPointer>
#include <QTextEdit>

namespace quillory::editor {
namespace {

// The text edit's panel for this state, made on first use.
FindReplacePanel* findReplacePanelFor(EditorState& state, QTextEdit* textEdit, const FindReplaceStyle& style) {
    // Panels are matched by the address of their state, so one made for another state is passed
    // over.
    for (FindReplacePanel* panel : textEdit->findChildren<FindReplacePanel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (&panel->search().state() == &state) {
            return panel;
        }
    }
    // The text edit is the parent, so it deletes the panel with itself and the search above can
    // find it. The style counts only here: a panel found later keeps the one it was made with.
    return new FindReplacePanel(state, textEdit, style, textEdit);
}

// The key is a bare letter: "f" becomes "ctrl+f" and "cmd+f".
CommandShortcut findReplaceCommand(const QString& name, const QString& key, bool showReplace, QTextEdit* textEdit,
                                   const FindReplaceStyle& style) {
    QPointer<QTextEdit> guarded(textEdit);
    return {name, QStringLiteral("ctrl+") + key, QStringLiteral("cmd+") + key,
            [guarded, style, showReplace](EditorState& state) {
                // The command may outlive the text edit. It then answers false and does nothing.
                if (!guarded) {
                    return false;
                }
                findReplacePanelFor(state, guarded, style)->open(showReplace);
                return true;
            }};
}

}  // namespace

// The texts are looked up during this call, so a style already built keeps its language.
FindReplaceStyle defaultEditorFindReplaceStyle(const appearance::AppColorScheme& scheme) {
    FindReplaceTexts texts;
    texts.findHint = l10n::textOf(QStringLiteral("editorFindHint"));
    texts.previousMatch = l10n::textOf(QStringLiteral("editorFindPrevious"));
    texts.nextMatch = l10n::textOf(QStringLiteral("editorFindNext"));
    texts.showReplace = l10n::textOf(QStringLiteral("editorFindShowReplace"));
    texts.close = l10n::textOf(QStringLiteral("editorFindClose"));
    texts.replaceHint = l10n::textOf(QStringLiteral("editorReplaceHint"));
    texts.replaceOne = l10n::textOf(QStringLiteral("editorReplaceOne"));
    texts.replaceOneTip = l10n::textOf(QStringLiteral("editorReplaceOneTip"));
    texts.replaceAll = l10n::textOf(QStringLiteral("editorReplaceAll"));
    texts.replaceAllTip = l10n::textOf(QStringLiteral("editorReplaceAllTip"));
    return {appearance::withAlpha(scheme.tertiary, 0.28), scheme.primary, scheme.onPrimary, std::move(texts)};
}

std::vector<CommandShortcut> buildEditorFindReplaceCommands(QTextEdit* textEdit,
                                                            const appearance::AppColorScheme& scheme) {
    const FindReplaceStyle style = defaultEditorFindReplaceStyle(scheme);
    return {findReplaceCommand(find_replace_names::find, QStringLiteral("f"), false, textEdit, style),
            findReplaceCommand(find_replace_names::findAndReplace, QStringLiteral("h"), true, textEdit, style)};
}

}  // namespace quillory::editor
