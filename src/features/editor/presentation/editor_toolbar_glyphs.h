#pragma once
// The icons of the editor's toolbar items, drawn rather than loaded so that
// they take the colour the toolbar asks for and stay sharp at any scale.

#include <QColor>
#include <QIcon>

namespace quillory::editor {

enum class EditorToolbarGlyph {
    Paragraph,
    Heading1,
    Heading2,
    Heading3,
    Bold,
    Italic,
    Underline,
    Strikethrough,
    Code,
    BulletedList,
    NumberedList,
    Quote,
    TextColor,
    Highlight,
    Link,
    Sparkle,
};

// A square icon of side logical pixels in colour.
QIcon editorToolbarGlyphIcon(EditorToolbarGlyph glyph, const QColor& colour, int side);

}  // namespace quillory::editor
