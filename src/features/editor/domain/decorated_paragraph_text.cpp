/*
 * Lays plain, hidden and marked runs over a paragraph whose text stays as it is. The matchers scan
 * left to right and yield index ranges in UTF-16 units. The mention and scene-tag builders pass
 * these in text order to DecoratedRunBuilder, which joins touching runs of one kind; the dialogue
 * builder has overlapping ranges and settles them in a table of marks per character first.
 * Headings go another way: resolveNovelHeading finds the level and prefix length that
 * decorateHeadingSpanTree takes to restyle an existing span tree.
 */
#include "features/editor/domain/decorated_paragraph_text.h"

#include "core/text.h"
#include "features/editor/domain/novel_paragraph_patterns.h"

#include <algorithm>
#include <cstdint>

namespace quillory::editor {

namespace {

// Most characters are ASCII or CJK; only the rest need the shared table.
bool decoratedIsSpace(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return u == u' ' || (u >= u'\t' && u <= u'\r');
    // Answers without a lookup for 0x80 to 0x167F except the no-break space, and for 0x3001 to
    // 0xFEFE, where the CJK characters lie. What is left (0xA0, 0x1680 to 0x3000, 0xFEFF and up)
    // goes to the table.
    if (u != 0xA0 && (u < 0x1680 || (u > 0x3000 && u < 0xFEFF))) return false;
    return text::isWhitespace(u);
}
bool decoratedIsMarker(QChar c) { return c == u'@' || c == u'#'; }
// Defined by what ends a tag: "#a(b)" is one tag, parentheses included, and so is "#a@b".
bool decoratedIsTagChar(QChar c) { return !decoratedIsSpace(c) && c != u'#' && c != u'，' && c != u','; }
bool decoratedIsHeadingGap(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// Returns from itself when no name character stands there, which matchDialogueSpeaker relies on to
// detect an empty name.
int decoratedNameEnd(QStringView text, int from) {
    const int n = int(text.size());
    while (from < n && isNovelNameChar(text[from])) ++from;
    return from;
}

bool decoratedIsHan(QChar c) {
    const char16_t unit = c.unicode();
    return (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0x3400 && unit <= 0x4DBF);
}

bool decoratedIsOtherScriptWordChar(QChar c) { return c.isLetterOrNumber() && !decoratedIsHan(c); }

// The spaces in [from, to) beside a mark are the text's own when a word of
// a spaced script (Latin letters, digits) stands on either side, a marker
// passed over for the name it opens: they stay. Otherwise (Chinese, marks
// and punctuation) they only set the mark apart, and the display closes them
// up as Chinese reads. A side beyond the text (a run's edge) decides nothing.
bool decoratedHidesSpaces(QStringView text, int from, int to) {
    const int n = int(text.size());
    if (from >= to) return false;
    int after = to;
    // In "said @Ann" the space is followed by "@", so the test looks at "A" instead. A marker that
    // ends the text opens no name and is not passed over.
    if (after < n && decoratedIsMarker(text[after]) && after + 1 < n) ++after;
    const bool wordBefore = from > 0 && decoratedIsOtherScriptWordChar(text[from - 1]);
    const bool wordAfter = after < n && decoratedIsOtherScriptWordChar(text[after]);
    return !wordBefore && !wordAfter;
}

// Takes ASCII spaces only; a tab or an ideographic space after a name stays outside the range.
int decoratedAsciiSpacesEnd(QStringView text, int from) {
    const int n = int(text.size());
    while (from < n && text[from] == u' ') ++from;
    return from;
}

// Scans once, remembering where the current stretch of white space began. In "a ( b" the stretch
// starts at 1 and the parenthesis is at 2, so the range is [1, 4). White space between two
// parentheses goes to the first: "( (" gives [0, 2) and [2, 3), so ranges never overlap within one
// call.
std::vector<NovelTextRange> decoratedFindParentheses(QStringView text, char16_t ascii, char16_t fullWidth) {
    std::vector<NovelTextRange> ranges;
    const int n = int(text.size());
    int spaceStart = -1;
    for (int k = 0; k < n;) {
        const QChar c = text[k];
        if (decoratedIsSpace(c)) {
            if (spaceStart < 0) spaceStart = k;
            ++k;
            continue;
        }
        if (c == ascii || c == fullWidth) {
            const int start = spaceStart >= 0 ? spaceStart : k;
            int end = k + 1;
            while (end < n && decoratedIsSpace(text[end])) ++end;
            ranges.push_back(NovelTextRange{start, end});
            k = end;
        } else {
            ++k;
        }
        spaceStart = -1;
    }
    return ranges;
}

// Indices into the run styles of a decorated span.
enum class DecoratedRunKind : std::uint8_t { plain, hidden, marked };

// Collects the runs of one text in order, joining neighbours of the same kind.
class DecoratedRunBuilder {
public:
    DecoratedRunBuilder(const QString& text, const SpanTextStyle& style) : text_(text), style_(style) {}

    void reserve(std::size_t runs) { runs_.reserve(runs); }

    void add(int from, int to, DecoratedRunKind kind) {
        // Empty and backward ranges are dropped, so callers can pass a cursor that already lies
        // beyond the next match.
        if (from >= to) return;
        const int style = int(kind);
        // Joins only when the new range starts exactly where the last one ends; this needs calls
        // in text order.
        if (!runs_.empty() && runs_.back().style == style &&
            runs_.back().offset + runs_.back().length == from) {
            runs_.back().length = to - runs_.back().offset;
            return;
        }
        runs_.push_back(SpanStyledRun{from, to - from, style});
    }

    StyledTextSpan build() {
        StyledTextSpan span = StyledTextSpan::run(text_, style_);
        // The order must follow DecoratedRunKind, whose integer value is stored in each run as its
        // index here: plain 0, hidden 1, marked 2.
        span.runStyles = {style_, novelHiddenStyle(style_), novelMarkedStyle(style_)};
        // Moves the runs out, so a builder is good for one build.
        span.runs = std::move(runs_);
        return span;
    }

private:
    // Text and style are borrowed and must outlive the builder.
    const QString& text_;
    const SpanTextStyle& style_;
    std::vector<SpanStyledRun> runs_;
};

// Carries the unhidden rest of the prefix from leaf to leaf, so leaves must come in text order.
// With "## Title" split into "#" and "# Title" and a prefix of 3, the first leaf hides 1 character
// and the second hides 2, leaving "Title" in the heading style.
struct DecoratedHeadingWalk {
    int remaining = 0;
    int level = 1;

    StyledTextSpan leaf(const StyledTextSpan& span) {
        const QString& text = *span.text;
        const int hidden = std::min(remaining, int(text.size()));
        remaining -= hidden;
        std::vector<StyledTextSpan> halves;
        if (hidden > 0) halves.push_back(StyledTextSpan::run(text.left(hidden), novelHiddenStyle(span.style)));
        if (hidden < text.size()) {
            halves.push_back(StyledTextSpan::run(text.mid(hidden), novelHeadingStyle(span.style, level)));
        }
        StyledTextSpan out = StyledTextSpan::withChildren(std::move(halves), span.style);
        // The halves are new runs made from text and style alone, so the parent that replaces the
        // leaf carries its tap target.
        out.tapTarget = span.tapTarget;
        return out;
    }
};

// Calls found(match) for each marker, left to right; a pass without a list
// of matches keeps a megabyte of mentions from touching megabytes more.
template <typename Found>
void decoratedForEachMarker(QStringView text, Found&& found) {
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        // -1 means no match at i, 0 a marker opening the text, 1 a marker after one white space
        // character. "a@b" therefore has no match, and of several spaces before a marker only the
        // last belongs to it.
        int separator = -1;
        if (i == 0 && decoratedIsMarker(text[0]) && n > 1 && isNovelNameChar(text[1])) {
            separator = 0;
        } else if (decoratedIsSpace(text[i]) && i + 2 < n && decoratedIsMarker(text[i + 1]) &&
                   isNovelNameChar(text[i + 2])) {
            separator = 1;
        }
        if (separator < 0) {
            ++i;
            continue;
        }
        const int nameStart = i + separator + 1;
        const int end = decoratedNameEnd(text, nameStart);
        found(NovelMarkerMatch{i, separator, nameStart, end});
        // Resumes on the character after the name, not past it, since that may be the white space
        // which separates the next marker: "@a @b" gives two matches.
        i = end;
    }
}

}  // namespace

std::vector<NovelMarkerMatch> findNovelMarkers(QStringView text) {
    std::vector<NovelMarkerMatch> matches;
    decoratedForEachMarker(text, [&matches](const NovelMarkerMatch& match) { matches.push_back(match); });
    return matches;
}

std::vector<NovelTextRange> findSceneTags(QStringView text) {
    std::vector<NovelTextRange> tags;
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        // A doubled "#" opens no tag: in "##a" the first is followed by "#" and the second
        // preceded by one. Adjacent tags such as "#a#b" still give two, [0, 2) and [2, 4).
        if (text[i] == u'#' && (i == 0 || text[i - 1] != u'#') && i + 1 < n && decoratedIsTagChar(text[i + 1])) {
            int end = i + 1;
            while (end < n && decoratedIsTagChar(text[end])) ++end;
            tags.push_back(NovelTextRange{i, end});
            i = end;
        } else {
            ++i;
        }
    }
    return tags;
}

