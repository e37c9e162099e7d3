/*
 * Turns a chord between its forms: a key press, a stored JSON record, a display label and a Qt key
 * sequence. Key ids are translated by LogicalKeyMap in each direction, and a key it doesn't know
 * produces no chord or an empty sequence. Decoding checks only that a record is well formed;
 * whether the chord may be used on a platform is the separate question that isSafeForDesktop
 * answers, so a caller that accepts chords from outside needs both.
 */
#include "features/desktop/domain/desktop_shortcut_binding.h"

#include "core/json.h"
#include "features/desktop/domain/desktop_logical_keys.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace quillory::desktop {
namespace {

// The editor's and the system's own keys: copy, paste, select all, cut,
// undo, redo, save, find, close, quit, hide, minimise, and the ones that type
// or move focus.
constexpr std::array<qint64, 15> kShortcutReservedKeyIds{
    'a', 'c', 'v', 'x', 'z', 'y', 's', 'f', 'w', 'q', 'h', 'm', ' ', LogicalKeyMap::kTab, ','};
// The macOS screenshot chords Command+Shift+3, 4 and 5.
constexpr std::array<qint64, 3> kShortcutMacScreenshotKeyIds{'3', '4', '5'};

// A missing member, a number such as 1 or the text "true" counts as false and does not spoil the
// record.
bool shortcutFlag(const json::Json& value, std::string_view name) {
    const json::Json* member = json::presentMember(value, name);
    return member != nullptr && member->is_boolean() && member->get<bool>();
}

}  // namespace

json::Json DesktopShortcutBinding::toJson() const {
    json::Json record = json::Json::object();
    record["keyId"] = keyId;
    record["control"] = control;
    record["meta"] = meta;
    record["shift"] = shift;
    record["alt"] = alt;
    return record;
}

// The order of the parts is fixed, so equal chords read the same. Meta is drawn as ⌘ on either
// platform, while Alt and Shift change their sign with isMacOS.
QString DesktopShortcutBinding::label(bool isMacOS) const {
    QStringList parts;
    if (meta) parts << QStringLiteral("⌘");
    if (control) parts << QStringLiteral("Ctrl");
    if (alt) parts << (isMacOS ? QStringLiteral("⌥") : QStringLiteral("Alt"));
    if (shift) parts << (isMacOS ? QStringLiteral("⇧") : QStringLiteral("Shift"));
    parts << LogicalKeyMap::label(keyId);
    return parts.join(QStringLiteral(" + "));
}

bool DesktopShortcutBinding::sameChord(const DesktopShortcutBinding& other) const { return *this == other; }

bool DesktopShortcutBinding::isSafeForDesktop(bool isMacOS) const {
    if (alt) return false;
    // Exactly one of the two may be held: on Windows Ctrl + K passes, while Ctrl + Meta + K and a
    // plain K do not.
    const bool commandModifier = isMacOS ? meta && !control : control && !meta;
    if (!commandModifier) return false;
    // Shift is not considered, so Ctrl + Shift + C is refused just like Ctrl + C.
    if (keyId == LogicalKeyMap::kEscape ||
        std::ranges::find(kShortcutReservedKeyIds, keyId) != kShortcutReservedKeyIds.end()) {
        return false;
    }
    // Ids are those of unshifted keys, so a press that Qt reports as Key_NumberSign already
    // carries the id '3' and is caught. Without Shift, Command + 3 stays allowed.
    if (isMacOS && shift &&
        std::ranges::find(kShortcutMacScreenshotKeyIds, keyId) != kShortcutMacScreenshotKeyIds.end()) {
        return false;
    }
    return true;
}

std::optional<DesktopShortcutBinding> DesktopShortcutBinding::decode(const json::Json& value) {
    if (!value.is_object()) return std::nullopt;
    const json::Json* keyId = json::presentMember(value, "keyId");
    // The JSON library counts signed and unsigned values as integers, but 112.0 is a
    // floating-point number and is refused.
    if (keyId == nullptr || !keyId->is_number_integer()) return std::nullopt;
    // An id beyond qint64 names no key either.
    if (keyId->is_number_unsigned() &&
        keyId->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    // The check above guarantees that the value fits, so the conversion can't wrap into a negative
    // id.
    const qint64 id = keyId->get<qint64>();
    // This refuses zero, negative ids and upper-case letters: 80 is no key, while 112 is P.
    if (!LogicalKeyMap::qtKeyOf(id)) return std::nullopt;
    return DesktopShortcutBinding{.keyId = id,
                                  .control = shortcutFlag(value, "control"),
                                  .meta = shortcutFlag(value, "meta"),
                                  .shift = shortcutFlag(value, "shift"),
                                  .alt = shortcutFlag(value, "alt")};
}

// Other modifier flags are ignored, among them the keypad flag, so Ctrl with the keypad's Enter
// gives the same chord as Ctrl with Return.
std::optional<DesktopShortcutBinding> DesktopShortcutBinding::fromKey(int qtKey,
                                                                      Qt::KeyboardModifiers modifiers) {
    const std::optional<qint64> id = LogicalKeyMap::idOf(qtKey);
    if (!id) return std::nullopt;
    return DesktopShortcutBinding{.keyId = *id,
                                  .control = modifiers.testFlag(Qt::ControlModifier),
                                  .meta = modifiers.testFlag(Qt::MetaModifier),
                                  .shift = modifiers.testFlag(Qt::ShiftModifier),
                                  .alt = modifiers.testFlag(Qt::AltModifier)};
}

QKeySequence DesktopShortcutBinding::keySequence() const {
    const std::optional<int> key = LogicalKeyMap::qtKeyOf(keyId);
    // A default-constructed binding has key id 0 and ends here with an empty sequence.
    if (!key) return {};
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, control);
    modifiers.setFlag(Qt::MetaModifier, meta);
    modifiers.setFlag(Qt::ShiftModifier, shift);
    modifiers.setFlag(Qt::AltModifier, alt);
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(*key)));
}

// The pointer leads into the given vector, so it is valid only until that vector is changed or
// destroyed.
const DesktopShortcutBinding* bindingOf(const DesktopShortcutBindings& bindings, const QString& commandId) {
    const auto found =
        std::ranges::find(bindings, commandId, &std::pair<QString, DesktopShortcutBinding>::first);
    return found == bindings.end() ? nullptr : &found->second;
}

}  // namespace quillory::desktop
