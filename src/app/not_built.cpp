#include "app/not_built.h"

#include <algorithm>
#include <array>

namespace quillory::app {
namespace {

using enum NotBuiltKind;

constexpr std::array kNotBuilt = {
    // Native capabilities the host registers as absent.
    NotBuiltEntry{Capability, "deep_links"},
    NotBuiltEntry{Capability, "audio_playback"},
    NotBuiltEntry{Capability, "battery"},
    NotBuiltEntry{Capability, "connectivity"},
    NotBuiltEntry{Capability, "secure_storage"},
    NotBuiltEntry{Capability, "text_to_speech"},
    NotBuiltEntry{Capability, "hot_keys"},
    NotBuiltEntry{Capability, "screen_brightness"},
    NotBuiltEntry{Capability, "screen_info"},
    NotBuiltEntry{Capability, "share"},
    NotBuiltEntry{Capability, "tray"},
    NotBuiltEntry{Capability, "url_launcher"},
    NotBuiltEntry{Capability, "window_control"},
    // The start-up sequence after the engine exists.
    NotBuiltEntry{StartUpStep, "diagnostics"},
    NotBuiltEntry{StartUpStep, "localisation"},
    NotBuiltEntry{StartUpStep, "desktop_window_control"},
    NotBuiltEntry{StartUpStep, "root_view"},
};

}  // namespace

std::span<const NotBuiltEntry> notBuiltEntries() { return kNotBuilt; }

bool isNotBuilt(NotBuiltKind kind, std::string_view name) {
    return std::ranges::any_of(kNotBuilt, [&](const NotBuiltEntry& entry) {
        return entry.kind == kind && entry.name == name;
    });
}

}  // namespace quillory::app
