/*
 * Turns an annotation's type and optional stored colour into the text style it is painted with.
 * The merge function picks the colour through the others, then lays it over the style it was
 * given, so overlapping annotations can be applied one after another and their order affects the
 * result.
 */
#include "features/reader/domain/reader_annotation_visuals.h"

#include <algorithm>
#include <cmath>

namespace quillory::reader {
namespace {

bool readerVisualsIsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<QColor> readerVisualsStoredColor(const std::optional<QString>& text) {
    if (!text || text->size() != 7 || !text->startsWith(u'#')) {
        return std::nullopt;
    }
    // The digits are checked first because the conversion's success is not read: a failed one
    // would yield 0, which is black.
    const QStringView digits = QStringView(*text).sliced(1);
    if (!std::all_of(digits.begin(), digits.end(), readerVisualsIsHexDigit)) {
        return std::nullopt;
    }
    return QColor::fromRgb(0xFF000000u | digits.toUInt(nullptr, 16));
}

QColor readerVisualsWithOpacity(QColor color, double opacity) {
    // Rounded, not truncated: 0.32 gives 82 and 0.12 gives 31.
    color.setAlpha(static_cast<int>(std::lround(opacity * 255.0)));
    return color;
}

}  // namespace

QColor readerAnnotationTypeColor(ReaderAnnotationType type) {
    switch (type) {
        case ReaderAnnotationType::note:
            return QColor(0xD9, 0x77, 0x45);
        case ReaderAnnotationType::thought:
            return QColor(0x4F, 0x8F, 0x6F);
        case ReaderAnnotationType::highlight:
            return QColor(0xF0, 0xC9, 0x4A);
        case ReaderAnnotationType::underline:
            return QColor(0x8B, 0x6A, 0xD9);
    }
    // A new enumerator needs its own case above, since reaching this point is undefined behaviour.
    Q_UNREACHABLE();
    return {};
}

QColor readerAnnotationColor(ReaderAnnotationType type, const std::optional<QString>& highlightColor) {
    // Notes and thoughts ignore a stored colour; the other two fall back to the type's colour when
    // theirs is absent or malformed.
    if (type == ReaderAnnotationType::highlight || type == ReaderAnnotationType::underline) {
        if (const std::optional<QColor> stored = readerVisualsStoredColor(highlightColor)) {
            return *stored;
        }
    }
    return readerAnnotationTypeColor(type);
}

ReaderAnnotationTextStyle mergeReaderAnnotationTextStyle(
    const std::optional<ReaderAnnotationTextStyle>& style, ReaderAnnotationType type,
    const std::optional<QString>& highlightColor) {
    ReaderAnnotationTextStyle merged = style.value_or(ReaderAnnotationTextStyle{});
    const QColor color = readerAnnotationColor(type, highlightColor);
    if (type == ReaderAnnotationType::highlight) {
        // Only the background is replaced, so a line set by an earlier underline or note survives
        // beneath a highlight. In the reverse order the fainter background below replaces the
        // highlight's.
        merged.backgroundColor = readerVisualsWithOpacity(color, 0.32);
        return merged;
    }
    merged.backgroundColor = readerVisualsWithOpacity(color, 0.12);
    merged.decoration.underline = true;
    merged.decorationColor = color;
    merged.decorationThickness = 2.0;
    return merged;
}

}  // namespace quillory::reader
