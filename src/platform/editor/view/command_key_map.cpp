/*
 * Flattens the shortcut texts into a list of chords with shortcut indexes and scans that list for
 * a key press. Chords from text and from events pass through the same normalisation, so a plain
 * comparison is enough. The indexes point into the stored shortcuts, so both lists are replaced
 * together.
 */
#include "platform/editor/view/command_key_map.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>

namespace quillory::editor {

QKeyCombination CommandKeyMap::normalized(QKeyCombination combination) {
    Qt::Key key = combination.key();
    Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Enter) {
        key = Qt::Key_Return;
    }
    // Qt reports Shift+Tab as Backtab; rewriting it lets the text "shift+tab" match.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    return QKeyCombination(modifiers, key);
}

std::vector<QKeyCombination> CommandKeyMap::parseChords(const QString& keys) {
    std::vector<QKeyCombination> chords;
    for (const QString& alternative : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString text = alternative.trimmed();
        // "cmd" is the macOS name of the command key, which Qt calls Ctrl.
        text.replace(QStringLiteral("cmd+"), QStringLiteral("ctrl+"));
        const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
        // The split at commas leaves one chord per text, so the first is all there is; a text
        // without a known key is skipped.
        if (!sequence.isEmpty() && sequence[0].key() != Qt::Key_unknown) {
            chords.push_back(normalized(sequence[0]));
        }
    }
    return chords;
}

void CommandKeyMap::setShortcuts(std::vector<CommandShortcut> shortcuts) {
    shortcuts_ = std::move(shortcuts);
    entries_.clear();
    for (std::size_t i = 0; i < shortcuts_.size(); ++i) {
        for (const QKeyCombination chord : parseChords(shortcuts_[i].keys)) {
            entries_.push_back(Entry{chord, i});
        }
    }
}

// The result points into shortcuts_ and holds until the next setShortcuts.
const CommandShortcut* CommandKeyMap::find(const QKeyEvent& event) const {
    const QKeyCombination pressed = normalized(event.keyCombination());
    for (const Entry& entry : entries_) {
        if (entry.chord == pressed) {
            return &shortcuts_[entry.shortcut];
        }
    }
    return nullptr;
}

}  // namespace quillory::editor
