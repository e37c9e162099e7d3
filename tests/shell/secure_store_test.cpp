/*
 * Checks where secrets live with and without a working keyring. A fake storage that can be made
 * unreachable drives the fallback rules of PlatformAppSecureStore. A process cut off from its
 * session bus then shows that secrets reach neither files nor log lines. For the real keyring,
 * SecureStoreTest starts this executable again inside a private bus session, and
 * SecureStoreKeyringSession does the round trip there. The two classes are tied by an environment
 * variable, the class name on the command line, the printed output and the exit code.
 */
#include "fake_secure_storage.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shell/app_secure_store.h"
#include "platform/secure_store/keychain_secure_storage.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::app;
using namespace std::chrono_literals;

namespace {

// A text that would hardly turn up by chance, so a hit in a file or log line points to the write
// made by the test.
const QString kMarker = QStringLiteral("marker-7f3d9a61-refresh-token");
// Set by the parent for the child run. Only being non-empty matters, not the value.
const char* const kSessionVariable = "QUILLORY_KEYRING_SESSION";

// Every line the process logs while a test runs.
QStringList* loggedLines = nullptr;
QtMessageHandler previousHandler = nullptr;
// Keeps the message while loggedLines points to a list, then passes it on, so the normal output
// stays complete. Qt takes a plain function here, with no room for a context pointer, hence the
// two globals.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (loggedLines != nullptr) loggedLines->append(message);
    previousHandler(type, context, message);
}

// Lists the folders where a secret could end up on disk: the standard places for data, settings
// and caches, plus the settings folders named after the organization and the application.
QStringList foldersToScan() {
    QStringList folders;
    for (const auto location : {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation,
                                QStandardPaths::AppConfigLocation, QStandardPaths::GenericConfigLocation,
                                QStandardPaths::GenericDataLocation, QStandardPaths::CacheLocation,
                                QStandardPaths::GenericCacheLocation}) {
        folders << QStandardPaths::writableLocation(location);
    }
    // Where a plain-text keychain fallback would put its settings file.
    folders << QDir::homePath() + QStringLiteral("/.config/") + QCoreApplication::organizationName();
    folders << QDir::homePath() + QStringLiteral("/.config/") + QCoreApplication::applicationName();
    // Some locations are the same folder on Linux, such as AppDataLocation and
    // AppLocalDataLocation, and would be scanned twice.
    folders.removeDuplicates();
    return folders;
}

// Searches the folders with all their subfolders and returns the paths of files whose bytes
// contain the marker in UTF-8. A folder that does not exist simply adds nothing.
QStringList filesHolding(const QString& marker) {
    QStringList holding;
    for (const QString& folder : foldersToScan()) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // The size is tested first because readAll loads the whole file into memory: files of
            // 64 MiB or more are passed over, as are files that can't be opened.
            if (file.size() < 64 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(marker.toUtf8())) {
                holding << file.fileName();
            }
        }
    }
    return holding;
}

}  // namespace

class SecureStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the other slots, so the dead address is in place before any of
    // them looks for a bus. SecureStoreKeyringSession has no such step, because it needs the bus
    // of its session.
    void initTestCase() {
        // No keyring in this process, whatever the machine has.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillory-test-bus");
    }

    // Follows one store through failures and recoveries. After a refused call the store's own
    // memory answers for the key, even when the platform is back, until a write or a clearing
    // lands. The steps build on each other, so their order matters.
    void theMemoryMapKeepsWhatTheKeyringRefusedForTheRun() {
        auto platform = std::make_shared<test::FakeSecureStorage>();
        PlatformAppSecureStore store(platform);
        test::run(store.write(QStringLiteral("user.refresh_token"), QStringLiteral("from-keyring")));
        QCOMPARE(platform->values.value(QStringLiteral("user.refresh_token")), QStringLiteral("from-keyring"));

        platform->reachable = false;
        // The refused write ends without an exception; the caller does not learn that the value is
        // held in memory only.
        test::run(store.write(QStringLiteral("user.refresh_token"), QStringLiteral("in-memory")));
        test::run(store.write(QStringLiteral("user.anonymous_id"), QStringLiteral("anon")));
        QCOMPARE(test::run(store.read(QStringLiteral("user.refresh_token"))),
                 std::optional<QString>(QStringLiteral("in-memory")));

        // The keyring answers again, with its older copy: the newer value still counts.
        platform->reachable = true;
        QCOMPARE(test::run(store.read(QStringLiteral("user.refresh_token"))),
                 std::optional<QString>(QStringLiteral("in-memory")));
        QCOMPARE(test::run(store.read(QStringLiteral("user.anonymous_id"))), std::optional<QString>(QStringLiteral("anon")));

        // A removal the keyring refused does not bring its copy back.
        platform->reachable = false;
        test::run(store.remove(QStringLiteral("user.refresh_token")));
        platform->reachable = true;
        // Here the platform still holds from-keyring, so the store must remember the removal
        // itself and not just drop its memory copy.
        QCOMPARE(test::run(store.read(QStringLiteral("user.refresh_token"))), std::nullopt);
        // Removing one key leaves the other value held in memory alone.
        QCOMPARE(test::run(store.read(QStringLiteral("user.anonymous_id"))), std::optional<QString>(QStringLiteral("anon")));
        // Nor does a clearing it refused (a sign-out).
        platform->reachable = false;
        test::run(store.deleteAll());
        platform->reachable = true;
        // This value was written while the platform was out of reach, so a clearing has to empty
        // the memory as well. The token below tests the other half: the old copy in the platform
        // stays hidden.
        QCOMPARE(test::run(store.read(QStringLiteral("user.anonymous_id"))), std::nullopt);
        QCOMPARE(test::run(store.read(QStringLiteral("user.refresh_token"))), std::nullopt);
        // The keyring's own value was never touched by the failed calls.
        QCOMPARE(platform->values.value(QStringLiteral("user.refresh_token")), QStringLiteral("from-keyring"));

        // A write that lands hands the key back to the keyring.
        test::run(store.write(QStringLiteral("user.refresh_token"), QStringLiteral("stored-again")));
        QCOMPARE(platform->values.value(QStringLiteral("user.refresh_token")), QStringLiteral("stored-again"));
        // The map is changed behind the store's back. A memory copy still in use would answer
        // stored-again, so this proves that reads reach the platform once more.
        platform->values.insert(QStringLiteral("user.refresh_token"), QStringLiteral("changed-in-keyring"));
        QCOMPARE(test::run(store.read(QStringLiteral("user.refresh_token"))),
                 std::optional<QString>(QStringLiteral("changed-in-keyring")));
        test::run(store.deleteAll());
        QVERIFY(platform->values.isEmpty());
        // The clearing that landed must also end the effect of the refused one before it;
        // otherwise this value, put in directly, would read as absent.
        platform->values.insert(QStringLiteral("user.anonymous_id"), QStringLiteral("later"));
        QCOMPARE(test::run(store.read(QStringLiteral("user.anonymous_id"))), std::optional<QString>(QStringLiteral("later")));
    }

    void aStoreThatAnswersTheProbeIsUsed() {
        auto platform = std::make_shared<test::FakeSecureStorage>();
        // The kind of store is chosen here, by probing the storage: platform-backed if it answers,
        // memory only if not. The casts check which class came out.
        const std::shared_ptr<AppSecureStore> store = test::run(createAppSecureStore(platform));
        QVERIFY(dynamic_cast<PlatformAppSecureStore*>(store.get()) != nullptr);
        // Built with false, this fake does not answer the probe. The check on calls is there to
        // show that it is then left alone.
        auto silent = std::make_shared<test::FakeSecureStorage>(false);
        const std::shared_ptr<AppSecureStore> fallback = test::run(createAppSecureStore(silent));
        QVERIFY(dynamic_cast<MemoryAppSecureStore*>(fallback.get()) != nullptr);
        QCOMPARE(silent->calls, 0);
    }

    void withoutAKeyringSecretsStayInMemory() {
        QStringList lines;
        // Capturing starts before the keyring object is made, so that messages from the probe and
        // the failed read are covered too.
        loggedLines = &lines;
        previousHandler = qInstallMessageHandler(captureMessage);
        auto keyring = std::make_shared<platform::KeychainSecureStorage>(QStringLiteral("QuilloryTest"), 3s);
        // Without a bus the probe answers false, while a direct read throws: an unreachable
        // keyring is an error and must not look like an absent value.
        QVERIFY(!test::run(keyring->probe()));
        QVERIFY_THROWS_EXCEPTION(platform::SecureStorageError, test::run(keyring->read(QStringLiteral("k"))));

        // With the probe failing, this store lives in memory, and callers can write and read as
        // usual.
        const std::shared_ptr<AppSecureStore> store = test::run(createAppSecureStore(keyring));
        test::run(store->write(QStringLiteral("user.refresh_token"), kMarker));
        QCOMPARE(test::run(store->read(QStringLiteral("user.refresh_token"))), std::optional<QString>(kMarker));

        // A new run starts without it.
        const std::shared_ptr<AppSecureStore> nextRun = test::run(createAppSecureStore(keyring));
        QCOMPARE(test::run(nextRun->read(QStringLiteral("user.refresh_token"))), std::nullopt);

        // The earlier handler is put back before the checks, so nothing is added to lines while it
        // is searched.
        qInstallMessageHandler(previousHandler);
        loggedLines = nullptr;
        // Comparing lists rather than a flag lets a failure name the file that holds the marker.
        QCOMPARE(filesHolding(kMarker), QStringList());
        for (const QString& line : std::as_const(lines)) QVERIFY2(!line.contains(kMarker), qPrintable(line));
    }

    // The real keyring: a session bus with its own keyring daemon, in a child
    // run of this executable.
    void aKeyringSessionKeepsValues() {
        const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        // Both programs are needed, and a machine without them skips the test instead of failing
        // it.
        if (session.isEmpty() || daemon.isEmpty()) QSKIP("no dbus-run-session or gnome-keyring-daemon here");
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The dead address from initTestCase is in this environment and must not reach the child.
        // The home, data and runtime folders then move to the temporary folder, which keeps the
        // daemon's files apart from the user's own.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QString::fromLatin1(kSessionVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // $1 is the daemon and $2 this executable. The daemon reads the password for its keyring
        // from the pipe, and a failure there ends the script with code 3. The exec replaces the
        // shell by the test program, whose exit code then becomes that of the script.
        const QString script = QStringLiteral(
            "printf quillory | \"$1\" --unlock --components=secrets >/dev/null 2>&1 || exit 3; "
            "exec \"$2\" -class SecureStoreKeyringSession");
        // With sh -c, the first argument after the script becomes $0, so the second sh is just a
        // filler that moves the two paths to $1 and $2. Passed as arguments, the paths may contain
        // blanks without further quoting.
        child.start(session, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                              QStringLiteral("sh"), daemon, QCoreApplication::applicationFilePath()});
        QVERIFY(child.waitForStarted(10000));
        // A child that hangs is killed and waited for before the failure is reported, so that it
        // does not outlive its QProcess.
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished(5000);
            QFAIL("the keyring session did not end within 60 s");
        }
        const QString output = QString::fromUtf8(child.readAll());
        // A missing keyring shows either as NO_KEYRING, printed by the child after a failed probe,
        // or as code 3 from the script. This must come before the checks below, which would count
        // both as failures.
        if (output.contains(QLatin1String("NO_KEYRING")) || child.exitCode() == 3) {
            QSKIP("the keyring daemon did not answer in its session");
        }
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        // Exit code 0 alone is not enough, since a skipped roundTrip gives it as well. The line is
        // matched just as Qt Test prints it, so renaming the class or the slot means changing this
        // text.
        QVERIFY2(output.contains(QLatin1String("PASS   : SecureStoreKeyringSession::roundTrip()")), qPrintable(output));
    }
};

