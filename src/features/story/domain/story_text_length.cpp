/*
 * Measures text in writing units and cuts it to a number of them. Both methods walk the text by
 * code point through one helper and share the same two character classes, so a cut text counts no
 * more units than its limit.
 */
#include "features/story/domain/story_text_length.h"

#include "core/text.h"

namespace quillory::story {
namespace {

// Code points above U+FFFF are in neither class, so they cost nothing and end a Latin run.
constexpr bool isCjkLike(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

constexpr bool isLatinLike(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x00C0 && c <= 0x024F);
}

// Calls visit(codePoint, unitsTaken) per code point; a lone surrogate is a
// code point of its own. Stops when visit returns false.
template <typename Visit>
void forEachCodePoint(QStringView text, Visit visit) {
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar first = text[i];
        if (first.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!visit(QChar::surrogateToUcs4(first, text[i + 1]), 2)) {
                return;
            }
            i += 2;
        } else {
            if (!visit(static_cast<char32_t>(first.unicode()), 1)) {
                return;
            }
            ++i;
        }
    }
}

}  // namespace

// Any character outside both classes ends a run: "abc世def" counts 3, and "don't" counts 2 because
// the apostrophe splits it.
int StoryTextLength::count(QStringView text) {
    int units = 0;
    bool inLatinRun = false;
    forEachCodePoint(text, [&](char32_t c, qsizetype) {
        if (isCjkLike(c)) {
            ++units;
            inLatinRun = false;
        } else if (isLatinLike(c)) {
            if (!inLatinRun) {
                ++units;
            }
            inLatinRun = true;
        } else {
            inLatinRun = false;
        }
        return true;
    });
    return units;
}

QString StoryTextLength::forPrompt(QStringView text, int maxUnits) {
    if (maxUnits < 1) {
        return {};
    }
    qsizetype taken = 0;
    int codePoints = 0;
    int units = 0;
    bool previousLatin = false;
    forEachCodePoint(text, [&](char32_t c, qsizetype width) {
        if (codePoints >= kPromptCodePointCap) {
            return false;
        }
        ++codePoints;
        const bool latin = isLatinLike(c);
        // Only the first character of a Latin run costs a unit, so the unit limit never cuts
        // inside a run; the code point cap can.
        const int cost = (isCjkLike(c) || (latin && !previousLatin)) ? 1 : 0;
        previousLatin = latin;
        // Free characters still fit once the limit is reached: with maxUnits 2, "你好，世界" keeps
        // "你好，".
        if (units + cost > maxUnits) {
            return false;
        }
        units += cost;
        // Counted in UTF-16 units, not code points, so the cut below cannot split a surrogate
        // pair.
        taken += width;
        return true;
    });
    QStringView kept = text.first(taken);
    while (!kept.isEmpty() && quillory::text::isWhitespace(kept.back().unicode())) {
        kept.chop(1);
    }
    return kept.toString();
}

}  // namespace quillory::story
