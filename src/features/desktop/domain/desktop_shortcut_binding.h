#pragma once
// A key chord of the desktop workspace's own commands: one logical key (see
// LogicalKeyMap) and the Ctrl, Meta (Command/Windows), Shift and Alt flags.
// Stored as {"keyId","control","meta","shift","alt"} in that order.
//
//     const auto chord = DesktopShortcutBinding::fromKey(Qt::Key_K, Qt::ControlModifier);
//     chord->label(false);                  // "Ctrl + K"
//     chord->isSafeForDesktop(false);       // true

#include <nlohmann/json_fwd.hpp>

#include <QKeySequence>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace quillory::desktop {

inline const QString kDesktopShortcutQuickSwitch = QStringLiteral("quickSwitch");
inline const QString kDesktopShortcutCommandPalette = QStringLiteral("commandPalette");
inline const QString kDesktopShortcutToggleImmersive = QStringLiteral("toggleImmersive");

struct DesktopShortcutBinding {
    qint64 keyId = 0;
    bool control = false;
    bool meta = false;
    bool shift = false;
    bool alt = false;

    nlohmann::ordered_json toJson() const;
    // "Ctrl + Shift + P"; on macOS "⌘ + ⇧ + P".
    QString label(bool isMacOS) const;
    bool sameChord(const DesktopShortcutBinding& other) const;
    // No Alt; the platform's command modifier alone of Ctrl/Meta; none of the
    // keys the editor and the system keep (copy, paste, save, Tab, ...).
    bool isSafeForDesktop(bool isMacOS) const;

    // A stored record; nothing unless "keyId" is an integer naming a known
    // key. A flag is set only by the JSON value true.
    static std::optional<DesktopShortcutBinding> decode(const nlohmann::ordered_json& value);
    // The chord of a key press; nothing for a key outside the table.
    static std::optional<DesktopShortcutBinding> fromKey(int qtKey, Qt::KeyboardModifiers modifiers);
    // The chord for a QShortcut; empty when the key is unknown.
    QKeySequence keySequence() const;

    friend bool operator==(const DesktopShortcutBinding&, const DesktopShortcutBinding&) = default;
};

// Command id to chord, in the command order: quick switch, command palette, immersive mode.
using DesktopShortcutBindings = std::vector<std::pair<QString, DesktopShortcutBinding>>;

// The command's chord; null when the map has none.
const DesktopShortcutBinding* bindingOf(const DesktopShortcutBindings& bindings, const QString& commandId);

}  // namespace quillory::desktop
