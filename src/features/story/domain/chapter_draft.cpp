/*
 * Turns generated chapter text into clean prose and joins it to what the chapter already holds.
 * Merging normalises only the generated side; the existing text is trimmed at its ends but
 * otherwise kept, including any long line feed runs.
 */
#include "features/story/domain/chapter_draft.h"

#include "core/text.h"

namespace quillory::story {
namespace {

constexpr QStringView kFence = u"```";

bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Returns a view into the caller's text without copying. "```text\nAbc\n```" gives "Abc".
QStringView withoutFence(QStringView text) {
    if (!text.startsWith(kFence)) {
        return text;
    }
    qsizetype begin = kFence.size();
    while (begin < text.size() && isAsciiLetter(text[begin])) {
        ++begin;
    }
    if (begin < text.size() && text[begin] == u'\n') {
        ++begin;
    }
    QStringView inner = text.sliced(begin);
    // The closing fence is optional, so a draft cut off before it still loses its opening one.
    if (inner.endsWith(kFence)) {
        inner.chop(kFence.size());
        if (inner.endsWith(u'\n')) {
            inner.chop(1);
        }
    }
    return inner;
}

QString withShortLineFeedRuns(QStringView text) {
    QString result;
    result.reserve(text.size());
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == u'\n' ? run + 1 : 0;
        // The first two line feeds of a run pass and later ones are dropped; any other character,
        // even a space, resets the count.
        if (run <= 2) {
            result.append(c);
        }
    }
    return result;
}

}  // namespace

QString textForm(ChapterDraftWriteMode mode) {
    switch (mode) {
    case ChapterDraftWriteMode::Append:
        return QStringLiteral("ChapterDraftWriteMode.append");
    case ChapterDraftWriteMode::Replace:
        return QStringLiteral("ChapterDraftWriteMode.replace");
    }
    Q_UNREACHABLE();
}

QString normalizeChapterDraftText(QStringView text) {
    const QStringView inner = withoutFence(quillory::text::trimmedView(text));
    // The second trim removes blank space that was inside the fence and only now reaches the ends.
    return quillory::text::trimmed(withShortLineFeedRuns(inner));
}

QString mergeChapterDraft(QStringView generated, QStringView existing, ChapterDraftWriteMode mode) {
    const QString draft = normalizeChapterDraftText(generated);
    const QStringView current = quillory::text::trimmedView(existing);
    if (!current.isEmpty() && mode != ChapterDraftWriteMode::Replace) {
        return current.toString() + QStringLiteral("\n\n") + draft;
    }
    return draft;
}

}  // namespace quillory::story
