#pragma once
// Brings the main window to its saved size and position at start-up, with the
// system's minimum size, the title and the hidden title bar.

#include "app/platform/desktop_platform.h"
#include "features/desktop/domain/desktop_window_preference_keys.h"
#include "shell/platform_profile.h"

#include <QCoroTask>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::platform {
class DesktopWindowControl;
class PreferenceStore;
}  // namespace quillory::platform

namespace quillory::app {

struct AppDesktopWindowState {
    bool desktop = false;
    QString title;
    QSize initialSize;
    QSize minimumSize;
    platform::TitleBarStyle titleBarStyle = platform::TitleBarStyle::Hidden;

    static AppDesktopWindowState fromConfig(const AppDesktopWindowConfig& config, bool desktop);
};

// Everything the window takes before it is first shown, so it appears at its
// place and size and does not move or resize afterwards.
struct DesktopWindowOptions {
    QSize size;
    // Centred unless a stored place is given.
    std::optional<QPoint> position;
    bool maximized = false;
    QSize minimumSize;
    QString title;
    platform::TitleBarStyle titleBarStyle = platform::TitleBarStyle::Hidden;
    bool windowButtonsVisible = false;
};

// The window operations the service needs, so tests can watch them.
class DesktopWindowBackend {
public:
    virtual ~DesktopWindowBackend() = default;
    virtual void ensureInitialized() = 0;
    // Applies the options, then shows and focuses the window.
    virtual void waitUntilReadyToShow(const DesktopWindowOptions& options) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool wouldBeOnScreen(QPoint topLeft) const = 0;
};

class WindowManagerDesktopWindowBackend final : public DesktopWindowBackend {
public:
    explicit WindowManagerDesktopWindowBackend(platform::DesktopWindowControl& control) : control_(control) {}

    void ensureInitialized() override;
    void waitUntilReadyToShow(const DesktopWindowOptions& options) override;
    void setMinimumSize(QSize size) override;
    void setTitle(const QString& title) override;
    void setAlwaysOnTop(bool onTop) override;
    bool wouldBeOnScreen(QPoint topLeft) const override;

private:
    platform::DesktopWindowControl& control_;
};

class AppDesktopWindowService {
public:
    virtual ~AppDesktopWindowService() = default;
    virtual QCoro::Task<void> initialize() = 0;
    virtual AppDesktopWindowState state() const = 0;
};

class WindowManagerDesktopWindowService final : public AppDesktopWindowService {
public:
    WindowManagerDesktopWindowService(PlatformProfile profile, AppDesktopWindowConfig config,
                                      std::shared_ptr<platform::PreferenceStore> preferences,
                                      std::shared_ptr<DesktopWindowBackend> backend);

    QCoro::Task<void> initialize() override;
    AppDesktopWindowState state() const override { return state_; }

private:
    QSize restoredSize() const;
    // The stored place when it is finite and on some screen.
    std::optional<QPoint> restoredPosition() const;

    PlatformProfile profile_;
    AppDesktopWindowConfig config_;
    std::shared_ptr<platform::PreferenceStore> preferences_;
    std::shared_ptr<DesktopWindowBackend> backend_;
    AppDesktopWindowState state_;
    bool initialized_ = false;
};

class NoopDesktopWindowService final : public AppDesktopWindowService {
public:
    explicit NoopDesktopWindowService(const AppDesktopWindowConfig& config)
        : state_(AppDesktopWindowState::fromConfig(config, false)) {}

    QCoro::Task<void> initialize() override { co_return; }
    AppDesktopWindowState state() const override { return state_; }

private:
    AppDesktopWindowState state_;
};

}  // namespace quillory::app
