#pragma once
// The reader's six colours, taken from the reader theme of the style rather
// than from the application theme, and the application theme recoloured
// with them for what the reader opens over its pages (drawer, sheets,
// dialogs).

#include "shared/appearance/app_theme.h"
#include "shared/appearance/reader_theme_palette.h"
#include "shared/controls/shared_panel_colors.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace quillory::reader {

struct ReaderColors {
    QColor background;
    QColor panelColor;
    QColor text;
    QColor secondaryText;
    QColor accent;
    QColor divider;

    static ReaderColors fromPalette(const ReaderThemePalette& palette);
    // The preset's fixed palette; followApp takes the scheme.
    static ReaderColors fromPreset(ReaderThemePreset preset, const appearance::AppColorScheme& scheme);
    // The preset's palette blended with the scheme.
    static ReaderColors fromReaderTheme(ReaderThemePreset preset, const appearance::AppColorScheme& scheme);

    controls::SharedPanelColors panel() const;
    bool operator==(const ReaderColors&) const = default;
};

// The application theme in the reader's colours, as a palette and a style
// sheet for the root of a drawer, sheet or dialog.
struct ReaderSurfaceTheme {
    appearance::AppTheme theme;
    QPalette palette;
    QString styleSheet;

    void applyTo(QWidget& root) const;
};

ReaderSurfaceTheme readerSurfaceTheme(const appearance::AppTheme& base, const ReaderColors& colors);

}  // namespace quillory::reader
