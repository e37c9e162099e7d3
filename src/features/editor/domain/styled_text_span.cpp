/*
 * Turns a tree of styled spans into plain text, into flat format and click ranges, or into a
 * rebuilt tree. Flattening walks the tree depth first and resolves each span's style and tap
 * target against what its parent hands down, while one shared output text grows; its size so far
 * is the offset of the next piece. Inline boxes add nothing in any of the walks, so lengths,
 * offsets and plain text agree. Leaf mapping first moves text into leaves, then descends.
 */
#include "features/editor/domain/styled_text_span.h"

#include <algorithm>

namespace quillory::editor {

namespace {

template <typename T>
void spanInherit(std::optional<T>& own, const std::optional<T>& parent) {
    if (!own) own = parent;
}

void spanAppendPlainText(const StyledTextSpan& span, QString& out) {
    if (!span.isTextSpan()) return;
    if (span.text) out += *span.text;
    for (const StyledTextSpan& child : span.children) spanAppendPlainText(child, out);
}

// Counts by the same rules as spanAppendPlainText, so toPlainText and the flattener can reserve
// the exact size before appending.
int spanTextLength(const StyledTextSpan& span) {
    if (!span.isTextSpan()) return 0;
    int length = span.text ? int(span.text->size()) : 0;
    for (const StyledTextSpan& child : span.children) length += spanTextLength(child);
    return length;
}

struct SpanFlattener {
    FlattenedStyledText out;

    // The index of style in the table, added on its first use.
    int styleIndex(const SpanTextStyle& style) {
        const auto found = std::find(out.styles.begin(), out.styles.end(), style);
        if (found != out.styles.end()) return int(found - out.styles.begin());
        out.styles.push_back(style);
        return int(out.styles.size() - 1);
    }

    // Extends the last range when this one starts where it ends in the same style. Bold at 0 to 2
    // followed by bold at 2 to 5 gives one range of length 5; with plain text between them the
    // offsets do not meet and two ranges remain. Comparing indexes is enough because styleIndex
    // enters equal styles once.
    void addFormat(int offset, int length, int style) {
        if (!out.formats.empty()) {
            SpanFormatRange& last = out.formats.back();
            if (last.offset + last.length == offset && last.style == style) {
                last.length += length;
                return;
            }
        }
        out.formats.push_back(SpanFormatRange{offset, length, style});
    }

    void addFormat(int offset, int length, const SpanTextStyle& style) {
        if (length <= 0 || style.isEmpty()) return;
        addFormat(offset, length, styleIndex(style));
    }

    void addClick(int offset, int length, const std::optional<SpanTapTarget>& target) {
        if (length <= 0 || !target) return;
        if (!out.clickRanges.empty()) {
            SpanClickRange& last = out.clickRanges.back();
            if (last.offset + last.length == offset && last.target == *target) {
                last.length += length;
                return;
            }
        }
        out.clickRanges.push_back(SpanClickRange{offset, length, *target});
    }

