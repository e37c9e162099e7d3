#pragma once
// The role of the day-by-day writing statistics: what the workspace records
// when chapters are added and texts grow. A scope is a work id; an empty
// scope counts towards the totals only.

#include <QString>

namespace quillory::stats {

class WritingStatProvider {
public:
    virtual ~WritingStatProvider() = default;

    // Adds 1 to today's "chapters_created" in the scope.
    virtual void recordChapterCreated(const QString& scope) = 0;
    // Adds newCount - oldCount to today's "word_count" in the scope when the
    // text grew; otherwise does nothing.
    virtual void recordWordCount(qint64 newCount, qint64 oldCount, const QString& scope) = 0;
};

}  // namespace quillory::stats
