/*
 * Turns each choice of the appearance sheet into a new AppAppearanceState by way of copyWith. The
 * given state is not altered, and whatever the choice does not concern is carried over.
 */
#include "shared/appearance/app_appearance_choices.h"

#include "core/text.h"

namespace quillory::appearance {

AppAppearanceState AppAppearanceChoices::choosePreset(const AppAppearanceState& state, const QString& presetId) {
    return state.copyWith({.presetId = presetId});
}

AppAppearanceState AppAppearanceChoices::chooseBackground(const AppAppearanceState& state,
                                                          const std::optional<QString>& path) {
    const QString picture = path ? text::trimmed(*path) : QString();
    if (picture.isEmpty()) {
        // Stores an explicit none instead of clearing the background, since an absent one stands
        // for the preset's own default.
        return state.copyWith({.background = AppBackgroundSpec::none()});
    }
    // With a picture at 0.4, the new one keeps 0.4. After none, whose opacity is 0.0, it starts at
    // 0.16.
    const bool showsPicture = state.background && state.background->hasImage();
    const double opacity = showsPicture ? state.background->opacity : kDefaultPictureOpacity;
    return state.copyWith(
        {.background = AppBackgroundSpec{.kind = AppBackgroundKind::Asset, .imagePath = picture, .opacity = opacity}});
}

AppAppearanceState AppAppearanceChoices::chooseOpacity(const AppAppearanceState& state, double opacity) {
    if (!state.background || !state.background->hasImage()) {
        return state;
    }
    AppBackgroundSpec background = *state.background;
    background.opacity = opacity;
    return state.copyWith({.background = background});
}

}  // namespace quillory::appearance
