#pragma once
// Whether the title bar follows a dark system theme.

#include <cstdint>
#include <optional>

namespace quillory::host {

// appsUseLightTheme is the desktop's "apps use light theme" value, absent when
// it cannot be read. The result is the dark flag to apply, or nothing when the
// title bar keeps its current look.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

}  // namespace quillory::host