    // The own text is appended before the children are visited, so ranges come out in rising
    // offset order, which the joining in addFormat and addClick relies on.
    void visit(const StyledTextSpan& span, const SpanTextStyle& inherited,
               const std::optional<SpanTapTarget>& inheritedTarget) {
        if (!span.isTextSpan()) return;
        const SpanTextStyle style = span.style.inheriting(inherited);
        const std::optional<SpanTapTarget> target = span.tapTarget ? span.tapTarget : inheritedTarget;
        if (span.text && !span.text->isEmpty()) {
            const int offset = int(out.text.size());
            out.text += *span.text;
            if (span.runs.empty()) {
                addFormat(offset, int(span.text->size()), style);
            } else {
                // Each run style resolved once, and entered in the table only
                // when a run shows it; -1 is not yet looked up, -2 is empty.
                std::vector<int> indices(span.runStyles.size(), -1);
                out.formats.reserve(out.formats.size() + span.runs.size());
                for (const SpanStyledRun& run : span.runs) {
                    if (run.length <= 0) continue;
                    // A reference, so the looked-up index is kept for later runs of the same
                    // style. run.style must be a valid index into runStyles.
                    int& index = indices[std::size_t(run.style)];
                    if (index == -1) {
                        const SpanTextStyle resolved = span.runStyles[std::size_t(run.style)].inheriting(style);
                        index = resolved.isEmpty() ? -2 : styleIndex(resolved);
                    }
                    if (index >= 0) addFormat(offset + run.offset, run.length, index);
                }
            }
            addClick(offset, int(span.text->size()), target);
        }
        for (const StyledTextSpan& child : span.children) visit(child, style, target);
    }
};

}  // namespace

bool SpanTextStyle::isEmpty() const { return *this == SpanTextStyle{}; }

// An own factor of 1.5 under a parent with size 20 and factor 0.8 gives size 20 and factor 1.2;
// under a parent without a factor the 1.5 stays. With an own size of 16, both parent values are
// ignored.
SpanTextStyle SpanTextStyle::inheriting(const SpanTextStyle& parent) const {
    SpanTextStyle merged = *this;
    if (fontSize) {
        // An own size is absolute: the parent's factor no longer applies.
    } else {
        merged.fontSize = parent.fontSize;
        if (parent.fontSizeFactor) {
            merged.fontSizeFactor = fontSizeFactor.value_or(1.0) * *parent.fontSizeFactor;
        }
    }
    spanInherit(merged.color, parent.color);
    spanInherit(merged.backgroundColor, parent.backgroundColor);
    spanInherit(merged.fontWeight, parent.fontWeight);
    spanInherit(merged.decoration, parent.decoration);
    spanInherit(merged.decorationStyle, parent.decorationStyle);
    spanInherit(merged.decorationColor, parent.decorationColor);
    spanInherit(merged.decorationThickness, parent.decorationThickness);
    return merged;
}

StyledTextSpan StyledTextSpan::run(const QString& text, const SpanTextStyle& style) {
    StyledTextSpan span;
    span.text = text;
    span.style = style;
    return span;
}

StyledTextSpan StyledTextSpan::withChildren(std::vector<StyledTextSpan> children, const SpanTextStyle& style) {
    StyledTextSpan span;
    span.style = style;
    span.children = std::move(children);
    return span;
}

StyledTextSpan StyledTextSpan::inlineBox(double width) {
    StyledTextSpan span;
    span.kind = Kind::inlineBox;
    span.boxWidth = width;
    return span;
}

QString StyledTextSpan::toPlainText() const {
    QString out;
    out.reserve(textLength());
    spanAppendPlainText(*this, out);
    return out;
}

int StyledTextSpan::textLength() const { return spanTextLength(*this); }

StyledTextSpan spanWithTextInLeaves(const StyledTextSpan& span) {
    if (span.isTextSpan() && !span.runs.empty() && span.text) {
        StyledTextSpan expanded = span;
        expanded.text.reset();
        expanded.runs.clear();
        expanded.runStyles.clear();
        expanded.children.reserve(span.runs.size());
        for (const SpanStyledRun& run : span.runs) {
            // The child holds only its run style; the enclosing span keeps its own style and tap
            // target, which the child inherits on flattening. The run must lie inside the text.
            expanded.children.push_back(StyledTextSpan::run(span.text->sliced(run.offset, run.length),
                                                            span.runStyles[std::size_t(run.style)]));
        }
        return expanded;
    }
    if (!span.isTextSpan() || !span.hasChildren() || !span.text || span.text->isEmpty()) return span;
    StyledTextSpan moved = span;
    moved.text.reset();
    // Inserted in front to keep the text order, and without a style because it inherits the one
    // left on the moved span.
    moved.children.insert(moved.children.begin(), StyledTextSpan::run(*span.text));
    return moved;
}

// The callback sees a leaf without the style it inherits, and what it returns is not walked again,
// so it may return a span with children. A decorated span leads to one call for each non-empty
// run.
StyledTextSpan mapStyledTextLeaves(const StyledTextSpan& original,
                                   const std::function<StyledTextSpan(const StyledTextSpan&)>& leaf) {
    if (!original.isTextSpan()) return original;
    StyledTextSpan span = spanWithTextInLeaves(original);
    if (span.hasChildren()) {
        for (StyledTextSpan& child : span.children) child = mapStyledTextLeaves(child, leaf);
        return span;
    }
    if (!span.text || span.text->isEmpty()) return span;
    return leaf(span);
}

FlattenedStyledText flattenStyledTextSpan(const StyledTextSpan& span) {
    SpanFlattener flattener;
    flattener.out.text.reserve(span.textLength());
    flattener.visit(span, SpanTextStyle{}, std::nullopt);
    // out is a member, so without the move the return would copy it.
    return std::move(flattener.out);
}

}  // namespace quillory::editor
