#pragma once
// Whether a chapter's content is worth a history snapshot: never when it is
// unchanged; always without a baseline or when forced; otherwise only after
// both the minimum interval and the minimum word-count change.

#include <QString>
#include <QtGlobal>

namespace quillory::chapter_page {

class ChapterHistorySnapshotPolicy {
public:
    constexpr ChapterHistorySnapshotPolicy(qint64 minIntervalMs = 600'000, qint64 minWordDelta = 100)
        : minIntervalMs_(minIntervalMs), minWordDelta_(minWordDelta) {}

    bool shouldPersist(const QString& contentHash, qint64 wordCount, bool force, qint64 lastSnapshotAtMs,
                       const QString& lastSnapshotHash, qint64 lastWordCount, qint64 nowMs) const;

    qint64 minIntervalMs() const { return minIntervalMs_; }
    qint64 minWordDelta() const { return minWordDelta_; }

private:
    qint64 minIntervalMs_;
    qint64 minWordDelta_;
};

}  // namespace quillory::chapter_page
