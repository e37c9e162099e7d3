/*
 * Exercises the submission repository against a fake server: creating submissions, listing,
 * withdrawing, deciding and downloading packages. The centre is the two-step create, in which a
 * package is uploaded, the answer verified and then a submission posted that refers to it; the
 * tests count requests and compare idempotency keys to see what a retry repeats. draft() gives the
 * same submission each time, Rig wires server, session, client and preferences together, and
 * failureOf() turns a failed task into text to compare. Unless a test is about being signed out,
 * it calls signIn() before the calls that need an account. The last test runs the repository in
 * mock mode, where no request may reach the server.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "publication_fixture.h"
#include "task_runner.h"

#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "platform/preferences/file_preference_store.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::submission;
using test::FakeSocialServer;

namespace submission_repository_test {

// Gives 64 lowercase hex digits, two for each of the 32 bytes of the hash.
QString digestHex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The failure's code: the social code, else the message of a state or format error.
template <class T>
QString failureOf(QCoro::Task<T> task) {
    // Only these two exception types are turned into text; another one leaves the function and
    // fails the test. A task that succeeds gives "no failure", so a missing error shows up as a
    // readable mismatch. Some callers ignore the result and use this function just to get past an
    // expected error.
    try {
        test::run(std::move(task));
    } catch (const social::SocialApiException& error) {
        return error.code().value_or(error.message());
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("no failure");
}

// Each call fills in the same values apart from the stage callback, so two drafts stand for the
// same submission. The retry tests depend on this when they expect a stored package or key to be
// found again.
SubmissionCreateDraft draft(std::function<void(PublicationUploadStage)> onStage = {}) {
    SubmissionCreateDraft::Fields fields;
    fields.communityId = QStringLiteral("acad-1");
    fields.kind = QStringLiteral("mediumShort");
    fields.id = QStringLiteral("w-1");
    fields.revisionId = QStringLiteral("r-1");
    fields.sourceVersion = QStringLiteral("3");
    fields.title = QStringLiteral("山海");
    // The snapshot holds more than is sent: the null summary and publishedRevision are here so
    // that the test of the exact body can show them being left out.
    fields.snapshot = json::Json{{"title", "山海"}, {"author", "Lin"}, {"summary", nullptr},
                                 {"coverUrl", "https://cdn.example/c.png"}, {"publishedRevision", {{"id", "r-1"}}}};
    fields.package = PublicationPackageBuilder::build(publication_fixture::bundle(), std::nullopt,
                                                      publication_fixture::work());
    fields.onStage = std::move(onStage);
    return SubmissionCreateDraft(std::move(fields));
}

// What the server answers an upload: by default exactly the package sent.
struct UploadAnswer {
    std::function<void(json::Json& package)> alter;
};

struct Rig {
    // A null store means preferences in memory that end with the rig. Passing a file store lets a
    // second rig find what a first one saved.
    explicit Rig(std::shared_ptr<platform::PreferenceStore> store = nullptr)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          preferences(store ? std::move(store) : std::make_shared<platform::MemoryPreferenceStore>()),
          repository(std::make_shared<QuillorySubmissionRepository>(client, preferences)) {
        // The hash is computed once and captured by value, so the route does not build a draft for
        // each upload.
        const QString contentHash = draft().package().contentHash;
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/packages"),
                       [contentHash, alter = upload.alter](const FakeSocialServer::Request& request, int call) {
                           // The digest and the size are taken from the bytes that arrived, so the
                           // answer describes what was really uploaded and passes the repository's
                           // check.
                           const QByteArray bytes = QByteArray::fromBase64(
                               QByteArray::fromStdString(request.body.value("bytesBase64", std::string())));
                           // The object id carries the number of the call: the first upload to a
                           // server becomes obj-1, the next obj-2. Tests use this to tell which
                           // upload an id came from.
                           json::Json package{{"objectId", json::toUtf8(QStringLiteral("obj-%1").arg(call))},
                                              {"workId", "w-1"},
                                              {"revisionId", "r-1"},
                                              {"contentHash", json::toUtf8(contentHash)},
                                              {"sha256", json::toUtf8(digestHex(bytes))},
                                              {"sizeBytes", bytes.size()}};
                           return FakeSocialServer::ok({{"package", package}});
                       },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission"),
                       [](const FakeSocialServer::Request&, int call) {
                           // The call number includes calls that were made to fail. If the first
                           // post fails, the second one creates s-2.
                           return FakeSocialServer::item(
                               {{"id", json::toUtf8(QStringLiteral("s-%1").arg(call))}, {"status", "submitted"}});
                       },
                       FakeSocialServer::Access::signedIn);
    }

    // Kept apart from the constructor so that a test can also start signed out. Clearing the
    // requests keeps those made by signing in out of the counts.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // The keys come in the order of the requests. A post without a key adds an empty string, so
    // the positions still match the posts.
    QStringList keysSent() const {
        QStringList keys;
        for (const FakeSocialServer::Request& request : server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission"))) {
            keys << json::toQString(request.body.value("idempotencyKey", std::string()));
        }
        return keys;
    }
    int uploads() const {
        return int(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission/packages")).size());
    }

    // The order matters: the session is built on the server, the client on the session, and the
    // repository on the client and the preferences. Members are initialised in the order of
    // declaration and destroyed in reverse.
    FakeSocialServer server;
    test::SocialTestSession session;
    UploadAnswer upload;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::PreferenceStore> preferences;
    std::shared_ptr<QuillorySubmissionRepository> repository;
};

QByteArray gzipOf(const QByteArray& text) { return *gzipPublicationText(text, 64 * 1024 * 1024); }

}  // namespace submission_repository_test

using namespace submission_repository_test;

class SubmissionRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailedPostIsRepeatedWithTheSameKeyAndNoUpload() {
        Rig rig;
        rig.signIn();
        // The upload succeeds and only the submission post loses its connection, so the repository
        // is left with a stored package and an unfinished submission.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/submission"), 1, FakeSocialServer::dropped());
        QList<PublicationUploadStage> stages;
        const auto record = [&stages](PublicationUploadStage stage) { stages << stage; };
        QCOMPARE(failureOf(rig.repository->createSubmission(draft(record))), social::SocialApiException::kNetworkUnavailable);
        // All three stages are reported although the attempt fails, since the failure comes after
        // the last of them has begun.
        QCOMPARE(stages, (QList{PublicationUploadStage::uploading, PublicationUploadStage::verifying,
                                PublicationUploadStage::submitting}));
        // The id s-2 shows that this was the second post. The upload count stays at 1 because the
        // stored package is used again.
        QCOMPARE(test::run(rig.repository->createSubmission(draft())).id, QStringLiteral("s-2"));
        QCOMPARE(rig.uploads(), 1);
        const QStringList keys = rig.keysSent();
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys.at(0).size(), 64);
        // With the same key a server can recognise the repeated post as the same submission, even
        // if it had received the first one and only the answer was lost.
        QCOMPARE(keys.at(1), keys.at(0));
        // After the success the same identity uploads nothing and gets a new key.
        test::run(rig.repository->createSubmission(draft()));
        QCOMPARE(rig.uploads(), 1);
        // A success ends the use of a key. Sending the same draft again is a new submission,
        // though its package needs no new upload.
        QVERIFY(rig.keysSent().at(2) != keys.at(0));
    }

    void anExpiredPackageIsUploadedOnceMoreThenTheFailureReachesTheCaller() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("preferences.json"));
        QString identity;
        {
            // The first rig lives in its own block, so that it and its store are gone before the
            // file is opened again. What the second store reads must therefore have come from the
            // file.
            Rig first(std::make_shared<platform::FilePreferenceStore>(path));
            first.signIn();
            test::run(first.repository->createSubmission(draft()));
            identity = QuillorySubmissionRepository::identityKey(QStringLiteral("u1"), draft());
        }
        // The package is filed under the account and the draft, so the test can work out the same
        // preference key for itself.
        const QString key = QuillorySubmissionRepository::kPackagePreferencePrefix + identity;
        auto store = std::make_shared<platform::FilePreferenceStore>(path);
        QCOMPARE(store->readString(key), QStringLiteral("obj-1"));
        // This rig has a new server whose call numbers start again at 1, while the store still
        // holds the object id from the earlier one.
        Rig rig(store);
        rig.signIn();
        const FakeSocialServer::Reply expired =
            FakeSocialServer::error(410, QStringLiteral("publication_package_expired"), QStringLiteral("过期"));
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/submission"), 1, expired);
        QCOMPARE(test::run(rig.repository->createSubmission(draft())).id, QStringLiteral("s-2"));
        // The first post used the stored id without an upload. The expiry then caused one upload
        // and one more post, which succeeded as s-2.
        QCOMPARE(rig.uploads(), 1);
        const QList<FakeSocialServer::Request> posts =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission"));
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.at(0).body.value("packageObjectId", std::string()), std::string("obj-1"));
        // Both posts say obj-1, but the ids come from different uploads: the first from the file,
        // the second from this server's first upload. The upload count of 1 is what shows that a
        // fresh package was sent.
        QCOMPARE(posts.at(1).body.value("packageObjectId", std::string()), std::string("obj-1"));
        // The automatic retry keeps the idempotency key, although the package behind it was
        // replaced.
        QCOMPARE(posts.at(1).body.value("idempotencyKey", std::string()), posts.at(0).body.value("idempotencyKey", std::string()));
        QCOMPARE(store->readString(key), QStringLiteral("obj-1"));

        // A second expiry after the automatic retry reaches the caller.
        rig.server.clearRequests();
        // Clearing the list of requests does not restart the call numbers. Two posts were made
        // above, so the next attempt makes posts 3 and 4, and both are told that the package has
        // expired.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/submission"), 3, expired);
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/submission"), 4, expired);
        QCOMPARE(failureOf(rig.repository->createSubmission(draft())), QStringLiteral("publication_package_expired"));
        // The second attempt's upload stays recorded, as a failure leaves it.
        QCOMPARE(rig.uploads(), 1);
        // The stored obj-1 expired, its replacement obj-2 was uploaded and expired as well, and
        // that second id is the one left in the store.
        QCOMPARE(store->readString(key), QStringLiteral("obj-2"));
    }

    // Each row spoils one field of an otherwise correct answer, so a check that was dropped from
    // the repository would make its own row fail.
    void theUploadAnswerIsVerified_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("objectId not a string") << "objectId" << "7";
        QTest::newRow("workId") << "workId" << "w-2";
        QTest::newRow("revisionId") << "revisionId" << "r-2";
        QTest::newRow("contentHash") << "contentHash" << "00";
        QTest::newRow("sha256") << "sha256" << "00";
        QTest::newRow("sizeBytes") << "sizeBytes" << "1";
    }
    void theUploadAnswerIsVerified() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Rig rig;
        rig.signIn();
        // This route takes the place of the one set up by Rig for the same path.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/packages"),
                           [key, value](const FakeSocialServer::Request& request, int) {
                               const QByteArray bytes = QByteArray::fromBase64(
                                   QByteArray::fromStdString(request.body.value("bytesBase64", std::string())));
                               json::Json package{{"objectId", "obj"}, {"workId", "w-1"}, {"revisionId", "r-1"},
                                                  {"contentHash", json::toUtf8(draft().package().contentHash)},
                                                  {"sha256", json::toUtf8(digestHex(bytes))},
                                                  {"sizeBytes", bytes.size()}};
                               // The two keys get numbers for different reasons: sizeBytes is a
                               // number anyway and gets a wrong value, while objectId gets the
                               // number 7 where a string is required. The other fields keep their
                               // type and differ only in value.
                               const bool number = key == u"objectId" || key == u"sizeBytes";
                               package[key.toStdString()] = number ? json::Json(value.toLongLong()) : json::Json(json::toUtf8(value));
                               return FakeSocialServer::ok({{"package", package}});
                           },
                           FakeSocialServer::Access::signedIn);
        QCOMPARE(failureOf(rig.repository->createSubmission(draft())),
                 QStringLiteral("publication_package_verification_failed"));
        // The failed check comes before anything is stored and before the submission is posted, so
        // neither a preference nor a post may exist.
        QVERIFY(rig.preferences->keys().isEmpty());
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission")).isEmpty());
        // Nothing was cached: the next attempt uploads again.
        failureOf(rig.repository->createSubmission(draft()));
        QCOMPARE(rig.uploads(), 2);
    }

    void theCreateBodyIsExact() {
        Rig rig;
        rig.signIn();
        test::run(rig.repository->createSubmission(draft()));
        const FakeSocialServer::Request post =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission")).first();
        const QString key = json::toQString(post.body.value("idempotencyKey", std::string()));
        // The raw bytes are compared, so the order of the fields and the explicit null for
        // authorNote count too. Of the draft's snapshot only title, coverUrl and author are sent.
        // The key is computed by the repository, so it is taken from the request and put back into
        // the expected text.
        QCOMPARE(QString::fromUtf8(post.rawBody),
                 QStringLiteral("{\"communityId\":\"acad-1\",\"communityKind\":\"novel_circle\",\"policyId\":\"default\","
                                "\"status\":\"submitted\",\"authorNote\":null,\"work\":{\"kind\":\"mediumShort\","
                                "\"id\":\"w-1\",\"revisionId\":\"r-1\",\"sourceVersion\":\"3\",\"title\":\"山海\"},"
                                "\"snapshot\":{\"title\":\"山海\",\"coverUrl\":\"https://cdn.example/c.png\","
                                "\"author\":\"Lin\"},\"packageObjectId\":\"obj-1\",\"idempotencyKey\":\"") +
                     key + QStringLiteral("\"}"));
    }

    void signedOutFailsBeforeAnyRequest() {
        Rig rig;
        QCOMPARE(failureOf(rig.repository->createSubmission(draft())), social::SocialApiException::kAuthRequired);
        QCOMPARE(failureOf(rig.repository->withdrawSubmission(QStringLiteral("s"))), social::SocialApiException::kAuthRequired);
        QCOMPARE(failureOf(rig.repository->updateSubmissionStatus(QStringLiteral("s"), SubmissionStatus::approved, {}, {})),
                 social::SocialApiException::kAuthRequired);
        // The third argument asks for the user's own submissions, which needs an account. The same
        // call without it works signed out, as the list test shows.
        QCOMPARE(failureOf(rig.repository->listSubmissions(std::nullopt, 100, true)),
                 social::SocialApiException::kAuthRequired);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void aSessionWithoutAUserIdUploadsNothing() {
        Rig rig;
        // The override leaves the user signed in but with an empty id. As identityKey() takes the
        // user id, the create has to stop before it uploads anything.
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"), {{"id", ""}});
        rig.server.clearRequests();
        QCOMPARE(failureOf(rig.repository->createSubmission(draft())), QStringLiteral("publication_account_missing"));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void itemsAreReadLeniently_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // status | reviewRound | communityKind | work title | createdAt ms
        QTest::newRow("defaults") << QByteArray("{}") << "submitted|1|novel_circle||0";
        QTest::newRow("revision_required") << QByteArray(R"({"status":"revision_required"})") << "revision_required|1|novel_circle||0";
        QTest::newRow("capital status") << QByteArray(R"({"status":"Revision_required"})") << "submitted|1|novel_circle||0";
        QTest::newRow("unknown status") << QByteArray(R"({"status":"gone","reviewRound":2.7})") << "submitted|2|novel_circle||0";
        QTest::newRow("round text") << QByteArray(R"({"reviewRound":"3"})") << "submitted|3|novel_circle||0";
        QTest::newRow("round letters") << QByteArray(R"({"reviewRound":"abc"})") << "submitted|1|novel_circle||0";
        QTest::newRow("blank kind, padded title")
            << QByteArray(R"({"communityKind":"   ","work":{"title":"  山  "}})") << "submitted|1|novel_circle|山|0";
        QTest::newRow("bad time") << QByteArray(R"({"createdAt":"yesterday"})") << "submitted|1|novel_circle||0";
        // One and a half seconds after the epoch is 1500 ms, which shows that the fraction of a
        // second is kept.
        QTest::newRow("time") << QByteArray(R"({"createdAt":"1970-01-01T00:00:01.500Z","status":"approved"})")
                              << "approved|1|novel_circle||1500";
    }
    void itemsAreReadLeniently() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const SubmissionItem item = SubmissionItem::fromJson(*json::parseOutside(QByteArrayView(json)));
        QCOMPARE(QStringList({wireValue(item.status), QString::number(item.reviewRound), item.communityKind,
                              item.work.title, QString::number(item.createdAt.toMSecsSinceEpoch())})
                     .join(u'|'),
                 expected);
        // None of the rows gives a work kind, so each of them has to end with the default.
        QCOMPARE(item.work.kind, QStringLiteral("novel"));
    }

    void listsSendOnlyWhatIsGivenAndIdsStayOneSegment() {
        Rig rig;
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission"), [](const FakeSocialServer::Request&, int) {
            // The number 3 in the list is not an object and is skipped, which leaves one item. The
            // total of 7 is the server's own figure and is not recounted.
            return FakeSocialServer::items(json::Json::array({{{"id", "s1"}}, 3}), 7, 1, 100);
        });
        const social::SocialPagedResponse<SubmissionItem> page = test::run(rig.repository->listSubmissions(std::nullopt));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.total, 7);
        FakeSocialServer::Request sent = rig.server.requests().last();
        // Neither communityId nor mine appears when it was not asked for, and this first call is
        // made while signed out.
        QCOMPARE(sent.query, (QList<std::pair<QString, QString>>{{QStringLiteral("take"), QStringLiteral("100")},
                                                                 {QStringLiteral("skip"), QStringLiteral("0")}}));
        rig.signIn();
        test::run(rig.repository->listSubmissions(QStringLiteral("acad-1"), 100, true));
        sent = rig.server.requests().last();
        QCOMPARE(sent.queryValue(QStringLiteral("communityId")), QStringLiteral("acad-1"));
        QCOMPARE(sent.queryValue(QStringLiteral("mine")), QStringLiteral("true"));
        // The outcome does not matter here, only the address. The slash and the question mark are
        // escaped, so the id cannot add a path segment or begin a query.
        failureOf(rig.repository->withdrawSubmission(QStringLiteral("a/b?c")));
        QCOMPARE(rig.server.requests().last().path, QStringLiteral("/social/submission/a%2Fb%3Fc/withdraw"));
        rig.server.clearRequests();
        // Escaping leaves dots as they are, and URL handling may resolve "." and ".." as steps in
        // the path. Such ids are therefore refused before a request is made.
        QCOMPARE(failureOf(rig.repository->withdrawSubmission(QStringLiteral(".."))), QStringLiteral("Invalid submission id."));
        QCOMPARE(failureOf(rig.repository->updateSubmissionStatus(QStringLiteral("."), SubmissionStatus::approved, {}, {})),
                 QStringLiteral("Invalid submission id."));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void aDecisionSendsTheTrimmedNotes() {
        Rig rig;
        rig.signIn();
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/:id/status"),
                           [](const FakeSocialServer::Request& request, int) {
                               return FakeSocialServer::item({{"id", json::toUtf8(request.parameters["id"])}, {"status", "rejected"}});
                           },
                           FakeSocialServer::Access::signedIn);
        const SubmissionItem item = test::run(rig.repository->updateSubmissionStatus(
            QStringLiteral("s1"), SubmissionStatus::rejected, QStringLiteral(" 太短 "), QStringLiteral(" 太短 ")));
        QCOMPARE(item.status, SubmissionStatus::rejected);
        // Both notes lose their surrounding spaces, and the comparison of the raw body fixes the
        // names and the order of the fields.
        QCOMPARE(rig.server.requests().last().rawBody,
                 QByteArray(R"({"status":"rejected","reason":"太短","reviewNote":"太短"})"));
    }

    void theReadingSnapshotIsTheDownloadedPackage() {
        Rig rig;
        rig.signIn();
        // A blank id gives no snapshot and sends no request; it is not treated as an error.
        QVERIFY(!test::run(rig.repository->fetchReadingSnapshot(QStringLiteral("  "))).has_value());
        QVERIFY(rig.server.requests().isEmpty());
        const QByteArray document = PublicationJson::write(
            json::Json{{"formatVersion", 1}, {"title", "山海"}, {"summary", nullptr}, {"coverUrl", nullptr},
                       {"units", json::Json::array({{{"id", "c1"}, {"order", 1}}})}, {"contentHash", "x"}});
        QByteArray body = gzipOf(document);
        // The route holds body by reference, so each assignment below changes what the next
        // download returns. The variable has to outlive those requests.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission/:id/package"),
                           [&body](const FakeSocialServer::Request&, int) {
                               return FakeSocialServer::raw(200, body, "application/octet-stream");
                           },
                           FakeSocialServer::Access::signedIn);
        const std::optional<json::Json> snapshot = test::run(rig.repository->fetchReadingSnapshot(QStringLiteral("s 1")));
        QVERIFY(snapshot.has_value());
        // The download is reshaped into a snapshot: the null summary becomes an empty string,
        // coverUrl stays null, and the units move under publishedRevision. formatVersion and
        // contentHash are dropped.
        QCOMPARE(QString::fromUtf8(json::dumpCompact(*snapshot)),
                 QStringLiteral(R"({"title":"山海","summary":"","coverUrl":null,"publishedRevision":{"units":[{"id":"c1","order":1}]}})"));
        QCOMPARE(rig.server.requests().last().path, QStringLiteral("/social/submission/s%201/package"));

        // An array is valid JSON but no package. An object whose units are not an array gets
        // further and fails with a message of its own.
        body = gzipOf("[1]");
        QCOMPARE(failureOf(rig.repository->fetchReadingSnapshot(QStringLiteral("s1"))), QStringLiteral("Invalid publication package"));
        body = gzipOf(R"({"units":{}})");
        QCOMPARE(failureOf(rig.repository->fetchReadingSnapshot(QStringLiteral("s1"))), QStringLiteral("Missing published units"));
        // A few kilobytes that inflate past the readers' limit are refused without inflating them all.
        body = gzipOf(QByteArray(80 * 1024 * 1024, ' '));
        // The small size makes sure that the refusal comes from the inflated size of 80 MiB and
        // not from the limit on the download.
        QVERIFY(body.size() < 200 * 1024);
        QCOMPARE(failureOf(rig.repository->fetchReadingSnapshot(QStringLiteral("s1"))), QStringLiteral("Invalid publication package"));
        // A readable package whose download passes 16 MiB is refused before it is inflated: random text
        // barely compresses, so about 21 MiB of gzip inflate to well under the readers' 64 MiB.
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        QByteArray noise(28 * 1024 * 1024, Qt::Uninitialized);
        // A fixed non-zero seed makes the noise the same in each run. Zero would not work, because
        // shifting and combining zero gives zero again and the text would be one repeated letter.
        quint32 state = 2463534242u;
        for (char& c : noise) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The remainder runs from 0 to 63, which covers the 64 characters and leaves out the
            // string's closing null. Each byte thus carries 6 bits of information, so 28 MiB
            // cannot shrink much below 28 × 6 / 8 = 21 MiB.
            c = kAlphabet[state % 64];
        }
        const QByteArray large = PublicationJson::write(
            json::Json{{"formatVersion", 1}, {"title", "山海"}, {"summary", json::toUtf8(QString::fromLatin1(noise))},
                       {"coverUrl", nullptr}, {"units", json::Json::array({{{"id", "c1"}, {"order", 1}}})},
                       {"contentHash", "x"}});
        body = gzipOf(large);
        // Confirms that the download really is over its limit. The error text is the same as for
        // the inflated limit, so the message alone would not tell the two cases apart.
        QVERIFY(body.size() > 16 * 1024 * 1024);
        QCOMPARE(failureOf(rig.repository->fetchReadingSnapshot(QStringLiteral("s1"))), QStringLiteral("Invalid publication package"));
    }

    void theDevelopmentModeAnswersFromTheSeed() {
        Rig rig;
        // This repository shares the rig's client but runs in mock mode. The rig never signs in,
        // so the calls below also show that the mode needs no account.
        QuillorySubmissionRepository repository(rig.client, rig.preferences, social::SocialMockMode{true});
        const QList<social::CommunityMockWorkSeed> works = social::communityMockSeedWorks();
        social::SocialPagedResponse<SubmissionItem> page = test::run(repository.listSubmissions(std::nullopt, 100, true));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(0).id, QStringLiteral("seed-sub-1"));
        QCOMPARE(page.items.at(0).work.id, works.at(0).workId);
        QCOMPARE(page.items.at(1).status, SubmissionStatus::approved);
        QCOMPARE(page.items.at(1).work.id, works.at(3).workId);
        QCOMPARE(page.items.at(1).createdAt, social::communityMockSeedBaseTime().addDays(-8));
        page = test::run(repository.listSubmissions(works.at(0).communityId));
        // The two seeded submissions belong to works 0 and 3. The expected total depends on
        // whether the seed puts both in one community, so it is worked out from the seed.
        QCOMPARE(page.total, works.at(3).communityId == works.at(0).communityId ? 2 : 1);
        const SubmissionItem created = test::run(repository.createSubmission(draft()));
        // The numbering goes on from the two seeded submissions, so the first one created is
        // number 3.
        QCOMPARE(created.id, QStringLiteral("mock-sub-3"));
        // In this mode the snapshot is kept whole, including the fields that are left out of the
        // body sent to a server.
        QVERIFY(created.snapshot == draft().snapshot());
        QCOMPARE(created.communityId, QStringLiteral("acad-1"));
        const SubmissionItem decided = test::run(repository.updateSubmissionStatus(
            QStringLiteral("mock-sub-3"), SubmissionStatus::approved, QStringLiteral("好"), QStringLiteral("好")));
        QCOMPARE(decided.reviewerId, QStringLiteral("mock-user-self"));
        QCOMPARE(failureOf(repository.withdrawSubmission(QStringLiteral("nope"))), QStringLiteral("Mock submission not found: nope"));
        // The mock mode has no package to offer, so the caller gets an empty result and not an
        // error.
        QVERIFY(!test::run(repository.fetchReadingSnapshot(QStringLiteral("seed-sub-1"))).has_value());
        QVERIFY(rig.server.requests().isEmpty());
    }
};

QUILLORY_TEST_CLASS(SubmissionRepositoryTest)
#include "submission_repository_test.moc"