// "@Ann says" gives 3: the name ends at 4, less the "@". "@Ann" alone is no speaker, though
// findNovelMarkers does match it.
std::optional<int> matchDialogueSpeaker(QStringView text) {
    if (text.isEmpty() || text[0] != u'@') return std::nullopt;
    const int end = decoratedNameEnd(text, 1);
    // Backing off the greedy name leaves a name character next, so only the
    // longest name can be followed by what the look-ahead wants.
    if (end == 1 || end == text.size()) return std::nullopt;
    const QChar next = text[end];
    if (!decoratedIsSpace(next) && next != u'(' && next != u'（') return std::nullopt;
    return end - 1;
}

std::vector<NovelTextRange> findOpeningParentheses(QStringView text) {
    return decoratedFindParentheses(text, u'(', u'（');
}

std::vector<NovelTextRange> findClosingParentheses(QStringView text) {
    return decoratedFindParentheses(text, u')', u'）');
}

std::optional<NovelHeading> matchHeadingPrefix(QStringView text) {
    const int n = int(text.size());
    int hashes = 0;
    while (hashes < n && text[hashes] == u'#') ++hashes;
    // The whole run of "#" is counted first, so seven are rejected and not read as level 6. "## A"
    // gives level 2 and a prefix of 3.
    if (hashes < 1 || hashes > 6) return std::nullopt;
    int end = hashes;
    while (end < n && decoratedIsHeadingGap(text[end])) ++end;
    if (end == hashes) return std::nullopt;
    return NovelHeading{hashes, end};
}

