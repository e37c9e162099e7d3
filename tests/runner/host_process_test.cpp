#include "test_locations.h"
#include "test_registry.h"
#include "writing_product_profile.h"

#include "core/fnv_hash.h"
#include "data/database/app_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>

namespace {

// Runs in the forked child: the host starts with the termination signals at
// their defaults, whatever this test process inherited (a shell's background
// job ignores SIGINT).
void resetTerminationSignalsInChild() {
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signalNumber, &defaults, nullptr);
        sigaddset(&unblocked, signalNumber);
    }
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
}

QString readWholeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The "user version" field of an SQLite file header, read without taking a
// lock (a reader's lock could make the application's own commit fail).
QString firstColumnOf(sqlite3* db, const char* sql);

// The schema version as committed, the write-ahead log included; -1 while
// the file cannot be read.
int committedUserVersion(const QString& databasePath) {
    if (!QFileInfo::exists(databasePath)) {
        return -1;
    }
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, &sqlite3_close);
    if (opened != SQLITE_OK) {
        return -1;
    }
    bool ok = false;
    const int version = firstColumnOf(db, "PRAGMA user_version;").toInt(&ok);
    return ok ? version : -1;
}

bool holdsContent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.size() > 0;
}

QString firstColumnOf(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return value;
}

// A host installation in a temporary folder: the executable with data/app.so.
struct Installation {
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QString executable;
    QString journalPath;

    explicit Installation(const QString& library) {
        executable = root.filePath(QStringLiteral("Quillory"));
        QFile::copy(::quillory::test::buildPath(QStringLiteral("Quillory")), executable);
        QDir(root.path()).mkpath(QStringLiteral("data"));
        if (!library.isEmpty()) {
            QFile::copy(library, root.filePath(QStringLiteral("data/app.so")));
        }
        journalPath = elsewhere.filePath(QStringLiteral("journal.txt"));
    }

    // Starts the host from another working folder.
    void start(QProcess& process, const QByteArray& mode, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QUILLORY_FAKE_APP_MODE"), QString::fromUtf8(mode));
        environment.insert(QStringLiteral("QUILLORY_FAKE_APP_JOURNAL"), journalPath);
        // A profile of its own: a host of another test never takes this one's starts.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), elsewhere.filePath(QStringLiteral("data-home")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(elsewhere.path());
        process.setChildProcessModifier(&resetTerminationSignalsInChild);
        process.start(executable, arguments);
    }

    // Starts the host and waits until the fake application has drawn its first frame.
    bool startUntilFirstFrame(QProcess& process, const QByteArray& mode) {
        start(process, mode);
        return process.waitForStarted(10000) &&
               QTest::qWaitFor([this] { return journal().contains(QStringLiteral("frame")); }, 20000);
    }

    // Runs the host to its end and returns its exit code.
    int run(const QByteArray& mode, const QStringList& arguments = {}) {
        QProcess process;
        start(process, mode, arguments);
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

    // What the fake application recorded after its first frame.
    QStringList journalAfterFrame() const {
        const QStringList lines = journal();
        const qsizetype frame = lines.indexOf(QStringLiteral("frame"));
        return frame < 0 ? QStringList() : lines.mid(frame + 1);
    }
};

// The exit of a host that was asked to end; "" when it ended cleanly with 0.
QString howItEnded(QProcess& process) {
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("still running: ") + QString::fromUtf8(process.readAllStandardError());
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString how = process.exitStatus() == QProcess::CrashExit ? QStringLiteral("killed by signal %1: ")
                                                                         : QStringLiteral("exit code %1: ");
        return how.arg(process.exitCode()) +
               QString::fromUtf8(process.readAllStandardError());
    }
    return QString();
}

bool sendSignal(const QProcess& process, int signalNumber) {
    return process.processId() > 0 && ::kill(static_cast<pid_t>(process.processId()), signalNumber) == 0;
}

