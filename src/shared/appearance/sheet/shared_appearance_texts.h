#pragma once
// The localised texts of the appearance sheet: section titles per scene and
// the hover labels of its cards.

#include "shared/appearance/sheet/shared_appearance_catalog.h"

namespace quillory::appearance {

struct SharedAppearanceSheetOptions;

class SharedAppearanceTexts {
public:
    static QString themeLabel(const SharedAppearanceThemeOption& option);
    static QString backgroundLabel(const SharedAppearanceBackgroundOption& option);
    // Title, section titles, restore label and hover labels of options.scene.
    static void applyTo(SharedAppearanceSheetOptions& options);
};

}  // namespace quillory::appearance
