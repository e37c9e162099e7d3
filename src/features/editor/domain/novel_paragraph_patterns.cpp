/*
 * Decides by scanning character positions whether a paragraph is a scene line or a dialogue line,
 * without copying the text or running a regular expression. Both tests share small character
 * predicates that take ASCII and full-width punctuation alike. The dialogue test notes two
 * positions in one pass over the text and then judges a possible start of the spoken part by
 * comparing against them.
 */
#include "features/editor/domain/novel_paragraph_patterns.h"

#include "core/text.h"

namespace quillory::editor {

namespace {

bool isComma(QChar c) { return c == u',' || c == u'，'; }
bool isColon(QChar c) { return c == u':' || c == u'：'; }
bool isQuote(QChar c) { return c == u'“' || c == u'”' || c == u'"' || c == u'\''; }
bool isOpenParen(QChar c) { return c == u'(' || c == u'（'; }
bool isCloseParen(QChar c) { return c == u')' || c == u'）'; }
}  // namespace

bool isNovelNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
           (u >= u'0' && u <= u'9') || u == u'_';
}

bool isLineTerminator(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

bool isSceneParagraphText(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == u'\t' || text[n - 1] == u'\u3000')) {
        --n;
    }
    if (n == 0 || text[0] != u'#') {
        return false;
    }
    qsizetype i = 0;
    // Each round reads one tag, with i on its '#'. For "#a，#b" the first round stops at the comma
    // and finds the next '#' after it. "#a，" ends true at the comma, while "#a，，" and "##a" fail.
    while (true) {
        ++i;  // past '#'
        const qsizetype start = i;
        while (i < n && !text::isWhitespace(text[i].unicode()) && text[i] != u'#' && !isComma(text[i])) {
            ++i;
        }
        if (i == start) {
            return false;
        }
        if (i == n) {
            return true;
        }
        if (!isComma(text[i])) {
            return false;
        }
        ++i;
        if (i == n) {
            return true;
        }
        if (text[i] != u'#') {
            return false;
        }
    }
}

bool isDialogueText(QStringView text) {
    const qsizetype n = text.size();
    // The length test comes first, so the '@' and the closing quote are two different characters.
    if (n < 2 || text[0] != u'@' || !isQuote(text[n - 1])) {
        return false;
    }
    qsizetype p = 1;
    while (p < n && isNovelNameChar(text[p])) {
        ++p;
    }
    if (p == 1 || p == n) {
        return false;
    }
    // The tail ".*[：:][“”"'].*[“”"']$" matches from j exactly when no line
    // terminator lies at or after j and a colon-quote pair starts at some
    // k >= j with room for the final quote after it.
    qsizetype lastTerminator = -1;
    qsizetype lastPair = -1;
    for (qsizetype k = 0; k < n; ++k) {
        if (isLineTerminator(text[k])) {
            lastTerminator = k;
        }
        if (k + 2 <= n - 1 && isColon(text[k]) && isQuote(text[k + 1])) {
            lastPair = k;
        }
    }
    const auto tailFrom = [&](qsizetype j) { return j > lastTerminator && j <= lastPair; };
    const auto noteEnd = [&](qsizetype open) -> qsizetype {
        for (qsizetype k = open + 1; k < n; ++k) {
            if (isCloseParen(text[k])) {
                return k + 1;
            }
        }
        return -1;
    };
    if (text::isWhitespace(text[p].unicode())) {
        qsizetype q = p;
        while (q < n && text::isWhitespace(text[q].unicode())) {
            ++q;
        }
        // Without a note the tail may start anywhere in (p, q].
        const qsizetype from = std::max(p + 1, lastTerminator + 1);
        const qsizetype to = std::min(q, lastPair);
        // For "@张三 说：“走吧”" p is 3, q is 4 and the last pair starts at 5, so from and to are both 4
        // and the line matches.
        if (from <= to) {
            return true;
        }
        // No start up to q fitted, so a note helps only if it holds the last line terminator: a
        // note may span lines, the tail may not.
        if (q < n && isOpenParen(text[q])) {
            const qsizetype end = noteEnd(q);
            return end >= 0 && tailFrom(end);
        }
        return false;
    }
    if (!isOpenParen(text[p])) {
        return false;
    }
    // The parenthesis may itself be the tail's first character, so an unclosed note can still pass
    // here.
    if (tailFrom(p)) {
        return true;
    }
    const qsizetype end = noteEnd(p);
    return end >= 0 && tailFrom(end);
}

}  // namespace quillory::editor
