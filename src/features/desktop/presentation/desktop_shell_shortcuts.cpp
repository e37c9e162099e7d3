/*
 * Turns the current bindings into live QShortcut objects on one window. Each change of bindings
 * deletes the whole set and builds it again, command chords first and the two fixed ones last,
 * which is also the order chords() reports. The shortcuts are children of the window, so the
 * window may delete them first; the QPointers then read null and the rest of the class steps over
 * them.
 */
#include "features/desktop/presentation/desktop_shell_shortcuts.h"

#include <QShortcut>
#include <QWidget>

namespace quillory::desktop {

DesktopShellShortcuts::DesktopShellShortcuts(QWidget* window, DesktopShellShortcutHandlers handlers, QObject* parent)
    : QObject(parent), window_(window), handlers_(std::move(handlers)) {
    rebuild();
}

DesktopShellShortcuts::~DesktopShellShortcuts() {
    // The window owns the shortcuts, so they would outlive this object if they were left alone.
    // Deleting a null pointer, for one the window already took, does nothing.
    for (const QPointer<QShortcut>& shortcut : shortcuts_) delete shortcut.data();
}

void DesktopShellShortcuts::setBindings(desktop::DesktopShortcutBindings bindings) {
    bindings_ = std::move(bindings);
    rebuild();
}

QList<QKeySequence> DesktopShellShortcuts::chords() const {
    QList<QKeySequence> chords;
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        if (shortcut) chords.append(shortcut->key());
    }
    return chords;
}

void DesktopShellShortcuts::rebuild() {
    for (const QPointer<QShortcut>& shortcut : shortcuts_) delete shortcut.data();
    shortcuts_.clear();
    if (!window_) return;
    for (const auto& [commandId, binding] : bindings_) {
        add(binding.keySequence(), [this, id = commandId] {
            if (handlers_.onCommand) handlers_.onCommand(id);
        });
    }
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (handlers_.onSave) handlers_.onSave();
    });
    add(QKeySequence(Qt::Key_F1), [this] {
        if (handlers_.onShortcutHelp) handlers_.onShortcutHelp();
    });
}

void DesktopShellShortcuts::add(const QKeySequence& chord, std::function<void()> action) {
    auto* shortcut = new QShortcut(chord, window_.data());
    shortcut->setContext(Qt::WindowShortcut);
    // A held chord runs its command once.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
    shortcuts_.emplace_back(shortcut);
}

}  // namespace quillory::desktop

#include "moc_desktop_shell_shortcuts.cpp"
