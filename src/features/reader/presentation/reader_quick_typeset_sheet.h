#pragma once
// The reader's quick typesetting sheet: the typesetting sheet with the
// reader's texts and names and sizes from 13; the page applies and saves
// every change it hands over.

#include "features/reader/presentation/reader_typeset_sheet.h"

namespace quillory::reader {

using ReaderQuickTypesetActions = ReaderTypesetActions;

class ReaderQuickTypesetSheet final : public ReaderTypesetSheet {
    Q_OBJECT

public:
    static constexpr double kMinFontSize = 13;

    ReaderQuickTypesetSheet(cover::CoverFontService& fonts, appearance::SharedFontCardContext cardContext,
                            const controls::SharedPanelColors& colors, const ReaderStyleState& style,
                            ReaderQuickTypesetActions actions, QWidget* parent = nullptr);
};

}  // namespace quillory::reader
