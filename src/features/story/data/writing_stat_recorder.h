#pragma once
// Where the workspace books what writing adds, with the work id as scope.
// The statistics feature fills it; the workspace only records.

#include <QString>
#include <QtGlobal>

namespace quillory::story {

class WritingStatRecorder {
public:
    virtual ~WritingStatRecorder() = default;

    // Books newCount - previousCount as "word_count" when the text grew.
    virtual void recordWordCount(qint64 newCount, qint64 previousCount, const QString& scope) = 0;
    // Books one "chapters_created".
    virtual void recordChapterCreated(const QString& scope) = 0;
    // Chapters that came with their text (a book import): both sums in one booking.
    virtual void recordChaptersAdded(qint64 chapters, qint64 words, const QString& scope) = 0;
};

}  // namespace quillory::story
