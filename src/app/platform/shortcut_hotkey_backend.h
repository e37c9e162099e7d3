#pragma once
// In-app hot keys as shortcuts of the main window. This platform offers no
// system-wide hot keys, so a system-wide registration is refused.

#include "app/platform/app_hotkey_registry.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QShortcut;

namespace quillory::app {

class ShortcutHotkeyBackend final : public HotkeyManagerBackend {
public:
    explicit ShortcutHotkeyBackend(QWidget* window) : window_(window) {}
    ~ShortcutHotkeyBackend() override;

    QCoro::Task<void> registerHotkey(PlatformHotkey hotkey, std::function<void()> handler) override;
    QCoro::Task<void> unregisterAll() override;

    static QKeySequence keySequenceOf(const PlatformHotkey& hotkey);

private:
    QPointer<QWidget> window_;
    std::vector<QPointer<QShortcut>> shortcuts_;
};

}  // namespace quillory::app
