/*
 * Exercises the daily check-in client against a fake HTTP server, covering what it sends and how
 * it reads the answer. A test that uses HTTP queues its answers by method and path, drives the
 * repository's task to its end with run, then compares the decoded result or the requests the
 * server recorded. The number, flag and wrapping rules are also tested without a server, through
 * the static parseStatus and decodeResponse. Failures are expected as StateError and are compared
 * by their message text.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "task_runner.h"

#include "features/user/data/quillory_checkin_repository.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/app_error.h"

#include <QTest>

using namespace quillory;
using namespace quillory::user;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

// Both base addresses point at the rig's own server, so requests reach it in either environment.
// The server is declared first and therefore destroyed last, after the repository that talks to
// it.
struct CheckinRig {
    CheckinRig() {
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                         QStringLiteral("en"));
        repository = std::make_unique<QuilloryCheckinRepository>(config);
    }

    FakeQuilloryServer server;
    std::shared_ptr<UserAuthFeatureConfig> config;
    std::unique_ptr<QuilloryCheckinRepository> repository;
};

// Returns a placeholder when nothing is thrown, so comparing with an expected message also fails
// if the action succeeds. Exceptions other than StateError pass through to the caller.
QString checkinTestFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("(no failure)");
}

}  // namespace

// Qt Test runs the private slots and first calls a slot ending in _data to fill the rows for the
// slot it is named after. As the Q_OBJECT class lives in a .cpp, its .moc must be included at the
// end.
class QuilloryCheckinRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusIsReadLeniently() {
        CheckinRig rig;
        // The answer mixes number forms on purpose: the text "3" is read as 3, while 10.7 becomes
        // 10 and 7.9 becomes 7, so fractions are cut and not rounded.
        rig.server.enqueue(
            QStringLiteral("GET"), QStringLiteral("/checkin/status"),
            FakeQuilloryServer::answer(
                200, R"({"checkedIn":true,"canClaim":false,"streakDays":"3","reward":10.7,)"
                     R"("rewardDetail":{"baseReward":5,"streakReward":"2","totalReward":7.9,"streakDays":3},)"
                     R"("lastCheckinAt":"2026-03-01T08:00:00Z"})"));
        const std::optional<CheckinStatus> status = run(rig.repository->fetchStatus(QStringLiteral("tok-1")));
        QVERIFY(status.has_value());
        QVERIFY(status->checkedIn);
        QVERIFY(!status->canClaim);
        QCOMPARE(status->streakDays, qint64(3));
        QCOMPARE(status->reward, qint64(10));
        QCOMPARE(status->rewardDetail, (CheckinReward{5, 2, 7}));
        QCOMPARE(status->lastCheckinAt, std::optional<QString>(QStringLiteral("2026-03-01T08:00:00Z")));

        // value(0) yields a default request if none was recorded, so a missing call fails the
        // method comparison instead of indexing out of range.
        const FakeQuilloryServer::Request sent = rig.server.requests().value(0);
        QCOMPARE(sent.method, QStringLiteral("GET"));
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-1"));
        QVERIFY(sent.body.isEmpty());
    }

    void unreadableNumbersAreZero() {
        // Text counts only when it is a whole number: "3.5" gives 0, although a numeric 10.7 would
        // give 10. The text "true" is not taken as true, and a numeric lastCheckinAt is dropped
        // rather than turned into text.
        const CheckinStatus status = QuilloryCheckinRepository::parseStatus(*json::parse(QByteArrayView(
            R"({"checkedIn":"true","streakDays":"3.5","reward":null,"rewardDetail":{"baseReward":"x"},"lastCheckinAt":5})")));
        QVERIFY(!status.checkedIn);
        QCOMPARE(status.streakDays, qint64(0));
        QCOMPARE(status.reward, qint64(0));
        QCOMPARE(status.rewardDetail, CheckinReward{});
        QVERIFY(!status.lastCheckinAt.has_value());
    }

    void failedStatusAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");  // empty: no status and no failure
        QTest::newRow("unauthorized code") << 401 << QByteArray(R"({"error":"UNAUTHORIZED"})") << QString();
        // The message wins over the error code and keeps its spaces. When it is empty the code is
        // used, and with neither present the text is built from the status, as in "HTTP 503".
        QTest::newRow("message first") << 500 << QByteArray(R"({"message":" Busy ","error":"E"})") << " Busy ";
        QTest::newRow("empty message, error") << 500 << QByteArray(R"({"message":"","error":"E"})") << "E";
        QTest::newRow("nothing said") << 503 << QByteArray() << "HTTP 503";
        // Status 200 is not enough: the reward detail must be present, though an empty object will
        // do.
        QTest::newRow("missing detail")
            << 200 << QByteArray(R"({"checkedIn":true,"streakDays":1})") << "Expected map in \"rewardDetail\".";
    }
    void failedStatusAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        CheckinRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/checkin/status"),
                           FakeQuilloryServer::answer(status, body));
        // This row needs its own branch, because the helper would return "(no failure)" and never
        // an empty string.
        if (failure.isEmpty()) {
            QCOMPARE(run(rig.repository->fetchStatus(QStringLiteral("t"))), std::optional<CheckinStatus>());
            return;
        }
        QCOMPARE(checkinTestFailure([&] { run(rig.repository->fetchStatus(QStringLiteral("t"))); }), failure);
    }

    void decodingWrapsAndRefuses() {
        // Callers get an object in both accepted cases: an empty body becomes {}, and a bare array
        // is wrapped under "raw". Text that is not JSON throws even with status 200.
        QVERIFY(QuilloryCheckinRepository::decodeResponse(200, QByteArray()) == json::Json::object());
        QCOMPARE(json::dumpCompact(QuilloryCheckinRepository::decodeResponse(200, "[1]")), QByteArray(R"({"raw":[1]})"));
        QVERIFY_THROWS_EXCEPTION(StateError, QuilloryCheckinRepository::decodeResponse(200, "<html>"));
    }

    void claimSendsAnEmptyObject_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<double>>("balance");
        QTest::newRow("text balance") << QByteArray(R"({"ok":true,"reward":{"totalReward":12},"balanceAfter":"12.5"})")
                                      << std::optional<double>(12.5);
        QTest::newRow("number balance") << QByteArray(R"({"ok":true,"reward":{},"balanceAfter":40})")
                                        << std::optional<double>(40);
        // A balance missing from the answer stays empty and does not become 0.
        QTest::newRow("no balance") << QByteArray(R"({"ok":true,"reward":{},"checkinDate":"d","streakDays":2})")
                                    << std::optional<double>();
    }
    void claimSendsAnEmptyObject() {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<double>, balance);
        CheckinRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/checkin/claim"), FakeQuilloryServer::answer(200, body));
        const CheckinClaimResult result = run(rig.repository->claimToday(QStringLiteral("tok")));
        QVERIFY(result.ok);
        QCOMPARE(result.balanceAfter, balance);
        const FakeQuilloryServer::Request sent = rig.server.requests().value(0);
        QCOMPARE(sent.body, QByteArray("{}"));
        QCOMPARE(sent.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok"));
    }

    void claimWithoutARewardFails() {
        CheckinRig rig;
        // Answers for the same route are handed out in the order queued, so the first claim gets
        // the 200 without a reward and the second gets the 401.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/checkin/claim"),
                           FakeQuilloryServer::answer(200, R"({"ok":true,"balanceAfter":3})"));
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/checkin/claim"),
                           FakeQuilloryServer::answer(401, R"({"error":"UNAUTHORIZED"})"));
        QCOMPARE(checkinTestFailure([&] { run(rig.repository->claimToday(QStringLiteral("t"))); }),
                 QStringLiteral("Expected map in \"reward\"."));
        // The same 401 that gives fetchStatus an empty result is a thrown failure here.
        QCOMPARE(checkinTestFailure([&] { run(rig.repository->claimToday(QStringLiteral("t"))); }),
                 QStringLiteral("UNAUTHORIZED"));
    }

    void theBaseIsReadAtEveryRequest() {
        CheckinRig rig;
        FakeQuilloryServer other;
        UserDeploymentSettings settings = UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = other.apiBaseUrl();
        settings.productionApiBaseUrl = rig.server.apiBaseUrl();
        rig.config = std::make_shared<UserAuthFeatureConfig>(UserBackendEnvironment::remoteProd, settings,
                                                             QStringLiteral("en"));
        // The rig's own repository still holds the earlier config, so a new one is built on the
        // replacement.
        QuilloryCheckinRepository repository(rig.config);
        other.enqueue(QStringLiteral("GET"), QStringLiteral("/checkin/status"),
                      FakeQuilloryServer::answer(200, R"({"rewardDetail":{}})"));
        // The switch comes after the repository is built. An address remembered at construction
        // would send the request to rig.server, and the two counts below would be swapped.
        rig.config->setEnvironment(UserBackendEnvironment::remoteDev);
        QVERIFY(run(repository.fetchStatus(QStringLiteral("t"))).has_value());
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(rig.server.requests().size(), 0);
    }
};

QUILLORY_TEST_CLASS(QuilloryCheckinRepositoryTest)
#include "quillory_checkin_repository_test.moc"