// Whether the process has taken the termination signals over (held or
// caught): from then on a signal goes through its orderly stop, not the
// default that kills. Read from the kernel's view of the main thread.
bool holdsTerminationSignals(const QProcess& process) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (process.processId() <= 0 || !status.open(QIODevice::ReadOnly)) {
        return false;
    }
    const quint64 bit = quint64(1) << (SIGTERM - 1);
    quint64 taken = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigBlk:") || line.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            if (ok) taken |= mask;
        }
    }
    return (taken & bit) != 0;
}

// The real product, host and library from the build, over a home folder of its own.
struct RealProduct {
    QTemporaryDir home;
    QString host = ::quillory::test::buildPath(QStringLiteral("Quillory"));
    // AppDataLocation of an application named "Quillory" under that home.
    QDir support{home.filePath(QStringLiteral(".local/share/Quillory"))};
    QString logPath = support.filePath(QStringLiteral("logs/app.log"));
    QString databasePath = support.filePath(quillory::database::AppDatabase::fileName());

    void start(QProcess& process, const QStringList& arguments = {}) { start(process, host, environment(), arguments); }

    void start(QProcess& process, const QString& executable, const QProcessEnvironment& environment,
               const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        process.setChildProcessModifier(&resetTerminationSignalsInChild);
        process.start(executable, arguments);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        // No session bus: the keyring and the desktop portal of the real profile stay untouched.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        environment.remove(QStringLiteral("QUILLORY_FAKE_APP_MODE"));
        environment.remove(QStringLiteral("QUILLORY_FAKE_APP_JOURNAL"));
        return environment;
    }

    // A profile past the first start's introduction, where a link lands on its page.
    void finishOnboarding() const {
        QDir(home.path()).mkpath(QStringLiteral(".config/Quillory"));
        QFile preferences(home.filePath(QStringLiteral(".config/Quillory/preferences.json")));
        if (preferences.open(QIODevice::WriteOnly)) preferences.write(R"({"onboarding_completed_v1":true})");
    }

    QString log() const { return readWholeFile(logPath); }
    // How many starts so far reached their first page.
    qsizetype startsRun() const { return log().count(QStringLiteral("[start] running at ")); }

    // "" when no journal or log holds anything and the main file alone is whole.
    QString databaseLeftovers() const {
        for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (holdsContent(databasePath + suffix)) return suffix + QStringLiteral(" left behind");
        }
        if (!QFileInfo::exists(databasePath)) return QString();
        sqlite3* db = nullptr;
        const int opened = sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, &sqlite3_close);
        if (opened != SQLITE_OK) return QStringLiteral("cannot open the database");
        const QString check = firstColumnOf(db, "PRAGMA integrity_check;");
        return check == QStringLiteral("ok") ? QString() : QStringLiteral("integrity_check: ") + check;
    }
};

// The real product with the typist library in place of data/app.so: an
// installation of the host whose library loads the build's real one.
struct DrivenProduct {
    RealProduct product;
    Installation installation{::quillory::test::buildPath(QStringLiteral("tests/libquillory_driven_app.so"))};

    void start(QProcess& process, const QString& text, const QString& then) {
        QProcessEnvironment environment = product.environment();
        environment.insert(QStringLiteral("QUILLORY_DRIVEN_LIBRARY"),
                           ::quillory::test::buildPath(QStringLiteral("data/app.so")));
        environment.insert(QStringLiteral("QUILLORY_DRIVER_JOURNAL"), installation.journalPath);
        environment.insert(QStringLiteral("QUILLORY_DRIVER_TEXT"), text);
        environment.insert(QStringLiteral("QUILLORY_DRIVER_THEN"), then);
        product.start(process, installation.executable, environment);
    }

    // Until the typist saw its text in the editor; false when it gave up or the product ended.
    bool typed(const QProcess& process) const {
        const auto done = [this, &process] {
            const QStringList lines = installation.journal();
            return lines.contains(QStringLiteral("typed")) || process.state() == QProcess::NotRunning ||
                   std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(u"failed"); });
        };
        return QTest::qWaitFor(done, 90000) && installation.journal().contains(QStringLiteral("typed"));
    }
};

