#include "core/process_clock.h"

#include <QElapsedTimer>
#include <QFile>

#if defined(Q_OS_LINUX)
#include <time.h>
#include <unistd.h>
#endif

namespace quillory {
namespace {

// How long the process had run when the monotonic count began.
qint64 millisecondsBeforeFirstCall() {
#if defined(Q_OS_LINUX)
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses; the fields follow its last ')'.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0) return 0;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // Field 22 of the line, the start time in clock ticks since boot, is the 20th after the name.
    constexpr qsizetype kStartTimeAfterName = 19;
    if (fields.size() <= kStartTimeAfterName) return 0;
    bool ok = false;
    const qint64 startTicks = fields.at(kStartTimeAfterName).toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return qMax<qint64>(0, nowMs - startTicks * 1000 / ticksPerSecond);
#else
    return 0;
#endif
}

struct ProcessClock {
    ProcessClock() : before(millisecondsBeforeFirstCall()) { since.start(); }
    qint64 before;
    QElapsedTimer since;
};

}  // namespace

qint64 millisecondsSinceProcessStart() {
    static const ProcessClock clock;
    return clock.before + clock.since.elapsed();
}

}  // namespace quillory
