/*
 * Measures reading time as the distance between two clock readings, moving the mark only when a
 * period is handed out.
 */
#include "features/reader/application/reading_session_clock.h"

#include "core/clock.h"

namespace quillory::stats {

ReadingSessionClock::ReadingSessionClock(const Clock& clock) : clock_(clock), markMs_(clock.nowMs()) {}

std::optional<qint64> ReadingSessionClock::consumeElapsedSeconds() {
    const qint64 nowMs = clock_.nowMs();
    const qint64 seconds = (nowMs - markMs_) / 1000;
    // 4,999 ms make 4 seconds and return none; 5,000 ms make 5.
    if (seconds < kMinimumSeconds) return std::nullopt;
    markMs_ = nowMs;
    return seconds;
}

}  // namespace quillory::stats
