#pragma once
// How an annotation shows in the reader and in the chapter editor: its colour
// and the style of the annotated run of text.

#include "features/reader/domain/reader_state_records.h"

#include <QColor>
#include <QString>

#include <optional>

namespace quillory::reader {

// The lines drawn through or beside a run; all off is the empty decoration.
struct ReaderTextDecoration {
    bool underline = false;
    bool overline = false;
    bool lineThrough = false;

    bool isNone() const { return !underline && !overline && !lineThrough; }
    friend bool operator==(const ReaderTextDecoration&, const ReaderTextDecoration&) = default;
};

// What an annotation changes of a run's style; the rest of the run's look
// stays with its owner. Unset members leave the run as it is.
struct ReaderAnnotationTextStyle {
    std::optional<QColor> color;
    std::optional<QColor> backgroundColor;
    ReaderTextDecoration decoration;
    std::optional<QColor> decorationColor;
    std::optional<double> decorationThickness;

    friend bool operator==(const ReaderAnnotationTextStyle&, const ReaderAnnotationTextStyle&) = default;
};

// note #D97745, thought #4F8F6F, highlight #F0C94A, underline #8B6AD9.
QColor readerAnnotationTypeColor(ReaderAnnotationType type);
// Notes and thoughts always take their type's colour; highlights and
// underlines the stored "#RRGGBB" when there is one. A stored colour of any
// other form counts as none.
QColor readerAnnotationColor(ReaderAnnotationType type, const std::optional<QString>& highlightColor);
// A highlight lays its colour behind the run at 32 %; the other types at 12 %,
// with an underline of thickness 2 in the colour added to the run's own lines.
ReaderAnnotationTextStyle mergeReaderAnnotationTextStyle(
    const std::optional<ReaderAnnotationTextStyle>& style, ReaderAnnotationType type,
    const std::optional<QString>& highlightColor);

}  // namespace quillory::reader
