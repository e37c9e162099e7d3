#pragma once
// The dialogs in which the author reassigns the desktop workspace's chords.
// Both open over the context's window and are answered asynchronously.
//
//     const auto edited = co_await showDesktopShortcutSettingsDialog(current, this, false, showSnackBar);
//     if (edited) co_await store.write(*edited, false);

#include "features/desktop/domain/desktop_shortcut_binding.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillory::desktop {

// Lists the three commands with their chords (each button captures a new
// one), the fixed editor and system chords and a hint. Edits change a copy:
// Save answers it; Cancel, a tap outside or Escape answers nothing. A chord
// another command holds is refused through showMessage.
QCoro::Task<std::optional<DesktopShortcutBindings>> showDesktopShortcutSettingsDialog(
    DesktopShortcutBindings bindings, QWidget* context, bool isMacOS,
    std::function<void(const QString&)> showMessage);

// Waits for a key chord that is safe for the desktop and answers it; nothing
// for Escape or a dismissal. Unsafe chords and lone modifiers are swallowed,
// and no key reaches the window's shortcuts or the editor meanwhile.
QCoro::Task<std::optional<DesktopShortcutBinding>> showDesktopShortcutCaptureDialog(QWidget* context,
                                                                                    bool isMacOS);

}  // namespace quillory::desktop