// A row of the copied main file; "" when there is none.
QString chapterColumnOf(const QString& databaseFile, const QString& column, const QString& chapterId) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, &sqlite3_close);
    if (opened != SQLITE_OK) return QString();
    const QString sql = QStringLiteral("SELECT %1 FROM story_chapters WHERE id = '%2';").arg(column, chapterId);
    return firstColumnOf(db, sql.toUtf8().constData());
}

}  // namespace

class HostProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingTheWindowExitsZeroFromAnyFolder() {
        Installation installation(::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")));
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
        QTest::newRow("missing entry") << ::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app_no_entry.so")) << QByteArray();
        QTest::newRow("null view") << ::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")) << QByteArray("no_view");
        QTest::newRow("fatal start-up report") << ::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")) << QByteArray("fatal_on_redraw");
    }
    void failuresExitOne() {
        QFETCH(QString, library);
        QFETCH(QByteArray, mode);
        Installation installation(library);
        QCOMPARE(installation.run(mode), 1);
        QVERIFY(!installation.journal().contains(QStringLiteral("frame")));
    }

    void terminationSignalsCloseTheWindowAndExitZero_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalsCloseTheWindowAndExitZero() {
        QFETCH(int, signalNumber);
        Installation installation(::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")));
        QProcess process;
        QVERIFY(installation.startUntilFirstFrame(process, ""));
        QVERIFY(sendSignal(process, signalNumber));
        const QString ended = howItEnded(process);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        // The same road as the user's close: the application saw the event first.
        QCOMPARE(installation.journalAfterFrame(),
                 (QStringList{QStringLiteral("close offered"), QStringLiteral("shutdown")}));
    }

    void aSecondSignalDuringTheCloseIsIgnored() {
        Installation installation(::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")));
        QProcess process;
        QVERIFY(installation.startUntilFirstFrame(process, "defer_close"));
        QVERIFY(sendSignal(process, SIGTERM));
        QTRY_VERIFY_WITH_TIMEOUT(installation.journal().contains(QStringLiteral("close deferred")), 10000);
        QVERIFY(!installation.journal().contains(QStringLiteral("close released")));
        QVERIFY(sendSignal(process, SIGTERM));
        const QString ended = howItEnded(process);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        // No second close reached the application while it held the first one.
        QCOMPARE(installation.journalAfterFrame(),
                 (QStringList{QStringLiteral("close offered"), QStringLiteral("close deferred"),
                              QStringLiteral("close released"), QStringLiteral("close offered"),
                              QStringLiteral("shutdown")}));
    }

    void aLaterStartHandsItsArgumentsToTheRunningOneAndEndsWithoutAWindow() {
        Installation installation(::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")));
        QProcess first;
        QVERIFY(installation.startUntilFirstFrame(first, ""));
        QCOMPARE(installation.run("", {QStringLiteral("quillory://invite/AB12")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            installation.journal().contains(QStringLiteral("handed 1 args: quillory://invite/AB12")), 10000);
        // A start without a link only brings the running window forward.
        QCOMPARE(installation.run(""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(installation.journal().contains(QStringLiteral("handed 0 args: ")), 10000);
        // Neither later start loaded the application or made a window.
        const auto starts = [&installation] {
            const QStringList lines = installation.journal();
            return std::count_if(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(u"start "); });
        };
        QCOMPARE(starts(), 1);
        QVERIFY(sendSignal(first, SIGTERM));
        const QString ended = howItEnded(first);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        // With the first one gone, the next start runs on its own.
        QCOMPARE(installation.run("close_on_frame"), 0);
        QCOMPARE(starts(), 2);
    }

    void aStartAfterOneThatWasKilledRunsOnItsOwn() {
        Installation installation(::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")));
        QProcess first;
        QVERIFY(installation.startUntilFirstFrame(first, ""));
        // Killed, it leaves its socket behind.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(installation.run("close_on_frame", {QStringLiteral("quillory://invite/AB12")}), 0);
        QCOMPARE(installation.journal().filter(QStringLiteral("start 1 args: quillory://invite/AB12")).size(), 1);
    }

    void theRealApplicationFollowsALinkALaterStartHandsOver() {
        RealProduct product;
        product.finishOnboarding();
        QProcess first;
        product.start(first);
        QVERIFY(first.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(product.startsRun() == 1, 60000);
        QProcess second;
        product.start(second, {QStringLiteral("quillory://invite/AB12")});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(product.log().contains(QStringLiteral("[link] /invite/AB12 opened at ")),
                                  qPrintable(product.log()), 30000);
        QCOMPARE(product.startsRun(), 1);
        QVERIFY(sendSignal(first, SIGTERM));
        const QString ended = howItEnded(first);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
    }

    void theRealApplicationFollowsTheLinkItStartedWith() {
        RealProduct product;
        product.finishOnboarding();
        QProcess process;
        product.start(process, {QStringLiteral("quillory://invite/AB12")});
        QVERIFY(process.waitForStarted(10000));
        QTRY_VERIFY2_WITH_TIMEOUT(product.log().contains(QStringLiteral("[link] /invite/AB12 opened at ")),
                                  qPrintable(product.log()), 60000);
        QVERIFY(sendSignal(process, SIGTERM));
        const QString ended = howItEnded(process);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
    }

    void theRealApplicationStopsInOrderOnSigterm() {
        RealProduct product;
        QVERIFY(product.home.isValid());
        const QDir installation = QFileInfo(product.host).dir();
        QVERIFY(QFileInfo::exists(installation.filePath(QStringLiteral("data/app.so"))));
        QVERIFY(QFileInfo(installation.filePath(QStringLiteral("data/assets"))).isDir());

        QProcess process;
        product.start(process);
        QVERIFY(process.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(product.log().contains(QStringLiteral(" [I] app start platform=")), 30000);
        // The signal comes once the fresh profile's migrations have committed
        // (a sanitized product under a full machine takes its time).
        QTRY_VERIFY_WITH_TIMEOUT(
            committedUserVersion(product.databasePath) == quillory::database::AppDatabase::schemaVersion, 90000);
        QVERIFY(sendSignal(process, SIGTERM));
        const QString ended = howItEnded(process);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));

        const QString log = product.log();
        QCOMPARE(log.count(QStringLiteral(" [I] app stop\n")), 1);
        QVERIFY2(log.indexOf(QStringLiteral(" [I] app stop")) > log.indexOf(QStringLiteral(" [I] app start platform=")),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("[database] closed cleanly")), qPrintable(log));

        // Rollback or write-ahead journal alike: after a clean close neither holds anything.
        const QString leftovers = product.databaseLeftovers();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
        sqlite3* db = nullptr;
        const int opened =
            sqlite3_open_v2(product.databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, &sqlite3_close);
        QCOMPARE(opened, SQLITE_OK);
        QCOMPARE(firstColumnOf(db, "PRAGMA user_version;").toInt(), quillory::database::AppDatabase::schemaVersion);
    }

    // Every way out of a chapter just typed into, on the real product: the
    // window's close, the termination signals and the tray menu's Quit (sent
    // through the tray service's item signal, since an offscreen session has
    // no status area to show the menu in).
    void everyWayOutKeepsTheTypedChapter_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("signalNumber");
        // What the typist did after typing, when the way out is its own.
        QTest::addColumn<QString>("wayOut");
        QTest::newRow("window close") << QStringLiteral("close") << 0 << QStringLiteral("closing the window");
        QTest::newRow("SIGTERM") << QString() << int(SIGTERM) << QString();
        QTest::newRow("SIGINT") << QString() << int(SIGINT) << QString();
        QTest::newRow("SIGHUP") << QString() << int(SIGHUP) << QString();
        QTest::newRow("tray quit") << QStringLiteral("tray_quit") << 0 << QStringLiteral("quitting from the tray");
    }
    void everyWayOutKeepsTheTypedChapter() {
        QFETCH(QString, then);
        QFETCH(int, signalNumber);
        QFETCH(QString, wayOut);
        DrivenProduct driven;
        QVERIFY(driven.product.home.isValid());
        const quillory::test::WritingProductProfile profile(driven.product.home.path(), 1);
        const QString typed = QStringLiteral(" Typed just before the end.");
        {
            QProcess process;
            driven.start(process, typed, then);
            QVERIFY(process.waitForStarted(10000));
            QVERIFY2(driven.typed(process), qPrintable(driven.installation.journal().join(u'\n') +
                                                       QStringLiteral("\n") + QString::fromUtf8(process.readAllStandardError())));
            if (signalNumber != 0) QVERIFY(sendSignal(process, signalNumber));
            const QString ended = howItEnded(process);
            QVERIFY2(ended.isEmpty(), qPrintable(ended + QStringLiteral("\n") + driven.product.log()));
        }
        if (!wayOut.isEmpty()) QVERIFY(driven.installation.journal().contains(wayOut));
        const QString log = driven.product.log();
        QVERIFY2(log.contains(QStringLiteral("[database] closed cleanly")), qPrintable(log));
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QVERIFY2(!QFileInfo::exists(profile.databasePath() + suffix), qPrintable(suffix + QStringLiteral(" left")));
        }
        // The main file alone holds everything: a copy of it is whole and has the chapter's row.
        QTemporaryDir copies;
        const QString copy = copies.filePath(QStringLiteral("copy.sqlite"));
        QVERIFY(QFile::copy(profile.databasePath(), copy));
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, &sqlite3_close);
            QCOMPARE(firstColumnOf(db, "PRAGMA integrity_check;"), QStringLiteral("ok"));
        }
        const QString chapterId = profile.works().front().chapterId;
        const std::optional<QString> markdown = profile.storedMarkdown(0);
        QVERIFY(markdown.has_value());
        QVERIFY2(markdown->contains(typed.trimmed()), qPrintable(*markdown));
        QVERIFY2(markdown->startsWith(quillory::test::WritingProductProfile::openingWords()), qPrintable(*markdown));
        QCOMPARE(chapterColumnOf(copy, QStringLiteral("content_hash"), chapterId), quillory::fnv::contentHash(*markdown));
    }

    // Every server the product speaks to is a listener here that counts who
    // calls: a start into a written book paints its chapter before anything
    // connects, and the requests the modules keep for later follow the paint.
    void aStartConnectsToNoServerBeforeTheRestoredChapterIsPainted() {
        RealProduct product;
        QVERIFY(product.home.isValid());
        const quillory::test::WritingProductProfile profile(
            product.home.path(), quillory::test::WritingProductProfile::Shape{.works = 1, .chaptersOfFirst = 3, .tabs = 1});
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QProcess process;
        QByteArray said;
        const auto hasPainted = [&] {
            said += process.readAllStandardError();
            return said.contains("restored chapter painted");
        };
        // The product writes the paint's line before anything it kept for later can connect.
        int connectionsBeforePaint = 0;
        QStringList asked;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // What the pipe holds already is read first: a line written before the call may wait there.
                if (!hasPainted() && !(process.waitForReadyRead(200) && hasPainted())) ++connectionsBeforePaint;
                // The request line is noted, then the call fails, as with no network.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &asked] {
                    asked << QString::fromLatin1(socket->readLine().trimmed());
                    socket->abort();
                    socket->deleteLater();
                });
            }
        });
        QProcessEnvironment environment = product.environment();
        environment.insert(QStringLiteral("QUILLORY_API_BASE_URL"),
                           QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        environment.insert(QStringLiteral("QUILLORY_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        process.setReadChannel(QProcess::StandardError);
        product.start(process, product.host, environment);
        QVERIFY(process.waitForStarted(10000));
        const auto paintedOrEnded = [&] { return hasPainted() || process.state() == QProcess::NotRunning; };
        QVERIFY2(QTest::qWaitFor(paintedOrEnded, 90000) && hasPainted(), said.constData());
        QVERIFY2(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 30000), qPrintable(product.log()));
        QVERIFY2(connectionsBeforePaint == 0, qPrintable(asked.join(u'\n')));
        QVERIFY(sendSignal(process, SIGTERM));
        const QString ended = howItEnded(process);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        const QString log = product.log();
        QVERIFY2(log.contains(QStringLiteral("[start] module:community at ")), qPrintable(log));
        QVERIFY2(log.indexOf(QStringLiteral("[start] restored chapter painted at ")) <
                     log.indexOf(QStringLiteral("[start] after paint: community categories at ")),
                 qPrintable(log));
    }

    // A signal at any moment of a first start: before the window, while the
    // shell services start, while the database is created and migrated, while
    // the modules register, or once the first page shows. Half the moments
    // count from the host taking the signals over, half from the application's
    // start line, which the bootstrap follows at once.
    void aSignalAtAnyMomentOfAFirstStartStopsCleanly_data() {
        QTest::addColumn<bool>("fromStartLine");
        QTest::addColumn<int>("delayMs");
        std::mt19937 moments(20261217);
        std::uniform_int_distribution<int> withinTwoSeconds(0, 2000);
        std::uniform_int_distribution<int> duringTheBootstrap(0, 600);
        for (int i = 0; i < 10; ++i) {
            const int delay = withinTwoSeconds(moments);
            QTest::addRow("%d ms after the host holds the signals", delay) << false << delay;
        }
        for (int i = 0; i < 10; ++i) {
            const int delay = duringTheBootstrap(moments);
            QTest::addRow("%d ms after the start line", delay) << true << delay;
        }
    }
    void aSignalAtAnyMomentOfAFirstStartStopsCleanly() {
        QFETCH(bool, fromStartLine);
        QFETCH(int, delayMs);
        RealProduct product;
        QVERIFY(product.home.isValid());
        {
            QProcess process;
            product.start(process);
            QVERIFY(process.waitForStarted(10000));
            // Before the host takes the signals over the system's default ends
            // any process.
            QTRY_VERIFY_WITH_TIMEOUT(holdsTerminationSignals(process), 10000);
            if (fromStartLine) {
                QVERIFY(QTest::qWaitFor(
                    [&product] { return product.log().contains(QStringLiteral(" [I] app start platform=")); }, 30000));
            }
            QTest::qWait(delayMs);
            QVERIFY(sendSignal(process, SIGTERM));
            const QString ended = howItEnded(process);
            QVERIFY2(ended.isEmpty(), qPrintable(ended + QStringLiteral("\n") + product.log()));
        }
        const QString log = product.log();
        // Whatever the database got to, it was closed, and cleanly.
        if (log.contains(QStringLiteral("[database] "))) {
            QVERIFY2(log.contains(QStringLiteral("[database] closed cleanly")), qPrintable(log));
        }
        if (log.contains(QStringLiteral(" [I] app start platform="))) {
            QCOMPARE(log.count(QStringLiteral(" [I] app stop\n")), 1);
        }
        const QString leftovers = product.databaseLeftovers();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers + QStringLiteral("\n") + log));

        // The next start goes all the way to its first page, and stops as usual.
        const qsizetype startsBefore = product.startsRun();
        QProcess next;
        product.start(next);
        QVERIFY(next.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(product.startsRun() == startsBefore + 1, 60000);
        QVERIFY(sendSignal(next, SIGTERM));
        const QString nextEnded = howItEnded(next);
        QVERIFY2(nextEnded.isEmpty(), qPrintable(nextEnded + QStringLiteral("\n") + product.log()));
        const QString afterwards = product.databaseLeftovers();
        QVERIFY2(afterwards.isEmpty(), qPrintable(afterwards));
    }
};

QUILLORY_TEST_CLASS(HostProcessTest)
#include "host_process_test.moc"
