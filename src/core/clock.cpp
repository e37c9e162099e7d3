/*
 * Reads wall-clock time as Unix milliseconds through one shared instance, built on first use.
 */
#include "core/clock.h"

#include <QDateTime>

namespace quillory {

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}

}  // namespace quillory
