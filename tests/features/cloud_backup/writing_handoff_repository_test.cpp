// The hand-off ticket client against the fake backup server: the edge
// replies of create, inspect and consume as one table, the sent bodies and
// headers, the ticket model of the fake (bound revision, one consumption,
// expiry) and the time limit.

#include "cloud_backup_client_fixture.h"
#include "fake_single_shot_timer.h"
#include "test_registry.h"

#include "core/time_limit.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "shell/product_links.h"

#include <QTest>

using namespace cloud_backup_client_fixture;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;
using Operation = quillory::test::FakeCloudBackupServer::Operation;

namespace writing_handoff_client_test {

// Its 32 characters include "_" and "-", and none of them needs percent-encoding, so the token
// appears unchanged in links and request paths.
const QString kToken32 = QStringLiteral("abcdefghij0123456789ABCDEFGHIJ_-");
// Built from kToken32, so it must stay below it: constants in one file are initialised in the
// order they are written.
const QString kTicketLink = QStringLiteral("https://www.quillory.app/writing/handoff/") + kToken32;

// Joins one ticket client to a base address, a token and a timer that the test fires by hand. The
// lambdas read the members through this, so a test can change the token between calls, and the rig
// must not be copied or moved.
struct HandoffRig {
    explicit HandoffRig(QString baseUrl) : base(std::move(baseUrl)) {
        WritingHandoffRepositoryServices services;
        services.apiBaseUrl = [this] { return base; };
        services.accessToken = [this] { return token; };
        // The links in create replies are checked against this site, which is why the valid link
        // in the rows uses its host.
        services.webSite = app::ProductLinks::standard().webSite;
        services.timers = timers;
        client = std::make_unique<WritingHandoffRepository>(std::move(services));
    }

    QString base;
    std::optional<QString> token = FakeCloudBackupServer::kToken;
    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    // Declared last, so the client is destroyed before the values that its lambdas read.
    std::unique_ptr<WritingHandoffRepository> client;
};

json::Json parsedReply(const char* text) {
    // The result is dereferenced directly, so the text has to be valid JSON.
    return *json::parse(QByteArrayView(text, qstrlen(text)));
}

// One operation as a line of text: the ticket's link, the destination, "consumed", or the failure's text.
QString outcomeOf(WritingHandoffRepository& client, const QString& operation, const json::Json& anchor,
                  const QString& token) {
    // Create uses the anchor with fixed ids and the fixed revision "rev-1", and ignores the token;
    // inspect and consume use the token and ignore the anchor. Turning results and failures into
    // one line lets a single table hold all three operations.
    try {
        if (operation == u"create") {
            const WritingHandoffTicket ticket =
                run(client.create(anchor, QStringLiteral("c1"), QStringLiteral("rev-1"), QStringLiteral("w1")));
            return QStringLiteral("ticket ") + ticket.link.toString(QUrl::FullyEncoded);
        }
        if (operation == u"inspect") {
            const WritingHandoffDestination to = run(client.inspect(token));
            // The one call with several arguments fills all places in a single pass, so a percent
            // sign inside an id or an anchor is not taken for another place marker.
            return QStringLiteral("to %1/%2 %3 hash=%4 %5")
                .arg(to.workId, to.chapterId, to.revisionToken, to.contentHash, json::dumpCompactText(to.anchor));
        }
        // Reached for every operation name other than the two above, so a misspelt name in a row
        // would run a consume.
        run(client.consume(token));
        return QStringLiteral("consumed");
    } catch (const AppError& error) {
        // For a refusal by the server this text holds both the code and the status, so one
        // comparison covers the two.
        return error.message();
    }
}

FakeQuilloryServer::Reply typed(int status, const QByteArray& body, const QByteArray& contentType) {
    // Starts from an ordinary answer and replaces its content type, which lets a row declare a
    // charset.
    FakeQuilloryServer::Reply reply = FakeQuilloryServer::answer(status, body);
    reply.contentType = contentType;
    return reply;
}

QByteArray createReply(const QString& url, const QString& expiresAt, const QString& token) {
    json::Json body = json::Json::object();
    // The reply always claims success, so a create row that fails does so because of its link, its
    // date or its token.
    body["ok"] = true;
    body["url"] = json::toUtf8(url);
    body["expiresAt"] = json::toUtf8(expiresAt);
    body["token"] = json::toUtf8(token);
    return json::dumpCompact(body);
}

// A complete date and time in UTC. Rows that test something else use it, so the date cannot be the
// reason they fail.
const QString kExpires = QStringLiteral("2026-12-18T01:00:00.000Z");

// The status is part of the text because it is not the same in all cases: an unreadable body keeps
// the reply's status, while a bad field in a successful reply is reported with 200.
QString invalid(int status) {
    return QStringLiteral("WritingHandoffRemoteException(writing_handoff_invalid_response, %1)").arg(status);
}

}  // namespace writing_handoff_client_test

