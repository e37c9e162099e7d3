/*
 * Checks the login configuration: how the two base addresses are normalised or refused, how the
 * environment picks between them, and which login methods and texts come out for a language and a
 * platform. No config object is shared between tests; the application language is global, so
 * ConfigTestLanguage changes it and puts it back. Method lists follow the application language at
 * the time of the call, while display texts follow the system language handed to the constructor.
 * The store test goes one layer up and shows that restoring a snapshot also changes the config
 * object the store was given.
 */
#include "test_registry.h"
#include "task_runner.h"

#include "features/user/data/huawei_hms_availability.h"
#include "features/user/data/user_backend_environment_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/app_error.h"
#include "data/database/app_database.h"
#include "l10n/app_language.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace quillory;
using namespace quillory::user;

// Table cells are held as QVariant, so addColumn and QFETCH need these enums known as metatypes.
// The declarations have to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(quillory::user::UserBackendEnvironment)
Q_DECLARE_METATYPE(quillory::user::UserLoginPlatform)

namespace {

// Sets the application language for one test and puts the previous back.
class ConfigTestLanguage {
public:
    // The initialiser reads the current language before the body replaces it; the other way round,
    // previous_ would hold the test's own language.
    explicit ConfigTestLanguage(const QString& code) : previous_(l10n::AppLanguage::current()) { set(code); }
    // A failing QCOMPARE returns from the test at once, so the language is put back here and not
    // by a last line in the test.
    ~ConfigTestLanguage() { l10n::AppLanguage::setCurrent(previous_); }
    void set(const QString& code) { l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(code)); }

private:
    l10n::LocaleTag previous_;
};

// Starts from the shipped settings and replaces just the two addresses, so the app ids and other
// values remain those of a real deployment.
UserDeploymentSettings configTestSettings(const QString& production, const QString& development) {
    UserDeploymentSettings settings = UserDeploymentSettings::shipped();
    settings.productionApiBaseUrl = production;
    settings.developmentApiBaseUrl = development;
    return settings;
}

