/*
 * Turns a reader theme preset into the six colours of a palette and maps presets to and from their
 * stored names. Legacy presets are folded into current ones before a palette is looked up, so the
 * colour table holds rows for current presets only. followApp has no row and takes its colours
 * from an application scheme. The other presets are either returned as they stand or blended into
 * the scheme's surface, with text, accent and divider then tested for contrast against the result.
 */
#include "shared/appearance/reader_theme_palette.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme_contrast.h"

#include <array>
#include <utility>

namespace quillory::reader {

namespace {

using appearance::AppColorScheme;
using appearance::AppThemeContrast;

// Must hold each enum value once, legacy ones included. readerThemePresetName runs into
// Q_UNREACHABLE for a value without a row, and readerThemePresetByName reads the same rows
// backwards. The strings are what gets stored, so changing one makes styles saved under it load as
// the fallback.
constexpr std::array<std::pair<ReaderThemePreset, const char*>, 20> kNames{{
    {ReaderThemePreset::followApp, "followApp"},
    {ReaderThemePreset::classicLight, "classicLight"},
    {ReaderThemePreset::warmPaper, "warmPaper"},
    {ReaderThemePreset::freshMorning, "freshMorning"},
    {ReaderThemePreset::greenField, "greenField"},
    {ReaderThemePreset::cherryRain, "cherryRain"},
    {ReaderThemePreset::skyNote, "skyNote"},
    {ReaderThemePreset::nightVoyage, "nightVoyage"},
    {ReaderThemePreset::highContrast, "highContrast"},
    {ReaderThemePreset::fresh, "fresh"},
    {ReaderThemePreset::warm, "warm"},
    {ReaderThemePreset::dark, "dark"},
    {ReaderThemePreset::gray, "gray"},
    {ReaderThemePreset::sepia, "sepia"},
    {ReaderThemePreset::grass, "grass"},
    {ReaderThemePreset::cherry, "cherry"},
    {ReaderThemePreset::sky, "sky"},
    {ReaderThemePreset::solarized, "solarized"},
    {ReaderThemePreset::gruvbox, "gruvbox"},
    {ReaderThemePreset::contrast, "contrast"},
}};

// Colours are written as 0xAARRGGBB. In the rows below only the surfaces are translucent: 0xF2 is
// 242/255, about 95% opaque, and highContrast uses 0xF7, about 97%.
struct FixedPalette {
    ReaderThemePreset preset;
    QRgb background, surface, text, secondaryText, accent, divider;
};

// Twelve rows: the twenty presets less followApp and the seven that normalizeReaderThemePreset
// replaces.
constexpr std::array<FixedPalette, 12> kPalettes{{
    {ReaderThemePreset::classicLight, 0xFFF5F7FB, 0xF2FFFFFF, 0xFF1F2430, 0xFF6E7688, 0xFF4C64B8, 0xFFE2E7F1},
    {ReaderThemePreset::warmPaper, 0xFFF8F1E5, 0xF2FFF9ED, 0xFF2B241D, 0xFF827264, 0xFFB45F3A, 0xFFEADBC7},
    {ReaderThemePreset::freshMorning, 0xFFF7F9F4, 0xF2FFFFFF, 0xFF20251F, 0xFF6C7569, 0xFF2F7D68, 0xFFE3E8DE},
    {ReaderThemePreset::greenField, 0xFFD7DBBD, 0xF2E1E5C8, 0xFF232C16, 0xFF5C6840, 0xFF4F7D35, 0xFFC5CAA7},
    {ReaderThemePreset::cherryRain, 0xFFF0D1D5, 0xF2F7DCE0, 0xFF4E1609, 0xFF8B5A5A, 0xFFB54552, 0xFFE4C0C5},
    {ReaderThemePreset::skyNote, 0xFFCEDEF5, 0xF2DAE7FA, 0xFF262D48, 0xFF5A6A8C, 0xFF3B73B9, 0xFFBDCCE3},
    {ReaderThemePreset::nightVoyage, 0xFF141414, 0xF21E1E1E, 0xFFEDE9DF, 0xFFAAA49A, 0xFF8ED1C6, 0xFF343434},
    {ReaderThemePreset::gray, 0xFFE0E0E0, 0xF2ECECEC, 0xFF222222, 0xFF6E6E6E, 0xFF546E7A, 0xFFCCCCCC},
    {ReaderThemePreset::sepia, 0xFFF1E8D0, 0xF2F7EED8, 0xFF5B4636, 0xFF8B7355, 0xFFC17817, 0xFFE0D5BB},
    {ReaderThemePreset::solarized, 0xFFFDF6E3, 0xF2FFFCF0, 0xFF586E75, 0xFF839496, 0xFF268BD2, 0xFFEEE8D5},
    {ReaderThemePreset::gruvbox, 0xFFFBF1C7, 0xF2FDF4D0, 0xFF3C3836, 0xFF7C6F64, 0xFFD65D0E, 0xFFEBDBB2},
    {ReaderThemePreset::highContrast, 0xFFFFFFFF, 0xF7FFFFFF, 0xFF000000, 0xFF303030, 0xFF005BBB, 0xFFD0D0D0},
}};

// Expects a preset that is already normalised and not followApp; both callers see to this first.
// fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would drop, making the
// translucent surfaces opaque.
ReaderThemePalette fixedPalette(ReaderThemePreset preset) {
    for (const auto& row : kPalettes) {
        if (row.preset == preset) {
            return {QColor::fromRgba(row.background), QColor::fromRgba(row.surface),
                    QColor::fromRgba(row.text),       QColor::fromRgba(row.secondaryText),
                    QColor::fromRgba(row.accent),     QColor::fromRgba(row.divider)};
        }
    }
    // Every normalised preset but followApp has a row.
    Q_UNREACHABLE();
    return {};
}

// Stands in when fromPreset gets no scheme. It fills the five roles fromColorScheme reads first;
// onBackground is left alone because it is consulted only when outlineVariant is invalid, and that
// is set here.
AppColorScheme defaultLightScheme() {
    AppColorScheme scheme;
    scheme.surface = QColor::fromRgba(0xFFFFFFFF);
    scheme.onSurface = QColor::fromRgba(0xFF1B1B1F);
    scheme.onSurfaceVariant = QColor::fromRgba(0xFF44474E);
    scheme.primary = QColor::fromRgba(0xFF6750A4);
    scheme.outlineVariant = QColor::fromRgba(0xFFC4C7C5);
    return scheme;
}

// A scheme role that was never filled counts as absent.
QColor orElse(const QColor& color, const QColor& fallback) { return color.isValid() ? color : fallback; }

// Tries preferred, then fallback, and takes the first whose contrast with the surface reaches
// minimum; a ratio equal to minimum passes. Note the order of the arguments: fallback comes before
// preferred, and as both are QColor a swap would still compile.
QColor resolveSemanticColor(const QColor& surface, const QColor& fallback, const QColor& preferred,
                            double minimum) {
    if (AppThemeContrast::ratio(preferred, surface) >= minimum) {
        return preferred;
    }
    if (AppThemeContrast::ratio(fallback, surface) >= minimum) {
        return fallback;
    }
    // Neither colour stands out enough, so the lightness of the surface alone decides: near-black
    // on a light one, near-white on a dark one.
    return AppThemeContrast::isLight(surface) ? QColor::fromRgba(0xFF1C1C1C) : QColor::fromRgba(0xFFF7F7F7);
}

}  // namespace

// Does not normalise: dark gives "dark", not "nightVoyage". Callers that want the current name
// must normalise first.
QString readerThemePresetName(ReaderThemePreset preset) {
    for (const auto& [value, name] : kNames) {
        if (value == preset) {
            return QString::fromLatin1(name);
        }
    }
    // Reaching this is undefined behaviour, so a new enum value needs its row in kNames at the
    // same time.
    Q_UNREACHABLE();
    return {};
}

// One pass is enough, as no returned preset is itself one of the replaced cases. A preset added to
// the enum falls through to default and stays as it is, so it then needs its own row in kPalettes.
ReaderThemePreset normalizeReaderThemePreset(ReaderThemePreset preset) {
    switch (preset) {
        case ReaderThemePreset::fresh:
            return ReaderThemePreset::freshMorning;
        case ReaderThemePreset::warm:
            return ReaderThemePreset::warmPaper;
        case ReaderThemePreset::dark:
            return ReaderThemePreset::nightVoyage;
        case ReaderThemePreset::grass:
            return ReaderThemePreset::greenField;
        case ReaderThemePreset::cherry:
            return ReaderThemePreset::cherryRain;
        case ReaderThemePreset::sky:
            return ReaderThemePreset::skyNote;
        case ReaderThemePreset::contrast:
            return ReaderThemePreset::highContrast;
        default:
            return preset;
    }
}

// The match is exact in case and spacing. A stored "dark" is found in kNames and comes back as
// nightVoyage, so writing it out again stores the current name. The fallback is returned as given,
// without being normalised.
ReaderThemePreset readerThemePresetByName(const std::optional<QString>& name, ReaderThemePreset fallback) {
    if (!name || name->isEmpty()) {
        return fallback;
    }
    for (const auto& [value, text] : kNames) {
        if (*name == QLatin1String(text)) {
            return normalizeReaderThemePreset(value);
        }
    }
    return fallback;
}

ReaderThemePalette ReaderThemePalette::fromPreset(ReaderThemePreset preset,
                                                  const AppColorScheme* fallbackScheme) {
    const ReaderThemePreset normalized = normalizeReaderThemePreset(preset);
    if (normalized == ReaderThemePreset::followApp) {
        // The scheme is only read during this call and the palette holds its own colours, so the
        // caller's pointer need not outlive it.
        return fromColorScheme(fallbackScheme ? *fallbackScheme : defaultLightScheme());
    }
    return fixedPalette(normalized);
}

// Background and surface are both the scheme's surface, so a page that follows the application
// shows no step between them. Only the secondary text and the divider have substitutes for an
// unset role; surface, onSurface and primary are taken as they are.
ReaderThemePalette ReaderThemePalette::fromColorScheme(const AppColorScheme& scheme) {
    return {scheme.surface,   scheme.surface,
            scheme.onSurface, orElse(scheme.onSurfaceVariant, scheme.onSurface),
            scheme.primary,   orElse(scheme.outlineVariant, scheme.onBackground)};
}

ReaderThemePalette ReaderThemePalette::fromReaderTheme(ReaderThemePreset preset,
                                                       const AppColorScheme& scheme) {
    const ReaderThemePreset normalized = normalizeReaderThemePreset(preset);
    // followApp already consists of the scheme's own colours, so it is neither blended nor tested
    // for contrast.
    if (normalized == ReaderThemePreset::followApp) {
        return fromColorScheme(scheme);
    }
    const ReaderThemePalette fixed = fixedPalette(normalized);
    // The surface has to be blended before the colours below are chosen, because they are measured
    // against this result and not against the preset's own surface. The background takes less of
    // the preset, 0.78 against 0.94.
    const QColor surface = appearance::blendOver(fixed.surface, 0.94, scheme.surface);
    const QColor background = appearance::blendOver(fixed.background, 0.78, scheme.surface);
    return {background,
            surface,
            resolveSemanticColor(surface, scheme.onSurface, fixed.text, 5.2),
            resolveSemanticColor(surface, orElse(scheme.onSurfaceVariant, scheme.onSurface),
                                 fixed.secondaryText, 3.4),
            resolveSemanticColor(surface, scheme.primary, fixed.accent, 2.8),
            resolveSemanticColor(surface, orElse(scheme.outlineVariant, scheme.onBackground), fixed.divider,
                                 1.2)};
}

}  // namespace quillory::reader
