/*
 * Forwards its arguments to ReaderTypesetSheet and has no behaviour of its own: the fixed options
 * handed to the base constructor are what set this sheet apart.
 */
#include "features/reader/presentation/reader_quick_typeset_sheet.h"

#include "features/reader/domain/reader_copy.h"

namespace quillory::reader {

// cardContext and actions are moved into the base, so a constructor body added here must not read
// them. kMinFontSize is a static constant and can be used although the object is still being
// built.
ReaderQuickTypesetSheet::ReaderQuickTypesetSheet(cover::CoverFontService& fonts,
                                                 appearance::SharedFontCardContext cardContext,
                                                 const controls::SharedPanelColors& colors,
                                                 const ReaderStyleState& style, ReaderQuickTypesetActions actions,
                                                 QWidget* parent)
    : ReaderTypesetSheet(fonts, std::move(cardContext), colors, style,
                         {.objectPrefix = QStringLiteral("reader-quick-typeset"),
                          .fontTitle = ReaderCopy::fontFamily(),
                          .fontSizeLabel = ReaderCopy::fontSize(),
                          .minFontSize = kMinFontSize,
                          .gapAfterFonts = 0,
                          .extraBottomSpace = 20},
                         std::move(actions), parent) {}

}  // namespace quillory::reader

#include "moc_reader_quick_typeset_sheet.cpp"
