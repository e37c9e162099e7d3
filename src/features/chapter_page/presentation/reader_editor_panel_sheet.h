#pragma once
// How the writing screen opens its option sheets: a centred dialog on the
// desktop, a bottom sheet elsewhere, dressed in the colours of the page's
// reading theme rather than the application's, so a sheet reads as part of
// the page.

#include "shared/appearance/reader_theme_palette.h"
#include "shared/controls/shared_panel_colors.h"
#include "shell/app_sheet.h"

#include <optional>

namespace quillory::appearance {
class AppTheme;
}

namespace quillory::chapter_page {

struct ReaderEditorPanelSheetOptions {
    bool isScrollControlled = false;
    // Of the screen height; a desktop dialog takes 0.78 without one.
    std::optional<double> maxHeightFactor;
};

inline constexpr double kReaderEditorDialogHeightFactor = 0.78;
inline constexpr double kReaderEditorPanelMaxWidth = 560;
inline constexpr int kReaderEditorDialogInset = 16;

namespace ReaderEditorPanelColorMapping {
// The page palette as the shared panel controls take it.
controls::SharedPanelColors panel(const reader::ReaderThemePalette& palette);
}  // namespace ReaderEditorPanelColorMapping

// The application theme with the palette's panel as its surface, its text at
// 6 % and 10 % as the surface containers, and its accent as primary.
appearance::AppTheme readerEditorPanelTheme(const appearance::AppTheme& base,
                                            const reader::ReaderThemePalette& palette);

// The theme around everything the page shows: the palette's background as
// the surface, its text and accent, the text at 78 %, 18 %, 4 %, 6 % and 10 %
// for the variant, outline and container roles, the accent at 18 % as the
// primary container.
appearance::AppTheme readerEditorPageTheme(const appearance::AppTheme& base,
                                           const reader::ReaderThemePalette& palette);

app::AppPanelOptions readerEditorPanelOptions(bool desktopMode, const ReaderEditorPanelSheetOptions& options,
                                              const reader::ReaderThemePalette& palette);

// The value the sheet closed with; none when it was dismissed.
QCoro::Task<std::optional<QVariant>> showReaderEditorPanelSheet(QWidget* anchor, bool desktopMode,
                                                                reader::ReaderThemePalette palette,
                                                                app::AppPanelContent content,
                                                                ReaderEditorPanelSheetOptions options = {});

}  // namespace quillory::chapter_page
