#pragma once
// The writing page's typesetting sheet: the reader's typesetting sheet in
// the page's panel colours, with the writer's texts and names and sizes from
// 14. It reports every change at once (styleChanged); closing it keeps them.
//
//     auto* sheet = new ReaderEditorTypesetSheet(fonts, cardContext, palette, controller.state());
//     connect(sheet, &ReaderEditorTypesetSheet::styleChanged, &controller, &ReaderStyleController::updateState);

#include "features/reader/presentation/reader_typeset_sheet.h"
#include "shared/appearance/reader_theme_palette.h"

namespace quillory::chapter_page {

// One entry of the sheet's font list: the reader's quick sheet lists the same fonts.
using ReaderEditorFontOption = reader::ReaderQuickFontOption;

class ReaderEditorTypesetSheet final : public reader::ReaderTypesetSheet {
    Q_OBJECT

public:
    static constexpr double kMinFontSize = 14;

    ReaderEditorTypesetSheet(cover::CoverFontService& fonts, appearance::SharedFontCardContext cardContext,
                             const reader::ReaderThemePalette& palette, const reader::ReaderStyleState& style,
                             QWidget* parent = nullptr);
};

}  // namespace quillory::chapter_page
