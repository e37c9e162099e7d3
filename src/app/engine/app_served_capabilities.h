#pragma once
// The native capabilities the application serves itself, in process, through
// Qt and its platform layer. On this desktop the host has no plug-in of its
// own to hand over for them, so it registers them absent and the application
// does not look for them in the host's table.

#include <array>
#include <string_view>

namespace quillory::app {

struct AppServedCapability {
    std::string_view name;
    std::string_view servedBy;
};

inline constexpr std::array kAppServedCapabilities = {
    AppServedCapability{"audio_playback", "desktop::QtTypingSoundPlayer, through Qt Multimedia"},
    AppServedCapability{"connectivity", "platform::QtNetworkStatusSource, else the interfaces' state"},
    AppServedCapability{"secure_storage", "platform::KeychainSecureStorage, through the desktop keyring"},
    AppServedCapability{"hot_keys", "app::ShortcutHotkeyBackend: in-window keys; nothing asks for system-wide ones"},
    AppServedCapability{"screen_info", "platform::DesktopWindowControl, through QScreen and QCursor"},
    AppServedCapability{"share", "app::PlatformAppShareService, through the desktop portal or a saved file"},
    AppServedCapability{"tray", "platform::QtTrayService, when the desktop has a tray host"},
    AppServedCapability{"url_launcher", "platform::DesktopUrlOpener, through the portal or xdg-open"},
    AppServedCapability{"window_control", "platform::DesktopWindowControl, with its frameless resize band"},
};

constexpr bool isAppServed(std::string_view name) {
    for (const AppServedCapability& capability : kAppServedCapabilities) {
        if (capability.name == name) {
            return true;
        }
    }
    return false;
}

}  // namespace quillory::app