std::optional<NovelHeading> resolveNovelHeading(QStringView text) {
    if (text.isEmpty() || text[0] != u'#') return std::nullopt;
    const qsizetype lineEnd = text.indexOf(u'\n');
    // Cut at the newline so that later lines cannot stand in for heading text: "# \nabc" is no
    // heading.
    const QStringView line = lineEnd < 0 ? text : text.first(lineEnd);
    const std::optional<NovelHeading> heading = matchHeadingPrefix(line);
    if (!heading || text::isBlank(line.sliced(heading->prefixLength))) return std::nullopt;
    return heading;
}

double novelHeadingFontScale(int level) {
    static constexpr double scales[] = {1.5, 1.35, 1.2, 1.1, 1.05, 1.0};
    return scales[std::clamp(level, 1, 6) - 1];
}

SpanTextStyle novelHiddenStyle(const SpanTextStyle& style) {
    SpanTextStyle hidden = style;
    hidden.color = QColor(Qt::transparent);
    hidden.fontSize = kNovelHiddenSizeFactor * style.fontSize.value_or(kNovelDefaultFontSize);
    return hidden;
}

SpanTextStyle novelMarkedStyle(const SpanTextStyle& style) {
    SpanTextStyle marked = style;
    marked.decoration = SpanDecoration{true, false, false};
    marked.decorationStyle = SpanDecorationStyle::dotted;
    if (style.color) marked.decorationColor = style.color;
    return marked;
}

SpanTextStyle novelHeadingStyle(const SpanTextStyle& style, int level) {
    SpanTextStyle heading = style;
    heading.fontWeight = 700;
    if (style.fontSize) heading.fontSize = *style.fontSize * novelHeadingFontScale(level);
    return heading;
}

StyledTextSpan buildMentionDecoratedTextSpan(const QString& text, const SpanTextStyle& style) {
    // The first pass only counts, to size the run list; the second lays out the runs. In "hi @Ann
    // said" both spaces touch Latin words and stay, giving plain [0, 3), hidden [3, 4), marked [4,
    // 7) and plain [7, 12).
    std::size_t matches = 0;
    decoratedForEachMarker(text, [&matches](const NovelMarkerMatch&) { ++matches; });
    if (matches == 0) return StyledTextSpan::run(text, style);
    DecoratedRunBuilder runs(text, style);
    // A plain, a hidden and a marked run at most for each, and the rest.
    runs.reserve(3 * matches + 1);
    int cursor = 0;
    decoratedForEachMarker(text, [&](const NovelMarkerMatch& match) {
        runs.add(cursor, match.start, DecoratedRunKind::plain);
        // A separator before the cursor is a space the previous name already took.
        if (match.separatorLength > 0 && match.start >= cursor) {
            runs.add(match.start, match.start + 1,
                     decoratedHidesSpaces(text, match.start, match.start + 1) ? DecoratedRunKind::hidden
                                                                              : DecoratedRunKind::plain);
        }
        runs.add(match.nameStart - 1, match.nameStart, DecoratedRunKind::hidden);
        runs.add(match.nameStart, match.end, DecoratedRunKind::marked);
        // The cursor moves past the spaces after the name, so in "@a @b" it stands at 3 while the
        // next match starts at 2. The backward plain range is then dropped and the shared space is
        // not added twice.
        cursor = decoratedAsciiSpacesEnd(text, match.end);
        runs.add(match.end, cursor,
                 decoratedHidesSpaces(text, match.end, cursor) ? DecoratedRunKind::hidden : DecoratedRunKind::plain);
    });
    runs.add(cursor, int(text.size()), DecoratedRunKind::plain);
    return runs.build();
}

