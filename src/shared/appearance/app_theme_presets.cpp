/*
 * Builds the theme presets from constant tables, once, and looks them up by id. buildAll walks the
 * token rows, pairs each light row with its entry in the role table and uses nightScheme for the
 * dark one. buildPreset then joins row and scheme into a preset. The finished list lives in a
 * function static, and byId hands out references into it, so callers may hold on to them. The two
 * tables are tied together by position only.
 */
#include "shared/appearance/app_theme_presets.h"

#include "shared/appearance/app_theme_contrast.h"
#include "shared/appearance/app_theme_preset_ids.h"

namespace quillory::appearance {
namespace {

// fromRgba keeps the alpha byte, which the QColor constructor for a QRgb ignores. The glass
// colours need it: 0xF2 is 242 of 255, about 0.95.
QColor argb(QRgb value) { return QColor::fromRgba(value); }

struct TokenRow {
    const char* id;
    const char* labelKey;
    QRgb canvas, card, glass, raised, border, divider, success, warning, info;
    const char* backgroundFile;  // nullptr: no default picture
    // Read only when backgroundFile is set.
    double backgroundOpacity;
};

// The row order is the order of AppThemePresets::all(), and themePresetIds() lists the same ids in
// the same order by hand. A new preset has to go into both.
constexpr TokenRow kTokenRows[] = {
    {"classic_light", "themeClassicLight", 0xFFF5F7FB, 0xFFFFFFFF, 0xF2FFFFFF, 0xFFFFFFFF, 0xFFCBD2E2,
     0xFFE2E7F1, 0xFF2F7D68, 0xFFB26900, 0xFF4268B5, nullptr, 0},
    {"warm_paper", "themeWarmPaper", 0xFFF8F1E5, 0xFFFFF9ED, 0xF2FFF9ED, 0xFFFFFFFF, 0xFFD8CAB8, 0xFFEADBC7,
     0xFF4F7A45, 0xFFB26900, 0xFF5C6FA3, "paper-texture.webp", 0.1},
    {"fresh_morning", "themeFreshMorning", 0xFFF7F9F4, 0xFFFFFFFF, 0xF2FFFFFF, 0xFFFFFFFF, 0xFFD0D8CB,
     0xFFE3E8DE, 0xFF2F7D68, 0xFF9A6A00, 0xFF4E74A6, nullptr, 0},
    {"green_field", "themeGreenField", 0xFFD7DBBD, 0xFFE9EDCF, 0xF2E1E5C8, 0xFFF6F8E8, 0xFFBFC6A4, 0xFFC5CAA7,
     0xFF4F7D35, 0xFF8B6B00, 0xFF3F6F94, nullptr, 0},
    {"cherry_rain", "themeCherryRain", 0xFFF0D1D5, 0xFFFFF7F8, 0xF2F7DCE0, 0xFFFFFFFF, 0xFFD7B8BE, 0xFFE4C0C5,
     0xFF527A4E, 0xFF9A6A00, 0xFF6B70B0, nullptr, 0},
    {"sky_note", "themeSkyNote", 0xFFCEDEF5, 0xFFF7FAFF, 0xF2DAE7FA, 0xFFFFFFFF, 0xFFB6C5DD, 0xFFBDCCE3,
     0xFF3F7F67, 0xFF9A6900, 0xFF3B73B9, nullptr, 0},
    {"night_voyage", "themeNightVoyage", 0xFF141414, 0xFF1E1E1E, 0xF21E1E1E, 0xFF292929, 0xFF4C4A45,
     0xFF343434, 0xFF8ED1A0, 0xFFE7C16A, 0xFFA7B8F3, "night-sky.webp", 0.18},
    {"high_contrast", "themeHighContrast", 0xFFFFFFFF, 0xFFFFFFFF, 0xF7FFFFFF, 0xFFFFFFFF, 0xFFB8B8B8,
     0xFFD0D0D0, 0xFF006B3A, 0xFF8A5A00, 0xFF005BBB, nullptr, 0},
};

// The table roles of a light scheme; the others follow one rule.
struct LightRoles {
    // The values are filled in by position and share one type, so two swapped colours still
    // compile.
    QRgb primary, primaryContainer, onPrimaryContainer;
    QRgb secondary, secondaryContainer, onSecondaryContainer;
    QRgb tertiary, tertiaryContainer, onTertiaryContainer;
    QRgb error, surface, onSurface, onSurfaceVariant, outline, outlineVariant;
};

// In the order of kTokenRows, without night_voyage.
constexpr LightRoles kLightRoles[] = {
    // classic_light
    {0xFF4C64B8, 0xFFDDE4FF, 0xFF16265F, 0xFF52639A, 0xFFE3E8FA, 0xFF24315F, 0xFF2F7D68, 0xFFCFEDE4, 0xFF0E3B2F,
     0xFFC64B50, 0xFFFFFFFF, 0xFF1F2430, 0xFF6E7688, 0xFF9AA6C0, 0xFFE2E7F1},
    // warm_paper
    {0xFFB45F3A, 0xFFFFDCCB, 0xFF51210D, 0xFF8B6F4A, 0xFFF3DFC0, 0xFF372815, 0xFF5F7F55, 0xFFDDECCF, 0xFF1E3318,
     0xFFBA4B45, 0xFFFFF9ED, 0xFF2B241D, 0xFF827264, 0xFFB49B7F, 0xFFEADBC7},
    // fresh_morning
    {0xFF2F7D68, 0xFFCDEDE3, 0xFF0D3B30, 0xFF5E704D, 0xFFE1EBCF, 0xFF27351E, 0xFF4E74A6, 0xFFD8E6FA, 0xFF173050,
     0xFFC24A4F, 0xFFFFFFFF, 0xFF20251F, 0xFF6C7569, 0xFFA3B199, 0xFFE3E8DE},
    // green_field
    {0xFF4F7D35, 0xFFD9EDC8, 0xFF18350B, 0xFF5F6947, 0xFFE1E6C8, 0xFF292F18, 0xFF3F7D73, 0xFFCDECE5, 0xFF103B35,
     0xFFB94D43, 0xFFE9EDCF, 0xFF232C16, 0xFF5C6840, 0xFF8D9A70, 0xFFC5CAA7},
    // cherry_rain
    {0xFFB54552, 0xFFFFD9DD, 0xFF551D25, 0xFF83545C, 0xFFF1D8DC, 0xFF3D252A, 0xFF8A6D2E, 0xFFF2E0B5, 0xFF352707,
     0xFFB84452, 0xFFFFF7F8, 0xFF4E1609, 0xFF8B5A5A, 0xFFB9858D, 0xFFE4C0C5},
    // sky_note
    {0xFF3B73B9, 0xFFD8E7FF, 0xFF12355F, 0xFF556985, 0xFFDDE6F6, 0xFF24324A, 0xFF7A6289, 0xFFEADAF4, 0xFF31223D,
     0xFFC24A55, 0xFFF7FAFF, 0xFF262D48, 0xFF5A6A8C, 0xFF8199BD, 0xFFBDCCE3},
    // high_contrast
    {0xFF005BBB, 0xFFD8E7FF, 0xFF001A35, 0xFF3E3E3E, 0xFFE0E0E0, 0xFF000000, 0xFF006B55, 0xFFBFEFE2, 0xFF00241C,
     0xFFB00020, 0xFFFFFFFF, 0xFF000000, 0xFF303030, 0xFF666666, 0xFFD0D0D0},
};

// Fills the roles that the table leaves out: white on the strong colours, and container surfaces
// derived from canvas and surface.
AppColorScheme lightScheme(const LightRoles& roles, const QColor& canvas) {
    const QColor white(Qt::white);
    AppColorScheme scheme;
    scheme.brightness = AppBrightness::Light;
    scheme.primary = argb(roles.primary);
    scheme.onPrimary = white;
    scheme.primaryContainer = argb(roles.primaryContainer);
    scheme.onPrimaryContainer = argb(roles.onPrimaryContainer);
    scheme.secondary = argb(roles.secondary);
    scheme.onSecondary = white;
    scheme.secondaryContainer = argb(roles.secondaryContainer);
    scheme.onSecondaryContainer = argb(roles.onSecondaryContainer);
    scheme.tertiary = argb(roles.tertiary);
    scheme.onTertiary = white;
    scheme.tertiaryContainer = argb(roles.tertiaryContainer);
    scheme.onTertiaryContainer = argb(roles.onTertiaryContainer);
    scheme.error = argb(roles.error);
    scheme.onError = white;
    scheme.surface = argb(roles.surface);
    scheme.onSurface = argb(roles.onSurface);
    scheme.onSurfaceVariant = argb(roles.onSurfaceVariant);
    scheme.outline = argb(roles.outline);
    scheme.outlineVariant = argb(roles.outlineVariant);
    scheme.surfaceContainerLowest = scheme.surface;
    // The canvas gets a growing weight, from 0.28 to 0.72, so the containers step away from the
    // plain surface towards the page colour.
    scheme.surfaceContainerLow = blendOver(canvas, 0.28, scheme.surface);
    scheme.surfaceContainer = blendOver(canvas, 0.40, scheme.surface);
    scheme.surfaceContainerHigh = blendOver(canvas, 0.58, scheme.surface);
    scheme.surfaceContainerHighest = blendOver(canvas, 0.72, scheme.surface);
    scheme.surfaceTint = withAlpha(scheme.primary, 0.18);
    scheme.scrim = withAlpha(QColor(Qt::black), 0.42);
    // Plain white, not the canvas; the window colour comes from the canvas token instead.
    // onBackground serves AppTheme::styleSheet as a substitute for unset outlines.
    scheme.background = white;
    scheme.onBackground = QColor(Qt::black);
    return scheme;
}

// Written out in full because the rules of lightScheme do not fit a dark theme: text on the strong
// colours is dark here, not white.
AppColorScheme nightScheme() {
    AppColorScheme scheme;
    scheme.brightness = AppBrightness::Dark;
    scheme.primary = argb(0xFF8ED1C6);
    scheme.onPrimary = argb(0xFF063B35);
    scheme.primaryContainer = argb(0xFF15544E);
    scheme.onPrimaryContainer = argb(0xFFC7F4EC);
    scheme.secondary = argb(0xFFA7B8F3);
    scheme.onSecondary = argb(0xFF1B285F);
    scheme.secondaryContainer = argb(0xFF34426F);
    scheme.onSecondaryContainer = argb(0xFFDDE4FF);
    scheme.tertiary = argb(0xFFE6B36A);
    scheme.onTertiary = argb(0xFF4A2A00);
    scheme.tertiaryContainer = argb(0xFF66410D);
    scheme.onTertiaryContainer = argb(0xFFFFDFA9);
    scheme.error = argb(0xFFFF8B8F);
    scheme.onError = argb(0xFF5A0008);
    scheme.surface = argb(0xFF1E1E1E);
    scheme.onSurface = argb(0xFFEDE9DF);
    scheme.onSurfaceVariant = argb(0xFFAAA49A);
    scheme.outline = argb(0xFF5C5A54);
    scheme.outlineVariant = argb(0xFF343434);
    // The same value as the night_voyage canvas in kTokenRows; the two are kept equal by hand.
    const QColor base = argb(0xFF141414);
    scheme.surfaceContainerLowest = base;
    scheme.surfaceContainerLow = blendOver(scheme.surface, 0.72, base);
    scheme.surfaceContainer = blendOver(scheme.surface, 0.82, base);
    scheme.surfaceContainerHigh = blendOver(scheme.surface, 0.90, base);
    // The steps above blend surface over base and so cannot get lighter than the surface. This one
    // mixes in some of the light text colour to go beyond it.
    scheme.surfaceContainerHighest = blendOver(scheme.onSurface, 0.10, scheme.surface);
    scheme.surfaceTint = withAlpha(scheme.primary, 0.18);
    scheme.scrim = withAlpha(QColor(Qt::black), 0.66);
    scheme.background = argb(0xFF121212);
    scheme.onBackground = QColor(Qt::white);
    return scheme;
}

// The default background must be settled before the tokens are filled, as they take a copy of it.
AppThemePreset buildPreset(const TokenRow& row, const AppColorScheme& scheme) {
    AppThemePreset preset;
    preset.id = QString::fromLatin1(row.id);
    preset.labelKey = QString::fromLatin1(row.labelKey);
    preset.scheme = scheme;
    // Without a file the background keeps the default values of its type.
    if (row.backgroundFile) {
        // The folder constant ends in a slash, so joining the two strings gives a full path.
        preset.defaultBackground = {.kind = AppBackgroundKind::Asset,
                                    .imagePath = QString::fromLatin1(kBackgroundAssetFolder) +
                                                 QString::fromLatin1(row.backgroundFile),
                                    .opacity = row.backgroundOpacity};
    }
    AppThemeTokens& tokens = preset.tokens;
    tokens.canvas = argb(row.canvas);
    tokens.background = preset.defaultBackground;
    tokens.card = scheme.surface;
    tokens.glassSurface = argb(row.glass);
    tokens.raisedSurface = argb(row.raised);
    tokens.success = argb(row.success);
    // The text colour on a status fill is computed, not listed. For the success green of
    // warm_paper, white reaches about 5.0 and black about 4.2, so white is taken; the pale green
    // of night_voyage gets black.
    tokens.onSuccess = AppThemeContrast::preferredOnColor(tokens.success);
    tokens.warning = argb(row.warning);
    tokens.onWarning = AppThemeContrast::preferredOnColor(tokens.warning);
    tokens.info = argb(row.info);
    tokens.onInfo = AppThemeContrast::preferredOnColor(tokens.info);
    tokens.border = argb(row.border);
    // An unset scrim becomes opaque black.
    tokens.scrim = scheme.scrim.isValid() ? scheme.scrim : QColor(Qt::black);
    tokens.divider = scheme.outlineVariant;
    return preset;
}

// The counter moves on only for light rows, since the conditional operator evaluates just the
// chosen branch. high_contrast is row 7 counting from 0, but with night_voyage skipped it takes
// kLightRoles[6]. A new light row needs a role entry at the matching place, or the following
// presets get the wrong colours and the last index runs past the array.
QList<AppThemePreset> buildAll() {
    QList<AppThemePreset> presets;
    std::size_t light = 0;
    for (const TokenRow& row : kTokenRows) {
        const bool night = QLatin1StringView(row.id) == QLatin1StringView("night_voyage");
        const AppColorScheme scheme = night ? nightScheme() : lightScheme(kLightRoles[light++], argb(row.canvas));
        presets.append(buildPreset(row, scheme));
    }
    return presets;
}

}  // namespace

// The state's background replaces the default as a whole; no single fields are merged.
AppThemeTokens AppThemePreset::resolveTokens(const AppAppearanceState& state) const {
    return tokens.copyWith(state.background.value_or(defaultBackground));
}

// The static is filled on the first call and not changed afterwards, which keeps references to its
// elements valid until the program ends.
const QList<AppThemePreset>& AppThemePresets::all() {
    static const QList<AppThemePreset> presets = buildAll();
    return presets;
}

// An exact match comes first, then the default preset, so an unknown or empty id still gives a
// usable theme.
const AppThemePreset& AppThemePresets::byId(QStringView id) {
    const QList<AppThemePreset>& presets = all();
    for (const AppThemePreset& preset : presets) {
        if (preset.id == id) {
            return preset;
        }
    }
    for (const AppThemePreset& preset : presets) {
        if (preset.id == QStringView(kDefaultThemePresetId)) {
            return preset;
        }
    }
    // Reached only if the default id has no row in the table. The first preset then stands in,
    // which needs a list that is not empty.
    return presets.front();
}

}  // namespace quillory::appearance
