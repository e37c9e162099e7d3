/*
 * Keeps the workspace's chords as JSON text in the preference store and turns that text back into
 * a usable set. A read starts from the platform's defaults, overlays the stored chords that decode
 * and pass the platform's check, then tests the merged set for a shared chord. The public read
 * wraps this work in a handler, so an exception on the way also ends in the defaults. A write does
 * no checking of its own; the rules are applied on reading.
 */
#include "features/desktop/data/desktop_shortcut_store.h"

#include "core/json.h"
#include "features/desktop/domain/desktop_logical_keys.h"
#include "platform/preferences/preference_store.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace quillory::desktop {
namespace {

// The inner walk starts just after the outer one, so each pair is compared once; an empty or
// single-entry set has no pair and gives false.
bool storedShortcutsConflict(const DesktopShortcutBindings& bindings) {
    for (auto first = bindings.begin(); first != bindings.end(); ++first) {
        for (auto second = std::next(first); second != bindings.end(); ++second) {
            if (first->second.sameChord(second->second)) return true;
        }
    }
    return false;
}

}  // namespace

DesktopShortcutStore::DesktopShortcutStore(std::shared_ptr<platform::PreferenceStore> store)
    : store_(std::move(store)) {}

QString DesktopShortcutStore::preferenceKey(bool isMacOS) {
    return isMacOS ? QStringLiteral("desktop.shortcuts.v1.macos")
                   : QStringLiteral("desktop.shortcuts.v1.windows");
}

DesktopShortcutBindings DesktopShortcutStore::defaults(bool isMacOS) {
    const auto chord = [isMacOS](qint64 keyId, bool shift) {
        return DesktopShortcutBinding{.keyId = keyId, .control = !isMacOS, .meta = isMacOS, .shift = shift};
    };
    return {{kDesktopShortcutQuickSwitch, chord('p', false)},
            {kDesktopShortcutCommandPalette, chord('p', true)},
            {kDesktopShortcutToggleImmersive, chord(LogicalKeyMap::kEnter, true)}};
}

DesktopShortcutBindings DesktopShortcutStore::readNow(bool isMacOS) const {
    DesktopShortcutBindings merged = defaults(isMacOS);
    if (!store_) return merged;
    const std::optional<QString> stored = store_->readString(preferenceKey(isMacOS));
    if (!stored) return merged;
    const std::optional<json::Json> document = json::parse(*stored);
    if (!document || !document->is_object()) return merged;
    // Stored members only replace chords that the defaults already hold. An unknown command id is
    // skipped, so the result keeps the three commands in their order whatever the text contains.
    for (auto member = document->begin(); member != document->end(); ++member) {
        const QString commandId = json::toQString(member.key());
        const auto entry =
            std::ranges::find(merged, commandId, &std::pair<QString, DesktopShortcutBinding>::first);
        if (entry == merged.end()) continue;
        const std::optional<DesktopShortcutBinding> chord = DesktopShortcutBinding::decode(member.value());
        if (!chord || !chord->isSafeForDesktop(isMacOS)) continue;
        entry->second = *chord;
    }
    // This needs the merged set, since a stored chord can also meet another command's default:
    // with only quickSwitch stored, as Ctrl + Shift + P, it equals the default of commandPalette.
    if (storedShortcutsConflict(merged)) return defaults(isMacOS);
    return merged;
}

QCoro::Task<DesktopShortcutBindings> DesktopShortcutStore::read(bool isMacOS) const {
    DesktopShortcutBindings bindings;
    try {
        bindings = readNow(isMacOS);
    } catch (const std::exception&) {
        // A broken record must not keep the workspace from its commands.
        bindings = defaults(isMacOS);
    }
    co_return bindings;
}

QCoro::Task<void> DesktopShortcutStore::write(DesktopShortcutBindings bindings, bool isMacOS) const {
    if (!store_) co_return;
    json::Json document = json::Json::object();
    // Assignment by key stores a repeated command id once, with its later chord.
    for (const auto& [commandId, chord] : bindings) document[json::toUtf8(commandId)] = chord.toJson();
    store_->writeString(preferenceKey(isMacOS), json::dumpCompactText(document));
    co_return;
}

}  // namespace quillory::desktop
