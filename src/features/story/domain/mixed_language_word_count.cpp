/*
 * Counts words in text that mixes scripts: a run of ASCII letters and digits is one word, and each
 * CJK, kana or Hangul unit in the listed ranges is one by itself. Everything else only separates,
 * so "don't use v1.2 你好" counts 3 + 2 = 5.
 */
#include "features/story/domain/mixed_language_word_count.h"

#include "core/text.h"

namespace quillory::story {
namespace {

constexpr bool isAsciiAlnum(char16_t u) {
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

constexpr bool isTokenJoiner(char16_t u) {
    return u == u'.' || u == u'_' || u == u'\'' || u == u'\u2019' || u == u'-';
}

// U+4DC0..U+4DFF (hexagram symbols) stays outside on purpose.
constexpr bool isCountedCjkUnit(char16_t u) {
    // Tests single UTF-16 units, so ideographs stored as surrogate pairs are not counted.
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0x3040 && u <= 0x30FF) || (u >= 0xAC00 && u <= 0xD7AF);
}

}  // namespace

// One pass that matches exactly what the token pattern
// [A-Za-z0-9]+(?:[._'’-][A-Za-z0-9]+)* anchored at each position would.
int countMixedLanguageWords(QStringView text) {
    const QStringView body = quillory::text::trimmedView(text);
    const char16_t* units = reinterpret_cast<const char16_t*>(body.utf16());
    const qsizetype size = body.size();
    int count = 0;
    qsizetype i = 0;
    while (i < size) {
        const char16_t u = units[i];
        if (isAsciiAlnum(u)) {
            ++i;
            while (i < size) {
                if (isAsciiAlnum(units[i])) {
                    ++i;
                } else if (isTokenJoiner(units[i]) && i + 1 < size && isAsciiAlnum(units[i + 1])) {
                    // Steps over the joiner and the letter or digit just checked behind it. In
                    // "a--b" the first "-" has none behind it, so the word ends and the count is
                    // 2.
                    i += 2;
                } else {
                    break;
                }
            }
            ++count;
        } else {
            if (isCountedCjkUnit(u)) {
                ++count;
            }
            ++i;
        }
    }
    return count;
}

}  // namespace quillory::story
