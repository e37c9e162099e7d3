/*
 * Builds a block's look from two parts: formats laid over the whole text, and paint callbacks that
 * draw bars, grounds, markers and boxes around it. decorate chooses by node type and hands the
 * three list types to decorateListItem. The paint callbacks capture numbers, colours and labels by
 * value, so they do not need the node or the style after the call. A check box's press handler
 * keeps the node's key and path instead, and looks the node up again when it runs. A new state or
 * placeholder text asks for the blocks to be decorated again.
 */
#include "platform/editor/view/default_block_component.h"

#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_style.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/transaction.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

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
    // The comparison is exact, so a missing value, an unknown one or one in capitals ends at the
    // fallback.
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

// Text that Qt cannot read as a colour gives an invalid QColor. Callers test isValid before
// setting anything, so a bad value leaves the colour chosen earlier in place.
QColor colorValue(const Attributes& attributes, const QString& key) {
    const QColor color = QColor::fromString(attributes.text(key));
    return color.isValid() ? color : QColor();
}

// A whole-block layout format: heading sizes and quote and code looks live
// in the layout, so the stored character formats stay those of the runs.
LayoutFormatRange wholeBlock(const Node& node, const QTextCharFormat& format) {
    return LayoutFormatRange{0, node.textLength(), format};
}

// Where a block's text starts inside its rectangle: its own left margin (the
// style's inset when it sets none) plus the nesting indent the decorator adds.
double defaultBlockTextLeft(const BlockContext& context, const QTextBlockFormat& own) {
    // hasProperty tells a margin set to 0, as a table block has, from one that was not set. With
    // an inset of 40, an indent of 24 and a path of three indexes, an unset margin gives 40 + 2 *
    // 24 = 88.
    const double left = own.hasProperty(QTextFormat::BlockLeftMargin) ? own.leftMargin()
                                                                     : context.style.paragraphInsets.left();
    // An empty path would count as level -1 and pull the text left, hence the floor at 0.
    return left + std::max<qsizetype>(0, context.path.size() - 1) * context.style.nestingIndent;
}

// A missing number, or one that is not a JSON integer, such as 2.5 or a string, counts as 1.
int defaultOwnNumber(const Node& node) {
    const json::Json& number = node.attributes().value(names::number);
    return number.is_number_integer() ? number.get<int>() : 1;
}

