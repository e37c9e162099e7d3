#pragma once
// What the benchmarks share: the Qt application they run under, the folder
// their temporary files go to and the home a product process they start gets.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

#include <ctime>

namespace quillory::bench {

namespace detail {
// Deleted by closeApplication() at the end of main, while Qt's own globals
// still stand: a static application outlives them and crashes at exit.
inline QCoreApplication*& heldApplication() {
    static QCoreApplication* app = nullptr;
    return app;
}
}  // namespace detail

// Created on first use; the event loop that database and file calls need.
inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "quillory_bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication*& app = detail::heldApplication();
    if (app == nullptr) app = new QCoreApplication(argc, argv);
    return *app;
}

// For benchmarks of widgets: offscreen unless a platform is chosen. A
// process has one application, so a benchmark uses this or application().
inline QApplication& widgetApplication() {
    static int argc = 1;
    static char name[] = "quillory_widget_bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication*& app = detail::heldApplication();
    if (app == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
    }
    auto* widgets = qobject_cast<QApplication*>(app);
    if (widgets == nullptr) qFatal("widgetApplication() after application(): a process has one application");
    return *widgets;
}

// Lets pooled work finish and deletes the application, if one was made.
void closeApplication();

// A QTemporaryDir template under QUILLORY_BENCH_DIR (else the working folder).
inline QString benchFolder(const QString& name) {
    const QString base = qEnvironmentVariableIsSet("QUILLORY_BENCH_DIR") ? qEnvironmentVariable("QUILLORY_BENCH_DIR")
                                                                         : QDir::currentPath();
    return base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}

// The environment of a product process started under its own home: its
// settings, data and cache there, no session bus, offscreen unless a
// platform is chosen.
inline QProcessEnvironment isolatedHomeEnvironment(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home + QStringLiteral("/no-bus"));
    return environment;
}

// The calling thread's processor time: what a figure taken beside other builds cannot lose to them.
inline double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The process's resident memory in megabytes; 0 where the system does not say.
inline double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

}  // namespace quillory::bench
