#pragma once
// Window geometry preferences, written by the desktop writing workspace and
// read back by the window service at start.

namespace quillory::desktop::window_preference_keys {

inline constexpr auto kWidth = "desktop.window.width.v1";
inline constexpr auto kHeight = "desktop.window.height.v1";
inline constexpr auto kX = "desktop.window.x.v1";
inline constexpr auto kY = "desktop.window.y.v1";
inline constexpr auto kMaximized = "desktop.window.maximized.v1";

}  // namespace quillory::desktop::window_preference_keys
