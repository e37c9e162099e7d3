#pragma once
// Start-up steps in the diagnostics log, each as "[start] <step> at <n> ms"
// counted from the process start, so a step that grows shows in the log of
// any run. Steps marked before the log is open are written once it is.

#include <QString>

namespace quillory::app {

class StartupTimeline {
public:
    static void mark(const QString& step);
    // The line of a step marked at the given time.
    static QString lineOf(const QString& step, qint64 msSinceProcessStart);
};

}  // namespace quillory::app
