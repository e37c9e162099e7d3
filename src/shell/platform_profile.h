#pragma once
// Which platform this build targets, fixed at build time, and the window-size
// classes. The product carries the desktop build's flags; tests build others.

namespace quillory::app {

enum class PlatformFormFactor { Mobile, Tablet, Desktop };

// The look a theme targets, as far as the desktop-surface rule needs it.
enum class ThemeTargetPlatform { Windows, MacOS, Linux, Android, IOS, Fuchsia };

struct PlatformProfile {
    bool isWeb = false;
    bool isAndroid = false;
    bool isIOS = false;
    bool isMacOS = false;
    bool isWindows = false;
    bool isLinux = false;

    // The flags of this build.
    static PlatformProfile current();

    bool isDesktopBuild() const { return (isMacOS || isWindows || isLinux) && !isWeb; }
    bool supportsWorkspaceDirectory() const { return !isAndroid && !isIOS && !isWeb; }
    bool isDesktopSurfaceOf(ThemeTargetPlatform themeTarget) const;
    // From the logical width of the window's screen area.
    static PlatformFormFactor formFactorOf(double logicalWidth);

    friend bool operator==(const PlatformProfile&, const PlatformProfile&) = default;
};

}  // namespace quillory::app
