/*
 * Turns the light-theme value into a dark flag: 0 gives true, other numbers false, absent stays
 * absent.
 */
#include "title_bar_theme.h"

namespace quillory::host {

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    return *appsUseLightTheme == 0;
}

}  // namespace quillory::host
