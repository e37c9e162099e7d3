// The backup client against the fake backup server: a whole round, the
// prepare body, headers and addresses, every kind of scripted reply, the
// checks of a download and the safe forms.

#include "cloud_backup_client_fixture.h"
#include "golden_file.h"
#include "test_registry.h"

#include <QTest>

using namespace cloud_backup_client_fixture;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;
using Operation = quillory::test::FakeCloudBackupServer::Operation;

namespace cloud_client_test {

// Shared by the client calls in outcomeOf and the addresses in routeOf. A scripted reply is queued
// under a path holding this id, so both sides have to use the same one.
const QString kClientWork = QStringLiteral("8d0c7a52-5a1b-4f0e-9d55-3f1f2f7b9a10");

// Flattens a work into one line so that a table row can state the whole expected result as text.
// Absent values print as "none", which keeps a missing size apart from a size of 0. The Z is
// appended as plain text without converting the time, so the line is right only for a time already
// in UTC.
QString remoteWorkText(const std::optional<CloudBackupRemoteWork>& work) {
    if (!work) return QStringLiteral("none");
    const QString at = work->committedAt
                           ? work->committedAt->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z'
                           : QStringLiteral("none");
    return QStringLiteral("work %1 token=%2 gen=%3 size=%4 at=%5")
        .arg(work->workId, work->revisionToken.value_or(QStringLiteral("none")))
        .arg(work->deletionGeneration)
        .arg(work->sizeBytes ? QString::number(*work->sizeBytes) : QStringLiteral("none"), at);
}

// One operation of the client as a line of text, against a scripted reply.
QString outcomeOf(QuilloryCloudBackupRepository& client, const QString& operation) {
    // The lambda fills this in from outside the failure check. It stays empty when the call
    // throws, and also when the operation name matches no branch, since then no call is made.
    QString result;
    const QString failure = remoteFailureOf([&] {
        if (operation == u"prepare") {
            // Prepare needs a real snapshot to describe, so a one-chapter archive stands in.
            // Nothing is uploaded here; the session id and the digests joined by commas are the
            // whole result.
            const CloudBackupSnapshot snapshot(sampleArchive(kClientWork, {"a"}));
            const CloudBackupUploadSession session = run(client.prepare(prepareRequest(kClientWork, "k"), snapshot));
            result = QStringLiteral("session %1 [%2]").arg(session.id, session.missingSha256.join(u','));
        } else if (operation == u"commit") {
            // The session id has to stay "s1", because routeOf queues the commit reply under
            // /sessions/s1/commit.
            result = run(client.commit(QStringLiteral("s1"))).value_or(QStringLiteral("none"));
        } else if (operation == u"delete") {
            result = QString::number(run(client.deleteWork(kClientWork)));
        } else if (operation == u"list") {
            result = QString::number(run(client.listWorks()).size());
        } else if (operation == u"get") {
            result = remoteWorkText(run(client.getWork(kClientWork)));
        }
    });
    // remoteFailureOf gives "(none)" when the lambda ran to its end. Any other text describes what
    // was thrown and takes the place of the result, so one outcome column can hold both successes
    // and failures.
    return failure == u"(none)" ? result : failure;
}

// The route of each operation under the account server's base.
QPair<QString, QString> routeOf(const QString& operation) {
    // Delete and get share one address and differ by method alone. The last return serves "get"
    // and also any name not tested above it.
    const QString base = QStringLiteral("/quillory/cloud-backups");
    if (operation == u"prepare") return {QStringLiteral("POST"), base + QStringLiteral("/prepare")};
    if (operation == u"commit") return {QStringLiteral("POST"), base + QStringLiteral("/sessions/s1/commit")};
    if (operation == u"delete") return {QStringLiteral("DELETE"), base + u'/' + kClientWork};
    if (operation == u"list") return {QStringLiteral("GET"), base};
    return {QStringLiteral("GET"), base + u'/' + kClientWork};
}

FakeQuilloryServer::Reply scripted(int status, const QByteArray& body) {
    return FakeQuilloryServer::answer(status, body);
}

}  // namespace cloud_client_test

