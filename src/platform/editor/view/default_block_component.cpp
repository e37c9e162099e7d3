#include "platform/editor/view/default_block_component.h"

#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_style.h"

#include <QFontDatabase>

namespace quillory::editor {
namespace {

// Running text takes the style's alignment; code, pictures, rules and table
// cells keep theirs, so justifying a chapter never spreads a code line.
bool takesParagraphAlignment(const QString& type) {
    return type == names::paragraph || type == names::sceneParagraph || type == names::dialogueParagraph ||
           type == names::heading || type == names::quote || type == names::bulletedList ||
           type == names::numberedList || type == names::todoList;
}

// A block's own alignment wins over the style's.
Qt::Alignment alignmentOf(const Attributes& attributes, Qt::Alignment fallback) {
    const QString align = attributes.text(names::align);
    if (align == QLatin1String("left")) {
        return Qt::AlignLeft;
    }
    if (align == QLatin1String("center")) {
        return Qt::AlignHCenter;
    }
    if (align == QLatin1String("right")) {
        return Qt::AlignRight;
    }
    if (align == QLatin1String("justify")) {
        return Qt::AlignJustify;
    }
    return fallback;
}

QColor colorValue(const Attributes& attributes, const QString& key) {
    const QColor color = QColor::fromString(attributes.text(key));
    return color.isValid() ? color : QColor();
}

// A whole-block layout format: heading sizes and quote and code looks live
// in the layout, so the stored character formats stay those of the runs.
LayoutFormatRange wholeBlock(const Node& node, const QTextCharFormat& format) {
    return LayoutFormatRange{0, node.textLength(), format};
}

}  // namespace

QTextCharFormat DefaultBlockComponent::characterFormat(const Attributes& attributes, const EditorStyle& style) const {
    QTextCharFormat format;
    format.setForeground(style.textColor);
    if (attributes.isTrue(names::bold)) {
        format.setFontWeight(QFont::Bold);
    }
    if (attributes.isTrue(names::italic)) {
        format.setFontItalic(true);
    }
    if (attributes.isTrue(names::underline)) {
        format.setFontUnderline(true);
    }
    if (attributes.isTrue(names::strikethrough)) {
        format.setFontStrikeOut(true);
    }
    if (attributes.isTrue(names::inlineCode)) {
        format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        format.setBackground(style.codeBackground);
    }
    if (const QString href = attributes.text(names::href); !href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(href);
        format.setForeground(style.linkColor);
        format.setFontUnderline(true);
    }
    if (const QColor color = colorValue(attributes, names::fontColor); color.isValid()) {
        format.setForeground(color);
    }
    if (const QColor color = colorValue(attributes, names::bgColor); color.isValid()) {
        format.setBackground(color);
    }
    return format;
}

BlockDecoration DefaultBlockComponent::decorate(const BlockContext& context) const {
    const Node& node = context.node;
    const EditorStyle& style = context.style;
    BlockDecoration decoration;
    QTextBlockFormat& block = decoration.blockFormat;
    const QString& type = node.type();
    block.setAlignment(alignmentOf(node.attributes(), takesParagraphAlignment(type) ? style.paragraphAlignment
                                                                                     : Qt::AlignLeft));
    if (type == names::heading) {
        const int level = std::clamp(node.attributes().value(names::level).is_number_integer()
                                         ? node.attributes().value(names::level).get<int>()
                                         : 1,
                                     1, 6);
        QTextCharFormat heading;
        heading.setFontWeight(QFont::Bold);
        heading.setProperty(QTextFormat::FontPixelSize, qRound(style.fontPixelSize * (1.0 + 0.6 * (6 - level) / 5.0)));
        decoration.formats.push_back(wholeBlock(node, heading));
        block.setTopMargin(style.paragraphInsets.bottom());
    } else if (type == names::quote) {
        QTextCharFormat quote;
        quote.setFontItalic(true);
        quote.setForeground(style.placeholderColor.darker(130));
        decoration.formats.push_back(wholeBlock(node, quote));
        block.setLeftMargin(style.nestingIndent);
    } else if (type == names::code) {
        QTextCharFormat code;
        code.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        decoration.formats.push_back(wholeBlock(node, code));
        block.setBackground(style.codeBackground);
    } else if (type == names::bulletedList || type == names::numberedList || type == names::todoList) {
        block.setLeftMargin(style.nestingIndent);
    } else if (type == names::divider) {
        block.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    }
    if (node.hasDelta() && node.textLength() == 0 && context.hasCaret) {
        decoration.placeholder = placeholder_;
    }
    return decoration;
}

void DefaultBlockComponent::setPlaceholderText(const QString& text) {
    if (text == placeholder_) {
        return;
    }
    placeholder_ = text;
    Q_EMIT redecorationRequested(0);
}

}  // namespace quillory::editor

#include "moc_default_block_component.cpp"
