#pragma once
// The eight built-in themes with their full colour tables.

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme_tokens.h"

#include <QList>
#include <QString>

namespace quillory::appearance {

struct AppThemePreset {
    QString id;
    // Localisation key of the display name.
    QString labelKey;
    AppColorScheme scheme;
    // background holds the preset's default background.
    AppThemeTokens tokens;
    AppBackgroundSpec defaultBackground;

    // The tokens with the state's background, or the preset's default when it has none.
    AppThemeTokens resolveTokens(const AppAppearanceState& state) const;
};

// The folder of the built-in background pictures.
inline constexpr const char* kBackgroundAssetFolder = "assets/cover/legacy/images/cover/novel-backgrounds/readest/";

class AppThemePresets {
public:
    // In catalogue order; built once.
    static const QList<AppThemePreset>& all();
    // The preset with that id, else "warm_paper".
    static const AppThemePreset& byId(QStringView id);
};

}  // namespace quillory::appearance
