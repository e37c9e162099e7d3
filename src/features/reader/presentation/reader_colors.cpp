/*
 * Turns a reader theme's palette into the colours the reader's widgets use, and those into a
 * complete theme for its surfaces. The factories all go through fromPalette; readerSurfaceTheme
 * then recolours a copy of the app theme and derives a palette and a style sheet from it, which
 * applyTo puts on a root widget.
 */
#include "features/reader/presentation/reader_colors.h"

#include "shared/appearance/app_color_scheme.h"

#include <QWidget>

namespace quillory::reader {

namespace {

// Qt style sheets take alpha from 0 to 255, unlike CSS on the web: opaque black becomes rgba(0, 0,
// 0, 255).
QString readerCss(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

}  // namespace

ReaderColors ReaderColors::fromPalette(const ReaderThemePalette& palette) {
    // Filled by position, so this order must follow the fields of ReaderColors.
    return {palette.background, palette.surface, palette.text, palette.secondaryText, palette.accent, palette.divider};
}

ReaderColors ReaderColors::fromPreset(ReaderThemePreset preset, const appearance::AppColorScheme& scheme) {
    return fromPalette(ReaderThemePalette::fromPreset(preset, &scheme));
}

ReaderColors ReaderColors::fromReaderTheme(ReaderThemePreset preset, const appearance::AppColorScheme& scheme) {
    return fromPalette(ReaderThemePalette::fromReaderTheme(preset, scheme));
}

controls::SharedPanelColors ReaderColors::panel() const {
    return {panelColor, text, secondaryText, accent, divider};
}

void ReaderSurfaceTheme::applyTo(QWidget& root) const {
    root.setPalette(palette);
    // Makes the root paint its own Window colour, which readerSurfaceTheme sets to the panel
    // colour.
    root.setAutoFillBackground(true);
    root.setStyleSheet(styleSheet);
}

ReaderSurfaceTheme readerSurfaceTheme(const appearance::AppTheme& base, const ReaderColors& colors) {
    using appearance::withAlpha;
    // Works on a copy; roles not set below keep the app's own values.
    appearance::AppColorScheme scheme = base.scheme();
    scheme.surface = colors.panelColor;
    scheme.background = colors.panelColor;
    scheme.onSurface = colors.text;
    scheme.onBackground = colors.text;
    scheme.onSurfaceVariant = colors.secondaryText;
    scheme.primary = colors.accent;
    scheme.outlineVariant = colors.divider;
    scheme.surfaceContainerHighest = withAlpha(colors.divider, 0.28);

    // The recoloured theme comes first because the palette and style sheet are both generated from
    // it; the changes after that refine the results.
    ReaderSurfaceTheme surface{base.withScheme(scheme), {}, {}};
    surface.palette = surface.theme.palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
        surface.palette.setColor(QPalette::All, role, colors.panelColor);
    }
    surface.palette.setColor(QPalette::All, QPalette::Mid, withAlpha(colors.divider, 0.72));

    surface.styleSheet = surface.theme.styleSheet();
    // Appended after the theme's own rules, so these win where selectors are equally specific.
    // Frame shapes 4 and 5 are QFrame's HLine and VLine, which makes the first rule colour
    // separator lines.
    surface.styleSheet += QStringLiteral(
                              "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; }\n"
                              "QListView, QTreeView { background: %2; color: %3; border: none; }\n"
                              "QListView::item:selected, QTreeView::item:selected { color: %4; background: %5; }\n"
                              "QTabBar::tab { color: %6; background: transparent; padding: 8px 14px; "
                              "border-bottom: 2px solid transparent; }\n"
                              "QTabBar::tab:selected { color: %4; border-bottom: 2px solid %4; }\n")
                              .arg(readerCss(withAlpha(colors.divider, 0.72)), readerCss(colors.panelColor),
                                   readerCss(colors.text), readerCss(colors.accent),
                                   readerCss(withAlpha(colors.accent, 0.12)), readerCss(colors.secondaryText));
    // The transparent border reserves its 1 px, so the text does not shift when focus colours it.
    surface.styleSheet += QStringLiteral(
                              "QLineEdit, QTextEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid "
                              "transparent; border-radius: 16px; }\n"
                              "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 1px solid %3; }\n")
                              .arg(readerCss(withAlpha(colors.divider, 0.18)), readerCss(colors.text),
                                   readerCss(withAlpha(colors.accent, 0.52)));
    // Placeholder colour is set through the palette, as the rules above give fields only their
    // normal text colour.
    surface.palette.setColor(QPalette::All, QPalette::PlaceholderText, colors.secondaryText);
    return surface;
}

}  // namespace quillory::reader
