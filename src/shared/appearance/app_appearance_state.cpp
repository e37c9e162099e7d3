/*
 * Holds the rules of the appearance values: the names of background kinds, when a background
 * counts as a picture, and how a changed state is made from an old one.
 */
#include "shared/appearance/app_appearance_state.h"

#include "core/text.h"

namespace quillory::appearance {

QString backgroundKindName(AppBackgroundKind kind) {
    switch (kind) {
        case AppBackgroundKind::Asset:
            return QStringLiteral("asset");
        case AppBackgroundKind::None:
            break;
    }
    return QStringLiteral("none");
}

// Matches exactly, case included: "asset" gives Asset, while "Asset" or an empty name gives
// nullopt, leaving the fallback to the caller.
std::optional<AppBackgroundKind> backgroundKindFromName(QStringView name) {
    if (name == u"none") {
        return AppBackgroundKind::None;
    }
    if (name == u"asset") {
        return AppBackgroundKind::Asset;
    }
    return std::nullopt;
}

bool AppBackgroundSpec::hasImage() const {
    // An Asset with a blank path counts as no picture.
    return kind == AppBackgroundKind::Asset && !text::isBlank(imagePath);
}

AppAppearanceState AppAppearanceState::copyWith(const AppAppearanceChanges& changes) const {
    // Starting from a full copy keeps highContrast, which AppAppearanceChanges cannot set.
    AppAppearanceState next = *this;
    if (changes.presetId) {
        next.presetId = *changes.presetId;
    }
    if (changes.clearFontFamilyId) {
        next.fontFamilyId.reset();
    } else if (changes.fontFamilyId) {
        next.fontFamilyId = changes.fontFamilyId;
    }
    if (changes.clearBackground) {
        next.background.reset();
    } else if (changes.background) {
        next.background = changes.background;
    }
    return next;
}

}  // namespace quillory::appearance
