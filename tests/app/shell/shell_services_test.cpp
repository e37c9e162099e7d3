#include "fake_secure_storage.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/shell/app_device_info_service.h"
#include "shell/app_secure_store.h"
#include "app/shell/shell_services.h"
#include "platform/preferences/preference_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace {

ShellEnvironment environmentIn(const QTemporaryDir& dir, bool keyringAnswers = true) {
    ShellEnvironment environment;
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
        QVERIFY(dynamic_cast<PlatformAppSecureStore*>(bundle.secureStore.get()) != nullptr);
        for (const bool present : {bool(bundle.urlLauncher), bool(bundle.clipboard), bool(bundle.deepLinks),
                                   bool(bundle.filePicker), bool(bundle.toast), bool(bundle.share)}) {
            QVERIFY(present);
        }
        bundle.preferences->writeBool(QStringLiteral("onboarding_completed_v1"), true);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("config/preferences.json"))));
    }

    void aCorruptPreferenceFileDoesNotStopStartUp() {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        QFile file(dir.filePath(QStringLiteral("config/preferences.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"locale\":");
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
        QVERIFY(dynamic_cast<MemoryAppSecureStore*>(bundle.secureStore.get()) != nullptr);
    }

    void onlyThePackageReadFails() {
        QTemporaryDir dir;
        ShellEnvironment environment = environmentIn(dir);
        environment.package.versionRecord.clear();
        QVERIFY_THROWS_EXCEPTION(PackageInfoError, test::run(ShellServices::create(environment)));
    }
};

QUILLORY_TEST_CLASS(ShellServicesTest)
#include "shell_services_test.moc"
