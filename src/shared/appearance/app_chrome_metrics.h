#pragma once
// Bar heights in logical pixels. The desktop build always uses the Windows
// values, whatever system it runs on.

namespace quillory::appearance {

enum class AppPlatformKind { Android, Fuchsia, IOS, Linux, MacOS, Windows };

struct AppChromeMetrics {
    double topBarHeight = 52;
    double bottomBarHeight = 48;

    static AppChromeMetrics forPlatform(AppPlatformKind platform);
    static AppChromeMetrics current() { return forPlatform(AppPlatformKind::Windows); }
    bool operator==(const AppChromeMetrics&) const = default;
};

}  // namespace quillory::appearance
