/*
 * Looks the theme up at each call, so painters follow a change; the fallback is built once, on
 * first need.
 */
#include "shared/cards/card_theme.h"

#include "shared/appearance/app_theme.h"

namespace quillory::cards {

const appearance::AppTheme& cardTheme() {
    if (const appearance::AppTheme* current = appearance::AppTheme::current()) {
        return *current;
    }
    static const appearance::AppTheme fallback = appearance::AppTheme::fromAppearance(appearance::AppAppearanceState{});
    return fallback;
}

}  // namespace quillory::cards