// Turns the methods into their texts, keeping the order, so that a failed comparison prints
// readable names and also catches a changed order.
QStringList configTestNames(const QList<UserLoginMethod>& methods) {
    QStringList names;
    for (const UserLoginMethod method : methods) {
        names.append(userLoginMethodText(method));
    }
    return names;
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. As Q_OBJECT is used in a source file, the moc
// output has to be included after the class.
class UserAuthFeatureConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalisesTheApiBase_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        // Outer blanks and the whole run of trailing slashes go, not just one slash.
        QTest::newRow("trailing slashes") << QStringLiteral(" https://h/api/quillory/// ")
                                          << QStringLiteral("https://h/api/quillory");
        // A blank production address falls back to the development one, so the expected text is
        // the normalised development base.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("https://dev/api/quillory");
        // Plain http is accepted for the loopback host, both as an IP address and as localhost,
        // while a public host needs https. The port is kept.
        QTest::newRow("loopback ip") << QStringLiteral("http://127.0.0.1:5000/api")
                                     << QStringLiteral("http://127.0.0.1:5000/api");
        QTest::newRow("localhost") << QStringLiteral("http://localhost:5000/api/")
                                   << QStringLiteral("http://localhost:5000/api");
    }
    void normalisesTheApiBase() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        // The development base carries a slash at its end on purpose, to show that it is
        // normalised too although remoteProd is the chosen environment.
        const UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd,
                                           configTestSettings(raw, QStringLiteral("https://dev/api/quillory/")));
        QCOMPARE(config.apiBaseUrl(), expected);
        QCOMPARE(config.productionApiBaseUrl(), expected);
        QCOMPARE(config.developmentApiBaseUrl(), QStringLiteral("https://dev/api/quillory"));
    }

    void refusesAPlainPublicBase_data() {
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("development");
        QTest::newRow("production") << QStringLiteral("http://example.com/api") << QStringLiteral("https://dev/api");
        // The test selects remoteProd, yet this row must fail as well: the constructor checks both
        // addresses, not just the one in use.
        QTest::newRow("development") << QStringLiteral("https://prod/api") << QStringLiteral("http://example.com/api");
        // Here the scheme is right and the host is empty, so checking for https alone would let
        // this address through.
        QTest::newRow("no host") << QStringLiteral("https://") << QStringLiteral("https://dev/api");
    }
    void refusesAPlainPublicBase() {
        QFETCH(QString, production);
        QFETCH(QString, development);
        // The refusal comes from the constructor, so the config has to be built inside the try
        // block. An exception other than StateError isn't caught here and fails the test.
        try {
            const UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd,
                                               configTestSettings(production, development));
            QFAIL("the base was accepted");
        } catch (const StateError& error) {
            QVERIFY2(error.message().contains(u"http"), qPrintable(error.message()));
        }
    }

    void shipsSecureBasesAndWellFormedIds() {
        const UserDeploymentSettings shipped = UserDeploymentSettings::shipped();
        // The default environment is taken from the same function the application can ask, so the
        // next line also pins that default to remoteProd.
        const UserAuthFeatureConfig config(resolveDefaultBackendEnvironment(), shipped);
        QCOMPARE(config.environment(), UserBackendEnvironment::remoteProd);
        for (const QString& base : {config.productionApiBaseUrl(), config.developmentApiBaseUrl()}) {
            const QUrl url(base);
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            // The path is compared as a whole, which also rules out a slash at the end or a
            // further segment.
            QCOMPARE(url.path(), QStringLiteral("/api/quillory"));
        }
        QVERIFY(config.productionApiBaseUrl() != config.developmentApiBaseUrl());
        // The WeChat id must be wx and then 16 lowercase hex digits, 18 characters in all; the QQ
        // id must be exactly 10 decimal digits. The anchors make extra characters fail.
        QVERIFY(QRegularExpression(QStringLiteral("^wx[0-9a-f]{16}$")).match(config.wechatAppId()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{10}$")).match(config.qqAppId()).hasMatch());
        QCOMPARE(QUrl(config.wechatUniversalLink()).scheme(), QStringLiteral("https"));
    }

    void readsTheEnvironmentText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<UserBackendEnvironment>("expected");
        // Case and outer blanks don't matter: " RemoteDev " is read as remotedev.
        QTest::newRow("remotedev any case") << QStringLiteral(" RemoteDev ") << UserBackendEnvironment::remoteDev;
        QTest::newRow("dev") << QStringLiteral("dev") << UserBackendEnvironment::remoteDev;
        QTest::newRow("prod") << QStringLiteral("prod") << UserBackendEnvironment::remoteProd;
        QTest::newRow("remoteprod") << QStringLiteral("remoteProd") << UserBackendEnvironment::remoteProd;
        // Empty and unknown texts both end at remoteProd, so a mistyped value selects production
        // and raises no error.
        QTest::newRow("empty") << QString() << UserBackendEnvironment::remoteProd;
        QTest::newRow("other") << QStringLiteral("x") << UserBackendEnvironment::remoteProd;
    }
    void readsTheEnvironmentText() {
        QFETCH(QString, text);
        QFETCH(UserBackendEnvironment, expected);
        QCOMPARE(resolveBackendEnvironment(text), expected);
    }

    void environmentPicksTheBase() {
        UserAuthFeatureConfig config(UserBackendEnvironment::remoteDev,
                                     configTestSettings(QStringLiteral("https://prod/api"), QStringLiteral("https://dev/api")));
        QCOMPARE(config.apiBaseUrl(), QStringLiteral("https://dev/api"));
        // The same object must answer with the other base straight after the switch; a base chosen
        // once in the constructor would fail the next check.
        config.setEnvironment(UserBackendEnvironment::remoteProd);
        QCOMPARE(config.apiBaseUrl(), QStringLiteral("https://prod/api"));
    }

    void storeFixesTheBuildEnvironment() {
        // Declared first and so destroyed last: the folder is removed after the store and this
        // test's reference to the database are gone.
        const QTemporaryDir folder;
        auto database = std::make_shared<database::AppDatabase>(folder.filePath(QStringLiteral("app.sqlite")));
        auto config = std::make_shared<UserAuthFeatureConfig>(
            UserBackendEnvironment::remoteDev,
            configTestSettings(QStringLiteral("https://prod/api"), QStringLiteral("https://dev/api")));
        // The store shares the config with the test. Until restore() has run, its snapshot reports
        // the environment the config was built with, here remoteDev.
        UserBackendEnvironmentStore store(database, config);
        QCOMPARE(store.currentSnapshot().environment, UserBackendEnvironment::remoteDev);
        // Nothing was saved in the new database, and still the result is remoteProd and not the
        // remoteDev of the start. The snapshot, the store and the shared config must agree
        // afterwards, or requests would go to another base than the one reported.
        const UserBackendEnvironmentSnapshot restored = quillory::test::run(store.restore());
        const UserBackendEnvironmentSnapshot expected{UserBackendEnvironment::remoteProd, QStringLiteral("https://prod/api")};
        QCOMPARE(restored, expected);
        QCOMPARE(store.currentSnapshot(), expected);
        QCOMPARE(config->environment(), UserBackendEnvironment::remoteProd);
    }

    void methodsFollowTheApplicationLanguage() {
        ConfigTestLanguage language(QStringLiteral("zh_CN"));
        // The last argument is the system language. It is fixed for the life of this config,
        // unlike the application language, which changes further down.
        const UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd, UserDeploymentSettings::shipped(),
                                           QStringLiteral("zh"));
        QCOMPARE(configTestNames(config.loginMethods()),
                 (QStringList{"UserLoginMethod.emailPassword", "UserLoginMethod.phoneOtp", "UserLoginMethod.qq",
                              "UserLoginMethod.wechat", "UserLoginMethod.apple", "UserLoginMethod.huawei"}));
        // The effective list is the offered list cut down to what this platform can do. On desktop
        // qq, apple and huawei drop out, so six methods become three and the order stays.
        QCOMPARE(configTestNames(config.effectiveLoginMethods()),
                 (QStringList{"UserLoginMethod.emailPassword", "UserLoginMethod.phoneOtp", "UserLoginMethod.wechat"}));
        QVERIFY(config.supportsEmailPassword());

        // No new config is built after the switch, so the lists have to be worked out at each
        // call. In English the offer is three methods, and apple drops out on desktop.
        language.set(QStringLiteral("en"));
        QCOMPARE(configTestNames(config.loginMethods()),
                 (QStringList{"UserLoginMethod.emailPassword", "UserLoginMethod.google", "UserLoginMethod.apple"}));
        QCOMPARE(configTestNames(config.effectiveLoginMethods()),
                 (QStringList{"UserLoginMethod.emailPassword", "UserLoginMethod.google"}));
        // The guest's name stays the one chosen from the system locale.
        QCOMPARE(config.anonymousDisplayName(), QStringLiteral("匿名"));
        // The two effective lists above rest on this platform; on another one they would differ.
        QCOMPARE(UserAuthFeatureConfig::currentLoginPlatform(), UserLoginPlatform::desktop);
    }

    void displayTextsFollowTheSystemLanguage_data() {
        QTest::addColumn<QString>("systemLanguage");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringList{"匿名", "已登录用户", "默认分组", "默认头像"};
        QTest::newRow("en") << QStringLiteral("en") << QStringList{"anonymous", "signed-in user", "Default", "Avatar"};
        // A language that is neither Chinese nor English gets the English texts.
        QTest::newRow("other") << QStringLiteral("he") << QStringList{"anonymous", "signed-in user", "Default", "Avatar"};
    }
    // The application language is left alone here, because these four texts depend on the
    // constructor argument.
    void displayTextsFollowTheSystemLanguage() {
        QFETCH(QString, systemLanguage);
        QFETCH(QStringList, texts);
        const UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd, UserDeploymentSettings::shipped(),
                                           systemLanguage);
        QCOMPARE((QStringList{config.anonymousDisplayName(), config.signedInDisplayNameFallback(),
                              config.avatarCategoryDefaultTitle(), config.avatarItemFallbackName()}),
                 texts);
    }

    void availabilityByPlatform_data() {
        QTest::addColumn<QString>("qqAppId");
        QTest::addColumn<UserLoginPlatform>("platform");
        QTest::addColumn<QStringList>("available");
        // These five are available on each platform in the table, whatever the QQ id is.
        const QStringList always{"UserLoginMethod.emailPassword", "UserLoginMethod.phoneOtp",
                                 "UserLoginMethod.wechat", "UserLoginMethod.google", "UserLoginMethod.github"};
        const struct {
            const char* name;
            UserLoginPlatform platform;
            QStringList extra;  // with a valid QQ id
        } platforms[] = {
            {"android", UserLoginPlatform::android, {"UserLoginMethod.huawei", "UserLoginMethod.qq"}},
            {"ios", UserLoginPlatform::ios, {"UserLoginMethod.apple", "UserLoginMethod.qq"}},
            {"macos", UserLoginPlatform::macos, {"UserLoginMethod.apple"}},
            {"desktop", UserLoginPlatform::desktop, {}},
            {"web", UserLoginPlatform::web, {}},
        };
        // Each platform gives three rows, 15 in all: a usable QQ id with blanks around it, a text
        // that is no number, and zero. The last two must remove qq and nothing else.
        for (const auto& row : platforms) {
            QStringList valid = always + row.extra;
            // For macos, desktop and web the list holds no qq, so removing it changes nothing and
            // the three rows expect the same methods.
            QStringList withoutQq = valid;
            withoutQq.removeAll(QStringLiteral("UserLoginMethod.qq"));
            QTest::addRow("%s valid", row.name) << QStringLiteral(" 1112084736 ") << row.platform << valid;
            QTest::addRow("%s abc", row.name) << QStringLiteral("abc") << row.platform << withoutQq;
            QTest::addRow("%s zero", row.name) << QStringLiteral("0") << row.platform << withoutQq;
        }
    }
    void availabilityByPlatform() {
        QFETCH(QString, qqAppId);
        QFETCH(UserLoginPlatform, platform);
        QFETCH(QStringList, available);
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        settings.qqAppId = qqAppId;
        const UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd, settings);
        QStringList found;
        // A new login method has to be added to this list by hand, or the table says nothing about
        // it.
        for (const UserLoginMethod method :
             {UserLoginMethod::emailPassword, UserLoginMethod::phoneOtp, UserLoginMethod::wechat, UserLoginMethod::google,
              UserLoginMethod::github, UserLoginMethod::apple, UserLoginMethod::huawei, UserLoginMethod::qq}) {
            if (isLoginMethodAvailable(method, platform, config)) {
                found.append(userLoginMethodText(method));
            }
        }
        // The methods are asked in another order than the table lists them. Availability is a set
        // here, so both sides are sorted before they are compared.
        std::sort(found.begin(), found.end());
        std::sort(available.begin(), available.end());
        QCOMPARE(found, available);
    }

    void huaweiServicesAreNeverAvailable() {
        QVERIFY(!quillory::test::run(HuaweiHmsAvailability::instance().check()));
        // The service check answers false, but a fresh config still counts huawei as available on
        // android. It takes setHuaweiHmsAvailable(false) to withdraw the method, so the result of
        // the check has to be handed to the config.
        UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd);
        QVERIFY(isLoginMethodAvailable(UserLoginMethod::huawei, UserLoginPlatform::android, config));
        config.setHuaweiHmsAvailable(false);
        QVERIFY(!isLoginMethodAvailable(UserLoginMethod::huawei, UserLoginPlatform::android, config));
    }
};

QUILLORY_TEST_CLASS(UserAuthFeatureConfigTest)
#include "user_auth_feature_config_test.moc"
