#include "private_session_bus.h"
#include "task_runner.h"
#include "test_locations.h"
#include "test_registry.h"

#include "platform/secure_store/keychain_secure_storage.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "shell/app_secure_store.h"
#include "shell/deferred_app_secure_store.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace quillory::platform;
using namespace std::chrono_literals;

namespace {

const QString kService = QStringLiteral("QuilloryTest");

QString secretServiceScript() {
    return QDir(quillory::test::sourceFolder()).filePath(QStringLiteral("tests/platform/secure_store/secret_service.py"));
}

}  // namespace

// The keyring through the desktop's own client library, against a stand-in
// Secret Service on a private bus that the whole process talks to.
class KeychainSecureStorageTest : public QObject {
    Q_OBJECT

    quillory::test::PrivateSessionBus bus_;

    bool startKeyring(quillory::test::StandInService& keyring, const QString& mode) {
        return keyring.start(bus_.address, secretServiceScript(), {mode});
    }

private Q_SLOTS:
    void initTestCase() {
        if (!quillory::test::privateSessionBusPossible()) QSKIP("no dbus-daemon or python3 here");
        QVERIFY(bus_.start());
        // Read once by the client library, at its first call.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address.toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    void valuesRoundTripInOneEntry() {
        quillory::test::StandInService keyring;
        QVERIFY(startKeyring(keyring, QStringLiteral("answering")));
        KeychainSecureStorage storage(kService, 3s);
        QVERIFY(quillory::test::run(storage.probe()));
        QCOMPARE(quillory::test::run(storage.read(QStringLiteral("refresh_token"))), std::nullopt);
        quillory::test::run(storage.write(QStringLiteral("refresh_token"), QStringLiteral("r1")));
        quillory::test::run(storage.write(QStringLiteral("anonymous_id"), QStringLiteral("a1")));
        QCOMPARE(quillory::test::run(storage.read(QStringLiteral("refresh_token"))), QStringLiteral("r1"));
        quillory::test::run(storage.remove(QStringLiteral("refresh_token")));
        QCOMPARE(quillory::test::run(storage.read(QStringLiteral("refresh_token"))), std::nullopt);
        QCOMPARE(quillory::test::run(storage.read(QStringLiteral("anonymous_id"))), QStringLiteral("a1"));
        quillory::test::run(storage.removeAll());
        QCOMPARE(quillory::test::run(storage.read(QStringLiteral("anonymous_id"))), std::nullopt);
    }

    // A write that outlives its limit fails its caller but may still land:
    // the next read waits for it and reads what it wrote, never the value before.
    void aLateWriteIsNotOvertakenByTheNextRead() {
        quillory::test::StandInService keyring;
        QVERIFY(startKeyring(keyring, QStringLiteral("slow-write")));
        KeychainSecureStorage storage(kService, 500ms);
        quillory::test::run(storage.write(QStringLiteral("refresh_token"), QStringLiteral("old")));
        bool writeFailed = false;
        try {
            quillory::test::run(storage.write(QStringLiteral("refresh_token"), QStringLiteral("new")));
        } catch (const SecureStorageError&) {
            writeFailed = true;
        }
        QVERIFY(writeFailed);
        QCOMPARE(quillory::test::run(storage.read(QStringLiteral("refresh_token"))), QStringLiteral("new"));
        QTRY_VERIFY(keyring.process.canReadLine());
        QStringList served;
        QTRY_VERIFY((served += keyring.lines(), served.contains(QStringLiteral("write held"))));
        // The read's search came only after the held write was stored.
        const qsizetype landed = served.indexOf(QStringLiteral("stored {\"refresh_token\":\"new\"}"));
        QVERIFY2(landed >= 0, qPrintable(served.join(u'|')));
        QCOMPARE(served.mid(landed + 1), QStringList{QStringLiteral("search")});
        quillory::test::run(storage.removeAll());
    }

    // A locked keyring whose unlock prompt the user dismissed. The client
    // library reads that as no entry at all, so the read says nothing; the
    // write fails, and nothing overwrites the entry behind the lock.
    void aDismissedUnlockPromptOverwritesNothing() {
        quillory::test::StandInService keyring;
        QVERIFY(startKeyring(keyring, QStringLiteral("locked")));
        KeychainSecureStorage storage(kService, 3s);
        QCOMPARE(quillory::test::run(storage.read(QStringLiteral("refresh_token"))), std::nullopt);
        bool writeFailed = false;
        try {
            quillory::test::run(storage.write(QStringLiteral("anonymous_id"), QStringLiteral("a2")));
        } catch (const SecureStorageError&) {
            writeFailed = true;
        }
        QVERIFY(writeFailed);
        QStringList served;
        QTRY_VERIFY((served += keyring.lines(), served.contains(QStringLiteral("prompt dismissed"))));
        for (const QString& line : served) QVERIFY2(!line.startsWith(u"stored"), qPrintable(line));
    }

