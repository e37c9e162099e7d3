#pragma once
// The workspace shell's key chords on its window: one per rebindable command,
// Ctrl+S for the save barrier and F1 for the shortcut settings. They fire
// while a text editor has the focus, and are rebuilt when the bindings change.

#include "features/desktop/domain/desktop_shortcut_binding.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QShortcut;
class QWidget;

namespace quillory::desktop {

// The app settings' chord, as the palette and the shortcut table show it; it
// is the desktop module's in-app hot key, which asks the shell to open them.
inline const QString kDesktopSettingsChordLabel = QStringLiteral("Ctrl + ,");

struct DesktopShellShortcutHandlers {
    std::function<void(const QString& commandId)> onCommand;
    std::function<void()> onSave;
    std::function<void()> onShortcutHelp;
};

class DesktopShellShortcuts final : public QObject {
    Q_OBJECT

public:
    DesktopShellShortcuts(QWidget* window, DesktopShellShortcutHandlers handlers, QObject* parent = nullptr);
    ~DesktopShellShortcuts() override;

    void setBindings(desktop::DesktopShortcutBindings bindings);
    const desktop::DesktopShortcutBindings& bindings() const { return bindings_; }
    // The chords in force, for tests: the commands' then Ctrl+S and F1.
    QList<QKeySequence> chords() const;

private:
    void rebuild();
    void add(const QKeySequence& chord, std::function<void()> action);

    QPointer<QWidget> window_;
    DesktopShellShortcutHandlers handlers_;
    desktop::DesktopShortcutBindings bindings_;
    std::vector<QPointer<QShortcut>> shortcuts_;
};

}  // namespace quillory::desktop