using namespace cloud_client_test;

// Qt Test runs the private slots and pairs a slot with the one of the same name ending in _data,
// which supplies its rows. The class has no fields: servers and rigs are locals of the slots, so
// one test or row leaves nothing behind in it for the next.
class QuilloryCloudBackupRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Follows one work from upload through reading to deletion. The order matters, since each
    // stage checks what the stages before it left on the same fake server.
    void wholeRoundTrip() {
        // Declared before the rig and therefore destroyed after it, so the server outlives the
        // client that talks to it.
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        const CloudBackupSnapshot snapshot(sampleArchive(kClientWork, {"first chapter", "second chapter"}));
        const std::optional<QString> token = uploadSnapshot(*rig.client, snapshot, prepareRequest(kClientWork, "k1"));
        QCOMPARE(token, std::optional<QString>(QStringLiteral("rev-1")));
        // Two chapters and the manifest make three uploads. Their contents differ, so the server
        // also ends up with three separate blobs.
        QCOMPARE(cloud.logOf(Operation::upload).size(), 3);
        QCOMPARE(cloud.blobCount(), 3);

        const std::optional<CloudBackupRemoteWork> work = run(rig.client->getWork(kClientWork));
        QVERIFY(work);
        QCOMPARE(work->contentHash, std::optional<QString>(snapshot.contentHash()));
        QCOMPARE(work->sourceDeviceName, std::optional<QString>(QStringLiteral("quillory")));
        // The size covers the manifest as well as the chapters: "first chapter" is 13 bytes and
        // "second chapter" is 14.
        QCOMPARE(work->sizeBytes, std::optional<qint64>(snapshot.manifestBytes().size() + 13 + 14));
        QVERIFY(work->committedAt && work->committedAt->timeSpec() == Qt::UTC);
        QCOMPARE(run(rig.client->listWorks()).size(), size_t(1));

        const PortableWorkBackupArchive archive = run(rig.client->readArchive(kClientWork));
        // List equality depends on order, so the archive must give back the paths in the
        // snapshot's order, not merely the same set.
        QStringList sent;
        for (const PortableBackupObject& object : snapshot.objects()) sent.append(object.logicalPath());
        QCOMPARE(archive.paths(), sent);
        QCOMPARE(archive.read(QStringLiteral("chapters/c2.md")), QByteArray("second chapter"));
        // Encoding the downloaded manifest again must give the very bytes that were sent. A change
        // in key order or spacing between decoding and encoding would fail here.
        QCOMPARE(archive.manifest().encode(), snapshot.manifestBytes());
        QCOMPARE(run(rig.client->readManifest(kClientWork)).workId(), kClientWork);

        // Delete answers with the work's deletion generation, which is 1 after the first deletion.
        QCOMPARE(run(rig.client->deleteWork(kClientWork)), qint64(1));
        // A deleted work can still be fetched as a tombstone: its revision token is gone and its
        // generation is raised, while the list no longer shows it. Sections 0 to 3 are "work", the
        // id, "token=none" and "gen=1"; size and time are left out of the comparison.
        const std::optional<CloudBackupRemoteWork> tombstone = run(rig.client->getWork(kClientWork));
        QCOMPARE(remoteWorkText(tombstone).section(u' ', 0, 3),
                 QStringLiteral("work %1 token=none gen=1").arg(kClientWork));
        QVERIFY(run(rig.client->listWorks()).empty());
    }

    void prepareBodyMatchesTheGoldenText() {
        const CloudBackupSnapshot snapshot(sampleArchive(kClientWork, {"one", "two"}));
        // The body has no line end of its own, so one is added to match the golden file's final
        // newline.
        const QString actual = QString::fromUtf8(QuilloryCloudBackupRepository::prepareBody(
                                   prepareRequest(kClientWork, "key-1", QStringLiteral("rev-7"), 2), snapshot)) +
                               u'\n';
        const QString mismatch =
            test::goldenMismatch(test::readGoldenFile(QStringLiteral("cloud_backup/prepare_body.json")), actual);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // A first backup has no base revision. The key must still be written with an explicit null
        // rather than left out, and the comma in the expected text also pins the compact spacing.
        const QString first = QString::fromUtf8(QuilloryCloudBackupRepository::prepareBody(
            prepareRequest(kClientWork, "key-1"), snapshot));
        QVERIFY(first.contains(QStringLiteral("\"baseRevisionToken\":null,")));
    }

    void headersPerOperation() {
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        const CloudBackupSnapshot snapshot(sampleArchive(kClientWork, {"text"}));
        uploadSnapshot(*rig.client, snapshot, prepareRequest(kClientWork, "k1"));
        run(rig.client->readArchive(kClientWork));
        run(rig.client->deleteWork(kClientWork));
        const QList<FakeQuilloryServer::Request> requests = cloud.host().requests();
        // The upload makes four requests: prepare, one PUT each for the manifest and the chapter,
        // and commit. Reading the archive makes three: the read, the manifest and the chapter. The
        // delete is the eighth.
        QCOMPARE(requests.size(), 8);
        for (const FakeQuilloryServer::Request& request : requests) {
            QCOMPARE(request.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer cloud-token"));
            QVERIFY(!request.headers.contains(QStringLiteral("idempotency-key")));
            const QString type = request.headers.value(QStringLiteral("content-type"));
            // The content type follows the method: a GET carries none, a PUT sends raw object
            // bytes, and what remains here (the prepare and commit POSTs and the DELETE) declares
            // JSON.
            if (request.method == u"GET") {
                QVERIFY2(!request.headers.contains(QStringLiteral("content-type")), qPrintable(request.path));
            } else if (request.method == u"PUT") {
                QCOMPARE(type, QStringLiteral("application/octet-stream"));
            } else {
                QCOMPARE(type, QStringLiteral("application/json; charset=utf-8"));
            }
        }
        // The delete ran last, so this is its body: an empty JSON object, not zero bytes.
        QCOMPARE(requests.last().body, QByteArray("{}"));
    }

    void requestUrls_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::newRow("no base path") << "https://api.example.test"
                                      << "https://api.example.test/quillory/cloud-backups/w1";
        // The route is added after the base path and does not replace it, as resolving a path with
        // a leading slash against the base would do. That is why "quillory" is expected twice in a
        // row.
        QTest::newRow("base path") << "https://api.example.test/api/quillory"
                                   << "https://api.example.test/api/quillory/quillory/cloud-backups/w1";
        // A slash at the end of the base must not be doubled: "/api/" and "/quillory/..." join as
        // "/api/quillory/...".
        QTest::newRow("port and slash") << "http://127.0.0.1:9/api/"
                                        << "http://127.0.0.1:9/api/quillory/cloud-backups/w1";
    }
    void requestUrls() {
        QFETCH(QString, base);
        QFETCH(QString, url);
        QCOMPARE(QuilloryCloudBackupRepository::requestUrl(base, QStringLiteral("/quillory/cloud-backups/w1"))
                     .toString(QUrl::FullyEncoded),
                 url);
    }

    // In the expected failures, a number in the second place is the HTTP status of a reply that
    // reported a refusal. There, null marks a reply that was accepted as such but whose content
    // did not have the needed shape.
    void scriptedReplies_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // An opening fragment. The rows that use it add their fields and then two closing braces,
        // one for the backup and one for the reply around it.
        const QByteArray work = "{\"workId\":\"w\",";
        // A body with "ok" false is a failure even under a 2xx status. The server's own code is
        // passed on when there is one; the next row gets the general code instead.
        QTest::newRow("ok false with a code") << "commit" << 200 << QByteArray(R"({"ok":false,"error":"busy_now"})")
                                              << "CloudBackupRemoteException(busy_now, 200)";
        QTest::newRow("ok false without a code") << "list" << 201 << QByteArray(R"({"ok":false})")
                                                 << "CloudBackupRemoteException(cloud_backup_request_failed, 201)";
        // A commit without a usable token still counts as a success with no token, whether the
        // body is empty or the token is blank. Delete differs: its empty body fails, because there
        // is no generation to return.
        QTest::newRow("empty commit body") << "commit" << 200 << QByteArray() << "none";
        QTest::newRow("blank commit token") << "commit" << 200 << QByteArray(R"({"revisionToken":"  "})") << "none";
        QTest::newRow("trimmed commit token") << "commit" << 200 << QByteArray(R"({"revisionToken":" r2 "})") << "r2";
        QTest::newRow("empty delete body") << "delete" << 200 << QByteArray()
                                           << "CloudBackupRemoteException(cloud_backup_delete_invalid, null)";
        // Fractions are cut off, not rounded: 4.7 gives 4, where rounding would give 5. The 2.9
        // further down gives 2 in the same way.
        QTest::newRow("delete generation") << "delete" << 200 << QByteArray(R"({"deletionGeneration":4.7})") << "4";
        QTest::newRow("500 with an empty code") << "list" << 500 << QByteArray(R"({"error":""})")
                                                << "CloudBackupRemoteException(cloud_backup_request_failed, 500)";
        // A body that is not JSON fails as a format error, and the status is lost from the
        // outcome. The empty body of the 403 row is treated differently and keeps its status with
        // the general code.
        QTest::newRow("502 with HTML") << "list" << 502 << QByteArray("<html>bad gateway</html>") << "format_error";
        QTest::newRow("items not a list") << "list" << 200 << QByteArray(R"({"items":{}})")
                                          << "CloudBackupRemoteException(cloud_backup_response_invalid, null)";
        QTest::newRow("item not an object") << "list" << 200 << QByteArray(R"({"items":[1]})")
                                            << "CloudBackupRemoteException(cloud_backup_list_invalid, null)";
        // For get, 404 means that there is no such work, so the result is empty and the "gone"
        // code is ignored. Other error statuses, such as the 403 below, still throw.
        QTest::newRow("404 on get") << "get" << 404 << QByteArray(R"({"error":"gone"})") << "none";
        QTest::newRow("403 on get") << "get" << 403 << QByteArray()
                                    << "CloudBackupRemoteException(cloud_backup_request_failed, 403)";
        QTest::newRow("backup not an object") << "get" << 200 << QByteArray(R"({"backup":[]})")
                                              << "CloudBackupRemoteException(cloud_backup_read_invalid, null)";
        QTest::newRow("work without id") << "get" << 200 << QByteArray(R"({"backup":{"workId":" "}})")
                                         << "CloudBackupRemoteException(cloud_backup_work_invalid, null)";
        // A field of the wrong JSON type surfaces as a type error, not as a remote exception like
        // the one for a missing or blank id.
        QTest::newRow("token of the wrong type") << "get" << 200
                                                 << QByteArray(R"({"backup":{"workId":"w","revisionToken":5}})")
                                                 << "type_error";
        QTest::newRow("device id of the wrong type") << "get" << 200
                                                     << QByteArray(R"({"backup":{"workId":"w","sourceDeviceId":1}})")
                                                     << "type_error";
        // Sizes are summed per distinct digest. "a" appears as the manifest and again among the
        // objects but counts once, so 10 + 5 gives 15 and not 25.
        QTest::newRow("repeated digest counted once")
            << "get" << 200
            << QByteArray(R"({"backup":)") + work +
                   R"("deletionGeneration":2.9,"manifest":{"sha256":"a","sizeBytes":10},"objects":[{"sha256":"a","sizeBytes":10},{"sha256":"b","sizeBytes":5}]}})"
            << "work w token=none gen=2 size=15 at=none";
        // Without a manifest the size is unknown, not 0. In the next row the manifest alone is
        // enough, and an empty object list adds nothing to its 7 bytes.
        QTest::newRow("no manifest, no size")
            << "get" << 200 << QByteArray(R"({"backup":)") + work + R"("objects":[]}})"
            << "work w token=none gen=0 size=none at=none";
        QTest::newRow("only a manifest") << "get" << 200
                                         << QByteArray(R"({"backup":)") + work +
                                                R"("manifest":{"sha256":"a","sizeBytes":7},"objects":[]}})"
                                         << "work w token=none gen=0 size=7 at=none";
        // The token of a fetched work keeps its spaces, unlike the token of a commit, which is
        // trimmed. Hence the two spaces before "gen" in the expected text.
        QTest::newRow("committed in UTC") << "get" << 200
                                          << QByteArray(R"({"backup":)") + work +
                                                 R"("revisionToken":" t ","committedAt":"2026-01-02T03:04:05.678Z"}})"
                                          << "work w token= t  gen=0 size=none at=2026-01-02T03:04:05.678Z";
        // The offset must be applied before printing: 05:04:05 at +02:00 is 03:04:05 in UTC. An
        // unreadable date, as in the next row, gives no time and does not fail the whole work.
        QTest::newRow("committed with an offset")
            << "get" << 200 << QByteArray(R"({"backup":)") + work + R"("committedAt":"2026-01-02T05:04:05+02:00"}})"
            << "work w token=none gen=0 size=none at=2026-01-02T03:04:05.000Z";
        QTest::newRow("committed, not a date") << "get" << 200
                                               << QByteArray(R"({"backup":)") + work + R"("committedAt":"soon"}})"
                                               << "work w token=none gen=0 size=none at=none";
        // An empty list is a valid answer meaning that no object has to be uploaded, and the
        // session id is trimmed. Leaving the list out is an error, as the row without it shows.
        QTest::newRow("empty missing list") << "prepare" << 200
                                            << QByteArray(R"({"session":{"id":" s9 ","missingSha256":[]}})")
                                            << "session s9 []";
        QTest::newRow("blank missing digest")
            << "prepare" << 200 << QByteArray(R"({"session":{"id":"s9","missingSha256":[" "]}})")
            << "CloudBackupRemoteException(cloud_backup_prepare_invalid, null)";
        QTest::newRow("missing digests not a list") << "prepare" << 200 << QByteArray(R"({"session":{"id":"s9"}})")
                                                    << "CloudBackupRemoteException(cloud_backup_response_invalid, null)";
        QTest::newRow("session without id") << "prepare" << 200 << QByteArray(R"({"session":{"missingSha256":[]}})")
                                            << "CloudBackupRemoteException(cloud_backup_prepare_invalid, null)";
    }
    void scriptedReplies() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        FakeQuilloryServer server;
        const QPair<QString, QString> route = routeOf(operation);
        server.enqueue(route.first, route.second, scripted(status, body));
        ClientRig rig(server.apiBaseUrl());
        QCOMPARE(outcomeOf(*rig.client, operation), outcome);
        // One request exactly, also for the 500 and 502 rows: the client must not retry by itself.
        QCOMPARE(server.requests().size(), 1);
    }

    // Here signedIn means that a token is present, though it is just spaces. Both cases must end
    // alike for all five operations, giving ten rows.
    void nothingIsSentWithoutASession_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("signedIn");
        for (const char* operation : {"prepare", "commit", "delete", "list", "get"}) {
            QTest::addRow("%s signed out", operation) << QString::fromLatin1(operation) << false;
            QTest::addRow("%s blank token", operation) << QString::fromLatin1(operation) << true;
        }
    }
    void nothingIsSentWithoutASession() {
        QFETCH(QString, operation);
        QFETCH(bool, signedIn);
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        // Set after the rig has been built, so the client has to look up the token when a call is
        // made and cannot rely on one read at construction.
        rig.token = signedIn ? std::optional<QString>(QStringLiteral("   ")) : std::nullopt;
        // The 401 is the client's own, since the log checked next shows that no request reached
        // the server.
        QCOMPARE(outcomeOf(*rig.client, operation), QStringLiteral("CloudBackupRemoteException(auth_required, 401)"));
        QVERIFY(cloud.host().requests().isEmpty());
    }

    void downloadsAreChecked_data() {
        using Corruption = FakeCloudBackupServer::Corruption;
        // A Corruption, or -1 for a read declaring one object more.
        QTest::addColumn<int>("corruption");
        // Data of the wrong length has the wrong digest too, yet the size mismatch is expected, so
        // the length is judged first. The flipped byte keeps the length and is left for the digest
        // check to find.
        QTest::addColumn<QString>("failure");
        // Counts the downloads up to the failure. Two are the manifest and the damaged first
        // chapter, after which the second chapter is not asked for. One is the manifest alone: an
        // extra declared object is noticed before any chapter is fetched.
        QTest::addColumn<int>("downloads");
        const QString sizeMismatch = QStringLiteral("CloudBackupRemoteException(cloud_backup_object_size_mismatch, null)");
        QTest::newRow("a flipped byte") << int(Corruption::flipFirstByte)
                                        << "CloudBackupRemoteException(cloud_backup_object_hash_mismatch, null)" << 2;
        QTest::newRow("one byte short") << int(Corruption::dropLastByte) << sizeMismatch << 2;
        QTest::newRow("one byte long") << int(Corruption::appendOneByte) << sizeMismatch << 2;
        QTest::newRow("eight MiB long") << int(Corruption::appendEightMebibytes) << sizeMismatch << 2;
        QTest::newRow("one object more declared")
            << -1 << "CloudBackupRemoteException(cloud_backup_manifest_declaration_mismatch, null)" << 1;
    }
    void downloadsAreChecked() {
        QFETCH(int, corruption);
        QFETCH(QString, failure);
        QFETCH(int, downloads);
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        const CloudBackupSnapshot snapshot(sampleArchive(kClientWork, {"first chapter", "second chapter"}));
        // The upload runs before any damage is set up, so the stored backup is intact and the
        // failure comes from the reading side.
        uploadSnapshot(*rig.client, snapshot, prepareRequest(kClientWork, "k1"));
        // The first object is chosen because it is fetched right after the manifest; damaging a
        // later one would change the expected number of downloads.
        const QString damaged = snapshot.objects().front().sha256();
        if (corruption >= 0) {
            cloud.corruptDownload(damaged, FakeCloudBackupServer::Corruption(corruption));
        } else {
            cloud.declareExtraObjectOnRead();
        }
        QCOMPARE(remoteFailureOf([&] { run(rig.client->readArchive(kClientWork)); }), failure);
        const QList<FakeCloudBackupServer::LoggedRequest> fetched = cloud.logOf(Operation::download);
        QCOMPARE(fetched.size(), downloads);
        QCOMPARE(fetched.front().digest, snapshot.manifestObject().sha256());
    }

    // The manifest is genuine, with matching digest and size, but it belongs to "w-other" while
    // "w-asked" is requested. The work id inside it is the one thing that gives it away.
    void aManifestOfAnotherWorkIsRefused() {
        FakeQuilloryServer server;
        const CloudBackupSnapshot other(sampleArchive(QStringLiteral("w-other"), {"x"}));
        json::Json body = json::Json::object();
        body["manifest"] = other.manifestObject().toJson();
        body["manifest"].erase("logicalPath");
        // The archive has a single chapter, so this list agrees with the manifest and the
        // declaration check has nothing to object to before the work ids are compared.
        body["objects"] = json::Json::array({other.objects().front().toJson()});
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/quillory/cloud-backups/w-asked/read"),
                       FakeQuilloryServer::answerJson(200, body));
        server.enqueue(QStringLiteral("GET"),
                       QStringLiteral("/quillory/cloud-backups/w-asked/objects/") + other.manifestObject().sha256(),
                       scripted(200, other.manifestBytes()));
        ClientRig rig(server.apiBaseUrl());
        QCOMPARE(remoteFailureOf([&] { run(rig.client->readManifest(QStringLiteral("w-asked"))); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_manifest_work_mismatch, null)"));
    }

    void aHeldReplyRunsOutOfTime() {
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        cloud.holdReplies(Operation::list);
        // Shared with the observing coroutine, which records the result in it at some later turn
        // of the event loop.
        const auto outcome = std::make_shared<TaskOutcome>();
        QCoro::Task<void> observing = observeTask(rig.client->listWorks(), outcome);
        // Waits until the request has reached the server, so the time limit is examined with a
        // call truly under way.
        QTRY_COMPARE(cloud.heldCount(), 1);
        QCOMPARE(rig.timers->pending.size(), size_t(1));
        // The limit is 120000 ms, two minutes. The rig's timers are fired by hand, so the test
        // does not wait that long.
        QCOMPARE(rig.timers->pending.front().delay, std::chrono::milliseconds(120000));
        QVERIFY(!outcome->finished);
        rig.timers->fireAll();
        QTRY_VERIFY(outcome->finished);
        QCOMPARE(outcome->failure, QStringLiteral("time_limit"));
        // Released after the outcome has been checked. Until then no reply could have ended the
        // call, so the failure comes from the timer.
        cloud.releaseHeld();
    }

    void anOversizedReplyIsCut() {
        FakeQuilloryServer server;
        // Well-formed JSON of a little over 5 MiB. Its single item is a string, which would fail
        // as cloud_backup_list_invalid if the list were examined, so the expected code shows that
        // the size limit acts first.
        const QByteArray huge = "{\"items\":[\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"]}";
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/quillory/cloud-backups"), scripted(200, huge));
        ClientRig rig(server.apiBaseUrl());
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("list")),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_response_too_large, null)"));
    }

    void aRedirectIsNotFollowed() {
        FakeQuilloryServer server;
        FakeQuilloryServer::Reply moved = scripted(302, QByteArray());
        moved.headers.insert("Location", (server.apiBaseUrl() + QStringLiteral("/elsewhere")).toUtf8());
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/quillory/cloud-backups"), moved);
        // A trap for a client that follows redirects: it would find a valid empty list here and
        // the outcome would be "0". The 302 must instead be reported as a failed request, with
        // nothing sent to this address.
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/elsewhere"), scripted(200, R"({"items":[]})"));
        ClientRig rig(server.apiBaseUrl());
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("list")),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_request_failed, 302)"));
        QCOMPARE(server.requests().size(), 1);
    }

    // Both bases must be refused by the client's own check of the address. The status is null
    // because no reply is involved, and the test starts no server.
    void anInsecureBaseSendsNothing_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("http elsewhere") << "http://backup.example.test/api";
        QTest::newRow("no scheme") << "backup.example.test";
    }
    void anInsecureBaseSendsNothing() {
        QFETCH(QString, base);
        ClientRig rig(base);
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("list")),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_insecure_endpoint, null)"));
    }

    void aClosedClientSendsNothing() {
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        // Closing comes before the call. The rig still has its token, so the state error is due to
        // the closed client and not to a missing session.
        rig.client->close();
        QCOMPARE(outcomeOf(*rig.client, QStringLiteral("list")), QStringLiteral("state_error"));
        QVERIFY(cloud.host().requests().isEmpty());
    }
};

// Registers the class with the test runner. The moc include after it has to stay, because a
// Q_OBJECT class defined in a .cpp file needs its generated code compiled in that same file.
QUILLORY_TEST_CLASS(QuilloryCloudBackupRepositoryTest)
#include "quillory_cloud_backup_repository_test.moc"
