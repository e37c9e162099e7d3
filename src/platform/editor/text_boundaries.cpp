/*
 * Finds caret and deletion targets by placing a boundary finder at an offset and stepping once.
 * Offsets outside the text are brought into range, and a step that finds no boundary ends at the
 * text's start or length.
 */
#include "platform/editor/text_boundaries.h"


#include <QTextBoundaryFinder>

namespace quillory::editor::boundaries {
namespace {

// The finder works on the caller's characters without copying them, so the text has to outlive it.
QTextBoundaryFinder finder(QTextBoundaryFinder::BoundaryType type, QStringView text, int offset) {
    QTextBoundaryFinder found(type, text.constData(), static_cast<qsizetype>(text.size()));
    found.setPosition(offset);
    return found;
}

// Marks count too, so a word ending in a combining accent is not taken for punctuation.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark(); }

}  // namespace

int previousGrapheme(QStringView text, int offset) {
    if (offset <= 0) {
        return 0;
    }
    QTextBoundaryFinder found = finder(QTextBoundaryFinder::Grapheme, text, std::min<int>(offset, text.size()));
    const qsizetype previous = found.toPreviousBoundary();
    return previous < 0 ? 0 : static_cast<int>(previous);
}

int nextGrapheme(QStringView text, int offset) {
    const int length = static_cast<int>(text.size());
    if (offset >= length) {
        return length;
    }
    QTextBoundaryFinder found = finder(QTextBoundaryFinder::Grapheme, text, std::max(offset, 0));
    const qsizetype next = found.toNextBoundary();
    return next < 0 ? length : static_cast<int>(next);
}

int previousWordStart(QStringView text, int offset) {
    int position = std::clamp<int>(offset, 0, text.size());
    // Skip what is not part of a word, then the word itself.
    while (position > 0 && !isWordCharacter(text[position - 1])) {
        position = previousGrapheme(text, position);
    }
    if (position == 0) {
        return 0;
    }
    // Position is now just behind a word character, so one step back reaches that word's start. In
    // "foo bar  " from 9, the loop stops at 7 and the result is 4.
    QTextBoundaryFinder found = finder(QTextBoundaryFinder::Word, text, position);
    const qsizetype start = found.toPreviousBoundary();
    return start < 0 ? 0 : static_cast<int>(start);
}

int nextWordEnd(QStringView text, int offset) {
    const int length = static_cast<int>(text.size());
    int position = std::clamp(offset, 0, length);
    while (position < length && !isWordCharacter(text[position])) {
        position = nextGrapheme(text, position);
    }
    if (position == length) {
        return length;
    }
    // The mirror case: in "foo, bar" from 3, the loop skips to 5 and the next boundary is 8.
    // Starting inside a word, at 1, skips nothing and gives 3.
    QTextBoundaryFinder found = finder(QTextBoundaryFinder::Word, text, position);
    const qsizetype end = found.toNextBoundary();
    return end < 0 ? length : static_cast<int>(end);
}

}  // namespace quillory::editor::boundaries
