#pragma once
// The native capabilities the host registers with the application, in their
// fixed order. The host serves deep links itself; every other one is
// registered absent, since the application either serves it in process
// (app/engine/app_served_capabilities.h) or lists it as not built.

#include <array>
#include <string_view>

namespace quillory::host {

struct NativeCapability {
    std::string_view name;
    void* service;  // null: absent, the application treats it as unanswered
};

inline constexpr std::array<std::string_view, 13> kNativeCapabilityOrder = {
    "deep_links",     "audio_playback", "battery",     "connectivity", "secure_storage",
    "text_to_speech", "hot_keys",       "screen_brightness", "screen_info", "share",
    "tray",           "url_launcher",   "window_control",
};

static_assert(kNativeCapabilityOrder[0] == "deep_links");

// The services the host itself offers; null where it has none.
struct HostServices {
    void* deepLinks = nullptr;  // QuilloryDeepLinks
};

// What this host serves for each capability, in kNativeCapabilityOrder.
std::array<NativeCapability, kNativeCapabilityOrder.size()> nativeCapabilities(const HostServices& services);

}  // namespace quillory::host
