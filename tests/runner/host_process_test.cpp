#include "test_registry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A host installation in a temporary folder: the executable with data/app.so.
struct Installation {
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QString executable;
    QString journalPath;

    explicit Installation(const QString& library) {
        executable = root.filePath(QStringLiteral("Quillory"));
        QFile::copy(QStringLiteral(HOST_EXECUTABLE_PATH), executable);
        QDir(root.path()).mkpath(QStringLiteral("data"));
        if (!library.isEmpty()) {
            QFile::copy(library, root.filePath(QStringLiteral("data/app.so")));
        }
        journalPath = elsewhere.filePath(QStringLiteral("journal.txt"));
    }

    // Runs the host from another working folder and returns its exit code.
    int run(const QByteArray& mode, const QStringList& arguments = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QUILLORY_FAKE_APP_MODE"), QString::fromUtf8(mode));
        environment.insert(QStringLiteral("QUILLORY_FAKE_APP_JOURNAL"), journalPath);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(elsewhere.path());
        process.start(executable, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    QStringList journal() const {
        QFile file(journalPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

}  // namespace

class HostProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingTheWindowExitsZeroFromAnyFolder() {
        Installation installation(QStringLiteral(FAKE_APP_PATH));
        const QStringList arguments = {QStringLiteral("first"), QStringLiteral("second arg"),
                                       QStringLiteral("-style"), QStringLiteral("fusion")};
        QCOMPARE(installation.run("close_on_frame", arguments), 0);
        const QStringList journal = installation.journal();
        QCOMPARE(journal.value(0), QStringLiteral("start 4 args: first|second arg|-style|fusion"));
        QCOMPARE(journal.value(1),
                 QStringLiteral("assets %1").arg(QDir(installation.root.path()).filePath(QStringLiteral("data/assets"))));
        QVERIFY(journal.contains(QStringLiteral("frame")));
        QCOMPARE(journal.count(QStringLiteral("shutdown")), 1);
        QCOMPARE(journal.last(), QStringLiteral("shutdown"));
    }

    void failuresExitOne_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("missing library") << QString() << QByteArray();
        QTest::newRow("missing entry") << QStringLiteral(FAKE_APP_NO_ENTRY_PATH) << QByteArray();
        QTest::newRow("null view") << QStringLiteral(FAKE_APP_PATH) << QByteArray("no_view");
        QTest::newRow("fatal start-up report") << QStringLiteral(FAKE_APP_PATH) << QByteArray("fatal_on_redraw");
    }
    void failuresExitOne() {
        QFETCH(QString, library);
        QFETCH(QByteArray, mode);
        Installation installation(library);
        QCOMPARE(installation.run(mode), 1);
        QVERIFY(!installation.journal().contains(QStringLiteral("frame")));
    }
};

QUILLORY_TEST_CLASS(HostProcessTest)
#include "host_process_test.moc"
