#pragma once
// The keyboard keys a desktop shortcut can use, by their logical key ids: a
// printable key is the code point of its unshifted lower-case character
// (P is 112), every other key is 0x100000000 plus its code, and the modifier
// keys are 0x200000100 to 0x200000107 (left and right Control, Shift, Alt,
// Meta). Stored shortcuts keep these ids, so they must never change.
//
//     LogicalKeyMap::idOf(Qt::Key_P);         // 112
//     LogicalKeyMap::label(LogicalKeyMap::kEnter);  // "Enter"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory::desktop {

class LogicalKeyMap {
public:
    static constexpr qint64 kEnter = 4294967309;   // 0x100000000 + 13
    static constexpr qint64 kEscape = 4294967323;  // 0x100000000 + 27
    static constexpr qint64 kTab = 0x100000009;

    // The id of a Qt key; nothing for a key outside the table. Return and
    // the keypad's Enter are one key; a shifted symbol is its unshifted key
    // on a US layout (Qt reports Shift+1 as Key_Exclam).
    static std::optional<qint64> idOf(int qtKey);
    // The Qt key of an id; nothing when the id names no key.
    static std::optional<int> qtKeyOf(qint64 id);
    static bool isModifierKey(int qtKey);
    // "Enter" for Enter, otherwise the key's label in upper case ("P", ",", "F1").
    static QString label(qint64 id);
};

}  // namespace quillory::desktop
