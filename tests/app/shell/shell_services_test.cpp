/*
 * Starts the shell services from a prepared environment and checks the bundle they return: package
 * data, preferences on disk, the store for secrets and the notice shown when a sign-in cannot be
 * kept. Each test has its own temporary directory for the preferences file, and a fake stands in
 * for the keyring. Calling ShellServices::create twice on one directory plays an earlier and a
 * later start, with the onboarding flag in the file linking the two.
 */
#include "fake_secure_storage.h"
#include "scoped_language.h"
#include "shown_toasts.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/shell/app_device_info_service.h"
#include "shell/app_secure_store.h"
#include "shell/deferred_app_secure_store.h"
#include "app/shell/shell_services.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

using namespace quillory;
using namespace quillory::app;

namespace {

// Each call makes a new fake keyring, so two environments for the same directory share the
// preferences file but no secrets.
ShellEnvironment environmentIn(const QTemporaryDir& dir, bool keyringAnswers = true) {
    ShellEnvironment environment;
    // The record is split at the plus sign: 6.2.4 becomes the version and 600024 the build number.
    environment.package = HostPackageRecord{QStringLiteral("6.2.4+600024"), QStringLiteral("Quillory")};
    environment.preferencesPath = dir.filePath(QStringLiteral("config/preferences.json"));
    environment.secureStorage = std::make_shared<test::FakeSecureStorage>(keyringAnswers);
    return environment;
}

}  // namespace

class ShellServicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theBundleOfTheDesktopBuild() {
        QTemporaryDir dir;
        const ShellServiceBundle bundle = test::run(ShellServices::create(environmentIn(dir)));
        QCOMPARE(*bundle.platformProfile, PlatformProfile::current());
        QCOMPARE(bundle.packageInfo->version, QStringLiteral("6.2.4"));
        QCOMPARE(bundle.packageInfo->buildNumber, QStringLiteral("600024"));
        QCOMPARE(bundle.deviceInfo->profile().platformLabel, QStringLiteral("Windows"));
        // Both fields point to one object. Callers write through the general interface, while
        // heldSecrets also gives access to release and to the store beneath.
        QCOMPARE(bundle.secureStore, std::static_pointer_cast<AppSecureStore>(bundle.heldSecrets));
        // Casting the address gives null for another type, where casting the reference would
        // throw.
        QVERIFY(dynamic_cast<PlatformAppSecureStore*>(&bundle.heldSecrets->beneath()) != nullptr);
        for (const bool present : {bool(bundle.urlLauncher), bool(bundle.clipboard), bool(bundle.deepLinks),
                                   bool(bundle.filePicker), bool(bundle.toast), bool(bundle.share)}) {
            QVERIFY(present);
        }
        // The test never creates the config folder, so the store must do that itself, and the file
        // has to exist as soon as the write returns.
        bundle.preferences->writeBool(QStringLiteral("onboarding_completed_v1"), true);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("config/preferences.json"))));
    }

    void aCorruptPreferenceFileDoesNotStopStartUp() {
        QTemporaryDir dir;
        // QFile does not create missing folders, so the folder has to be there before the file is
        // opened.
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        QFile file(dir.filePath(QStringLiteral("config/preferences.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The JSON breaks off after the key, so it cannot be parsed. The start must still succeed,
        // with no locale set and the broken file kept under a new name beside the original.
        file.write("{\"locale\":");
        // Closing flushes the text to disk before create reads the file.
        file.close();
        const ShellServiceBundle bundle = test::run(ShellServices::create(environmentIn(dir)));
        QCOMPARE(bundle.preferences->readString(QStringLiteral("locale")), std::nullopt);
        const QStringList aside = QDir(dir.filePath(QStringLiteral("config")))
                                      .entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
    }

    void withoutAKeyringTheStoreIsMemory() {
        QTemporaryDir dir;
        const ShellServiceBundle bundle = test::run(ShellServices::create(environmentIn(dir, false)));
        QVERIFY(dynamic_cast<MemoryAppSecureStore*>(&bundle.heldSecrets->beneath()) != nullptr);
    }

    // Before the introduction is passed nothing is written to the keyring (its first write may
    // prompt for a new keyring), though the value reads back; once it is released, or on a start
    // after the introduction, it is there.
    void theKeyringIsWrittenOnlyAfterTheIntroduction_data() {
        QTest::addColumn<bool>("introduced");
        QTest::newRow("first start") << false;
        QTest::newRow("introduced") << true;
    }
    // Both rows write the same secret and read it back at once. On a first start it is held and
    // the keyring lacks it until release; after the introduction it goes straight to the keyring,
    // and release leaves it there.
    void theKeyringIsWrittenOnlyAfterTheIntroduction() {
        QFETCH(bool, introduced);
        QTemporaryDir dir;
        ShellEnvironment environment = environmentIn(dir);
        // The cast holds because environmentIn puts a FakeSecureStorage there. The test needs that
        // type to look at the stored values directly.
        const auto keyring = std::static_pointer_cast<test::FakeSecureStorage>(environment.secureStorage);
        if (introduced) {
            // Only the flag written to the preferences file matters from this start; its keyring
            // is a separate one.
            const ShellServiceBundle earlier = test::run(ShellServices::create(environmentIn(dir)));
            earlier.preferences->writeBool(QStringLiteral("onboarding_completed_v1"), true);
        }
        const ShellServiceBundle bundle = test::run(ShellServices::create(environment));
        test::run(bundle.secureStore->write(QStringLiteral("user.anonymous_id"), QStringLiteral("guest-1")));
        QCOMPARE(test::run(bundle.secureStore->read(QStringLiteral("user.anonymous_id"))), QStringLiteral("guest-1"));
        QCOMPARE(bundle.heldSecrets->isHeld(), !introduced);
        QCOMPARE(keyring->values.contains(QStringLiteral("user.anonymous_id")), introduced);
        test::run(bundle.heldSecrets->release());
        QCOMPARE(keyring->values.value(QStringLiteral("user.anonymous_id")), QStringLiteral("guest-1"));
    }

    // A keyring that refuses the refresh token (an unlock prompt dismissed), or none at all,
    // leaves the sign-in for this run only: the user is told so once, in the interface language,
    // with the reason that applies, and of no other key.
    void aSignInNotKeptIsToldOnce_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("keyringAtStart");
        QTest::newRow("refused, en") << QStringLiteral("en") << true;
        QTest::newRow("refused, zh") << QStringLiteral("zh") << true;
        QTest::newRow("no keyring, en") << QStringLiteral("en") << false;
        QTest::newRow("no keyring, zh") << QStringLiteral("zh") << false;
    }
    // An earlier start records the introduction, so the secret writes below are not held back. The
    // keyring is then absent from the start or stops answering after it, and the wording of the
    // notice must match whichever happened.
    void aSignInNotKeptIsToldOnce() {
        QFETCH(QString, language);
        QFETCH(bool, keyringAtStart);
        const test::ScopedLanguage scoped(language);
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTemporaryDir dir;
        // This start uses an answering keyring whatever the row says, since it serves only to set
        // the flag.
        test::run(ShellServices::create(environmentIn(dir)))
            .preferences->writeBool(QStringLiteral("onboarding_completed_v1"), true);
        ShellEnvironment environment = environmentIn(dir, keyringAtStart);
        const auto keyring = std::static_pointer_cast<test::FakeSecureStorage>(environment.secureStorage);
        const ShellServiceBundle bundle = test::run(ShellServices::create(environment));
        // Switched off only after create, so in the rows with a keyring the start has already
        // found it working and it is the writes that fail.
        keyring->reachable = false;
        if (keyringAtStart) {
            const QRegularExpression refused(QStringLiteral("write failed, kept in memory"));
            // One warning for each of the three writes below. Qt Test fails the test if an
            // expected message never comes, so this also checks that each write reports its
            // failure.
            for (int i = 0; i < 3; ++i) QTest::ignoreMessage(QtWarningMsg, refused);
        }
        test::run(bundle.secureStore->write(QStringLiteral("user.anonymous_id"), QStringLiteral("guest-1")));
        // The anonymous id could not be stored either, but losing it does not end a sign-in, so
        // nothing is shown.
        QVERIFY(test::toastTexts(window).isEmpty());
        test::run(bundle.secureStore->write(QStringLiteral("user.refresh_token"), QStringLiteral("r1")));
        // The second failed write must not repeat the notice, so the title is counted once below.
        // The newer value still replaces r1 in memory.
        test::run(bundle.secureStore->write(QStringLiteral("user.refresh_token"), QStringLiteral("r2")));
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const QString told = keyringAtStart ? texts.secureStoreSignInNotKeptDescription()
                                            : texts.secureStoreSignInNotKeptNoKeyringDescription();
        const QString other = keyringAtStart ? texts.secureStoreSignInNotKeptNoKeyringDescription()
                                             : texts.secureStoreSignInNotKeptDescription();
        // The notice may appear some time after the write returns, so this check waits for it.
        QTRY_VERIFY(test::toastTexts(window).contains(told));
        QVERIFY(!test::toastTexts(window).contains(other));
        QCOMPARE(test::toastTexts(window).count(texts.secureStoreSignInNotKeptTitle()), 1);
        // A text equal to its own key would mean that the translation is missing.
        QVERIFY(texts.secureStoreSignInNotKeptTitle() != u"secureStoreSignInNotKeptTitle");
        QVERIFY(told != u"secureStoreSignInNotKeptNoKeyringDescription");
        QCOMPARE(test::run(bundle.secureStore->read(QStringLiteral("user.refresh_token"))), QStringLiteral("r2"));
    }

    // An empty version record makes create fail, whereas a corrupt preferences file or a missing
    // keyring still lets it finish.
    void onlyThePackageReadFails() {
        QTemporaryDir dir;
        ShellEnvironment environment = environmentIn(dir);
        environment.package.versionRecord.clear();
        QVERIFY_THROWS_EXCEPTION(PackageInfoError, test::run(ShellServices::create(environment)));
    }
};

QUILLORY_TEST_CLASS(ShellServicesTest)
#include "shell_services_test.moc"
