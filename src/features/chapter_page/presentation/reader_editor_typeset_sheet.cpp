/*
 * Sets up the reader's typesetting sheet for the writing page through constructor arguments alone,
 * leaving all behaviour to the base class.
 */
#include "features/chapter_page/presentation/reader_editor_typeset_sheet.h"

#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"
#include "l10n/localized_text.h"

namespace quillory::chapter_page {

// The palette is mapped and the texts are looked up before the base constructor runs, so nothing
// here may use members of this class. The named options must stay in the order in which the base's
// options struct declares them, as C++ requires for designated initialisers.
ReaderEditorTypesetSheet::ReaderEditorTypesetSheet(cover::CoverFontService& fonts,
                                                   appearance::SharedFontCardContext cardContext,
                                                   const reader::ReaderThemePalette& palette,
                                                   const reader::ReaderStyleState& style, QWidget* parent)
    : ReaderTypesetSheet(fonts, std::move(cardContext), ReaderEditorPanelColorMapping::panel(palette), style,
                         {.objectPrefix = QStringLiteral("reader-editor-typeset"),
                          .fontTitle = l10n::textOf(QStringLiteral("writerFont")),
                          .fontSizeLabel = l10n::textOf(QStringLiteral("writerFontSize")),
                          .minFontSize = kMinFontSize,
                          .gapAfterFonts = 4,
                          .extraBottomSpace = 28},
                         {}, parent) {}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_typeset_sheet.cpp"
