/*
 * Turns the page's reading palette into themes, a widget palette and panel options, and opens the
 * writing screen's option sheets with them. The application theme, or a default one, is the base,
 * and the reading colours are laid over its scheme. showReaderEditorPanelSheet draws on the other
 * helpers: the options carry the form, size limits and palette, while a style sheet on a frame
 * around the content carries the same derived theme to the controls inside. The page theme is
 * built separately, because there the surface is the page background rather than the panel colour.
 */
#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"

#include "shared/appearance/app_theme.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

namespace quillory::chapter_page {

namespace {

// Takes the colour by value, so the palette entry keeps its own alpha. The given opacity replaces
// any alpha the colour had; it does not multiply it.
QColor panelSheetTint(QColor colour, double opacity) {
    colour.setAlphaF(float(opacity));
    return colour;
}

// Returns a copy, so callers can derive from it without touching the current theme. With no
// current theme it falls back to the one for a default appearance state.
appearance::AppTheme panelSheetBaseTheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return *theme;
    return appearance::AppTheme::fromAppearance(appearance::AppAppearanceState{});
}

// Starts from the theme's full palette, so the roles other than Window keep the theme's colours.
QPalette panelSheetPalette(const appearance::AppTheme& theme, const reader::ReaderThemePalette& palette) {
    QPalette colours = theme.palette();
    // The card is the panel; the theme's canvas would show through otherwise.
    colours.setColor(QPalette::All, QPalette::Window, palette.surface);
    return colours;
}

}  // namespace

namespace ReaderEditorPanelColorMapping {

// The values are matched by position, so their order must follow that of SharedPanelColors; two
// swapped colours would still compile.
controls::SharedPanelColors panel(const reader::ReaderThemePalette& palette) {
    return {palette.surface, palette.text, palette.secondaryText, palette.accent, palette.divider};
}

}  // namespace ReaderEditorPanelColorMapping

appearance::AppTheme readerEditorPanelTheme(const appearance::AppTheme& base,
                                            const reader::ReaderThemePalette& palette) {
    // Works on a copy of the scheme. Roles not assigned below keep the base theme's colours.
    appearance::AppColorScheme scheme = base.scheme();
    scheme.surface = palette.surface;
    // The container fills are the text colour made translucent, so they darken a light surface and
    // lighten a dark one without a separate case for either.
    scheme.surfaceContainer = panelSheetTint(palette.text, 0.06);
    scheme.surfaceContainerHighest = panelSheetTint(palette.text, 0.10);
    scheme.onSurface = palette.text;
    scheme.primary = palette.accent;
    return base.withScheme(scheme);
}

appearance::AppTheme readerEditorPageTheme(const appearance::AppTheme& base,
                                           const reader::ReaderThemePalette& palette) {
    using appearance::withAlpha;
    appearance::AppColorScheme scheme = base.scheme();
    scheme.surface = palette.background;
    scheme.background = palette.background;
    scheme.onSurface = palette.text;
    scheme.onBackground = palette.text;
    scheme.primary = palette.accent;
    // The toolkit's estimate: a dark accent takes white text.
    const QColor& accent = palette.accent;
    // Weighted brightness from 0 to 1. An accent of red 0.2, green 0.4 and blue 0.6 gives 0.0598 +
    // 0.2348 + 0.0684 = 0.363, below 0.5, so text on it is white; exactly 0.5 takes black.
    const double luminance = 0.299 * accent.redF() + 0.587 * accent.greenF() + 0.114 * accent.blueF();
    scheme.onPrimary = luminance < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    scheme.onSurfaceVariant = withAlpha(palette.text, 0.78);
    scheme.outlineVariant = withAlpha(palette.text, 0.18);
    scheme.surfaceContainerLow = withAlpha(palette.text, 0.04);
    scheme.surfaceContainer = withAlpha(palette.text, 0.06);
    scheme.surfaceContainerHighest = withAlpha(palette.text, 0.10);
    scheme.primaryContainer = withAlpha(palette.accent, 0.18);
    return base.withScheme(scheme);
}

app::AppPanelOptions readerEditorPanelOptions(bool desktopMode, const ReaderEditorPanelSheetOptions& options,
                                              const reader::ReaderThemePalette& palette) {
    app::AppPanelOptions panel;
    panel.palette = panelSheetPalette(readerEditorPanelTheme(panelSheetBaseTheme(), palette), palette);
    panel.barrierDismissible = true;
    if (desktopMode) {
        panel.form = app::AppPanelForm::Dialog;
        panel.name = QStringLiteral("desktop-chapter-options-dialog");
        panel.maxWidth = kReaderEditorPanelMaxWidth;
        // On the desktop isScrollControlled plays no part: the height limit is the given factor or
        // the dialog's default.
        panel.maxHeightFraction = options.maxHeightFactor.value_or(kReaderEditorDialogHeightFactor);
        const int inset = kReaderEditorDialogInset;
        panel.dialogInsets = QMargins(inset, inset, inset, inset);
        return panel;
    }
    panel.form = app::AppPanelForm::BottomSheet;
    panel.name = QStringLiteral("reader-editor-panel-sheet");
    panel.maxWidth = kReaderEditorPanelMaxWidth;
    // A scroll-controlled sheet may grow to the screen; a plain one stops at the toolkit's 9/16.
    if (options.maxHeightFactor) {
        // An explicit factor wins over isScrollControlled. With neither a factor nor a plain
        // sheet, the limit keeps the value AppPanelOptions starts with.
        panel.maxHeightFraction = options.maxHeightFactor;
    } else if (!options.isScrollControlled) {
        // This is 0.5625, so on a screen 1000 pixels high a plain sheet stops at about 562.
        panel.maxHeightFraction = 9.0 / 16.0;
    }
    return panel;
}

// The palette, content and options come by value, so the coroutine owns them while the sheet is
// open and the caller's may go away.
QCoro::Task<std::optional<QVariant>> showReaderEditorPanelSheet(QWidget* anchor, bool desktopMode,
                                                                reader::ReaderThemePalette palette,
                                                                app::AppPanelContent content,
                                                                ReaderEditorPanelSheetOptions options) {
    const appearance::AppTheme theme = readerEditorPanelTheme(panelSheetBaseTheme(), palette);
    const QString styleSheet = theme.styleSheet();
    app::AppPanelOptions panelOptions = readerEditorPanelOptions(desktopMode, options, palette);
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        anchor, std::move(panelOptions), [content = std::move(content), styleSheet](app::AppPanel& panel) -> QWidget* {
            // The derived theme reaches the controls through a style sheet of the subtree.
            auto* frame = new QWidget;
            // The builder captures the style sheet by value and sets it on the frame before the
            // content exists, so controls added below the frame take it up.
            frame->setObjectName(QStringLiteral("reader-editor-panel-frame"));
            frame->setStyleSheet(styleSheet);
            auto* layout = new QVBoxLayout(frame);
            layout->setContentsMargins(0, 0, 0, 0);
            // Content that builds nothing leaves an empty frame; the panel still gets a widget.
            if (QWidget* built = content(panel)) layout->addWidget(built);
            return frame;
        });
    co_return co_await opening;
}

}  // namespace quillory::chapter_page
