/*
 * Builds character formats that block components can lay over their text, setting only the
 * properties each effect needs.
 */
#include "platform/editor/view/block_component.h"

namespace quillory::editor {

namespace layout_formats {

QTextCharFormat hidden() {
    QTextCharFormat format;
    // Transparency alone would leave the glyphs' width in the line; the one-pixel font shrinks it,
    // and the spacing adds none.
    format.setForeground(Qt::transparent);
    format.setProperty(QTextFormat::FontPixelSize, 1);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(0);
    return format;
}

QTextCharFormat dottedUnderline(const QColor& color) {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::DotLine);
    format.setUnderlineColor(color);
    return format;
}

QTextCharFormat background(const QColor& color) {
    QTextCharFormat format;
    format.setBackground(color);
    return format;
}

}  // namespace layout_formats

}  // namespace quillory::editor

#include "moc_block_component.cpp"
