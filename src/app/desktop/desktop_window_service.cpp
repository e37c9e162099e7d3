/*
 * Restores the main window from saved preferences and shows it. initialize() checks that the
 * window control is bound, reads size, position and maximised state, and hands them with the
 * configured title and limits to the backend, which passes them on to the control. Stored numbers
 * are not taken as they are: missing or non-finite ones fall back to the configured size or a
 * centred window, and the others are limited to a fixed range. Outside desktop builds initialize()
 * does nothing.
 */
#include "app/desktop/desktop_window_service.h"

#include "platform/preferences/preference_store.h"
#include "platform/window/desktop_window_control.h"
#include "core/app_error.h"

#include <algorithm>
#include <cmath>

namespace quillory::app {

namespace {

constexpr double kMaxExtent = 10000;
constexpr double kMaxOffset = 10000;

// Limits before rounding, so the result fits an int. With a minimum of 400, a stored 10 gives 400,
// 1280.6 gives 1281 and 20000 gives 10000. The caller must rule out NaN, and the minimum must not
// exceed kMaxExtent, as std::clamp requires.
int clampedExtent(double stored, int minimum) {
    return static_cast<int>(std::lround(std::clamp(stored, static_cast<double>(minimum), kMaxExtent)));
}

}  // namespace

AppDesktopWindowState AppDesktopWindowState::fromConfig(const AppDesktopWindowConfig& config, bool desktop) {
    return {desktop, config.title, config.initialSize, config.minimumSize, config.titleBarStyle};
}

void WindowManagerDesktopWindowBackend::ensureInitialized() {
    if (!control_.isInitialized()) {
        throw StateError(QStringLiteral("desktop window control is not bound to a window"));
    }
}

// Applies the options in sequence and does not wait, despite the name. The size is set before the
// position so that centring works with the final size, and the window is shown last, once its
// geometry is in place.
void WindowManagerDesktopWindowBackend::waitUntilReadyToShow(const DesktopWindowOptions& options) {
    control_.setTitleBarStyle(options.titleBarStyle);
    control_.setMinimumSize(options.minimumSize);
    control_.resize(options.size);
    control_.setTitle(options.title);
    if (options.position) {
        control_.move(*options.position);
    } else {
        control_.center();
    }
    if (options.maximized) {
        control_.maximize();
    }
    control_.showAndFocus();
}

void WindowManagerDesktopWindowBackend::setMinimumSize(QSize size) { control_.setMinimumSize(size); }

void WindowManagerDesktopWindowBackend::setTitle(const QString& title) { control_.setTitle(title); }

void WindowManagerDesktopWindowBackend::setAlwaysOnTop(bool onTop) { control_.setAlwaysOnTop(onTop); }

bool WindowManagerDesktopWindowBackend::wouldBeOnScreen(QPoint topLeft) const {
    return control_.wouldBeOnScreen(topLeft);
}


// state_ is built from the members config_ and profile_, as the config parameter has been moved
// from by then; both must be declared before it.
WindowManagerDesktopWindowService::WindowManagerDesktopWindowService(
    PlatformProfile profile, AppDesktopWindowConfig config, std::shared_ptr<platform::PreferenceStore> preferences,
    std::shared_ptr<DesktopWindowBackend> backend)
    : profile_(profile),
      config_(std::move(config)),
      preferences_(std::move(preferences)),
      backend_(std::move(backend)),
      state_(AppDesktopWindowState::fromConfig(config_, profile_.isDesktopBuild())) {}

// Has no co_await, so the work is done by the time the task is returned. An exception goes to
// whoever awaits the task and leaves initialized_ false, so a later call tries again; after a
// success further calls do nothing.
QCoro::Task<void> WindowManagerDesktopWindowService::initialize() {
    if (initialized_ || !profile_.isDesktopBuild()) {
        co_return;
    }
    // Comes first because restoredPosition() already asks the backend about the screens.
    backend_->ensureInitialized();
    DesktopWindowOptions options;
    options.size = restoredSize();
    options.position = restoredPosition();
    // A missing value counts as not maximised. Size and position are restored either way.
    options.maximized =
        preferences_->readBool(QString::fromLatin1(desktop::window_preference_keys::kMaximized)).value_or(false);
    options.minimumSize = config_.minimumSize;
    options.title = config_.title;
    options.titleBarStyle = config_.titleBarStyle;
    options.windowButtonsVisible = false;
    backend_->waitUntilReadyToShow(options);
    backend_->setMinimumSize(config_.minimumSize);
    backend_->setTitle(config_.title);
    // Not part of the options above, so it needs its own call.
    backend_->setAlwaysOnTop(config_.alwaysOnTop);
    state_ = AppDesktopWindowState::fromConfig(config_, true);
    initialized_ = true;
}

// Width and height count only as a pair: if one is missing or not finite, the whole configured
// size is used rather than a mix.
QSize WindowManagerDesktopWindowService::restoredSize() const {
    const auto width = preferences_->readDouble(QString::fromLatin1(desktop::window_preference_keys::kWidth));
    const auto height = preferences_->readDouble(QString::fromLatin1(desktop::window_preference_keys::kHeight));
    if (!width || !height || !std::isfinite(*width) || !std::isfinite(*height)) {
        return config_.initialSize;
    }
    return {clampedExtent(*width, config_.minimumSize.width()), clampedExtent(*height, config_.minimumSize.height())};
}

// No value means that the backend centres the window. As with the size, both coordinates must be
// present and finite.
std::optional<QPoint> WindowManagerDesktopWindowService::restoredPosition() const {
    const auto x = preferences_->readDouble(QString::fromLatin1(desktop::window_preference_keys::kX));
    const auto y = preferences_->readDouble(QString::fromLatin1(desktop::window_preference_keys::kY));
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
        return std::nullopt;
    }
    // Negative values are kept, since a monitor left of or above the main one has them: -1920
    // stays -1920, while 25000 becomes 10000 and then has to pass the screen check.
    const QPoint topLeft(static_cast<int>(std::lround(std::clamp(*x, -kMaxOffset, kMaxOffset))),
                         static_cast<int>(std::lround(std::clamp(*y, -kMaxOffset, kMaxOffset))));
    // A screen that was unplugged since leaves the window where nobody can
    // reach it; it stays centred instead.
    if (!backend_->wouldBeOnScreen(topLeft)) {
        return std::nullopt;
    }
    return topLeft;
}

}  // namespace quillory::app