void paintDefaultImagePlaceholder(QPainter& painter, const QRectF& frame, const QColor& ground, const QColor& line) {
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = line;
    border.setAlphaF(0.55f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(ground);
    // The half-pixel inset keeps the 1-pixel stroke, which is centred on its path, inside the
    // frame.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // A small picture sign in the middle, drawn: the editor sits below the
    // shared layer and cannot take the icon font's picture from AppIcon.
    const QRectF sign(frame.center().x() - 18, frame.center().y() - 14, 36, 28);
    painter.setPen(QPen(line, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(sign, 4, 4);
    QPainterPath hills;
    hills.moveTo(sign.left() + 5, sign.bottom() - 5);
    hills.lineTo(sign.left() + 14, sign.top() + 13);
    hills.lineTo(sign.left() + 21, sign.bottom() - 10);
    hills.lineTo(sign.left() + 25, sign.top() + 16);
    hills.lineTo(sign.right() - 5, sign.bottom() - 5);
    painter.drawPath(hills);
    painter.drawEllipse(QPointF(sign.right() - 9, sign.top() + 8), 2.5, 2.5);
}

}  // namespace

// Walks back to the start of the unbroken run of numbered siblings; the number stored on that
// first item is the one that counts, and those on later items are ignored. If the run starts at
// index 2 with number 5, index 4 shows 5 + (4 - 2) = 7. The index must be a child of parent, and
// the type of the item at index itself is not checked.
int numberedListOrdinal(const Node& parent, int index) {
    int first = index;
    while (first > 0 && parent.child(first - 1).type() == names::numberedList) {
        --first;
    }
    return defaultOwnNumber(parent.child(first)) + (index - first);
}

// Later settings replace earlier ones, so the order is part of the result: a link's colour
// replaces the text colour, and a run's own font or background colour replaces the link colour or
// the code ground.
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

// A type with no branch below, such as a paragraph, gets its alignment and perhaps a placeholder.
// Margins left unset here are not zero: the decorator fills in the style's insets and adds the
// nesting indent.
BlockDecoration DefaultBlockComponent::decorate(const BlockContext& context) const {
    const Node& node = context.node;
    const EditorStyle& style = context.style;
    BlockDecoration decoration;
    QTextBlockFormat& block = decoration.blockFormat;
    const QString& type = node.type();
    block.setAlignment(alignmentOf(node.attributes(), takesParagraphAlignment(type) ? style.paragraphAlignment
                                                                                     : Qt::AlignLeft));
    const QFontMetricsF metrics(style.font());
    if (type == names::heading) {
        // A missing or non-integer level counts as 1, and the clamp keeps a stray 0 or 9 within
        // the six sizes.
        const int level = std::clamp(node.attributes().value(names::level).is_number_integer()
                                         ? node.attributes().value(names::level).get<int>()
                                         : 1,
                                     1, 6);
        QTextCharFormat heading;
        heading.setFontWeight(QFont::Bold);
        // The size falls evenly from 1.6 times the base at level 1 to the base at level 6. With a
        // base of 16, level 1 gives 25.6, so 26; level 3 gives 21.76, so 22; level 6 stays at 16.
        heading.setProperty(QTextFormat::FontPixelSize, qRound(style.fontPixelSize * (1.0 + 0.6 * (6 - level) / 5.0)));
        decoration.formats.push_back(wholeBlock(node, heading));
        block.setTopMargin(style.paragraphInsets.bottom());
    } else if (type == names::quote) {
        QTextCharFormat quote;
        quote.setFontItalic(true);
        quote.setForeground(style.placeholderColor.darker(130));
        decoration.formats.push_back(wholeBlock(node, quote));
        // The extra indent is the room the bar is drawn in. With an inset of 0 and an indent of
        // 24, top-level text starts at 24 and the bar at 24 - 14.4 = 9.6.
        block.setLeftMargin(style.paragraphInsets.left() + style.nestingIndent);
        // defaultBlockTextLeft reads the left margin from the block format, so it has to be called
        // after the margin is set.
        const double barX = defaultBlockTextLeft(context, block) - style.nestingIndent * 0.6;
        QColor bar = style.placeholderColor;
        bar.setAlphaF(0.7f);
        decoration.paint = [barX, bar](QPainter& painter, const QRectF& rect) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(bar);
            painter.drawRoundedRect(QRectF(rect.left() + barX, rect.top(), 3, rect.height()), 1.5, 1.5);
        };
    } else if (type == names::code) {
        QTextCharFormat code;
        code.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        code.setProperty(QTextFormat::FontPixelSize, qRound(style.fontPixelSize * 0.9));
        decoration.formats.push_back(wholeBlock(node, code));
        // The same padding goes into the four margins and into the painted ground: the margins
        // make the room, and the ground grows back out into it. A change to one needs the other,
        // or the ground runs into neighbouring blocks. At 16 pixels it is round(12.8) = 13.
        const double padding = std::round(style.fontPixelSize * 0.8);
        block.setLeftMargin(style.paragraphInsets.left() + padding);
        block.setRightMargin(style.paragraphInsets.right() + padding);
        block.setTopMargin(style.paragraphInsets.top() + padding);
        block.setBottomMargin(style.paragraphInsets.bottom() + padding);
        block.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
        const double textLeft = defaultBlockTextLeft(context, block);
        const QColor background = style.codeBackground;
        // Drawn after the text, so the ground is blended under it: multiplied
        // on a light page, screened on a dark one.
        const bool lightPage = background.lightnessF() > style.textColor.lightnessF();
        decoration.paint = [textLeft, padding, background, lightPage](QPainter& painter, const QRectF& rect) {
            // With textLeft 53, padding 13 and a rect 600 wide, the ground starts at 40 and is 626
            // wide, so it reaches 13 past the text on both sides.
            const QRectF ground(rect.left() + textLeft - padding, rect.top() - padding,
                                rect.width() + 2 * padding, rect.height() + 2 * padding);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setCompositionMode(lightPage ? QPainter::CompositionMode_Multiply
                                                 : QPainter::CompositionMode_Screen);
            painter.setPen(QPen(lightPage ? background.darker(108) : background.lighter(120), 1));
            painter.setBrush(background);
            painter.drawRoundedRect(ground.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        };
    } else if (type == names::bulletedList || type == names::numberedList || type == names::todoList) {
        decorateListItem(context, decoration);
    } else if (type == names::divider) {
        block.setTopMargin(style.paragraphInsets.top() + 4);
        const double textLeft = defaultBlockTextLeft(context, block);
        QColor rule = style.placeholderColor;
        rule.setAlphaF(0.6f);
        decoration.paint = [textLeft, rule](QPainter& painter, const QRectF& rect) {
            // A whole number plus a half is the middle of a pixel row, so the 1-pixel line stays
            // sharp: a centre of 20.3 gives 20.5.
            const double y = std::round(rect.center().y()) + 0.5;
            painter.setPen(QPen(rule, 1));
            painter.drawLine(QPointF(rect.left() + textLeft, y), QPointF(rect.left() + textLeft + rect.width(), y));
        };
    } else if (type == names::table || type == names::tableCell) {
        // Structure only: the cells' text blocks carry the content.
        block.setTopMargin(0);
        block.setBottomMargin(0);
        block.setLeftMargin(0);
        block.setRightMargin(0);
        block.setLineHeight(0, QTextBlockFormat::FixedHeight);
    } else if (type == names::image) {
        // Room for the picture; the image component draws the real one.
        block.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        // The block itself is one text line high, and the bottom margin makes up the rest of the
        // picture's room: a 20-high line gets 100 plus the inset. A font taller than the
        // placeholder adds nothing.
        block.setBottomMargin(std::max(0.0, imagePlaceholderHeight - metrics.height()) + style.paragraphInsets.bottom());
        const double textLeft = defaultBlockTextLeft(context, block);
        const QString align = node.attributes().text(names::align);
        const QColor ground = style.codeBackground;
        const QColor line = style.placeholderColor;
        decoration.paint = [textLeft, align, ground, line](QPainter& painter, const QRectF& rect) {
            // The frame is at most 420 wide and fills a narrower block. In a rect 600 wide it
            // starts 90 from the text's left edge when centred and 180 from it when aligned right.
            const double width = std::min(rect.width(), 420.0);
            double left = rect.left() + textLeft + (rect.width() - width) / 2;
            if (align == QLatin1String("left")) {
                left = rect.left() + textLeft;
            } else if (align == QLatin1String("right")) {
                left = rect.left() + textLeft + rect.width() - width;
            }
            paintDefaultImagePlaceholder(painter, QRectF(left, rect.top(), width, imagePlaceholderHeight), ground, line);
        };
    }
    // The placeholder depends on the caret, so a decoration goes stale when the caret moves;
    // DocumentMirror::setCaretPath refreshes the block that was left and the one that was entered.
    if (node.hasDelta() && node.textLength() == 0 && context.hasCaret) {
        decoration.placeholder = placeholder_;
    }
    return decoration;
}

// Widens the left margin by a marker column and paints the marker into it. The three list types
// share the column's measures; bullets and numbers return early, so the code after them is for
// to-do items.
void DefaultBlockComponent::decorateListItem(const BlockContext& context, BlockDecoration& decoration) const {
    const Node& node = context.node;
    const EditorStyle& style = context.style;
    const QString& type = node.type();
    QTextBlockFormat& block = decoration.blockFormat;
    const QFontMetricsF metrics(style.font());
    // At 16 pixels the column is round(25.6) = 26 wide, or the nesting indent if that is larger.
    const double markerWidth = std::max(style.nestingIndent, std::round(style.fontPixelSize * 1.6));
    block.setLeftMargin(style.paragraphInsets.left() + markerWidth);
    const double textLeft = defaultBlockTextLeft(context, block);
    // Half an x-height above the baseline, the middle of the lower-case letters in the first line:
    // an ascent of 15 and an x-height of 8 give 11 below the block's top.
    const double middle = metrics.ascent() - metrics.xHeight() / 2;
    const double markerCenter = textLeft - markerWidth / 2;
    const QColor ink = style.textColor;
    if (type == names::bulletedList) {
        // The shapes repeat every three levels: disc at the top level, ring at the second, square
        // at the third, then the disc again.
        const int shape = static_cast<int>(context.path.size() - 1) % 3;
        const double size = std::max(5.0, std::round(style.fontPixelSize * 0.32));
        decoration.paint = [markerCenter, middle, size, shape, ink](QPainter& painter, const QRectF& rect) {
            const QRectF dot(rect.left() + markerCenter - size / 2, rect.top() + middle - size / 2, size, size);
            painter.setRenderHint(QPainter::Antialiasing);
            if (shape == 1) {
                painter.setPen(QPen(ink, 1.2));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(dot.adjusted(0.6, 0.6, -0.6, -0.6));
            } else if (shape == 2) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(ink);
                painter.drawRect(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(ink);
                painter.drawEllipse(dot);
            }
        };
        return;
    }
    if (type == names::numberedList) {
        // The item's own number stands when there is no state, the path is empty or the state has
        // another node at that path.
        int ordinal = defaultOwnNumber(node);
        if (state_ && !context.path.isEmpty()) {
            // Only when the state holds this very node: mid-transaction the
            // mirror may draw a document the state has already left.
            const Node parent = state_->document().nodeAt(paths::parent(context.path));
            const int index = context.path.last();
            if (parent.isValid() && index < parent.childCount() && parent.child(index).key() == node.key()) {
                ordinal = numberedListOrdinal(parent, index);
            }
        }
        // This must be the number the label shows: DocumentMirror::renumberLists compares it with
        // the wanted one and would leave a stale label standing if the two differed.
        block.setProperty(listOrdinalProperty, ordinal);
        const QString label = QString::number(ordinal) + QLatin1Char('.');
        const double right = textLeft - std::round(style.fontPixelSize * 0.35);
        const double baseline = metrics.ascent();
        const QFont font = style.font();
        decoration.paint = [label, right, baseline, font, ink](QPainter& painter, const QRectF& rect) {
            painter.setFont(font);
            painter.setPen(ink);
            // Labels are aligned at their right edge, so the dots of "9." and "10." stand under
            // each other and longer numbers grow to the left, away from the text.
            const double width = QFontMetricsF(font).horizontalAdvance(label);
            painter.drawText(QPointF(rect.left() + right - width, rect.top() + baseline), label);
        };
        return;
    }
    const bool checked = node.attributes().isTrue(names::checked);
    if (checked) {
        QTextCharFormat done;
        done.setFontStrikeOut(true);
        done.setForeground(style.placeholderColor);
        decoration.formats.push_back(wholeBlock(node, done));
    }
    const double size = std::round(style.fontPixelSize * 0.85);
    // Measured from the block's corner. The painter moves it to where the block is drawn, and the
    // press area below is built from the same box, so the two stay together.
    const QRectF box(markerCenter - size / 2, middle - size / 2, size, size);
    const QColor accent = style.linkColor;
    const QColor frame = style.placeholderColor;
    decoration.paint = [box, checked, accent, frame](QPainter& painter, const QRectF& rect) {
        const QRectF at = box.translated(rect.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        if (!checked) {
            painter.setPen(QPen(frame, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(at.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(at, 3, 3);
        QPainterPath tick;
        tick.moveTo(at.left() + at.width() * 0.24, at.top() + at.height() * 0.52);
        tick.lineTo(at.left() + at.width() * 0.43, at.top() + at.height() * 0.70);
        tick.lineTo(at.left() + at.width() * 0.77, at.top() + at.height() * 0.32);
        painter.setPen(QPen(Qt::white, std::max(1.5, at.width() / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    };
    // The press area reaches 4 beyond the box on each side. The handler captures this, so it must
    // not run once the component is gone; the captured path may be outdated by then, which
    // toggleChecked allows for.
    decoration.hitAreas.push_back(BlockHitArea{box.adjusted(-4, -4, 4, 4), [this, key = node.key(), path = context.path] {
                                                   toggleChecked(key, path);
                                               }});
}

// The key identifies the node and the path is a hint tried first; the walk through the document is
// needed when the node has moved. The change goes through the state as a user transaction, not
// straight into the drawn block. Without a state, or when no node has the key any more, the press
// does nothing.
void DefaultBlockComponent::toggleChecked(quint64 nodeKey, const Path& path) const {
    if (!state_) {
        return;
    }
    const Document& document = state_->document();
    std::optional<Path> at;
    if (document.nodeAt(path).key() == nodeKey) {
        at = path;
    } else {
        // Blocks keep their decoration while nodes before them come and go.
        document.walk([&](const Node& candidate, const Path& candidatePath) {
            if (candidate.key() == nodeKey) {
                at = candidatePath;
            }
            return !at;
        });
    }
    if (!at) {
        return;
    }
    // Read from the document now, not captured when the box was drawn, so a press flips the
    // present value even if the drawing is behind.
    const bool checked = document.nodeAt(*at).attributes().isTrue(names::checked);
    Transaction transaction(TransactionOrigin::User);
    transaction.updateAttributes(*at, Attributes().with(names::checked, !checked));
    state_->apply(transaction);
}

// Key 0 asks for all blocks, because list numbers are worked out from the state's document. The
// QPointer turns null when the state is destroyed; numbers then fall back to the items' own and
// presses do nothing.
void DefaultBlockComponent::attachEditorState(EditorState* state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    Q_EMIT redecorationRequested(0);
}

// Decorations hold a copy of the text, so a new one shows after the blocks are decorated again;
// the same text skips that work.
void DefaultBlockComponent::setPlaceholderText(const QString& text) {
    if (text == placeholder_) {
        return;
    }
    placeholder_ = text;
    Q_EMIT redecorationRequested(0);
}

}  // namespace quillory::editor

#include "moc_default_block_component.cpp"
