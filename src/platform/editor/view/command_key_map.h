#pragma once
// Finds the command shortcut a key press means. Chords are read once from
// the shortcuts' text ("ctrl+shift+z,ctrl+y"); Enter and Return are the
// same key, and the keypad modifier does not count.

#include "platform/editor/shortcuts.h"

#include <QKeyCombination>

#include <vector>

class QKeyEvent;

namespace quillory::editor {

class CommandKeyMap {
public:
    // Earlier shortcuts win when two share a chord.
    void setShortcuts(std::vector<CommandShortcut> shortcuts);
    const CommandShortcut* find(const QKeyEvent& event) const;

private:
    static QKeyCombination normalized(QKeyCombination combination);
    static std::vector<QKeyCombination> parseChords(const QString& keys);

    struct Entry {
        QKeyCombination chord;
        std::size_t shortcut = 0;
    };

    std::vector<CommandShortcut> shortcuts_;
    std::vector<Entry> entries_;
};

}  // namespace quillory::editor
