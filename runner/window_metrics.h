#pragma once
// The main window's placement: logical pixels scaled to a monitor's DPI.

#include <cstdint>

namespace quillory::host {

inline constexpr double kBaseDpi = 96.0;

struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Each value is multiplied by dpi / 96 and cut toward zero.
WindowRect scaleToDpi(const WindowRect& logical, double dpi);

}  // namespace quillory::host
