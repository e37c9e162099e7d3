/*
 * Tests the call-admin repository from both ends: how JSON turns into admin objects, and which
 * HTTP request each repository call sends. The read tests pass literal JSON to fromJson and need
 * no server. The request tests build an AdminRig, sign in, run one operation chosen by name
 * through perform, then compare the returned text and the one request the fake server recorded.
 * Signing in has to come before the operation, because it also empties the record. The last two
 * tests cover failure: a signed-out user, and an answer whose item is not an object.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "task_runner.h"

#include "features/call_for_works/data/quillory_call_admin_repository.h"
#include "features/social_core/data/quillory_social_client.h"

#include <QTest>

using namespace quillory;
using namespace quillory::calls;
using test::FakeSocialServer;

namespace call_admin_repository_test {

// One rig serves one test row: a fake server, a signed-out session, and the real client and
// repository on top, so that a call runs through the production code down to the recorded request.
struct AdminRig {
    AdminRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCallAdminRepository>(client)) {
        // The order of the checks matters. The actor-context request is itself a GET, so it has to
        // be picked out before the general GET branch answers with a list.
        const auto answer = [](const FakeSocialServer::Request& request, int) {
            if (request.path.endsWith(u"/actor-context")) return FakeSocialServer::ok({{"hasGlobalCommunityAccess", "1"}});
            if (request.method == u"GET") {
                // The list body carries no pageSize, yet the tables expect 50 for sources and 20
                // for runs and queue, so those numbers come from the asking side and not from this
                // answer.
                return FakeSocialServer::ok({{"items", json::Json::array({{{"id", "x"}}})}});
            }
            if (request.method == u"DELETE") return FakeSocialServer::ok();
            if (request.path.endsWith(u"/run-now")) return FakeSocialServer::ok({{"run", {{"id", "r1"}, {"itemsCreated", 2}}}});
            // What is left is create, update, approve and reject. They share one answer, which is
            // why their rows all expect i1.
            return FakeSocialServer::item({{"id", "i1"}});
        };
        // Every method is paired with every pattern, giving 16 routes. A call sent with the wrong
        // method still gets an answer, and the mistake then shows up in the comparison of the
        // request text.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            for (const char* pattern : {"/social/actor-context", "/social/call-admin/:a", "/social/call-admin/:a/:b",
                                        "/social/call-admin/:a/:b/:c"}) {
                server.respond(QString::fromLatin1(method), QString::fromLatin1(pattern), answer);
            }
        }
    }

    // Clears the record after signing in, so that requests() later holds only what the tested
    // operation sent.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // Runs the repository call behind an operation name and reduces its result to one text, so a
    // single table can check results of different types. A failure in the call passes through as
    // an exception, which signedOutSendsNothing relies on.
    QString perform(const QString& operation) {
        CallAdminRepository& r = *repository;
        if (operation == u"actor") return test::run(r.fetchActorContext()).hasGlobalCommunityAccess ? "yes" : "no";
        if (operation == u"sources") return QString::number(test::run(r.listSources()).pageSize);
        if (operation == u"create") {
            return test::run(r.createSource(QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("trusted"), 90)).id;
        }
        if (operation == u"enabled only") {
            // Only enabled is set, and it is set to false. The table expects {"enabled":false}, so
            // a false value must be sent and must not be taken for an unset field.
            CallSourceChanges changes;
            changes.enabled = false;
            return test::run(r.updateSource(QStringLiteral("s1"), changes)).id;
        }
        if (operation == u"all changes") {
            // Filled by position: name, prompt, trust level, interval, enabled. Reordering the
            // fields of CallSourceChanges would put these values in the wrong places.
            CallSourceChanges changes{QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("needs_review"), 30, true};
            return test::run(r.updateSource(QStringLiteral("s1"), changes)).id;
        }
        // An empty change set still sends its PUT, with {} as the body.
        if (operation == u"no changes") return test::run(r.updateSource(QStringLiteral("s1"), {})).id;
        if (operation == u"delete") {
            // The slash in the id checks escaping: it has to travel as a%2Fb within one path
            // segment, not as two segments.
            test::run(r.deleteSource(QStringLiteral("a/b")));
            return QStringLiteral("done");
        }
        if (operation == u"runs") return QString::number(test::run(r.listSourceRuns(QStringLiteral("s1"))).pageSize);
        if (operation == u"run now") return QString::number(test::run(r.runSourceNow(QStringLiteral("s1"))).itemsCreated);
        if (operation == u"queue") return QString::number(test::run(r.listQueue()).pageSize);
        if (operation == u"approve") return test::run(r.approveQueueItem(QStringLiteral("q/1"))).id;
        // Without a note the body is {} and has no note key at all; compare the next operation,
        // which sends one.
        if (operation == u"reject") return test::run(r.rejectQueueItem(QStringLiteral("q1"), std::nullopt)).id;
        if (operation == u"reject note") return test::run(r.rejectQueueItem(QStringLiteral("q1"), QStringLiteral("dup"))).id;
        // A misspelled name in a table ends the whole test run here instead of passing as an empty
        // result.
        qFatal("unknown operation");
    }

    // Members are built in this order, whatever the initializer list says: the session needs the
    // server, the client needs the session, and the repository needs the client. Keep the order
    // when adding members.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCallAdminRepository> repository;
};

// Writes a request as one line for the tables, such as GET
// /social/call-admin/queue?page=1&pageSize=20. The pairs keep the order of request.query, and the
// question mark is left out when there are none.
QString adminRequestText(const FakeSocialServer::Request& request) {
    QStringList pairs;
    for (const auto& [key, value] : request.query) pairs.append(key + u'=' + value);
    return request.method + u' ' + request.path + (pairs.isEmpty() ? QString() : u'?' + pairs.join(u'&'));
}

// The text must be valid JSON, since the parse result is dereferenced without a check.
json::Json adminObject(const char* text) { return *json::parse(QByteArrayView(text)); }

}  // namespace call_admin_repository_test

using namespace call_admin_repository_test;

class CallAdminRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An absent interval and an unreadable one both fall back to 360 minutes, while a number given
    // as text is accepted, so "90" reads as 90. An absent trust level becomes needs_review, but an
    // unknown one such as odd is kept as it came.
    void sourceReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<QString>("trust");
        QTest::newRow("interval absent") << QByteArray(R"({"id":"s"})") << qint64(360) << "needs_review";
        QTest::newRow("interval text") << QByteArray(R"({"pollIntervalMinutes":"90","trustLevel":"trusted"})") << qint64(90)
                                       << "trusted";
        QTest::newRow("interval unreadable") << QByteArray(R"({"pollIntervalMinutes":"soon","trustLevel":"odd"})")
                                             << qint64(360) << "odd";
    }
    void sourceReads() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, interval);
        QFETCH(QString, trust);
        const CallSourceAdmin source = CallSourceAdmin::fromJson(*json::parse(QByteArrayView(json)));
        QCOMPARE(source.pollIntervalMinutes, interval);
        QCOMPARE(source.trustLevel, trust);
    }

    // A run without a status counts as failed. A start time that is missing or cannot be parsed
    // becomes the epoch, millisecond 0, which the epoch column marks as true.
    void runReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("epoch");
        QTest::newRow("status absent") << QByteArray(R"({"startedAt":"2026-05-01T08:30:00"})") << "failed" << false;
        QTest::newRow("bad start") << QByteArray(R"({"status":"success","startedAt":"yesterday"})") << "success" << true;
        QTest::newRow("no start") << QByteArray(R"({"status":"partial"})") << "partial" << true;
    }
    void runReads() {
        QFETCH(QByteArray, json);
        QFETCH(QString, status);
        QFETCH(bool, epoch);
        const CallSourceRunAdmin run = CallSourceRunAdmin::fromJson(*json::parse(QByteArrayView(json)));
        QCOMPARE(run.status, status);
        QCOMPARE(run.startedAt.toMSecsSinceEpoch() == 0, epoch);
    }

    // Confidence may come as a number or as numeric text; a word such as high leaves it empty
    // rather than zero. An item is risky once it has a risk flag, while an absent or empty flag
    // list is not risky.
    void queueReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<double>>("confidence");
        QTest::addColumn<bool>("risky");
        QTest::newRow("text fraction") << QByteArray(R"({"aiConfidence":"0.5"})") << std::optional<double>(0.5) << false;
        QTest::newRow("integer") << QByteArray(R"({"aiConfidence":1,"aiRiskFlags":[]})") << std::optional<double>(1.0)
                                 << false;
        QTest::newRow("word") << QByteArray(R"({"aiConfidence":"high","aiRiskFlags":["spam"]})")
                              << std::optional<double>() << true;
    }
    void queueReads() {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<double>, confidence);
        QFETCH(bool, risky);
        const CallQueueItem item = CallQueueItem::fromJson(*json::parse(QByteArrayView(json)));
        QCOMPARE(item.aiConfidence, confidence);
        QCOMPARE(item.isRisky(), risky);
    }

    // Each row gives the operation, its request line, its body and the text perform returns.
    // Bodies are compared as compact text, so key order counts. A request without a body shows as
    // null, while a POST or PUT with nothing to say shows as {}.
    void sendsTheTabledRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("result");
        QTest::newRow("actor") << "actor" << "GET /social/actor-context" << "null" << "yes";
        QTest::newRow("sources") << "sources" << "GET /social/call-admin/sources?page=1&pageSize=50" << "null" << "50";
        QTest::newRow("create") << "create" << "POST /social/call-admin/sources"
                                << R"({"name":"N","instructionPrompt":"P","trustLevel":"trusted","pollIntervalMinutes":90})"
                                << "i1";
        QTest::newRow("enabled only") << "enabled only" << "PUT /social/call-admin/sources/s1" << R"({"enabled":false})"
                                      << "i1";
        QTest::newRow("all changes")
            << "all changes" << "PUT /social/call-admin/sources/s1"
            << R"({"name":"N","instructionPrompt":"P","trustLevel":"needs_review","pollIntervalMinutes":30,"enabled":true})"
            << "i1";
        QTest::newRow("no changes") << "no changes" << "PUT /social/call-admin/sources/s1" << "{}" << "i1";
        QTest::newRow("delete one segment") << "delete" << "DELETE /social/call-admin/sources/a%2Fb" << "null" << "done";
        QTest::newRow("runs") << "runs" << "GET /social/call-admin/sources/s1/runs?page=1&pageSize=20" << "null" << "20";
        // The 2 is itemsCreated, read from inside the run object of the answer.
        QTest::newRow("run now") << "run now" << "POST /social/call-admin/sources/s1/run-now" << "{}" << "2";
        QTest::newRow("queue") << "queue" << "GET /social/call-admin/queue?page=1&pageSize=20" << "null" << "20";
        QTest::newRow("approve one segment") << "approve" << "POST /social/call-admin/queue/q%2F1/approve" << "{}" << "i1";
        QTest::newRow("reject without note") << "reject" << "POST /social/call-admin/queue/q1/reject" << "{}" << "i1";
        QTest::newRow("reject with note") << "reject note" << "POST /social/call-admin/queue/q1/reject"
                                          << R"({"note":"dup"})" << "i1";
    }
    void sendsTheTabledRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, request);
        QFETCH(QString, body);
        QFETCH(QString, result);
        AdminRig rig;
        rig.signIn();
        QCOMPARE(rig.perform(operation), result);
        const QList<FakeSocialServer::Request> sent = rig.server.requests();
        // Checked before sent[0] is used: a failed comparison leaves the slot, so an empty list is
        // never indexed.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(adminRequestText(sent[0]), request);
        QCOMPARE(json::dumpCompactText(sent[0].body), body);
    }

    // Covers reads as well as a PUT and a POST, so the sign-in check is not proved for one kind of
    // request only.
    void signedOutSendsNothing_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("actor") << "actor";
        QTest::newRow("queue") << "queue";
        QTest::newRow("enabled only") << "enabled only";
        QTest::newRow("reject") << "reject";
    }
    // The rig is deliberately left signed out. The 401 together with an empty record shows that
    // the failure arises on the client side, before anything is sent.
    void signedOutSendsNothing() {
        QFETCH(QString, operation);
        AdminRig rig;
        try {
            rig.perform(operation);
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.statusCode(), std::optional<int>(401));
        }
        QVERIFY(rig.server.requests().isEmpty());
    }

    // An answer can arrive with status 200 and still be unusable: here item is an array where an
    // object is needed, and the call has to fail rather than return an empty item.
    void answersWithoutTheirObjectFail() {
        AdminRig rig;
        // This answer has to replace the one the rig set for the same method and pattern, which
        // would return a good item. The approve path, queue/q1/approve, matches its three
        // placeholders.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/call-admin/:a/:b/:c"),
                           [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(adminObject(R"({"item":[]})")); });
        rig.signIn();
        try {
            test::run(rig.repository->approveQueueItem(QStringLiteral("q1")));
            QFAIL("no failure");
        } catch (...) {
            // Any exception type is accepted, because normalizeError turns it into a
            // SocialApiException. The message must name the key that was wrong, item.
            // std::current_exception has a value only inside the handler.
            const social::SocialApiException failure = rig.repository->normalizeError(std::current_exception());
            QVERIFY(failure.message().contains(u"item"));
        }
    }
};

QUILLORY_TEST_CLASS(CallAdminRepositoryTest)

#include "call_admin_repository_test.moc"
