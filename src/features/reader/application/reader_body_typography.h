#pragma once
// The one definition of the reader's body text: family, weight, the forced
// line box and the text style that pages, lines and documents are set in,
// and the signature of every style value that shapes a page.

#include "features/reader/domain/reader_style_state.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cstddef>
#include <optional>

namespace quillory::reader {

// Every line box is exactly fontSize x heightFactor high, whatever glyphs or
// fallback fonts it holds.
struct ReaderBodyStrutStyle {
    std::optional<QString> family;
    double fontSize = 24.0;
    double heightFactor = 1.6;
    int weight = 400;

    double lineBoxHeight() const;
};

// Letter and word spacing are absolute pixels.
struct ReaderBodyTextStyle {
    std::optional<QString> family;
    double fontSize = 24.0;
    int weight = 400;
    QColor color;
    double letterSpacing = 0.0;
    double wordSpacing = 0.0;
    double heightFactor = 1.6;
    bool italic = false;

    // The font at fontSize logical pixels; the platform's default without a family.
    QFont font() const;
};

// customFontFamily when set, else "serif", "sans-serif" or none (the platform font).
std::optional<QString> resolveReaderBodyFontFamily(const ReaderStyleState& style);
// The first of 100..900 at least fontWeight; 400 above 900 or for no number.
int resolveReaderFontWeight(const ReaderStyleState& style);
ReaderBodyStrutStyle buildReaderBodyStrutStyle(const ReaderStyleState& style);
ReaderBodyTextStyle buildReaderBodyTextStyle(const QColor& textColor, const ReaderStyleState& style);
// The space kept free below a page's lines: clamp(0.16 x box + extra, 3, 10).
double resolveReaderOverflowGuard(const ReaderStyleState& style);
// The height of the header or footer band; 0 when it is off.
double readerHeaderBandHeight(const ReaderStyleState& style);
double readerFooterBandHeight(const ReaderStyleState& style);
// textIndent to the nearest integer when the indent is on, else 0.
int resolveReaderIndentCount(const ReaderStyleState& style);

// The twenty values that shape a page; theme, texture, background,
// brightness, immersion, progress and speech stay out.
std::size_t readerPaginationSignature(const ReaderStyleState& style);

}  // namespace quillory::reader
