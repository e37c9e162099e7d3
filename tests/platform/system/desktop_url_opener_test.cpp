#include "task_runner.h"
#include "test_registry.h"

#include "platform/system/desktop_url_opener.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::platform;
using namespace std::chrono_literals;

class DesktopUrlOpenerTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    // A stand-in for xdg-open that runs body.
    QString opener(const QString& name, const QByteArray& body) {
        const QString path = folder_.filePath(name);
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly)) return {};
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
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
        const QString program = opener(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'), body);
        QVERIFY(!program.isEmpty());
        if (!opened) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not open the address")));
        const DesktopUrlOpener desktop(program, 300ms);
        QCOMPARE(quillory::test::run(desktop.open(QUrl(QStringLiteral("https://quillory.app/help")))), opened);
    }

    void withoutAnOpenerNothingOpens() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nothing can open addresses")));
        const DesktopUrlOpener desktop(folder_.filePath(QStringLiteral("missing-xdg-open")), 300ms);
        QVERIFY(!quillory::test::run(desktop.open(QUrl(QStringLiteral("https://quillory.app/help")))));
    }
};

QUILLORY_TEST_CLASS(DesktopUrlOpenerTest)
#include "desktop_url_opener_test.moc"
