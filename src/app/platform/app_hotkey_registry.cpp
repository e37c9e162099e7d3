/*
 * Registers application shortcuts through a backend and remembers what was registered. The first
 * registration clears the backend's old keys if initialize has not run yet; a definition is then
 * recorded once the backend has accepted its key. Definitions and platform keys are kept in
 * separate lists joined by the definition id.
 */
#include "app/platform/app_hotkey_registry.h"

#include <QUuid>
#include <QtDebug>

namespace quillory::app {

HotkeyManagerRegistry::HotkeyManagerRegistry(PlatformProfile profile,
                                             std::shared_ptr<HotkeyManagerBackend> backend)
    : profile_(profile), backend_(std::move(backend)) {}

QCoro::Task<void> HotkeyManagerRegistry::initialize() {
    if (initialized_ || !supported()) {
        co_return;
    }
    // Keys left over from an earlier run of the application go first.
    co_await backend_->unregisterAll();
    // Set only after the clearing has succeeded, so a failed attempt is tried again by the next
    // call.
    initialized_ = true;
}

QCoro::Task<void> HotkeyManagerRegistry::registerHotkey(AppHotkeyDefinition definition,
                                                        std::function<void()> handler) {
    const QString id = definition.id;
    if (!supported()) {
        // Without platform support the definition is still listed, but the handler is dropped and
        // platformHotkey finds nothing for the id.
        keepDefinition(std::move(definition));
        co_return;
    }
    if (!initialized_) {
        co_await initialize();
    }
    PlatformHotkey hotkey{QUuid::createUuid().toString(QUuid::WithoutBraces), definition.key,
                          definition.modifiers, definition.scope != AppHotkeyScope::InApp};
    // The backend gets a copy of the hot key, because the original is stored below once the call
    // has succeeded. A failure in initialize above lies outside this block and reaches the caller.
    try {
        // Named first: GCC 12 may destroy a lambda inside a co_await expression early.
        QCoro::Task<void> registering = backend_->registerHotkey(hotkey, std::move(handler));
        co_await registering;
    } catch (const std::exception& error) {
        // A key the system refuses (taken by another program, or no
        // system-wide keys here) is left out; the rest of start-up goes on.
        qWarning().noquote() << "[hotkeys]" << id << "was not registered:" << error.what();
        co_return;
    }
    keepDefinition(std::move(definition));
    // platformIds_ and platformHotkeys_ run in parallel, so both must grow together: the position
    // of an id is the position of its key.
    const qsizetype index = platformIds_.indexOf(id);
    if (index >= 0) {
        platformHotkeys_[static_cast<std::size_t>(index)] = std::move(hotkey);
    } else {
        platformIds_ << id;
        platformHotkeys_.push_back(std::move(hotkey));
    }
}

// A repeated id replaces its definition in place and so keeps its first position in the list.
void HotkeyManagerRegistry::keepDefinition(AppHotkeyDefinition definition) {
    const auto existing = std::find_if(definitions_.begin(), definitions_.end(),
                                       [&](const AppHotkeyDefinition& d) { return d.id == definition.id; });
    if (existing != definitions_.end()) {
        *existing = std::move(definition);
    } else {
        definitions_.push_back(std::move(definition));
    }
}

std::vector<AppHotkeyDefinition> HotkeyManagerRegistry::registeredHotkeys() const { return definitions_; }

// The pointer leads into the vector, so a later registration may invalidate it; use it at once and
// do not store it.
const PlatformHotkey* HotkeyManagerRegistry::platformHotkey(const QString& definitionId) const {
    const qsizetype index = platformIds_.indexOf(definitionId);
    return index >= 0 ? &platformHotkeys_[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace quillory::app
