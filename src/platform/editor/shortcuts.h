#pragma once
// The standard keyboard shortcuts as data: command shortcuts (key chords,
// with their macOS form) and character shortcuts (a typed character that may
// trigger an edit instead of being inserted). Names are stable: profiles
// pick shortcuts by name (the novel profile keeps only "insert a new line").
//
// Key chords are written lower case, modifiers first, joined with "+", and
// alternatives separated by ","; for example "ctrl+y,ctrl+shift+z".

#include <QChar>
#include <QString>

#include <functional>
#include <vector>

namespace quillory::editor {

class EditorState;

struct CommandShortcut {
    QString name;
    QString keys;
    QString macKeys;
    // Empty for commands that only the view can carry out (the clipboard);
    // the view runs those itself with the model's copy, cut and paste calls.
    std::function<bool(EditorState&)> run;
    // Whether it still runs while the view is read-only (it changes no text).
    bool worksReadOnly = false;
};

struct CharacterShortcut {
    QString name;
    QChar character;
    // Answers true when it consumed the character (it is then not inserted).
    std::function<bool(EditorState&)> run;
};

namespace shortcut_names {
inline const QString insertNewLine = QStringLiteral("insert a new line");
}

const std::vector<CommandShortcut>& standardCommandShortcuts();
// "insert a new line" first, then the Markdown typing shortcuts: "# " to a
// heading, "- " / "* " / "+ " to a bulleted item, "1. " to a numbered item,
// "[] " / "[x] " to a to-do item, "> " to a quote, "---" to a divider, and
// "**bold**", "_italic_", "~~strikethrough~~" and "`code`" closing markers.
const std::vector<CharacterShortcut>& standardCharacterShortcuts();

// The shortcuts whose name contains one of the given texts.
std::vector<CharacterShortcut> characterShortcutsNamed(const QStringList& nameParts);
const CommandShortcut* findCommandShortcut(const QString& name);

// Offers a typed character to the shortcuts in order; true when one consumed it.
bool runCharacterShortcuts(const std::vector<CharacterShortcut>& shortcuts, EditorState& state, QChar character);

// Selects from the start of the first text block to the end of the last.
bool selectAll(EditorState& state);

}  // namespace quillory::editor