    // The application's store over that keyring keeps a value it could not
    // store for the run: the caller sees no failure, its listener hears the key.
    void theApplicationsStoreKeepsWhatTheLockedKeyringRefused() {
        quillory::test::StandInService keyring;
        QVERIFY(startKeyring(keyring, QStringLiteral("locked")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("write failed, kept in memory")));
        QStringList refused;
        quillory::app::PlatformAppSecureStore store(std::make_shared<KeychainSecureStorage>(kService, 3s),
                                                    [&refused](const QString& key) { refused << key; });
        quillory::test::run(store.write(QStringLiteral("refresh_token"), QStringLiteral("in-memory")));
        QCOMPARE(quillory::test::run(store.read(QStringLiteral("refresh_token"))), QStringLiteral("in-memory"));
        // Told, so the product can say the sign-in is not kept.
        QCOMPARE(refused, QStringList{QStringLiteral("refresh_token")});
    }

    // A first start: the guest's id stays in memory, and the keyring only
    // searched (which creates nothing and prompts for nothing on an empty
    // one), until the introduction is passed; then it is stored, and the
    // next start reads the same guest back.
    void aFirstStartStoresTheGuestOnlyOnceReleased() {
        quillory::test::StandInService keyring;
        QVERIFY(startKeyring(keyring, QStringLiteral("answering")));
        const std::shared_ptr<quillory::app::AppSecureStore> opened =
            quillory::test::run(quillory::app::createAppSecureStore(std::make_shared<KeychainSecureStorage>(kService, 3s)));
        const auto held = std::make_shared<quillory::app::DeferredAppSecureStore>(
            opened, quillory::app::DeferredAppSecureStore::Start::held);
        const auto config = std::make_shared<quillory::user::UserAuthFeatureConfig>(
            quillory::user::UserBackendEnvironment::remoteProd, quillory::user::UserDeploymentSettings::shipped(),
            QStringLiteral("en"));
        quillory::user::QuilloryUserAuthRepository repository(
            config, std::make_shared<quillory::user::SecureUserTokenStore>(held));
        const quillory::user::UserSessionState guest = quillory::test::run(repository.restoreSession({}));
        QVERIFY(guest.identity.has_value());
        const QString id = guest.identity->id;
        QVERIFY(!id.isEmpty());
        // The same guest for the rest of the run, though nothing was stored.
        QCOMPARE(quillory::test::run(repository.signInAnonymously()).identity->id, id);
        QStringList served = keyring.lines();
        for (const QString& line : served) QVERIFY2(!line.startsWith(u"stored"), qPrintable(line));

        quillory::test::run(held->release());
        QVERIFY(!held->isHeld());
        QTRY_VERIFY((served += keyring.lines(), served.filter(QStringLiteral("stored")).size() == 1));
        QVERIFY2(served.filter(QStringLiteral("stored")).first().contains(id), qPrintable(served.join(u'|')));

        // The next start, introduced, reads the guest the first one kept.
        const std::shared_ptr<quillory::app::AppSecureStore> reopened =
            quillory::test::run(quillory::app::createAppSecureStore(std::make_shared<KeychainSecureStorage>(kService, 3s)));
        quillory::user::QuilloryUserAuthRepository next(config,
                                                        std::make_shared<quillory::user::SecureUserTokenStore>(reopened));
        QCOMPARE(quillory::test::run(next.restoreSession({})).identity->id, id);
        quillory::test::run(reopened->deleteAll());
    }

    // A session bus with no keyring on it: the library may take that for an
    // empty keyring and the keyring store is chosen, or the probe fails and
    // memory serves; either way the value stays for the run.
    void onABusWithoutAKeyringValuesStayForTheRun() {
        const std::shared_ptr<quillory::app::AppSecureStore> store =
            quillory::test::run(quillory::app::createAppSecureStore(std::make_shared<KeychainSecureStorage>(kService, 3s)));
        quillory::test::run(store->write(QStringLiteral("refresh_token"), QStringLiteral("in-memory")));
        QCOMPARE(quillory::test::run(store->read(QStringLiteral("refresh_token"))), QStringLiteral("in-memory"));
    }
};

QUILLORY_TEST_CLASS(KeychainSecureStorageTest)
#include "keychain_secure_storage_test.moc"
