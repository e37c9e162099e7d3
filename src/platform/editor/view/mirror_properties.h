#pragma once
// What the render mirror records in the QTextDocument besides the text, so
// that the document can be read back (and checked) against the model. Every
// node below the root is one QTextBlock, in document order.

#include <QChar>
#include <QString>
#include <QTextFormat>

namespace quillory::editor::mirror_properties {

// Block format: the node type (text), its nesting depth (0 for a top-level
// block) and whether it holds text (a divider or an image does not).
inline constexpr int nodeType = QTextFormat::UserProperty + 0x5100;
inline constexpr int depth = nodeType + 1;
inline constexpr int holdsText = nodeType + 2;
// Character format: the run's inline attributes as compact JSON (absent
// when the run has none).
inline constexpr int attributes = nodeType + 3;

// A line break inside a block: the model's "\n" is U+2028 in the mirror, so
// offsets stay equal and the block stays one QTextBlock.
inline QString toMirrorText(QString text) {
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return text;
}
inline QString fromMirrorText(QString text) {
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text;
}

}  // namespace quillory::editor::mirror_properties
