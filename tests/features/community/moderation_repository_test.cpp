/*
 * Checks a moderation queue client from three sides: how pageOf turns a parsed reply into a page,
 * which HTTP requests the repository sends, and how the built-in development queue behaves. The
 * request tests build a fake server, a session on it and a social client, then await the
 * repository's coroutines through test::run. Signing in is a separate step, because one test needs
 * the signed-out state first.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/community/data/quillory_moderation_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

// Qt Test runs these private slots by name: a slot ending in _data fills a table first, and the
// slot without the suffix then runs once per row.
class ModerationRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEntriesStrictly_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("title");  // the label, else the kind
        QTest::addColumn<QString>("risk");
        QTest::addColumn<qint64>("total");
        // One item but a total of 7: the total comes from the reply and is not recounted from the
        // items.
        QTest::newRow("full")
            << R"({"items":[{"id":"m1","target":{"kind":"work","label":"雾中灯塔"},"riskLevel":"high","reasonCodes":["spam"],"source":"report"}],"total":7})"
            << false << "雾中灯塔"
            << "high" << qint64(7);
        // Without a total the page falls back to the number of items, here 1. A null risk reads as
        // "none", and a null target leaves both label and kind empty, so the title is empty too.
        QTest::newRow("no total, no risk, null target")
            << R"({"items":[{"id":"m1","target":null,"riskLevel":null}]})" << false << ""
            << "none" << qint64(1);
        QTest::newRow("kind without label")
            << R"({"items":[{"id":"m1","target":{"kind":"comment","label":""}}]})" << false << "comment"
            << "none" << qint64(1);
        QTest::newRow("no items") << R"({"total":0})" << false << ""
                                  << "" << qint64(0);
        // From here on the reply must be refused. The title, risk and total in these rows are
        // fillers, since the test returns once the exception is seen.
        QTest::newRow("a numeric id") << R"({"items":[{"id":5}]})" << true << ""
                                      << "" << qint64(0);
        QTest::newRow("codes not a list") << R"({"items":[{"id":"m1","reasonCodes":"spam"}]})" << true << ""
                                          << "" << qint64(0);
        QTest::newRow("a code not text") << R"({"items":[{"id":"m1","reasonCodes":[1]}]})" << true << ""
                                         << "" << qint64(0);
        QTest::newRow("target not an object") << R"({"items":[{"id":"m1","target":"work"}]})" << true << ""
                                              << "" << qint64(0);
        QTest::newRow("a label not text") << R"({"items":[{"id":"m1","target":{"label":3}}]})" << true << ""
                                          << "" << qint64(0);
        // The good first element does not save the page: one bad element refuses the whole reply
        // rather than being skipped.
        QTest::newRow("an element not an object") << R"({"items":[{"id":"m1"},"m2"]})" << true << ""
                                                  << "" << qint64(0);
        QTest::newRow("items not a list") << R"({"items":{}})" << true << ""
                                          << "" << qint64(0);
    }
    void readsEntriesStrictly() {
        QFETCH(QString, answer);
        QFETCH(bool, fails);
        QFETCH(QString, title);
        QFETCH(QString, risk);
        QFETCH(qint64, total);
        const json::Json reply = *json::parse(answer);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(StateError, QuilloryModerationRepository::pageOf(reply));
            return;
        }
        const social::SocialPagedResponse<ModerationItem> page = QuilloryModerationRepository::pageOf(reply);
        QCOMPARE(page.total, total);
        // No row's reply names a page or a page size, so 1 and 50 are the repository's own values.
        // The 50 is also the take value checked in the request test.
        QCOMPARE(page.page, qint64(1));
        QCOMPARE(page.pageSize, qint64(50));
        // The row without items ends here, as items[0] would be out of range.
        if (page.items.isEmpty()) return;
        const ModerationItem& item = page.items[0];
        QCOMPARE(item.label.isEmpty() ? item.kind : item.label, title);
        QCOMPARE(item.riskLevel, risk);
    }

    void asksForTheOpenQueueInItsOrder_data() {
        QTest::addColumn<QString>("communityId");
        QTest::addColumn<QStringList>("keys");
        // The keys are listed in sending order, and the comparison below is order-sensitive. An
        // empty community id drops the communityId key instead of sending it empty.
        QTest::newRow("one academy") << "c1" << QStringList{"take", "skip", "communityId", "queueStatus"};
        QTest::newRow("every academy") << "" << QStringList{"take", "skip", "queueStatus"};
    }
    void asksForTheOpenQueueInItsOrder() {
        QFETCH(QString, communityId);
        QFETCH(QStringList, keys);
        FakeSocialServer server;
        test::SocialTestSession session(server);
        auto client = std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                     session.tokens);
        QuilloryModerationRepository repository(client);
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/moderation"),
            [](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::json(200, {{"items", json::Json::array({{{"id", "m1"}}})}});
            },
            FakeSocialServer::Access::signedIn);
        // Signed out, nothing is asked.
        QVERIFY_THROWS_EXCEPTION(social::SocialApiException, test::run(repository.listItems(communityId)));
        // This has to be checked before signing in: the second call below does reach the route and
        // would fill the list.
        QVERIFY(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/moderation")).isEmpty());
        server.signIn(*session.controller, QStringLiteral("u-moderator"));
        const social::SocialPagedResponse<ModerationItem> page = test::run(repository.listItems(communityId));
        QCOMPARE(page.items.size(), 1);
        const FakeSocialServer::Request sent =
            server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/moderation")).last();
        QStringList sentKeys;
        for (const auto& [key, value] : sent.query) sentKeys << key;
        QCOMPARE(sentKeys, keys);
        QCOMPARE(sent.queryValue(QStringLiteral("take")), std::optional<QString>(QStringLiteral("50")));
        QCOMPARE(sent.queryValue(QStringLiteral("skip")), std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(sent.queryValue(QStringLiteral("queueStatus")),
                 std::optional<QString>(QStringLiteral("open")));
    }

    void sendsAnActionOnOneEncodedSegment() {
        FakeSocialServer server;
        test::SocialTestSession session(server);
        auto client = std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                     session.tokens);
        QuilloryModerationRepository repository(client);
        server.respond(
            QStringLiteral("POST"), QStringLiteral("/social/moderation/:id/action"),
            [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
            FakeSocialServer::Access::signedIn);
        server.signIn(*session.controller, QStringLiteral("u-moderator"));
        // The slash in the id must be escaped. As "a%2Fb" it stays one path segment and fits :id;
        // a raw "a/b" would be two segments and another path.
        test::run(repository.performAction(QStringLiteral("ignore"), QStringLiteral("a/b")));
        const QList<FakeSocialServer::Request> sent =
            server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/moderation/a%2Fb/action"));
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so an extra field such as the id would fail.
        QVERIFY(sent[0].body == (json::Json{{"action", "ignore"}}));
        // Percent-encoding leaves dots as they are, so ".." would still mean the parent path. The
        // repository refuses such an id with a StateError, unlike the server's 403 below, which
        // arrives as a SocialApiException.
        QVERIFY_THROWS_EXCEPTION(
            StateError, test::run(repository.performAction(QStringLiteral("approve"), QStringLiteral(".."))));
        server.failOn(QStringLiteral("POST"), QStringLiteral("/social/moderation/:id/action"), 2,
                      FakeSocialServer::error(403, "forbidden", "无权处理"));
        QVERIFY_THROWS_EXCEPTION(
            social::SocialApiException,
            test::run(repository.performAction(QStringLiteral("approve"), QStringLiteral("m1"))));
    }

    void theDevelopmentQueue() {
        FakeSocialServer server;
        test::SocialTestSession session(server);
        auto client = std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                     session.tokens);
        server.signIn(*session.controller, QStringLiteral("u-moderator"));
        // Signing in may leave requests on the server's list. Clearing them makes the empty list
        // at the end speak for the repository alone.
        server.clearRequests();
        QuilloryModerationRepository repository(client, social::SocialMockMode{true});
        social::SocialPagedResponse<ModerationItem> page =
            test::run(repository.listItems(QStringLiteral("c1")));
        QStringList levels;
        for (const ModerationItem& item : page.items) levels << item.riskLevel;
        // The queue comes most severe first, and the index-based steps below depend on that order.
        QCOMPARE(levels, (QStringList{"critical", "high", "medium", "low"}));
        QCOMPARE(page.total, qint64(4));
        // Item 1 is the "high" one. Once approved it leaves the queue, so three remain and
        // "medium" moves up to index 1. The change lasts between calls on the same repository.
        test::run(repository.performAction(QStringLiteral("approve"), page.items[1].id));
        page = test::run(repository.listItems(QStringLiteral("c1")));
        QCOMPARE(page.items.size(), 3);
        QCOMPARE(page.items[1].riskLevel, QStringLiteral("medium"));
        // Another academy keeps its four.
        QCOMPARE(test::run(repository.listItems(QStringLiteral("c2"))).items.size(), 4);
        QVERIFY(server.requests().isEmpty());
    }
};

QUILLORY_TEST_CLASS(ModerationRepositoryTest)
#include "moderation_repository_test.moc"
