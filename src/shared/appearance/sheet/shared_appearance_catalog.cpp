/*
 * Holds the fixed lists of themes and backgrounds offered by the appearance sheet and answers
 * lookups on them. Both lists are built from the tables on first use and then never change, so the
 * pointers handed out by the lookups point straight into them. The scene functions return filtered
 * copies in catalogue order, and the last two functions translate between theme ids and reader
 * presets.
 */
#include "shared/appearance/sheet/shared_appearance_catalog.h"

#include "shared/appearance/app_theme_presets.h"

#include <array>

namespace quillory::appearance {

namespace {

using reader::ReaderThemePalette;
using reader::ReaderThemePreset;

// Pairs a theme id with its reader preset. The preset must be a normalised one, since
// themeIdForReaderPreset normalises its argument before comparing.
struct GlobalTheme {
    const char* id;
    ReaderThemePreset preset;
};

// These ids are also the keys buildThemes passes to AppThemePresets::byId, so both sides have to
// be renamed together.
constexpr std::array<GlobalTheme, 8> kGlobalThemes{{
    {"classic_light", ReaderThemePreset::classicLight},
    {"warm_paper", ReaderThemePreset::warmPaper},
    {"fresh_morning", ReaderThemePreset::freshMorning},
    {"green_field", ReaderThemePreset::greenField},
    {"cherry_rain", ReaderThemePreset::cherryRain},
    {"sky_note", ReaderThemePreset::skyNote},
    {"night_voyage", ReaderThemePreset::nightVoyage},
    {"high_contrast", ReaderThemePreset::highContrast},
}};

constexpr std::array<GlobalTheme, 4> kReaderOnlyThemes{{
    {"reader_gray", ReaderThemePreset::gray},
    {"reader_sepia", ReaderThemePreset::sepia},
    {"reader_solarized", ReaderThemePreset::solarized},
    {"reader_gruvbox", ReaderThemePreset::gruvbox},
}};

// Yields 13 themes: follow_app, the eight global ones and the four for the reader only. Only
// global themes carry an application theme id; for the rest that value is nullopt.
QList<SharedAppearanceThemeOption> buildThemes() {
    QList<SharedAppearanceThemeOption> themes;
    // The follow_app preview is drawn in the colours of warm_paper. As the list is built once,
    // this preview does not change when the application's theme does. The local copy only has to
    // live through the fromPreset call.
    const AppColorScheme warmPaper = AppThemePresets::byId(u"warm_paper").scheme;
    themes.append({QStringLiteral("follow_app"), SharedAppearanceThemeKind::followApp,
                   SharedAppearancePreviewPalette::fromReaderPalette(
                       ReaderThemePalette::fromPreset(ReaderThemePreset::followApp, &warmPaper)),
                   std::nullopt, ReaderThemePreset::followApp});
    for (const auto& theme : kGlobalThemes) {
        const QString id = QString::fromLatin1(theme.id);
        // Previews of global themes come from the application preset and not from the reader's
        // fixed palette of the same name, so the two may differ.
        themes.append({id, SharedAppearanceThemeKind::global,
                       SharedAppearancePreviewPalette::fromAppPreset(AppThemePresets::byId(id)), id,
                       theme.preset});
    }
    for (const auto& theme : kReaderOnlyThemes) {
        themes.append(
            {QString::fromLatin1(theme.id), SharedAppearanceThemeKind::readerOnly,
             SharedAppearancePreviewPalette::fromReaderPalette(ReaderThemePalette::fromPreset(theme.preset)),
             std::nullopt, theme.preset});
    }
    return themes;
}

QList<SharedAppearanceBackgroundOption> buildBackgrounds() {
    // Preview and stored value are the same path for a bundled picture. Folder and file are joined
    // without a separator, so the folder constant has to end in one.
    const auto picture = [](const char* id, const char* file) {
        const QString path = QString::fromLatin1(kBackgroundAssetFolder) + QString::fromLatin1(file);
        return SharedAppearanceBackgroundOption{QString::fromLatin1(id), path, path, false};
    };
    // The entries none and custom both have an empty preview and no value; only the last flag
    // tells them apart.
    return {
        {QStringLiteral("follow_app_background"), QString(), QString::fromUtf16(kFollowAppBackgroundMarker),
         false},
        {QStringLiteral("none"), QString(), std::nullopt, false},
        picture("concrete", "concrete-texture.webp"),
        picture("paper", "paper-texture.webp"),
        picture("sand", "sand-texture.webp"),
        picture("parchment", "parchment-paper.webp"),
        picture("scrapbook", "scrapbook-texture.webp"),
        picture("leaves", "leaves-pattern.webp"),
        picture("moon", "moon-sky.webp"),
        picture("night_sky", "night-sky.webp"),
        {QStringLiteral("custom"), QString(), std::nullopt, true},
    };
}

QColor orElse(const QColor& color, const QColor& fallback) { return color.isValid() ? color : fallback; }

}  // namespace

// The background and surface come from the preset's tokens, the four other colours from its
// scheme. Unset roles are replaced in the same way as in ReaderThemePalette::fromColorScheme.
SharedAppearancePreviewPalette SharedAppearancePreviewPalette::fromAppPreset(const AppThemePreset& preset) {
    const AppColorScheme& scheme = preset.scheme;
    return {preset.tokens.canvas, preset.tokens.glassSurface,
            scheme.onSurface,     orElse(scheme.onSurfaceVariant, scheme.onSurface),
            scheme.primary,       orElse(scheme.outlineVariant, scheme.onBackground)};
}

SharedAppearancePreviewPalette SharedAppearancePreviewPalette::fromReaderPalette(
    const ReaderThemePalette& palette) {
    return {palette.background,    palette.surface, palette.text,
            palette.secondaryText, palette.accent,  palette.divider};
}

// A missing value never equals the marker. The comparison is exact, whereas
// isFollowAppBackgroundPath trims its argument first.
bool SharedAppearanceBackgroundOption::isFollowApp() const {
    return !isCustom && valuePath == QString::fromUtf16(kFollowAppBackgroundMarker);
}

bool SharedAppearanceBackgroundOption::isNone() const {
    // Custom has to be ruled out first: its paths are as empty as those of none, so the test below
    // would accept it.
    if (isCustom || isFollowApp()) {
        return false;
    }
    // A value that is present decides even if it is empty; the preview counts only when there is
    // no value.
    const QString first = valuePath ? *valuePath : previewPath;
    return first.isEmpty();
}

// Built on the first call, which C++ guarantees to happen once even with several threads.
// buildThemes must not call back into allThemes or byId, as re-entering the initialisation of this
// static is undefined.
const QList<SharedAppearanceThemeOption>& SharedAppearanceCatalog::allThemes() {
    static const QList<SharedAppearanceThemeOption> themes = buildThemes();
    return themes;
}

const QList<SharedAppearanceBackgroundOption>& SharedAppearanceCatalog::allBackgrounds() {
    static const QList<SharedAppearanceBackgroundOption> backgrounds = buildBackgrounds();
    return backgrounds;
}

// Exact match, null for an unknown id. The pointer refers to the static list, so the caller must
// not delete it and may keep it.
const SharedAppearanceThemeOption* SharedAppearanceCatalog::byId(const QString& id) {
    for (const auto& theme : allThemes()) {
        if (theme.id == id) {
            return &theme;
        }
    }
    return nullptr;
}

// The system scene gets the eight global themes and an opacity limit of 0.3; any other scene gets
// all 13 and a limit of 1.0. follow_app has a kind of its own and is therefore left out of the
// system scene too.
SharedAppearanceSceneConfig SharedAppearanceCatalog::configForScene(SharedAppearanceScene scene) {
    SharedAppearanceSceneConfig config;
    for (const auto& theme : allThemes()) {
        if (scene != SharedAppearanceScene::system || theme.kind == SharedAppearanceThemeKind::global) {
            config.themeIds.append(theme.id);
        }
    }
    config.maxOpacity = scene == SharedAppearanceScene::system ? 0.3 : 1.0;
    return config;
}

// Goes through configForScene so that the ids and the full options cannot disagree on which themes
// a scene has.
QList<SharedAppearanceThemeOption> SharedAppearanceCatalog::themesForScene(SharedAppearanceScene scene) {
    QList<SharedAppearanceThemeOption> themes;
    for (const QString& id : configForScene(scene).themeIds) {
        if (const auto* theme = byId(id)) {
            themes.append(*theme);
        }
    }
    return themes;
}

// Only the follow-app entry depends on the scene: the system scene gets 10 of the 11 backgrounds,
// the others all of them.
QList<SharedAppearanceBackgroundOption> SharedAppearanceCatalog::backgroundsForScene(
    SharedAppearanceScene scene) {
    QList<SharedAppearanceBackgroundOption> backgrounds;
    for (const auto& option : allBackgrounds()) {
        if (scene != SharedAppearanceScene::system || !option.isFollowApp()) {
            backgrounds.append(option);
        }
    }
    return backgrounds;
}

const SharedAppearanceBackgroundOption* SharedAppearanceCatalog::backgroundById(const QString& id) {
    for (const auto& option : allBackgrounds()) {
        if (option.id == id) {
            return &option;
        }
    }
    return nullptr;
}

// A missing, empty or all-space path means none. A path that matches no entry, such as a user's
// own picture, gives null and not the custom entry, so callers must handle null.
const SharedAppearanceBackgroundOption* SharedAppearanceCatalog::backgroundByPath(
    const std::optional<QString>& path) {
    const QString trimmed = path ? path->trimmed() : QString();
    if (trimmed.isEmpty()) {
        return backgroundById(QStringLiteral("none"));
    }
    for (const auto& option : allBackgrounds()) {
        // Both sides are trimmed. The entries none and custom have no value and an empty preview,
        // so neither can match here.
        if ((option.valuePath && option.valuePath->trimmed() == trimmed) ||
            (!option.previewPath.isEmpty() && option.previewPath.trimmed() == trimmed)) {
            return &option;
        }
    }
    return nullptr;
}

bool SharedAppearanceCatalog::isFollowAppBackgroundPath(const std::optional<QString>& path) {
    return path && path->trimmed() == QString::fromUtf16(kFollowAppBackgroundMarker);
}

// Normalising first is what makes legacy presets work: dark becomes nightVoyage and gives
// "night_voyage". Compared directly, dark would match no theme and run into Q_UNREACHABLE. A new
// current preset needs a theme in the tables above for the same reason.
QString SharedAppearanceCatalog::themeIdForReaderPreset(ReaderThemePreset preset) {
    const ReaderThemePreset normalized = reader::normalizeReaderThemePreset(preset);
    for (const auto& theme : allThemes()) {
        if (theme.readerPreset == normalized) {
            return theme.id;
        }
    }
    // Every normalised preset has a theme.
    Q_UNREACHABLE();
    return {};
}

// An unknown id gives nullopt, which is distinct from the followApp preset returned for
// "follow_app".
std::optional<ReaderThemePreset> SharedAppearanceCatalog::readerPresetForThemeId(const QString& id) {
    if (const auto* theme = byId(id)) {
        return theme->readerPreset;
    }
    return std::nullopt;
}

}  // namespace quillory::appearance
