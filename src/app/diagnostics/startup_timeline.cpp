#include "app/diagnostics/startup_timeline.h"

#include "app/diagnostics/app_diagnostics.h"
#include "core/process_clock.h"

#include <QStringList>

namespace quillory::app {
namespace {

// Enough for a start's steps; a process that never opens the log (a test, a tool) keeps no more.
constexpr qsizetype kLinesKeptBeforeTheLog = 100;

QStringList& linesBeforeTheLog() {
    static QStringList lines;
    return lines;
}

}  // namespace

QString StartupTimeline::lineOf(const QString& step, qint64 msSinceProcessStart) {
    return QStringLiteral("[start] %1 at %2 ms").arg(step).arg(msSinceProcessStart);
}

void StartupTimeline::mark(const QString& step) {
    const QString line = lineOf(step, millisecondsSinceProcessStart());
    QStringList& waiting = linesBeforeTheLog();
    if (!AppDiagnostics::isInstalled()) {
        if (waiting.size() < kLinesKeptBeforeTheLog) waiting << line;
        return;
    }
    for (const QString& earlier : std::as_const(waiting)) AppDiagnostics::log(earlier);
    waiting.clear();
    AppDiagnostics::log(line);
}

}  // namespace quillory::app
