#pragma once
// The writing screen's drawer colours, taken from the page's reading palette
// so the drawer reads like the page beside it.

#include "shared/appearance/reader_theme_palette.h"
#include "shared/panels/shared_drawer_colors.h"

#include <QColor>

namespace quillory::chapter_page {

struct ReaderEditorDrawerColors {
    // The palette's panel (surface) colour: the drawer and its sheets.
    QColor background;
    // The divider at opacity 0.32: the search field.
    QColor fieldFill;
    // Titles and highlighted match text.
    QColor text;
    // Subtitles, summaries and the icons that lead to another chapter.
    QColor muted;
    // The open chapter's marks, pills and progress.
    QColor accent;

    static ReaderEditorDrawerColors fromPalette(const reader::ReaderThemePalette& palette);
    // What the drawer kit's scaffold, empty state, badges and rows take.
    panels::SharedDrawerColors shared() const;

    bool operator==(const ReaderEditorDrawerColors&) const = default;
};

}  // namespace quillory::chapter_page
