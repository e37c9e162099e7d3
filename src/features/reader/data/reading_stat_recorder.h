#pragma once
// Where the reader books its reading time, with the opened work's id as
// scope. The statistics feature fills it; the reader only records and shows
// the total.

#include <QString>
#include <QtGlobal>

namespace quillory::reader {

class ReadingStatRecorder {
public:
    virtual ~ReadingStatRecorder() = default;

    // Books "reading_seconds" when at least the feed's minimum.
    virtual void recordReadingSeconds(qint64 seconds, const QString& scope) = 0;
    // All-time reading seconds.
    virtual qint64 loadTotalSeconds() const = 0;
};

}  // namespace quillory::reader
