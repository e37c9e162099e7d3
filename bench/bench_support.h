#pragma once
// What the benchmarks share: the Qt application they run under and the
// folder their temporary files go to.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace quillory::bench {

// Created on first use; the event loop that database and file calls need.
inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "quillory_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// For benchmarks of widgets: offscreen unless a platform is chosen. A
// process has one application, so a benchmark uses this or application().
inline QApplication& widgetApplication() {
    static int argc = 1;
    static char name[] = "quillory_widget_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A QTemporaryDir template under QUILLORY_BENCH_DIR (else the working folder).
inline QString benchFolder(const QString& name) {
    const QString base = qEnvironmentVariableIsSet("QUILLORY_BENCH_DIR") ? qEnvironmentVariable("QUILLORY_BENCH_DIR")
                                                                         : QDir::currentPath();
    return base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}

}  // namespace quillory::bench
