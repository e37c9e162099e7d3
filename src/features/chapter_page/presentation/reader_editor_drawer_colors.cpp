/*
 * Maps the reading palette to the drawer's colours and hands the text colours on in the form the
 * shared drawer widgets take.
 */
#include "features/chapter_page/presentation/reader_editor_drawer_colors.h"

namespace quillory::chapter_page {

namespace {

constexpr qreal kDrawerColorsFieldFillOpacity = 0.32;

}  // namespace

ReaderEditorDrawerColors ReaderEditorDrawerColors::fromPalette(const reader::ReaderThemePalette& palette) {
    QColor fieldFill = palette.divider;
    // Replaces the divider's own opacity instead of multiplying it, so a translucent divider gives
    // the same strength.
    fieldFill.setAlphaF(kDrawerColorsFieldFillOpacity);
    return {.background = palette.surface,
            .fieldFill = fieldFill,
            .text = palette.text,
            .muted = palette.secondaryText,
            .accent = palette.accent};
}

panels::SharedDrawerColors ReaderEditorDrawerColors::shared() const {
    return {.text = text, .mutedText = muted, .accent = accent};
}

}  // namespace quillory::chapter_page
