#pragma once
// How one choice of the appearance sheet changes the application's appearance.

#include "shared/appearance/app_appearance_state.h"

#include <optional>

namespace quillory::appearance {

class AppAppearanceChoices {
public:
    static AppAppearanceState choosePreset(const AppAppearanceState& state, const QString& presetId);
    // A non-blank path: that picture at the current picture's opacity, or
    // kDefaultPictureOpacity when no picture is shown yet (0 would hide it).
    // A blank or absent path: the explicit no-background value, so the page
    // looks the same now and after a restart.
    static AppAppearanceState chooseBackground(const AppAppearanceState& state, const std::optional<QString>& path);
    // Applies only while a picture is chosen.
    static AppAppearanceState chooseOpacity(const AppAppearanceState& state, double opacity);
};

}  // namespace quillory::appearance
