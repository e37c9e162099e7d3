/*
 * Checks how diagnostic lines reach app.log, first through a log object on a temporary folder,
 * then through the process-wide install, and last through an engine shutdown and a registry
 * bootstrap. The tests on a temporary folder prepare or damage the files, write a line and read
 * the result back from disk. The later ones share the one installed log path, so they delete that
 * file before they count or order lines in it. Slots ending in _data supply the rows that the slot
 * of the same base name fetches.
 */
#include "test_registry.h"

#include "app/diagnostics/app_diagnostics.h"
#include "app/diagnostics/diagnostics_log.h"
#include "app/diagnostics/startup_timeline.h"
#include "app/engine/app_engine.h"
#include "app/modular/app_registry.h"
#include "core/process_clock.h"
#include "task_runner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::app;

// QTest keeps row values in QVariant, so a column of this type needs the metatype declaration
// before errorLines_data can add it.
Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

// Stands in for the shell step of a bootstrap: co_return makes it a coroutine that completes at
// once and registers nothing.
QCoro::Task<void> noShellServices(std::shared_ptr<AppServiceRegistry>) { co_return; }

// The time of the first "[start] <step> at <n> ms" line of a step; -1 without one.
qint64 markedAt(const QString& log, const QString& step) {
    const QRegularExpression line(QStringLiteral("\\[start\\] ") + QRegularExpression::escape(step) +
                                  QStringLiteral(" at (\\d+) ms\n"));
    const QRegularExpressionMatch match = line.match(log);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The QFile destructor closes and flushes the file on return, so the caller sees its full size.
void fill(const QString& path, qint64 bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(bytes, 'x'));
}