StyledTextSpan buildSceneTagDecoratedTextSpan(const QString& text, const SpanTextStyle& style) {
    if (!text.contains(u'#')) return StyledTextSpan::run(text, style);
    DecoratedRunBuilder runs(text, style);
    int cursor = 0;
    // Each tag ends before the next begins, so its three ranges go in directly; spaces around tags
    // stay plain.
    for (const NovelTextRange& tag : findSceneTags(text)) {
        runs.add(cursor, tag.start, DecoratedRunKind::plain);
        runs.add(tag.start, tag.start + 1, DecoratedRunKind::hidden);
        runs.add(tag.start + 1, tag.end, DecoratedRunKind::marked);
        cursor = tag.end;
    }
    runs.add(cursor, int(text.size()), DecoratedRunKind::plain);
    return runs.build();
}

StyledTextSpan buildDialogueDecoratedTextSpan(const QString& text, const SpanTextStyle& style) {
    // Without a leading "@" nothing is decorated, not even mentions or parentheses further on.
    if (text.isEmpty() || text[0] != u'@') return StyledTextSpan::run(text, style);
    const int n = int(text.size());
    // Bits rather than one kind, because the passes overlap: in ") (" the closing range [0, 2) and
    // the opening range [1, 3) both cover the space.
    enum : std::uint8_t { hiddenBit = 1, nameBit = 2 };
    std::vector<std::uint8_t> marks(std::size_t(n), 0);
    bool any = false;
    const auto mark = [&](int from, int to, std::uint8_t bit) {
        for (int i = from; i < to; ++i) marks[std::size_t(i)] |= bit;
        any = any || from < to;
    };
    const std::optional<int> speaker = matchDialogueSpeaker(text);
    if (speaker) {
        mark(0, 1, hiddenBit);
        mark(1, 1 + *speaker, nameBit);
    }
    for (const NovelTextRange& range : findOpeningParentheses(text)) mark(range.start, range.end, hiddenBit);
    for (const NovelTextRange& range : findClosingParentheses(text)) mark(range.start, range.end, hiddenBit);
    decoratedForEachMarker(text, [&](const NovelMarkerMatch& match) {
        // The speaker also matches as a marker and is marked already. Leaving here keeps the steps
        // below from hiding the spaces after it; those before a parenthesis were hidden by the
        // parenthesis pass.
        if (speaker && match.nameStart == 1 && match.end == 1 + *speaker) return;
        if (decoratedHidesSpaces(text, match.start, match.nameStart - 1)) mark(match.start, match.nameStart - 1, hiddenBit);
        mark(match.nameStart - 1, match.nameStart, hiddenBit);
        mark(match.nameStart, match.end, nameBit);
        const int spacesEnd = decoratedAsciiSpacesEnd(text, match.end);
        if (decoratedHidesSpaces(text, match.end, spacesEnd)) mark(match.end, spacesEnd, hiddenBit);
    });
    if (!any) return StyledTextSpan::run(text, style);
    const auto kindAt = [&marks](int i) {
        const std::uint8_t m = marks[std::size_t(i)];
        // Hidden is tested first and wins where both bits are set.
        return (m & hiddenBit) ? DecoratedRunKind::hidden
               : (m & nameBit) ? DecoratedRunKind::marked
                               : DecoratedRunKind::plain;
    };
    // One stretch plus one for each change of kind is the exact number of runs.
    std::size_t changes = 1;
    for (int i = 1; i < n; ++i) changes += kindAt(i) != kindAt(i - 1);
    DecoratedRunBuilder runs(text, style);
    runs.reserve(changes);
    // One run per stretch of a kind, not one add per character.
    int start = 0;
    // Index 0 exists, since an empty text returned at the top.
    DecoratedRunKind kind = kindAt(0);
    for (int i = 1; i < n; ++i) {
        const DecoratedRunKind next = kindAt(i);
        if (next == kind) continue;
        runs.add(start, i, kind);
        start = i;
        kind = next;
    }
    runs.add(start, n, kind);
    return runs.build();
}

StyledTextSpan decorateHeadingSpanTree(const StyledTextSpan& span, int prefixLength, int level) {
    // A negative prefix hides nothing. The lambda holds the walk by reference, so the remaining
    // count survives from one leaf to the next.
    DecoratedHeadingWalk walk{std::max(0, prefixLength), level};
    return mapStyledTextLeaves(span, [&walk](const StyledTextSpan& leaf) { return walk.leaf(leaf); });
}

}  // namespace quillory::editor
