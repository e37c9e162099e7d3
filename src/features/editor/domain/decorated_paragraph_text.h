#pragma once
// The display form of a novel paragraph's markup: "@name" and "#name"
// mentions, "#tag" scene tags, the "@speaker" of a dialogue line and a
// "# heading" line. Marker characters are hidden (transparent, 0.01 of the
// size, but still in the text), names get a dotted underline, headings are
// large and bold. The plain text of every result is its input.
//
// The matchers are single passes that follow the reference patterns below
// (ECMAScript syntax, case-sensitive, non-Unicode, single-line; "\s" is the
// shared white space of core/text.h, "\w" ASCII), so a long pasted line costs
// linear time where a backtracking engine would take quadratic.

#include "features/editor/domain/styled_text_span.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::editor {

inline constexpr const char16_t* kNovelMarkerPattern = u"(^|\\s)[@#]([\\u4e00-\\u9fff\\w]+)";
inline constexpr const char16_t* kSceneTagPattern = u"(?<!#)#(?!#)([^\\s#，,]+)";
inline constexpr const char16_t* kDialogueSpeakerPattern = u"^@([\\u4e00-\\u9fff\\w]+)(?=\\s|[(（])";
inline constexpr const char16_t* kOpeningParenthesisPattern = u"\\s*[(\\uFF08]\\s*";
inline constexpr const char16_t* kClosingParenthesisPattern = u"\\s*[)\\uFF09]\\s*";
inline constexpr const char16_t* kHeadingPrefixPattern = u"^(#{1,6})[ \\t\\u3000]+";

// [start, end) in the text.
struct NovelTextRange {
    int start = 0;
    int end = 0;
    friend bool operator==(const NovelTextRange&, const NovelTextRange&) = default;
};

// One match of kNovelMarkerPattern: group 1 is the white space before the
// marker (none at the start of the text), group 2 the name.
struct NovelMarkerMatch {
    int start = 0;
    int separatorLength = 0;
    int nameStart = 0;
    int end = 0;
    friend bool operator==(const NovelMarkerMatch&, const NovelMarkerMatch&) = default;
};

// Global matches, left to right, without overlap.
std::vector<NovelMarkerMatch> findNovelMarkers(QStringView text);
// The "#" and its tag; the tag is [start + 1, end).
std::vector<NovelTextRange> findSceneTags(QStringView text);
// The name's length after the leading "@", when a speaker opens the text.
std::optional<int> matchDialogueSpeaker(QStringView text);
// Each parenthesis with the white space around it.
std::vector<NovelTextRange> findOpeningParentheses(QStringView text);
std::vector<NovelTextRange> findClosingParentheses(QStringView text);

struct NovelHeading {
    int level = 1;
    // The "#" run and the white space after it.
    int prefixLength = 0;
    friend bool operator==(const NovelHeading&, const NovelHeading&) = default;
};

// kHeadingPrefixPattern at the start of text.
std::optional<NovelHeading> matchHeadingPrefix(QStringView text);
// A heading when the first line has the prefix and visible text after it.
std::optional<NovelHeading> resolveNovelHeading(QStringView text);
// 1.5, 1.35, 1.2, 1.1, 1.05, 1.0 for levels 1 to 6; other levels are clamped.
double novelHeadingFontScale(int level);

// The size assumed where a style sets none.
inline constexpr double kNovelDefaultFontSize = 16.0;
inline constexpr double kNovelHiddenSizeFactor = 0.01;

// Transparent at 0.01 of the style's size (of 16 where it sets none).
SpanTextStyle novelHiddenStyle(const SpanTextStyle& style);
// A dotted underline, in the style's colour when it sets one.
SpanTextStyle novelMarkedStyle(const SpanTextStyle& style);
// Bold; a size the style sets is scaled for the level, an inherited one kept.
SpanTextStyle novelHeadingStyle(const SpanTextStyle& style, int level);

// Each gives the single run (text, style) when there is nothing to decorate,
// else the text in style with its runs in text order in the flat form
// (runStyles: plain, hidden, marked); spanWithTextInLeaves makes them child
// runs.
StyledTextSpan buildMentionDecoratedTextSpan(const QString& text, const SpanTextStyle& style = {});
StyledTextSpan buildSceneTagDecoratedTextSpan(const QString& text, const SpanTextStyle& style = {});
StyledTextSpan buildDialogueDecoratedTextSpan(const QString& text, const SpanTextStyle& style = {});

// Hides the first prefixLength characters of the tree's text and shows the
// rest in the heading style of level, leaf by leaf.
StyledTextSpan decorateHeadingSpanTree(const StyledTextSpan& span, int prefixLength, int level);

}  // namespace quillory::editor