// An absent file and an empty one both give an empty string. The shutdown test relies on this to
// show that the log did not exist yet.
QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class DiagnosticsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The limit is inclusive: a file of exactly kRotationBytes rotates, while one byte less still
    // takes the next line, even though that line carries it past the limit.
    void rotatesAtTheLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("rotates");
        QTest::newRow("one byte short") << DiagnosticsLog::kRotationBytes - 1 << false;
        QTest::newRow("at the limit") << DiagnosticsLog::kRotationBytes << true;
    }
    void rotatesAtTheLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, rotates);
        QTemporaryDir dir;
        DiagnosticsLog log(dir.path());
        const QString current = dir.filePath(QStringLiteral("app.log"));
        // The three sizes act as labels: after a rotation the 10 bytes of .1 must be found in .2,
        // which shows that the old 20 bytes there were replaced.
        fill(current, size);
        fill(current + QStringLiteral(".1"), 10);
        fill(current + QStringLiteral(".2"), 20);
        QVERIFY(log.open());
        log.write(LogLevel::Info, QStringLiteral("next"));
        if (rotates) {
            QCOMPARE(QFileInfo(current + QStringLiteral(".1")).size(), size);
            QCOMPARE(QFileInfo(current + QStringLiteral(".2")).size(), qint64(10));
            QVERIFY(read(current).endsWith(QStringLiteral(" [I] next\n")));
        } else {
            QVERIFY(QFileInfo(current).size() > size);
            QCOMPARE(QFileInfo(current + QStringLiteral(".1")).size(), qint64(10));
        }
        // Both rows end with app.log, .1 and .2: a rotation drops the oldest file and makes no .3.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    void aDeletedLogIsRecreatedByTheNextLine_data() {
        QTest::addColumn<bool>("folderToo");
        QTest::newRow("the file") << false;
        QTest::newRow("its folder") << true;
    }

    void aDeletedLogIsRecreatedByTheNextLine() {
        QFETCH(bool, folderToo);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("logs"));
        DiagnosticsLog log(folder);
        QVERIFY(log.open());
        log.write(LogLevel::Info, QStringLiteral("first"));
        QVERIFY(folderToo ? QDir(folder).removeRecursively() : QFile::remove(log.filePath()));
        log.write(LogLevel::Error, QStringLiteral("second"));
        const QString text = read(log.filePath());
        // The absence of the first line proves that the second went to a new file and not to the
        // old one.
        QVERIFY(!text.contains(QStringLiteral("first")));
        QVERIFY(text.contains(QStringLiteral(" [E] second")));
    }

    void anUnusableFolderDropsLinesQuietly() {
        QTemporaryDir dir;
        // A regular file stands where the log's parent folder would be, so the logs folder cannot
        // be created whatever rights the test runs with.
        const QString blocker = dir.filePath(QStringLiteral("file"));
        fill(blocker, 1);
        QStringList console;
        DiagnosticsLog log(blocker + QStringLiteral("/logs"), [&](const QString& m) { console << m; });
        QVERIFY(!log.open());
        log.write(LogLevel::Info, QStringLiteral("dropped"));
        QVERIFY(!log.hasFile());
        // One message covers both calls: the failed open reports, and the dropped write adds
        // nothing to the console.
        QCOMPARE(console.size(), 1);
        QVERIFY(console.first().startsWith(QStringLiteral("[diagnostics] install failed: ")));
    }

    void lineFormat() {
        const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        QCOMPARE(DiagnosticsLog::formatLine(at, LogLevel::Error, QStringLiteral("x")),
                 QStringLiteral("2026-03-04T05:06:07.089 [E] x"));
    }

    void errorLines_data() {
        QTest::addColumn<std::optional<QStringList>>("stack");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no stack") << std::optional<QStringList>() << QStringLiteral("[ui] broke type=StateError");
        // Of seven frames the first six are kept, so #6 g is cut. Runs of spaces and tabs inside a
        // frame become one space, as #1 and #2 show, and the frames are joined with an arrow.
        QTest::newRow("seven lines give six")
            << std::optional<QStringList>(QStringList{"#0 a", "#1  b", "#2\tc", "#3 d", "#4 e", "#5 f", "#6 g"})
            << QStringLiteral("[ui] broke type=StateError stack=#0 a <- #1 b <- #2 c <- #3 d <- #4 e <- #5 f");
    }
    void errorLines() {
        QFETCH(std::optional<QStringList>, stack);
        QFETCH(QString, expected);
        QCOMPARE(DiagnosticsLog::errorLine(QStringLiteral("ui"), QStringLiteral("broke"), QStringLiteral("StateError"), stack),
                 expected);
    }

    void secretsNeverReachTheFile_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("secret");
        QTest::newRow("bearer") << QStringLiteral("GET /user Authorization: Bearer abc.def") << QStringLiteral("abc.def");
        QTest::newRow("json token") << QStringLiteral(R"(reply {"accessToken":"t0k3n","ok":true})") << QStringLiteral("t0k3n");
        QTest::newRow("query") << QStringLiteral("url ?refresh_token=r3fr3sh&x=1") << QStringLiteral("r3fr3sh");
        QTest::newRow("password") << QStringLiteral("password=hunter2") << QStringLiteral("hunter2");
    }
    void secretsNeverReachTheFile() {
        QFETCH(QString, line);
        QFETCH(QString, secret);
        QTemporaryDir dir;
        DiagnosticsLog log(dir.path());
        QVERIFY(log.open());
        log.write(LogLevel::Info, line);
        const QString text = read(log.filePath());
        QVERIFY2(!text.contains(secret), qPrintable(text));
        // The marker shows that the line was written with its secret replaced, since a line
        // dropped whole would pass the check before it.
        QVERIFY(text.contains(QStringLiteral("[redacted]")));
    }

    void installWritesOneBannerAndStaysInstalled() {
        QCOMPARE(AppDiagnostics::startBanner(QStringLiteral("windows"), QStringLiteral("\"Windows 10\"   10.0\t(Build 1)"), QString()),
                 QStringLiteral("app start platform=windows \"Windows 10\" 10.0 (Build 1) app=unknown"));
        // A log left by an earlier run would add its own banner to the count below.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs/app.log"));
        AppDiagnostics::install(QStringLiteral("6.2.4+600024"));
        AppDiagnostics::install(QStringLiteral("6.2.4+600024"));
        const QString path = AppDiagnostics::logFilePath();
        QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        QVERIFY(path.endsWith(QStringLiteral("/logs/app.log")));
        AppDiagnostics::logFlow(QStringLiteral("update"), QStringLiteral("checked"));
        const QString text = read(path);
        QCOMPARE(text.count(QStringLiteral("app start platform=")), 1);
        QVERIFY(text.contains(QStringLiteral(" app=6.2.4+600024\n")));
        QVERIFY(text.contains(QStringLiteral(" [I] [flow] update: checked\n")));
        QFile::remove(path);
    }

    void anEngineShutdownEndsTheLogWithOneStopBanner() {
        QCOMPARE(AppDiagnostics::stopBanner(), QStringLiteral("app stop"));
        AppDiagnostics::install(QStringLiteral("6.2.4+600024"));
        const QString path = AppDiagnostics::logFilePath();
        QVERIFY(!path.isEmpty());
        // Removing the file after the install clears its banner and earlier lines, so whatever is
        // read later was written by the shutdown.
        QFile::remove(path);
        QStringList seenByLastStep;
        {
            AppEngine engine(HostInfo{}, {});
            // The banner must come after every step, so a step still sees the log without it.
            engine.addShutdownStep([&] { seenByLastStep << read(path); });
            // The first call runs the steps and then writes the banner; the second must repeat
            // neither. The inner scope also destroys the engine before the log is checked, so its
            // destructor is covered by the same count.
            engine.shutdown();
            engine.shutdown();
        }
        QCOMPARE(seenByLastStep, QStringList{QString()});
        const QString text = read(path);
        QCOMPARE(text.count(QStringLiteral("app stop")), 1);
        QVERIFY2(text.endsWith(QStringLiteral(" [I] app stop\n")), qPrintable(text));
        QFile::remove(path);
    }

    // A bootstrap marks each of its steps in the log, timed from the process start.
    void startUpStepsAreLoggedWithTheirTimeSinceTheProcessStarted() {
        const qint64 before = quillory::millisecondsSinceProcessStart();
        AppDiagnostics::install(QStringLiteral("6.2.4+600024"));
        QFile::remove(AppDiagnostics::logFilePath());
        StartupTimeline::mark(QStringLiteral("early step"));
        AppRegistry registry({}, QStringLiteral("none"));
        AppBootstrapOptions options;
        options.shellServices = &noShellServices;
        AppRuntime runtime = quillory::test::run(registry.bootstrap(std::move(options)));
        quillory::test::run(runtime.dispose());
        const qint64 after = quillory::millisecondsSinceProcessStart();

        const QString text = read(AppDiagnostics::logFilePath());
        // markedAt takes the first match, so the text is cut at the early step to keep any line
        // before it out of the search.
        const qsizetype from = text.indexOf(QStringLiteral("[start] early step"));
        QVERIFY2(from >= 0, qPrintable(text));
        const qint64 early = markedAt(text.mid(from), QStringLiteral("early step"));
        const qint64 shell = markedAt(text.mid(from), QStringLiteral("shell-services"));
        // With readings of 100 and 180 around marks at 101 and 150 the chain holds. A step without
        // a line gives -1 and breaks it.
        QVERIFY2(early >= before && early <= shell && shell <= after, qPrintable(text));
        QCOMPARE(StartupTimeline::lineOf(QStringLiteral("module:library"), 42),
                 QStringLiteral("[start] module:library at 42 ms"));
    }
};

QUILLORY_TEST_CLASS(DiagnosticsTest)
#include "diagnostics_test.moc"
