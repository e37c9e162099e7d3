#pragma once
// A styled span: the display form of one block's text. A span is a text with
// an optional style, an ordered list of child spans whose style they inherit,
// or an inline box that holds no text. Decorations only split text into runs
// and restyle them, so the plain text of a decorated span is its block's text
// and offsets into it are offsets into the block (UTF-16 code units).
//
// Flattening gives what the editing view's block components take, as plain
// values; a component maps them one to one:
//   SpanFormatRange{offset, length, style} -> LayoutFormatRange{offset, length,
//     format}: fontSize * fontSizeFactor to the pixel size (an unset size is the
//     block's own, times the factor), colour to the foreground (alpha 0 is the
//     hidden run of layout_formats::hidden()), background, weight, the lines
//     with their style, colour and thickness;
//   SpanClickRange{offset, length, target} -> ClickRange{offset, offset +
//     length, action}, the action looked up by the target.

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::editor {

struct SpanDecoration {
    bool underline = false;
    bool overline = false;
    bool lineThrough = false;

    bool isNone() const { return !underline && !overline && !lineThrough; }
    friend bool operator==(const SpanDecoration&, const SpanDecoration&) = default;
};

enum class SpanDecorationStyle { solid, dotted, dashed, wavy, doubled };

// Unset members are inherited from the enclosing span.
struct SpanTextStyle {
    // In pixels; replaces the inherited size.
    std::optional<double> fontSize;
    // Scales the size in effect; the block's base size when none is set.
    std::optional<double> fontSizeFactor;
    // Alpha carries the transparency: 0 is an invisible run.
    std::optional<QColor> color;
    std::optional<QColor> backgroundColor;
    // 100 to 900; 700 is bold.
    std::optional<int> fontWeight;
    std::optional<SpanDecoration> decoration;
    std::optional<SpanDecorationStyle> decorationStyle;
    std::optional<QColor> decorationColor;
    std::optional<double> decorationThickness;

    bool isEmpty() const;
    // This style over parent: what it sets wins; an own size resets the
    // parent's factor, otherwise the factors multiply.
    SpanTextStyle inheriting(const SpanTextStyle& parent) const;

    friend bool operator==(const SpanTextStyle&, const SpanTextStyle&) = default;
};

// What a tap on a run opens: a kind and the id of the thing.
struct SpanTapTarget {
    QString kind;
    QString id;
    friend bool operator==(const SpanTapTarget&, const SpanTapTarget&) = default;
};

// A piece of a span's own text, [offset, offset + length), in one of the
// span's run styles.
struct SpanStyledRun {
    int offset = 0;
    int length = 0;
    int style = 0;
    friend bool operator==(const SpanStyledRun&, const SpanStyledRun&) = default;
};

struct StyledTextSpan {
    enum class Kind { text, inlineBox };

    Kind kind = Kind::text;
    // Absent and empty both add nothing; an own text comes before the children.
    std::optional<QString> text;
    SpanTextStyle style;
    std::vector<StyledTextSpan> children;
    // Applies to this span's text and to children without one of their own;
    // a run with a target shows the pointing-hand cursor.
    std::optional<SpanTapTarget> tapTarget;
    // Of an inline box, in pixels.
    double boxWidth = 0;
    // The flat form of a decorated text: the own text cut into sorted,
    // adjacent runs, each in a style of runStyles that inherits this span's
    // style; neighbours never share a style. It shows exactly as child runs
    // would, at a few bytes a run, so a long line of short mentions stays
    // cheap. Such a span has no children.
    std::vector<SpanStyledRun> runs;
    std::vector<SpanTextStyle> runStyles;

    static StyledTextSpan run(const QString& text, const SpanTextStyle& style = {});
    static StyledTextSpan withChildren(std::vector<StyledTextSpan> children, const SpanTextStyle& style = {});
    static StyledTextSpan inlineBox(double width);

    bool isTextSpan() const { return kind == Kind::text; }
    bool hasChildren() const { return !children.empty(); }
    // Own text and the text of every text-span child, in order; inline boxes
    // add nothing.
    QString toPlainText() const;
    int textLength() const;

    friend bool operator==(const StyledTextSpan&, const StyledTextSpan&) = default;
};

// The same span with an own text moved into a leading child run, and runs
// made child runs, so a walk sees text only in leaves; a span without either
// is returned as it is.
StyledTextSpan spanWithTextInLeaves(const StyledTextSpan& span);

// The span rebuilt with each leaf that holds text replaced by leaf(it), in
// text order; other spans stay as they are.
StyledTextSpan mapStyledTextLeaves(const StyledTextSpan& span,
                                   const std::function<StyledTextSpan(const StyledTextSpan&)>& leaf);

// A run of the plain text with its fully inherited style, an index into the
// flattened text's styles; empty styles are left out and neighbours with
// equal styles are joined.
struct SpanFormatRange {
    int offset = 0;
    int length = 0;
    int style = 0;
    friend bool operator==(const SpanFormatRange&, const SpanFormatRange&) = default;
};

// Neighbouring runs with the same target are joined.
struct SpanClickRange {
    int offset = 0;
    int length = 0;
    SpanTapTarget target;
    friend bool operator==(const SpanClickRange&, const SpanClickRange&) = default;
};

struct FlattenedStyledText {
    QString text;
    std::vector<SpanFormatRange> formats;
    // Each distinct style once, in the order the text first uses it: a line
    // of many short runs shares a few styles instead of copying one per run.
    std::vector<SpanTextStyle> styles;
    std::vector<SpanClickRange> clickRanges;

    const SpanTextStyle& styleOf(const SpanFormatRange& range) const { return styles[std::size_t(range.style)]; }
    friend bool operator==(const FlattenedStyledText&, const FlattenedStyledText&) = default;
};

// Styles are resolved down the tree; the block's own style stays with the view.
FlattenedStyledText flattenStyledTextSpan(const StyledTextSpan& span);

}  // namespace quillory::editor
