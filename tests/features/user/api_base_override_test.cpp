#include "test_registry.h"

#include "features/user/domain/api_base_override.h"

#include <QTest>

using namespace quillory;
using namespace quillory::user;

class ApiBaseOverrideTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theVariableReplacesBothBasesOnlyWhenSafe_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("overridden");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("refused");
        const QString shipped = UserDeploymentSettings::shipped().productionApiBaseUrl;
        QTest::newRow("https") << "https://ai.example.org/api/quillory/" << true
                               << "https://ai.example.org/api/quillory" << false;
        QTest::newRow("loopback http") << " http://127.0.0.1:8787/api/quillory " << true
                                       << "http://127.0.0.1:8787/api/quillory" << false;
        QTest::newRow("localhost http") << "http://localhost:8787/api/quillory" << true
                                        << "http://localhost:8787/api/quillory" << false;
        QTest::newRow("non-loopback http") << "http://192.168.1.20:8787/api/quillory" << false << shipped << true;
        QTest::newRow("no scheme") << "ai.example.org/api" << false << shipped << true;
        QTest::newRow("blank") << "   " << false << shipped << false;
        QTest::newRow("unset") << QString() << false << shipped << false;
    }
    void theVariableReplacesBothBasesOnlyWhenSafe() {
        QFETCH(QString, raw);
        QFETCH(bool, overridden);
        QFETCH(QString, base);
        QFETCH(bool, refused);
        const ApiBaseChoice choice = chooseApiBase(raw);
        QCOMPARE(choice.overridden, overridden);
        QCOMPARE(choice.settings.productionApiBaseUrl, base);
        QCOMPARE(!choice.refusal.isEmpty(), refused);
        if (overridden) {
            QCOMPARE(choice.settings.developmentApiBaseUrl, base);
            for (const UserBackendEnvironment environment :
                 {UserBackendEnvironment::remoteProd, UserBackendEnvironment::remoteDev}) {
                QCOMPARE(UserAuthFeatureConfig(environment, choice.settings).apiBaseUrl(), base);
            }
        } else {
            QCOMPARE(choice.settings.developmentApiBaseUrl, UserDeploymentSettings::shipped().developmentApiBaseUrl);
        }
    }

    void theBannerNamesTheBaseWithoutCredentials() {
        QCOMPARE(apiBaseBannerLine(QStringLiteral("https://api.example.org/api/quillory"), false),
                 QStringLiteral("api base=https://api.example.org/api/quillory (built-in)"));
        QCOMPARE(apiBaseBannerLine(QStringLiteral("http://dev:secret@127.0.0.1:8787/api/quillory?key=k"), true),
                 QStringLiteral("api base=http://127.0.0.1:8787/api/quillory (from QUILLORY_API_BASE_URL)"));
        const ApiBaseChoice refused = chooseApiBase(QStringLiteral("http://me:pw@10.0.0.2/api"));
        QVERIFY(refused.refusal.contains(u"http://10.0.0.2/api"));
        QVERIFY(!refused.refusal.contains(u"pw"));
    }
};

QUILLORY_TEST_CLASS(ApiBaseOverrideTest)
#include "api_base_override_test.moc"
