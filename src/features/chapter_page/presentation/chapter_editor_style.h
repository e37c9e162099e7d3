#pragma once
// The chapter editor draws its text like the reader: the editing view's
// style comes from the reader style and the app's colours. The signature
// names every reader setting that shapes the editor, so the page rebuilds
// the editor only when one of them changes and updates it in place otherwise.
//
//     const bool compact = width() < 760;
//     view.setEditorStyle(buildChapterEditorStyle(readerStyle, compact, theme.colorScheme()));

#include "features/reader/domain/reader_style_state.h"
#include "platform/editor/view/editor_style.h"

#include <QString>

#include <utility>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::chapter_page {

// Empty for the system font; a custom family that is not blank wins.
QString resolveReaderFontFamily(const reader::ReaderStyleState& style);
// One of the nine standard weights 100 to 900.
int resolveReaderFontWeight(double weight);
// 680, 820 or 960 for one, two or three columns (the count clamped to 1..3).
double resolveReaderEditorBodyWidth(int maxColumnCount);
// (bottom, top) insets of a paragraph: the spacing clamped to 0..80 below it,
// nothing above.
std::pair<double, double> resolveEditorParagraphSpacingPadding(double spacingPixels);
// The 17 shaping settings joined with "|".
QString buildEditorVisualStyleSignature(const reader::ReaderStyleState& style);
// Compact (narrow) layouts have no maximum body width.
editor::EditorStyle buildChapterEditorStyle(const reader::ReaderStyleState& style, bool compact,
                                            const appearance::AppColorScheme& scheme);

}  // namespace quillory::chapter_page
