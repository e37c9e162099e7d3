#pragma once
// The themes and background pictures the appearance sheet offers, per scene,
// and the conversion between theme ids and the reader's theme presets.

#include "shared/appearance/reader_theme_palette.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace quillory::appearance {

struct AppThemePreset;

// Where the sheet is shown: the application settings, the reader, the writing page.
enum class SharedAppearanceScene { system, reader, writer };

enum class SharedAppearanceThemeKind { followApp, global, readerOnly };

inline constexpr const char16_t* kFollowAppBackgroundMarker = u"__follow_app_background__";

struct SharedAppearancePreviewPalette {
    QColor background, surface, text, mutedText, accent, outline;

    static SharedAppearancePreviewPalette fromAppPreset(const AppThemePreset& preset);
    static SharedAppearancePreviewPalette fromReaderPalette(const reader::ReaderThemePalette& palette);
    bool operator==(const SharedAppearancePreviewPalette&) const = default;
};

struct SharedAppearanceThemeOption {
    QString id;
    SharedAppearanceThemeKind kind = SharedAppearanceThemeKind::global;
    SharedAppearancePreviewPalette preview;
    // Only for global themes; equals id.
    std::optional<QString> globalPresetId;
    reader::ReaderThemePreset readerPreset = reader::ReaderThemePreset::followApp;
};

struct SharedAppearanceSceneConfig {
    double maxOpacity = 1.0;
    QList<QString> themeIds;
};

struct SharedAppearanceBackgroundOption {
    QString id;
    // Drawn on the card; empty for the icon cards.
    QString previewPath;
    // Reported to the host; absent for "none" and "custom".
    std::optional<QString> valuePath;
    bool isCustom = false;

    bool isFollowApp() const;
    bool isNone() const;
};

class SharedAppearanceCatalog {
public:
    // The thirteen themes in catalogue order; built once.
    static const QList<SharedAppearanceThemeOption>& allThemes();
    static const QList<SharedAppearanceBackgroundOption>& allBackgrounds();
    static const SharedAppearanceThemeOption* byId(const QString& id);
    static QList<SharedAppearanceThemeOption> themesForScene(SharedAppearanceScene scene);
    static SharedAppearanceSceneConfig configForScene(SharedAppearanceScene scene);
    // The backgrounds offered in a scene: all but follow-app in the system scene.
    static QList<SharedAppearanceBackgroundOption> backgroundsForScene(SharedAppearanceScene scene);
    static const SharedAppearanceBackgroundOption* backgroundById(const QString& id);
    // A blank path gives "none"; otherwise the first option whose value or
    // preview path equals the trimmed path.
    static const SharedAppearanceBackgroundOption* backgroundByPath(const std::optional<QString>& path);
    static bool isFollowAppBackgroundPath(const std::optional<QString>& path);
    static QString themeIdForReaderPreset(reader::ReaderThemePreset preset);
    static std::optional<reader::ReaderThemePreset> readerPresetForThemeId(const QString& id);
};

}  // namespace quillory::appearance