using namespace writing_handoff_client_test;

class WritingHandoffRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty sentPath or sentBody means that this part of the request is not compared. The token
    // column has no effect on create rows, where outcomeOf does not use it.
    void repliesAndRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("anchor");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("sentPath");
        QTest::addColumn<QByteArray>("sentBody");

        const QByteArray json = "application/json";
        const QByteArray someAnchor = R"({"nodePath":[1,2],"cursorOffset":5,"paragraphAnchor":"p","updatedAt":9})";
        const QString createPath = QStringLiteral("/quillory/writing-handoff");
        const QString inspectPath = createPath + u'/' + kToken32;
        // The first four rows each spoil one part of the link. It is accepted when it uses https,
        // has exactly the site's host and ends in the token that the reply names.
        QTest::newRow("create: an http link")
            << "create" << 200 << createReply(QStringLiteral("http://www.quillory.app/writing/handoff/") + kToken32, kExpires, kToken32)
            << json << someAnchor << kToken32 << invalid(200) << createPath << QByteArray();
        QTest::newRow("create: another host")
            << "create" << 200 << createReply(QStringLiteral("https://www.elsewhere.example/writing/handoff/") + kToken32, kExpires, kToken32)
            << json << someAnchor << kToken32 << invalid(200) << createPath << QByteArray();
        QTest::newRow("create: the host without www")
            << "create" << 200 << createReply(QStringLiteral("https://quillory.app/writing/handoff/") + kToken32, kExpires, kToken32)
            << json << someAnchor << kToken32 << invalid(200) << createPath << QByteArray();
        QTest::newRow("create: a last segment unlike the token")
            << "create" << 200 << createReply(QStringLiteral("https://www.quillory.app/writing/handoff/other"), kExpires, kToken32)
            << json << someAnchor << kToken32 << invalid(200) << createPath << QByteArray();
        QTest::newRow("create: expiresAt not a date")
            << "create" << 200 << createReply(kTicketLink, QStringLiteral("tomorrow"), kToken32)
            << json << someAnchor << kToken32 << invalid(200) << createPath << QByteArray();
        // The server answers 201 here, yet the failure says 200: the check of the fields after a
        // successful reply reports a fixed status and not the one received.
        QTest::newRow("create: an empty token")
            << "create" << 201 << createReply(kTicketLink, kExpires, QString())
            << json << someAnchor << kToken32 << invalid(200) << createPath << QByteArray();
        // Of the anchor's eight values, nodePath, cursorOffset, paragraphAnchor and updatedAt are
        // sent. The ids travel at the top level of the body instead, and version and
        // firstVisibleBlock are dropped. The body is compared byte for byte, so the order of the
        // keys counts too.
        QTest::newRow("create: the valid link, the anchor's four values")
            << "create" << 200 << createReply(kTicketLink, kExpires, kToken32) << json
            << QByteArray(R"({"version":1,"workId":"w1","chapterId":"c1","nodePath":[1,2],"cursorOffset":5,"paragraphAnchor":"p","firstVisibleBlock":3,"updatedAt":9})")
            << kToken32 << QStringLiteral("ticket ") + kTicketLink << createPath
            << QByteArray(R"({"workId":"w1","chapterId":"c1","revisionToken":"rev-1","anchor":{"nodePath":[1,2],"cursorOffset":5,"paragraphAnchor":"p","updatedAt":9}})");
        // Missing or null values get defaults: [] for the path, "" for the paragraph and 0 for the
        // time. A value that is present is not converted, so the cursor stays the string "7".
        QTest::newRow("create: no updatedAt, a null nodePath")
            << "create" << 200 << createReply(kTicketLink, kExpires, kToken32) << json
            << QByteArray(R"({"nodePath":null,"cursorOffset":"7"})") << kToken32 << QStringLiteral("ticket ") + kTicketLink
            << createPath
            << QByteArray(R"({"workId":"w1","chapterId":"c1","revisionToken":"rev-1","anchor":{"nodePath":[],"cursorOffset":"7","paragraphAnchor":"","updatedAt":0}})");
        // A 200 is not enough: without ok being true the call fails, and with no error text in the
        // reply a general code is used.
        QTest::newRow("200 ok false")
            << "consume" << 200 << QByteArray(R"({"ok":false})") << json << QByteArray("{}") << kToken32
            << QStringLiteral("WritingHandoffRemoteException(writing_handoff_request_failed, 200)") << QString() << QByteArray();
        // The reverse case: ok is true, but the status 403 and the error text still make it a
        // failure.
        QTest::newRow("an error text is taken as is")
            << "consume" << 403 << QByteArray(R"({"ok":true,"error":"handoff_forbidden"})") << json << QByteArray("{}")
            << kToken32 << QStringLiteral("WritingHandoffRemoteException(handoff_forbidden, 403)") << QString() << QByteArray();
        // An empty body cannot say ok, so even a success status such as 204 is an invalid
        // response.
        QTest::newRow("204 empty") << "consume" << 204 << QByteArray() << json << QByteArray("{}") << kToken32
                                   << invalid(204) << QString() << QByteArray();
        // The status 302 is not a failure by itself; ok decides. The path also shows that consume
        // goes to the ticket's address with "/consume" added.
        QTest::newRow("a 3xx with ok true succeeds")
            << "consume" << 302 << QByteArray(R"({"ok":true})") << json << QByteArray("{}") << kToken32
            << QStringLiteral("consumed") << inspectPath + QStringLiteral("/consume") << QByteArray();
        // The array is read as an object without ok, so this ends like "ok false" and not as an
        // invalid response.
        QTest::newRow("a JSON array is an empty object")
            << "consume" << 200 << QByteArray("[true]") << json << QByteArray("{}") << kToken32
            << QStringLiteral("WritingHandoffRemoteException(writing_handoff_request_failed, 200)") << QString() << QByteArray();
        // The hash must be a string but may be empty; the next row shows that null is refused. The
        // anchor is handed on as received, without the defaults that create fills in.
        QTest::newRow("inspect: contentHash empty passes")
            << "inspect" << 200
            << QByteArray(R"({"ok":true,"workId":"w1","chapterId":"c1","revisionToken":"rev-1","contentHash":"","anchor":{"cursorOffset":3}})")
            << json << QByteArray("{}") << kToken32
            << QStringLiteral(R"(to w1/c1 rev-1 hash= {"cursorOffset":3})") << inspectPath << QByteArray();
        QTest::newRow("inspect: contentHash null fails")
            << "inspect" << 200
            << QByteArray(R"({"ok":true,"workId":"w1","chapterId":"c1","revisionToken":"rev-1","contentHash":null,"anchor":{}})")
            << json << QByteArray("{}") << kToken32 << invalid(200) << QString() << QByteArray();
        QTest::newRow("inspect: an anchor that is not an object")
            << "inspect" << 200
            << QByteArray(R"({"ok":true,"workId":"w1","chapterId":"c1","revisionToken":"rev-1","contentHash":"h","anchor":[]})")
            << json << QByteArray("{}") << kToken32 << invalid(200) << QString() << QByteArray();
        // The byte E9 is "é" in ISO-8859-1 but broken as UTF-8 at this place, so the row passes
        // only if the charset in the header is used for decoding.
        QTest::newRow("inspect: the declared charset")
            << "inspect" << 200
            << QByteArray("{\"ok\":true,\"workId\":\"w1\",\"chapterId\":\"caf\xe9\",\"revisionToken\":\"r\",\"contentHash\":\"h\",\"anchor\":{}}")
            << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("{}") << kToken32
            << QStringLiteral("to w1/caf\u00e9 r hash=h {}") << QString() << QByteArray();
        // The byte FF makes the body unreadable, so its error text is lost. The status 409 is
        // still known and is reported.
        QTest::newRow("inspect: bad UTF-8 keeps the status")
            << "inspect" << 409 << QByteArray("{\"ok\":false,\"error\":\"\xff\"}") << json << QByteArray("{}")
            << kToken32 << invalid(409) << QString() << QByteArray();
        // Left as they are, "/" would add a path segment, "?" would start a query and "#" would
        // cut the rest off. Each becomes its percent form, and "%" itself becomes "%25".
        QTest::newRow("inspect: a token with reserved characters is encoded")
            << "inspect" << 404 << QByteArray(R"({"ok":false,"error":"writing_handoff_not_found"})") << json
            << QByteArray("{}") << QStringLiteral("a b/c?d#e%")
            << QStringLiteral("WritingHandoffRemoteException(writing_handoff_not_found, 404)")
            << createPath + QStringLiteral("/a%20b%2Fc%3Fd%23e%25") << QByteArray();
    }

    void repliesAndRequests() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, anchor);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        QFETCH(QString, sentPath);
        QFETCH(QByteArray, sentBody);

        FakeCloudBackupServer cloud;
        // The prepared answer replaces what the server's own ticket model would say, so the row's
        // reply reaches the client whatever the token or revision.
        cloud.answerNextHandoff(typed(status, body, contentType));
        HandoffRig rig(cloud.apiBaseUrl());
        QCOMPARE(outcomeOf(*rig.client, operation, *json::parse(QByteArrayView(anchor)), token), expected);

        const QList<FakeQuilloryServer::Request> sent = cloud.host().requests();
        // One request in every row, the failing ones included: the client does not try again by
        // itself and does not follow the 302.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer ") + FakeCloudBackupServer::kToken);
        // Only the beginning is compared, so a charset after the type is allowed. The header is
        // expected on inspect and consume too, not just on create.
        QVERIFY(sent[0].headers.value(QStringLiteral("content-type")).startsWith(QStringLiteral("application/json")));
        if (!sentPath.isEmpty()) QCOMPARE(sent[0].path, sentPath);
        if (!sentBody.isEmpty()) QCOMPARE(sent[0].body, sentBody);
    }

    void signedOutSendsNothing() {
        FakeCloudBackupServer cloud;
        HandoffRig rig(cloud.apiBaseUrl());
        // A token of spaces counts as signed out, just like the absent one set further down. The
        // same client sees both, since it asks for the token again on a later call.
        rig.token = QStringLiteral("  ");
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("inspect"), json::Json::object(), kToken32),
                 QStringLiteral("WritingHandoffRemoteException(auth_required, 401)"));
        rig.token.reset();
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("create"), json::Json::object(), kToken32),
                 QStringLiteral("WritingHandoffRemoteException(auth_required, 401)"));
        // The 401 in the texts above was therefore made by the client and did not come from a
        // reply.
        QVERIFY(cloud.host().requests().isEmpty());
    }

    void ticketsOfTheFake() {
        FakeCloudBackupServer cloud;
        HandoffRig rig(cloud.apiBaseUrl());
        const CloudBackupSnapshot snapshot(sampleArchive(QStringLiteral("w1"), {"one"}));
        // The ticket can be made only if this first commit is "rev-1", because outcomeOf sends
        // that revision each time.
        const QString revision = cloud.commitFromOtherDevice(snapshot);
        const json::Json anchor = parsedReply(R"({"nodePath":[0],"cursorOffset":4,"paragraphAnchor":"Once","updatedAt":11})");

        // The link holds a token chosen by the server, so only the first 7 characters, "ticket ",
        // are compared.
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("create"), anchor, {}).left(7), QStringLiteral("ticket "));
        const QString token = FakeCloudBackupServer::handoffTokenFor(1);
        // Inspecting does not use the ticket up: the consume that follows still succeeds, and the
        // second consume is the one refused.
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("inspect"), {}, token),
                 QStringLiteral(R"(to w1/c1 %1 hash=%2 {"nodePath":[0],"cursorOffset":4,"paragraphAnchor":"Once","updatedAt":11})")
                     .arg(revision, snapshot.contentHash()));
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("consume"), {}, token), QStringLiteral("consumed"));
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("consume"), {}, token),
                 QStringLiteral("WritingHandoffRemoteException(writing_handoff_consumed, 409)"));

        // A newer commit leaves the ticket's revision behind.
        cloud.commitFromOtherDevice(CloudBackupSnapshot(sampleArchive(QStringLiteral("w1"), {"two"})));
        // outcomeOf still sends "rev-1", which is no longer the newest revision, so no second
        // ticket is made.
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("create"), anchor, {}),
                 QStringLiteral("WritingHandoffRemoteException(writing_handoff_revision_mismatch, 409)"));
        cloud.expireHandoffTickets();
        // By now this ticket is consumed, behind the newest revision and expired. The expected 410
        // shows that expiry is reported ahead of the other two.
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("inspect"), {}, token),
                 QStringLiteral("WritingHandoffRemoteException(writing_handoff_expired, 410)"));
    }

    void timeLimitAndDispose() {
        FakeCloudBackupServer cloud;
        cloud.answerNextHandoff(FakeQuilloryServer::neverAnswered());
        HandoffRig rig(cloud.apiBaseUrl());
        auto outcome = std::make_shared<TaskOutcome>();
        // The call is observed and not run to its end, because no reply will come and the test has
        // to go on to fire the timer itself.
        QCoro::Task<void> observing = observeTask(rig.client->inspect(kToken32), outcome);
        // Lets events run until the client has set its timer; front() below needs at least one
        // entry.
        QTRY_VERIFY(!rig.timers->pending.empty());
        QCOMPARE(rig.timers->pending.front().delay, std::chrono::milliseconds(25000));
        // Ends the 25 seconds at once, so the test checks the limit without waiting for it.
        rig.timers->fireAll();
        QTRY_VERIFY(outcome->finished);
        QCOMPARE(outcome->failure, QStringLiteral("time_limit"));

        // The same client is used after its disposal. It refuses with a plain text, without a code
        // or status, instead of sending the consume.
        run(rig.client->dispose());
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("consume"), {}, kToken32),
                 QStringLiteral("The hand-off client is closed."));
    }

    void insecureBaseSendsNothing() {
        // Plain http to this host is refused before anything is sent. The status 0 marks that no
        // reply was involved, and the rig's token is present, so a missing sign-in is not the
        // cause.
        HandoffRig rig(QStringLiteral("http://example.com/api/quillory"));
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("consume"), {}, kToken32),
                 QStringLiteral("WritingHandoffRemoteException(writing_handoff_insecure_endpoint, 0)"));
    }
};

QUILLORY_TEST_CLASS(WritingHandoffRepositoryTest)
#include "writing_handoff_repository_test.moc"
