#pragma once
// The application's diagnostics log "logs/app.log" in the application-support
// folder: the start and stop banners, uncaught errors of the UI and platform
// layers, and flow lines. Never raises to its callers; without a file, lines
// are dropped.

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace quillory::app {

class AppDiagnostics {
public:
    // Opens the log, writes the banner and installs the error hooks; later
    // calls do nothing. versionText empty: the banner says "unknown".
    static void install(const QString& versionText);
    static bool isInstalled();

    static void log(const QString& text);
    static void logFlow(const QString& tag, const QString& message);
    static void logError(const QString& text, const QString& typeName, const std::optional<QStringList>& stack,
                         const QString& sourceTag);
    // For failures that escaped a detached task or handler.
    static void logUncaught(const std::exception_ptr& error, const QString& sourceTag);

    // The banner: "app start platform=<os> <version> app=<version or unknown>".
    static QString startBanner(const QString& osName, const QString& osVersion, const QString& versionText);
    // The last line of an orderly stop, after the engine's shutdown: "app stop".
    static QString stopBanner();
    // The log file in use, empty when there is none.
    static QString logFilePath();
};

}  // namespace quillory::app