// Runs only inside the keyring session that the test above starts.
class SecureStoreKeyringSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip() {
        // In a normal run the variable is absent and the test skips, so the class can be
        // registered beside the others.
        if (qEnvironmentVariableIsEmpty(kSessionVariable)) QSKIP("runs inside a keyring session only");
        auto keyring = std::make_shared<platform::KeychainSecureStorage>(QStringLiteral("QuilloryTest"), 10s);
        // The parent searches the output for this very word; change it in both places or the skip
        // turns into a failure.
        if (!test::run(keyring->probe())) QFAIL("NO_KEYRING");
        const std::shared_ptr<AppSecureStore> store = test::run(createAppSecureStore(keyring));
        QVERIFY(dynamic_cast<PlatformAppSecureStore*>(store.get()) != nullptr);
        // The character outside ASCII tests the encoding on the way into the keyring and back. The
        // second write to this key further down tests that a value is replaced.
        test::run(store->write(QStringLiteral("user.refresh_token"), QStringLiteral("r1 \u4e2d")));
        test::run(store->write(QStringLiteral("user.anonymous_id"), QStringLiteral("a1")));
        test::run(store->write(QStringLiteral("user.refresh_token"), QStringLiteral("r2 \u4e2d")));

        // What a later start reads.
        auto restarted = std::make_shared<platform::KeychainSecureStorage>(QStringLiteral("QuilloryTest"), 10s);
        // The second storage object shares only the service name with the first, so its answer
        // comes from the keyring and not from anything the store remembers.
        QCOMPARE(test::run(restarted->read(QStringLiteral("user.refresh_token"))),
                 std::optional<QString>(QStringLiteral("r2 \u4e2d")));
        test::run(store->remove(QStringLiteral("user.refresh_token")));
        // The same reader sees the removal at once, so it does not hold on to its earlier answer.
        QCOMPARE(test::run(restarted->read(QStringLiteral("user.refresh_token"))), std::nullopt);
        QCOMPARE(test::run(restarted->read(QStringLiteral("user.anonymous_id"))), std::optional<QString>(QStringLiteral("a1")));
        test::run(store->deleteAll());
        QCOMPARE(test::run(restarted->read(QStringLiteral("user.anonymous_id"))), std::nullopt);

        // An entry that is not ours to read is replaced by the next write.
        auto* foreign = new QKeychain::WritePasswordJob(QStringLiteral("QuilloryTest"));
        // Spoiling this one entry makes the read of an unrelated key fail below, which shows that
        // the values share a single JSON entry instead of having one each.
        foreign->setKey(QStringLiteral("secure_store"));
        foreign->setTextData(QStringLiteral("not json"));
        // Connected before the start, so that the signal can't be missed. QtKeychain jobs delete
        // themselves after finishing by default, so the test does not delete foreign.
        QSignalSpy written(foreign, &QKeychain::Job::finished);
        foreign->start();
        QVERIFY(written.wait(10000));
        QVERIFY_THROWS_EXCEPTION(platform::SecureStorageError, test::run(restarted->read(QStringLiteral("k"))));
        test::run(store->write(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(test::run(restarted->read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("v")));
        test::run(store->deleteAll());
    }
};

QUILLORY_TEST_CLASS(SecureStoreTest)
QUILLORY_TEST_CLASS(SecureStoreKeyringSession)
#include "secure_store_test.moc"
