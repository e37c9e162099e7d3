#pragma once
// How the desktop application ends or hides: every close of the main window
// (its own button, the top bar's, the tray's Quit) saves the editors of every
// open work first, then hides the window to the tray or removes the tray and
// closes the window. Also the tray icon with its menu of recent works, and the
// window's position, size and maximised state kept for the next start.
//
//     auto* lifecycle = new DesktopShellLifecycle(std::move(inputs), shell);
//     lifecycle->start();

#include "features/desktop/application/desktop_exit_coordinator.h"

#include <QCoroTask>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class SingleShotTimer;
}
namespace quillory::database {
template <class T>
class LiveQuery;
}
namespace quillory::library {
struct NouvraWork;
}
namespace quillory::platform {
class DesktopMainWindow;
class TrayService;
}  // namespace quillory::platform

namespace quillory::desktop {

class DesktopShellCommands;
class DesktopWorkspaceShellState;

struct DesktopShellLifecycleInputs {
    DesktopWorkspaceShellState* state = nullptr;
    // The new-work dialog of the tray's item.
    DesktopShellCommands* commands = nullptr;
    QPointer<platform::DesktopMainWindow> window;
    // None: no tray, so closing always ends the application.
    QPointer<platform::TrayService> tray;
    // Where the recovery dialog opens; gone means the shell is gone.
    QPointer<QWidget> context;
    std::function<void(const QString& message)> showMessage;
    QIcon trayIcon;
    QString trayTooltip;
    // The recovery dialog's 12-second limit; null: Qt timers.
    SingleShotTimer* saveWaitTimer = nullptr;
    // The works the tray's menu lists; none: the first list of the repository's active works.
    std::function<QCoro::Task<std::vector<library::NouvraWork>>()> activeWorks;
    // Window-state writes wait for this much quiet.
    std::chrono::milliseconds windowStateQuiet{300};
    // Work that must stop before the application ends (the live book
    // analyses pause); awaited once the end is decided, never for the tray.
    std::function<QCoro::Task<void>()> beforeExit;
};

class DesktopShellLifecycle final : public QObject {
    Q_OBJECT

public:
    static inline const QString kCloseToTrayKey = QStringLiteral("desktop.windows.close_to_tray.v1");

    explicit DesktopShellLifecycle(DesktopShellLifecycleInputs inputs, QObject* parent = nullptr);
    ~DesktopShellLifecycle() override;

    // Installs the tray, reads close-to-tray and follows the active works.
    void start();

    QCoro::Task<void> handleNativeWindowClose();
    // The tray's Quit.
    QCoro::Task<void> exitApplication();
    // Every open work's editors, then the tabs snapshot; false when a work
    // could not be saved (the author has been told).
    QCoro::Task<bool> flushOpenWorkEditors();
    QCoro::Task<void> refreshCloseToTrayPreference(bool updateTrayMenu = true);
    void setCloseToTray(bool on);
    QCoro::Task<void> refreshTrayMenu();
    // False when a newer build overtook this one.
    QCoro::Task<bool> updateTrayMenu(std::optional<std::vector<library::NouvraWork>> worksSnapshot = std::nullopt);
    void onTrayItem(const QString& key);
    void restoreFromTray();
    QCoro::Task<void> openFromTray();
    QCoro::Task<void> openNewWorkFromTray();
    QCoro::Task<void> openTrayWork(QString workId);

    // The top bar's window controls.
    void closeWindow();
    void toggleWindowMaximize();
    void minimizeWindow();

    bool closeToTray() const { return closeToTray_; }
    bool isTrayReady() const { return trayReady_; }
    bool windowMaximized() const { return windowMaximized_; }
    int trayMenuRevision() const { return trayMenuRevision_; }
    // Writes the window state waiting for its quiet time now.
    void writeWindowState();
    // The settings changed: the menu follows a new app language.
    void followLanguage();

Q_SIGNALS:
    // The close-to-tray or the maximised flag changed.
    void changed();

private:
    // Shows the icon when the desktop has a tray, and follows the active works in its menu.
    void installTray();
    void followTrayHost(bool available);
    QCoro::Task<void> performNativeExit();
    QCoro::Task<bool> flushEveryOpenWork();
    void persistPosition();
    void persistBounds();
    void persistMaximized(bool maximized);
    void refreshWindowMaximized();
    void queueWindowState(const QString& key, const QVariant& value);
    void tell(const QString& text) const;

    DesktopShellLifecycleInputs inputs_;
    DesktopExitCoordinator coordinator_;
    bool closeToTray_ = false;
    bool trayReady_ = false;
    bool hiddenToTray_ = false;
    bool windowMaximized_ = false;
    int trayMenuRevision_ = 0;
    bool menuInEnglish_ = false;
    std::unique_ptr<database::LiveQuery<std::vector<library::NouvraWork>>> activeWorks_;
    QTimer windowStateTimer_;
    std::vector<std::pair<QString, QVariant>> pendingWindowState_;
};

}  // namespace quillory::desktop
