#pragma once
// The reader's colour themes: the presets by stored name, the fixed palettes
// and the fitting of a palette into the application's colours.

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::reader {

// Stored by name; the last eleven are legacy names read from old styles.
enum class ReaderThemePreset {
    followApp,
    classicLight,
    warmPaper,
    freshMorning,
    greenField,
    cherryRain,
    skyNote,
    nightVoyage,
    highContrast,
    fresh,
    warm,
    dark,
    gray,
    sepia,
    grass,
    cherry,
    sky,
    solarized,
    gruvbox,
    contrast,
};

QString readerThemePresetName(ReaderThemePreset preset);
// Legacy presets become current ones; gray, sepia, solarized and gruvbox stay.
ReaderThemePreset normalizeReaderThemePreset(ReaderThemePreset preset);
// The normalised preset of that name; fallback for a blank or unknown name.
ReaderThemePreset readerThemePresetByName(const std::optional<QString>& name, ReaderThemePreset fallback);

struct ReaderThemePalette {
    QColor background;
    QColor surface;
    QColor text;
    QColor secondaryText;
    QColor accent;
    QColor divider;

    // followApp takes the fallback scheme, or a default light one without it.
    static ReaderThemePalette fromPreset(ReaderThemePreset preset,
                                         const appearance::AppColorScheme* fallbackScheme = nullptr);
    static ReaderThemePalette fromColorScheme(const appearance::AppColorScheme& scheme);
    // The fixed palette laid over the scheme's surface, each text colour kept
    // readable on the resulting surface.
    static ReaderThemePalette fromReaderTheme(ReaderThemePreset preset,
                                              const appearance::AppColorScheme& scheme);

    bool operator==(const ReaderThemePalette&) const = default;
};

}  // namespace quillory::reader
