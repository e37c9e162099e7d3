#pragma once
// A session bus of the test's own, so no desktop service of the machine
// answers, and stand-in services on it run as Python processes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace quillory::test {

inline const QString kPython = QStringLiteral("/usr/bin/python3");

// Whether this machine can run a private bus with Python services on it.
inline bool privateSessionBusPossible() {
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() && QFile::exists(kPython);
}

struct PrivateSessionBus {
    QProcess daemon;
    QString address;

    bool start() {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!daemon.waitForStarted(5000)) return false;
        while (!daemon.canReadLine()) {
            if (!daemon.waitForReadyRead(5000)) return false;
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateSessionBus() {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
};

// A stand-in service: a script that takes its name on the bus and prints
// "ready" once it serves, then serves until it is killed.
struct StandInService {
    QProcess process;

    bool start(const QString& busAddress, const QString& script, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        process.setProcessEnvironment(environment);
        process.start(kPython, QStringList{script} + arguments);
        if (!process.waitForStarted(5000)) return false;
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000)) return false;
        }
        return process.readLine().trimmed() == "ready";
    }
    // The lines it printed since the last read.
    QStringList lines() {
        QStringList read;
        while (process.canReadLine()) read << QString::fromUtf8(process.readLine()).trimmed();
        return read;
    }
    ~StandInService() {
        process.kill();
        process.waitForFinished(5000);
    }
};

}  // namespace quillory::test
