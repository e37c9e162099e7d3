#pragma once
// The reader's stopwatch: wall-clock time since the mark, idle time included,
// handed out in periods of at least five seconds.

#include <QtGlobal>

#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::stats {

class ReadingSessionClock {
public:
    static constexpr qint64 kMinimumSeconds = 5;

    // The mark is now; clock must outlive this.
    explicit ReadingSessionClock(const Clock& clock);

    // Whole seconds since the mark when at least kMinimumSeconds (the mark
    // moves to now); none otherwise, and the time keeps adding up.
    std::optional<qint64> consumeElapsedSeconds();

private:
    const Clock& clock_;
    qint64 markMs_;
};

}  // namespace quillory::stats
