/*
 * Turns each hot key into a QShortcut that is a child of the main window and calls the handler
 * when activated. The window and this backend can both delete the shortcuts, so they are held by
 * guarded pointers, which turn null when the window goes first.
 */
#include "app/platform/shortcut_hotkey_backend.h"

#include "core/app_error.h"

#include <QKeySequence>
#include <QShortcut>

namespace quillory::app {

ShortcutHotkeyBackend::~ShortcutHotkeyBackend() {
    for (const auto& shortcut : shortcuts_) {
        // Deleting a null pointer does nothing, so shortcuts already destroyed with the window are
        // passed over.
        delete shortcut.data();
    }
}

// Modifiers are combined as bit flags, so their order and repeats do not matter: Control and Shift
// with Qt::Key_K give Ctrl+Shift+K.
QKeySequence ShortcutHotkeyBackend::keySequenceOf(const PlatformHotkey& hotkey) {
    Qt::KeyboardModifiers modifiers;
    for (const AppHotkeyModifier modifier : hotkey.modifiers) {
        switch (modifier) {
        case AppHotkeyModifier::Control:
            modifiers |= Qt::ControlModifier;
            break;
        case AppHotkeyModifier::Shift:
            modifiers |= Qt::ShiftModifier;
            break;
        case AppHotkeyModifier::Alt:
            modifiers |= Qt::AltModifier;
            break;
        case AppHotkeyModifier::Meta:
            modifiers |= Qt::MetaModifier;
            break;
        }
    }
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(hotkey.key)));
}

// This is a coroutine, so either refusal reaches the caller when the task is awaited, not at the
// call itself.
QCoro::Task<void> ShortcutHotkeyBackend::registerHotkey(PlatformHotkey hotkey, std::function<void()> handler) {
    if (hotkey.systemWide) {
        throw StateError(QStringLiteral("system-wide hot keys are not available on this platform"));
    }
    if (!window_) {
        throw StateError(QStringLiteral("hot keys need the application window"));
    }
    auto* shortcut = new QShortcut(keySequenceOf(hotkey), window_.data());
    // The default context would fire only while the parent's window is active; this one covers all
    // windows of the application.
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setObjectName(hotkey.identifier);
    // The connection owns the handler, so deleting the shortcut also releases it.
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [handler = std::move(handler)] { handler(); });
    shortcuts_.emplace_back(shortcut);
    co_return;
}

QCoro::Task<void> ShortcutHotkeyBackend::unregisterAll() {
    for (const auto& shortcut : shortcuts_) {
        delete shortcut.data();
    }
    shortcuts_.clear();
    co_return;
}

}  // namespace quillory::app
