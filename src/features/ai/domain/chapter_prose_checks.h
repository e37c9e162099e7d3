#pragma once
// The checks of a generated chapter draft against the story data: its
// length against the target window, phrases it takes from the next
// chapter's summary, frequent name-like words that no character carries,
// and the registered names it uses. Checks never fail.

#include <QString>
#include <QStringList>

namespace quillory::ai {

struct ChapterProseChecks {
    int outputChars = 0;
    int minChars = 0;
    int maxChars = 0;
    // At most 5 each, in order of first occurrence.
    QStringList nextChapterLeaks;
    QStringList unknownNames;
    QStringList mentionedNames;

    bool hasUnknownNames() const { return !unknownNames.isEmpty(); }
    bool leaksNextChapter() const { return !nextChapterLeaks.isEmpty(); }
    bool lengthFits() const { return minChars <= outputChars && outputChars <= maxChars; }

    static ChapterProseChecks evaluate(const QString& summary, const QStringList& knownNames,
                                       const QString& nextChapterSummary, int targetChars, const QString& output);
    // Three-character CJK windows of the next summary that the output uses
    // and the current summary does not.
    static QStringList findNextChapterLeaks(const QString& output, const QString& summary,
                                            const QString& nextChapterSummary);
    // Two- or three-character words before a speech or gesture verb, counted
    // at least twice, that are neither registered nor common words.
    static QStringList findUnknownNames(const QString& output, const QStringList& knownNames);
};

}  // namespace quillory::ai
