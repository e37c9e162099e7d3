#pragma once
// How the editing view draws text: the font, spacing, insets, the body width
// and the colours of text, caret and selection. A plain value; the view
// rebuilds its mirror when it changes.

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QString>

#include <optional>

namespace quillory::editor {

struct EditorStyle {
    QString fontFamily;
    int fontWeight = 400;
    double fontPixelSize = 17;
    // Extra space between letters and between words, in pixels.
    double letterSpacing = 0;
    double wordSpacing = 0;
    // The line height as a multiple of the font's natural height.
    double lineHeight = 1.6;
    // Around each paragraph and around the whole page.
    QMarginsF paragraphInsets{0, 0, 0, 12};
    QMarginsF pageInsets{48, 32, 48, 64};
    // The body is no wider than this and centred in the view.
    std::optional<double> maxBodyWidth;
    // Extra left indent per nesting level.
    double nestingIndent = 24;
    // How text blocks without an alignment of their own are aligned.
    Qt::Alignment paragraphAlignment = Qt::AlignLeft;

    QColor textColor = QColor(0x2b, 0x2b, 0x2b);
    QColor placeholderColor = QColor(0x9a, 0x9a, 0x9a);
    QColor linkColor = QColor(0x2f, 0x6f, 0xd6);
    QColor codeBackground = QColor(0xf0, 0xee, 0xea);
    QColor cursorColor = QColor(0x2f, 0x6f, 0xd6);
    int cursorWidth = 2;
    QColor selectionColor = QColor(0x2f, 0x6f, 0xd6, 0x40);

    QFont font() const;

    friend bool operator==(const EditorStyle&, const EditorStyle&) = default;
};

}  // namespace quillory::editor
