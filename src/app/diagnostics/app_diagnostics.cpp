/*
 * Routes Qt messages, process termination and direct calls into one process-wide DiagnosticsLog.
 * install creates the log, writes the start banner and then hooks Qt's message handler and the
 * terminate handler, keeping the handlers it replaces. Both hooks build their line through
 * logError, which ends in writeLine like the other logging calls, and then hand over to the kept
 * handler. Until install has created the log, writeLine drops what it is given.
 */
#include "app/diagnostics/app_diagnostics.h"

#include "app/diagnostics/diagnostics_log.h"
#include "platform/system/operating_system.h"
#include "core/app_error.h"
#include "core/call_stack.h"
#include "core/text.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace quillory::app {
namespace {

// installed and log are separate on purpose of use: installed guards against a second install,
// while log is what writeLine tests. Both handlers stay null until install has swapped in the
// hooks, so the hooks test them before calling.
struct DiagnosticsState {
    bool installed = false;
    std::unique_ptr<DiagnosticsLog> log;
    QtMessageHandler previousMessageHandler = nullptr;
    std::terminate_handler previousTerminate = nullptr;
};

// Built on the first call, so code that runs early in the start can ask for it without depending
// on the order of static initialisation.
DiagnosticsState& state() {
    static DiagnosticsState instance;
    return instance;
}

void writeLine(LogLevel level, const QString& text) {
    if (DiagnosticsLog* log = state().log.get()) {
        log->write(level, text);
    }
}

// Only critical and fatal messages are recorded, but messages of every type go on to the previous
// handler. A fatal one is logged first because Qt ends the process once the handler returns.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        AppDiagnostics::logError(message, type == QtFatalMsg ? QStringLiteral("QtFatalMsg") : QStringLiteral("QtCriticalMsg"),
                                 std::nullopt, QStringLiteral("ui"));
    }
    if (QtMessageHandler previous = state().previousMessageHandler) {
        previous(type, context, message);
    }
}

void onTerminate() {
    // An uncaught exception is still current here and can be described. A direct std::terminate
    // call has none and takes the other branch.
    if (std::exception_ptr error = std::current_exception()) {
        const ExceptionDescription description = describeException(error);
        AppDiagnostics::logError(description.text, description.typeName, currentCallStack(), QStringLiteral("platform"));
    } else {
        AppDiagnostics::logError(QStringLiteral("terminate without an active exception"),
                                 QStringLiteral("terminate"), currentCallStack(), QStringLiteral("platform"));
    }
    // The platform's own reporting still takes place.
    if (std::terminate_handler previous = state().previousTerminate) {
        previous();
    }
    // Reached when there was no previous handler or it returned; a terminate handler must not
    // return to its caller.
    std::abort();
}

}  // namespace

QString AppDiagnostics::startBanner(const QString& osName, const QString& osVersion, const QString& versionText) {
    static const QRegularExpression runs(QString::fromUtf16(text::kWhitespaceClass) + u'+');
    QString version = osVersion;
    // replace edits in place, hence the copy. With osName "linux", osVersion "6  1" and no
    // versionText the banner reads "app start platform=linux 6 1 app=unknown".
    version.replace(runs, QStringLiteral(" "));
    return QStringLiteral("app start platform=") + osName + u' ' + version + QStringLiteral(" app=") +
           (versionText.isEmpty() ? QStringLiteral("unknown") : versionText);
}

QString AppDiagnostics::stopBanner() { return QStringLiteral("app stop"); }

void AppDiagnostics::install(const QString& versionText) {
    DiagnosticsState& s = state();
    if (s.installed) {
        return;
    }
    // Set before the log is opened, so a failed open is not tried again by a later call.
    s.installed = true;
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty folder still yields a log object; its open fails and its write drops lines, so
    // callers need no special case.
    s.log = std::make_unique<DiagnosticsLog>(support.isEmpty() ? QString()
                                                               : QDir(support).filePath(QStringLiteral("logs")));
    s.log->open();
    if (versionText.isEmpty()) {
        std::fprintf(stderr, "[diagnostics] version lookup failed: no version record\n");
    }
    const platform::OperatingSystemInfo os = platform::OperatingSystemInfo::current();
    log(startBanner(os.name, os.version, versionText));
    // The hooks go in after the banner, so the banner precedes any line they write.
    s.previousMessageHandler = qInstallMessageHandler(&onQtMessage);
    s.previousTerminate = std::set_terminate(&onTerminate);
}

bool AppDiagnostics::isInstalled() { return state().installed; }

void AppDiagnostics::log(const QString& text) { writeLine(LogLevel::Info, text); }

void AppDiagnostics::logFlow(const QString& tag, const QString& message) {
    writeLine(LogLevel::Info, QStringLiteral("[flow] ") + tag + QStringLiteral(": ") + message);
}

void AppDiagnostics::logError(const QString& text, const QString& typeName, const std::optional<QStringList>& stack,
                              const QString& sourceTag) {
    writeLine(LogLevel::Error, DiagnosticsLog::errorLine(sourceTag, text, typeName, stack));
}

void AppDiagnostics::logUncaught(const std::exception_ptr& error, const QString& sourceTag) {
    const ExceptionDescription description = describeException(error);
    // No stack is passed, so the line ends after the type.
    logError(description.text, description.typeName, std::nullopt, sourceTag);
}

// Empty before install and also after an open that failed.
QString AppDiagnostics::logFilePath() {
    const DiagnosticsLog* log = state().log.get();
    return log != nullptr ? log->filePath() : QString();
}

}  // namespace quillory::app
