/*
 * Scales a window rectangle from logical pixels to a monitor's DPI, applying one factor to
 * position and size.
 */
#include "window_metrics.h"

namespace quillory::host {

WindowRect scaleToDpi(const WindowRect& logical, double dpi) {
    const double factor = dpi / kBaseDpi;
    const auto scale = [factor](std::int32_t value) {
        // At 144 DPI the factor is 1.5: 101 gives 151.5 and becomes 151, -101 becomes -151.
        return static_cast<std::int32_t>(value * factor);
    };
    return {scale(logical.x), scale(logical.y), scale(logical.width), scale(logical.height)};
}

}  // namespace quillory::host
