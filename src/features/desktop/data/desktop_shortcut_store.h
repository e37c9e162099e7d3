#pragma once
// The desktop workspace's chords in the preference store: one compact JSON
// object of command id to chord record under a key per platform. Reading
// never fails and never locks the author out: an entry that does not decode
// or is not safe keeps that command's default, and a stored set in which two
// commands share a chord gives all the defaults.
//
//     DesktopShortcutStore store(preferences);
//     const DesktopShortcutBindings chords = co_await store.read(false);

#include "features/desktop/domain/desktop_shortcut_binding.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::desktop {

class DesktopShortcutStore {
public:
    // Without a store, read gives the defaults and write keeps nothing.
    explicit DesktopShortcutStore(std::shared_ptr<platform::PreferenceStore> store);

    // "desktop.shortcuts.v1.windows" or "desktop.shortcuts.v1.macos".
    static QString preferenceKey(bool isMacOS);
    // Ctrl (on macOS Command) + P, + Shift + P and + Shift + Enter.
    static DesktopShortcutBindings defaults(bool isMacOS);

    QCoro::Task<DesktopShortcutBindings> read(bool isMacOS) const;
    // Every entry of the map, in its order; a failure of the store reaches the caller.
    QCoro::Task<void> write(DesktopShortcutBindings bindings, bool isMacOS) const;

private:
    DesktopShortcutBindings readNow(bool isMacOS) const;

    std::shared_ptr<platform::PreferenceStore> store_;
};

}  // namespace quillory::desktop
