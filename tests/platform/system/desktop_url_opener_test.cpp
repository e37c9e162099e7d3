/*
 * Runs DesktopUrlOpener against small shell scripts that play xdg-open and, in the bus tests, a
 * Python portal on a private session bus. A test writes its script into a temporary folder, builds
 * an opener from that path, a time limit and a bus connection, and compares what open() reports
 * with what the script or the portal saw. The bus is started once and shared, so each bus test
 * takes connection and marker names of its own. Those tests skip where the bus did not start; the
 * script-only ones pass an unconnected bus and still run.
 */
#include "private_session_bus.h"
#include "task_runner.h"
#include "test_locations.h"
#include "test_registry.h"

#include "platform/system/desktop_url_opener.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::platform;
using namespace std::chrono_literals;

class DesktopUrlOpenerTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    quillory::test::PrivateSessionBus bus_;
    bool busStarted_ = false;

    // A bus with nothing on it: the desktop has no portal.
    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("no-bus")); }

    QString portalScript() const {
        return QDir(quillory::test::sourceFolder()).filePath(QStringLiteral("tests/platform/system/open_uri_portal.py"));
    }

    // A stand-in for xdg-open that runs body.
    QString opener(const QString& name, const QByteArray& body) {
        const QString path = folder_.filePath(name);
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly)) return {};
        script.write("#!/bin/sh\n" + body + "\n");
        // Closing writes out the buffered text, so the shell finds the whole script; the owner's
        // execute bit lets it be started as a program.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
    // A failed start is only remembered here: QSKIP in initTestCase would drop the whole class,
    // including the tests that need no bus.
    void initTestCase() { busStarted_ = quillory::test::privateSessionBusPossible() && bus_.start(); }

    void theAnswerIsTheOpenersRealOutcome_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("opened");
        QTest::newRow("a program took it") << QByteArray("exit 0") << true;
        // xdg-open's "no handler" and "tool missing" exits.
        QTest::newRow("no program for it") << QByteArray("exit 3") << false;
        QTest::newRow("the tool failed") << QByteArray("exit 4") << false;
        // A browser's first window keeps the opener running.
        QTest::newRow("still running after the wait") << QByteArray("sleep 3") << true;
    }
    void theAnswerIsTheOpenersRealOutcome() {
        QFETCH(QByteArray, body);
        QFETCH(bool, opened);
        // The row's tag names the script, so rows do not share one: "no program for it" becomes
        // no-program-for-it.
        const QString program = opener(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'), body);
        QVERIFY(!program.isEmpty());
        // Has to be set before open() runs, and QTest fails the row if the warning never comes.
        if (!opened) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not open the address")));
        // The sleeping script takes 3 s against a limit of 300 ms, so open() answers true without
        // an exit code. The others end at once and their code decides: 0 gives true, 3 and 4 give
        // false.
        const DesktopUrlOpener desktop(program, 300ms, noBus());
        QCOMPARE(quillory::test::run(desktop.open(QUrl(QStringLiteral("https://quillory.app/help")))), opened);
    }

    void withoutAnOpenerNothingOpens() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nothing can open addresses")));
        const DesktopUrlOpener desktop(folder_.filePath(QStringLiteral("missing-xdg-open")), 300ms, noBus());
        QVERIFY(!quillory::test::run(desktop.open(QUrl(QStringLiteral("https://quillory.app/help")))));
    }

    // The portal's answer decides; xdg-open (here one that would open
    // anything) serves only when the portal could not.
    void thePortalComesFirstAndXdgOpenServesWhenItCannot_data() {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<bool>("opened");
        // Tells a true from the portal apart from a true from the script. A cancelled chooser is
        // false in both columns: the user has answered, so xdg-open must not open the address
        // after all.
        QTest::addColumn<bool>("byProgram");
        QTest::newRow("opened") << QStringLiteral("opened") << true << false;
        QTest::newRow("answered before its reply") << QStringLiteral("answered-first") << true << false;
        QTest::newRow("chooser still open") << QStringLiteral("silent") << true << false;
        QTest::newRow("chooser cancelled") << QStringLiteral("cancelled") << false << false;
        QTest::newRow("portal failed") << QStringLiteral("failed") << true << true;
        QTest::newRow("portal refused the call") << QStringLiteral("refused") << true << true;
        QTest::newRow("no portal on the bus") << QString() << true << true;
    }
    void thePortalComesFirstAndXdgOpenServesWhenItCannot() {
        if (!busStarted_) QSKIP("no private session bus here");
        QFETCH(QString, portal);
        QFETCH(bool, opened);
        QFETCH(bool, byProgram);
        quillory::test::StandInService service;
        if (!portal.isEmpty()) QVERIFY(service.start(bus_.address, portalScript(), {portal}));
        // The folder outlives the row, so the marker carries the portal's mode; a shared name
        // would let a file left by an earlier row pass for this one's.
        const QString marker = folder_.filePath(QStringLiteral("opened-by-program-") + portal);
        const QString program = opener(QStringLiteral("xdg-open-") + portal, "touch '" + marker.toUtf8() + "'");
        const QString connectionName = QStringLiteral("portal-") + portal;
        {
            // The inner block ends the life of bus and desktop before disconnectFromBus: Qt closes
            // a connection only once no QDBusConnection object refers to it.
            QDBusConnection bus = QDBusConnection::connectToBus(bus_.address, connectionName);
            QVERIFY(bus.isConnected());
            if (portal == u"failed") {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("OpenURI could not be done")));
            }
            const DesktopUrlOpener desktop(program, 500ms, bus);
            // The %20 shows that the address reaches the portal still encoded.
            const QString address = QStringLiteral("https://quillory.app/help?topic=a%20b");
            QCOMPARE(quillory::test::run(desktop.open(QUrl(address))), opened);
            if (!portal.isEmpty()) {
                // The portal's printed line comes through a pipe, apart from its D-Bus answer, and
                // may arrive after open() is done.
                QTRY_VERIFY(service.process.canReadLine());
                QCOMPARE(service.lines(), QStringList{QStringLiteral("uri ") + address});
            }
            QCOMPARE(QFile::exists(marker), byProgram);
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }

    void aLocalFileGoesStraightToXdgOpen() {
        if (!busStarted_) QSKIP("no private session bus here");
        quillory::test::StandInService service;
        QVERIFY(service.start(bus_.address, portalScript(), {QStringLiteral("opened")}));
        const QString marker = folder_.filePath(QStringLiteral("file-opened"));
        const QString program = opener(QStringLiteral("xdg-open-file"), "touch '" + marker.toUtf8() + "'");
        {
            QDBusConnection bus = QDBusConnection::connectToBus(bus_.address, QStringLiteral("portal-file"));
            const DesktopUrlOpener desktop(program, 500ms, bus);
            // The picture is never created: the script ignores its argument and just touches the
            // marker. The portal here would have accepted, so a marker and no line from the
            // service prove that it was passed over.
            QVERIFY(quillory::test::run(desktop.open(QUrl::fromLocalFile(folder_.filePath(QStringLiteral("a.png"))))));
            QVERIFY(QFile::exists(marker));
            QVERIFY(service.lines().isEmpty());
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-file"));
    }
};

QUILLORY_TEST_CLASS(DesktopUrlOpenerTest)
#include "desktop_url_opener_test.moc"
