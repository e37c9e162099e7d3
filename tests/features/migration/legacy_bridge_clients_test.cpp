/*
 * Drives the cloud backup and link status clients against a fake HTTP server and checks what they
 * send and how they read the replies. Operations go by name: script() queues the reply on the
 * route that routeOf() gives, and BridgeRig::call() runs the client and turns its exception into
 * text. The tables repeat the same expectation over several operations, since both clients are
 * meant to follow the same rules for tokens, errors and size limits. A reply must be queued before
 * the call that is to receive it.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "task_runner.h"

#include "features/migration/data/legacy_cloud_backup_repository.h"
#include "features/migration/data/legacy_migration_status_repository.h"

#include <QTest>
#include <QUrl>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace legacy_bridge_test {

const QString kGet = QStringLiteral("GET");

// Owns the server and both clients. Members are destroyed in reverse order, so the clients go
// before the server they talk to.
struct BridgeRig {
    // Reads the server's address, which works only because `server` is declared before `base`. The
    // suffix lets a test end the base in a slash.
    explicit BridgeRig(QString suffix = {}) : base(server.apiBaseUrl() + suffix) {}

    // The callbacks read the rig's fields when they are called, so a test can change `base` or
    // `token` after building the rig. They hold `this`, so the rig must not move.
    LegacyBridgeServices services() {
        return {[this] { return base; }, [this] { return token; }};
    }
    // Made on first use and then kept, so further calls in a test go through the same client.
    LegacyCloudBackupRepository& backups() {
        if (!backupClient) backupClient = std::make_unique<LegacyCloudBackupRepository>(services());
        return *backupClient;
    }
    LegacyMigrationStatusRepository& status() {
        if (!statusClient) statusClient = std::make_unique<LegacyMigrationStatusRepository>(services());
        return *statusClient;
    }
    // Runs one call of the named operation; the code it failed with, or "" when it succeeded.
    QString call(const QString& operation) {
        // Only the clients' own two exception types become text. A transport error passes through,
        // which transportFailuresPassThrough() depends on.
        try {
            if (operation == u"sources") {
                run(backups().listSources());
            } else if (operation == u"backups") {
                run(backups().listBackups(std::nullopt));
            } else if (operation == u"backups-cursor") {
                // The space and the ampersand have to be escaped; unescaped, the "&" would split
                // the query. routeOf() expects cursor=c%201%26x.
                run(backups().listBackups(QStringLiteral("c 1&x")));
            } else if (operation == u"download") {
                // The id has a slash and a space, so it stays a single path segment only when sent
                // as a%2Fb%20c.
                run(backups().download({QStringLiteral("a/b c"), QStringLiteral("book.qdoc")}));
            } else {
                // Every other name ends here, as it does in routeOf() and goodBody(); a misspelt
                // operation would silently test the status call.
                run(status().readLinkStatus());
            }
        } catch (const LegacyCloudBackupRepositoryException& error) {
            return error.textForm();
        } catch (const LegacyMigrationStatusRepositoryException& error) {
            return error.textForm();
        }
        return {};
    }

    FakeQuilloryServer server;
    QString base;
    // The blanks are deliberate: the header is expected to be "Bearer tok-1", so the token has to
    // be trimmed before use.
    std::optional<QString> token = QStringLiteral("  tok-1 ");
    std::unique_ptr<LegacyCloudBackupRepository> backupClient;
    std::unique_ptr<LegacyMigrationStatusRepository> statusClient;
};

// Path and query are in the percent-encoded form in which they travel.
struct Route {
    QString path;
    QString query;
    QString failure;  // the class of the operation's failures
};

Route routeOf(const QString& operation) {
    const QString backups = QStringLiteral("LegacyCloudBackupRepositoryException");
    if (operation == u"sources")
        return {QStringLiteral("/migration/ambrel/cloud-backups/sources"), {}, backups};
    if (operation == u"backups") return {QStringLiteral("/migration/ambrel/cloud-backups"), {}, backups};
    if (operation == u"backups-cursor") {
        return {QStringLiteral("/migration/ambrel/cloud-backups"), QStringLiteral("cursor=c%201%26x"),
                backups};
    }
    if (operation == u"download")
        return {QStringLiteral("/migration/ambrel/cloud-backups/a%2Fb%20c"), {}, backups};
    return {QStringLiteral("/migration/ambrel/status"),
            {},
            QStringLiteral("LegacyMigrationStatusRepositoryException")};
}

// The smallest reply each operation accepts. A download is not interpreted, so any bytes would do
// there.
QByteArray goodBody(const QString& operation) {
    if (operation == u"sources") return R"({"sources":[{"id":"s1","label":"Old phone"}]})";
    if (operation.startsWith(u"backups")) return R"({"items":[]})";
    if (operation == u"download") return "{}";
    return R"({"linked":false})";
}

// The server matches the decoded path; the request records it as sent.
void script(BridgeRig& rig, const QString& operation, FakeQuilloryServer::Reply reply) {
    // For a download this turns a%2Fb%20c back into "a/b c" for matching, while
    // requestsFollowTheWireContract() still compares the encoded form.
    rig.server.enqueue(kGet, QUrl::fromPercentEncoding(routeOf(operation).path.toLatin1()), std::move(reply));
}

}  // namespace legacy_bridge_test

using namespace legacy_bridge_test;

class LegacyBridgeClientsTest : public QObject {
    Q_OBJECT

private:
    // Stands outside the slots section, so Qt Test does not run it as a test of its own.
    static void operations() {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"sources", "backups", "backups-cursor", "download", "status"}) {
            QTest::newRow(operation) << QString::fromLatin1(operation);
        }
    }

private Q_SLOTS:
    void requestsFollowTheWireContract_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("baseSuffix");
        for (const char* operation : {"sources", "backups", "backups-cursor", "download", "status"}) {
            QTest::newRow(operation) << QString::fromLatin1(operation) << QString();
            // The expected path is the same as without the slash, so a client that simply joined
            // the two parts would send "//" and fail.
            QTest::newRow(qPrintable(QStringLiteral("%1, base ending in /").arg(QLatin1String(operation))))
                << QString::fromLatin1(operation) << QStringLiteral("/");
        }
    }
    void requestsFollowTheWireContract() {
        QFETCH(QString, operation);
        QFETCH(QString, baseSuffix);
        BridgeRig rig(baseSuffix);
        script(rig, operation, FakeQuilloryServer::answer(200, goodBody(operation)));
        QCOMPARE(rig.call(operation), QString());
        const QList<FakeQuilloryServer::Request> sent = rig.server.requests();
        // Exactly one request: nothing is fetched beforehand and nothing is tried twice.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.front().method, kGet);
        QCOMPARE(sent.front().path, routeOf(operation).path);
        QCOMPARE(sent.front().query, routeOf(operation).query);
        QCOMPARE(sent.front().headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-1"));
        QVERIFY(sent.front().body.isEmpty());
    }

    void aBlankTokenSendsNothing_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("token");
        for (const char* operation : {"sources", "backups", "download", "status"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, none").arg(QLatin1String(operation))))
                << QString::fromLatin1(operation) << false << QString();
            // A token of blanks only is treated like no token at all, even though one is present.
            QTest::newRow(qPrintable(QStringLiteral("%1, blank").arg(QLatin1String(operation))))
                << QString::fromLatin1(operation) << true << QStringLiteral(" \t");
        }
    }
    void aBlankTokenSendsNothing() {
        QFETCH(QString, operation);
        QFETCH(bool, signedIn);
        QFETCH(QString, token);
        BridgeRig rig;
        rig.token = signedIn ? std::optional<QString>(token) : std::nullopt;
        // No reply is queued here. The call has to fail with auth_required by itself, and the
        // empty request list shows that it stopped before the network.
        QCOMPARE(rig.call(operation), routeOf(operation).failure + QStringLiteral("(auth_required)"));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void errorBodiesGiveTheirCode_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");  // empty: the client's request-failed code
        for (const char* operation : {"sources", "download", "status"}) {
            const QString name = QString::fromLatin1(operation);
            // A code named by the server is passed on unchanged. The rows below give no usable
            // one, so the client's general code is expected.
            QTest::newRow(qPrintable(name + QStringLiteral(", server code")))
                << name << 403 << QByteArray(R"({"error":"legacy_account_not_linked"})")
                << QStringLiteral("legacy_account_not_linked");
            QTest::newRow(qPrintable(name + QStringLiteral(", empty object")))
                << name << 500 << QByteArray("{}") << QString();
            QTest::newRow(qPrintable(name + QStringLiteral(", not JSON")))
                << name << 500 << QByteArray("oops") << QString();
            // Blank text in "error" counts as no code; otherwise the failure would carry an empty
            // name.
            QTest::newRow(qPrintable(name + QStringLiteral(", blank error")))
                << name << 500 << QByteArray(R"({"error":"  "})") << QString();
            QTest::newRow(qPrintable(name + QStringLiteral(", redirect")))
                << name << 302 << QByteArray() << QString();
        }
    }
    void errorBodiesGiveTheirCode() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        BridgeRig rig;
        FakeQuilloryServer::Reply reply = FakeQuilloryServer::answer(status, body);
        // Points at a route that would answer well. A client that followed the redirect would
        // succeed, and its token would have gone to an address the server chose.
        if (status == 302) reply.headers.insert("Location", rig.server.apiBaseUrl().toUtf8() + "/elsewhere");
        script(rig, operation, reply);
        rig.server.enqueue(kGet, QStringLiteral("/elsewhere"),
                           FakeQuilloryServer::answer(200, goodBody(operation)));
        // The general code differs by client. A 500 with "{}" gives
        // legacy_migration_status_request_failed for "status" and
        // legacy_cloud_backup_request_failed for the others.
        if (code.isEmpty()) {
            code = operation == u"status" ? QStringLiteral("legacy_migration_status_request_failed")
                                          : QStringLiteral("legacy_cloud_backup_request_failed");
        }
        QCOMPARE(rig.call(operation), routeOf(operation).failure + u'(' + code + u')');
        // Checked for every row, but only the redirect row could bring a request here.
        QVERIFY(rig.server.requestsTo(kGet, QStringLiteral("/elsewhere")).isEmpty());
    }

    void cloudBackupShapes_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("seen");  // ids and names, then the next cursor
        // Ids and labels keep their blanks: " s1" and "Old phone " are shown as " s1=Old phone ;",
        // followed by "s2=PC;" in the order received.
        QTest::newRow("sources in order, untrimmed")
            << "sources"
            << QByteArray(R"({"sources":[{"id":" s1","label":"Old phone "},{"id":"s2","label":"PC"}]})")
            << true << QStringLiteral(" s1=Old phone ;s2=PC;");
        // One bad entry refuses the whole list; the good one before it is not returned alone.
        QTest::newRow("a source without a label")
            << "sources" << QByteArray(R"({"sources":[{"id":"s1","label":"A"},{"id":"s2"}]})") << false
            << QString();
        QTest::newRow("a blank source id")
            << "sources" << QByteArray(R"({"sources":[{"id":" ","label":"A"}]})") << false << QString();
        QTest::newRow("sources not a list")
            << "sources" << QByteArray(R"({"sources":{}})") << false << QString();
        QTest::newRow("not an object") << "sources" << QByteArray(R"([1])") << false << QString();
        QTest::newRow("malformed") << "backups" << QByteArray(R"({"items":)") << false << QString();
        QTest::newRow("items without a cursor")
            << "backups" << QByteArray(R"({"items":[{"id":"f1","name":"a.qdoc","source":"s1","size":3}]})")
            << true << QStringLiteral("f1=a.qdoc;");
        // A blank cursor means there is no next page. Passed on as it came, it would show as two
        // spaces and fail the row.
        QTest::newRow("a blank cursor")
            << "backups" << QByteArray(R"({"items":[],"nextCursor":"  "})") << true << QString();
        // A cursor that is not blank stays as it is, leading space included, because it has to go
        // back to the server unaltered.
        QTest::newRow("a cursor") << "backups" << QByteArray(R"({"items":[],"nextCursor":" c2"})") << true
                                  << QStringLiteral(" c2");
        QTest::newRow("an item without a source")
            << "backups" << QByteArray(R"({"items":[{"id":"f1","name":"a.qdoc"}]})") << false << QString();
        QTest::newRow("an item with a numeric name")
            << "backups" << QByteArray(R"({"items":[{"id":"f1","name":5,"source":"s"}]})") << false
            << QString();
    }
    void cloudBackupShapes() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(QString, seen);
        BridgeRig rig;
        script(rig, operation, FakeQuilloryServer::answer(200, body));
        QString shown;
        try {
            if (operation == u"sources") {
                for (const LegacyCloudBackupSource& source : run(rig.backups().listSources())) {
                    shown += source.id + u'=' + source.label + u';';
                }
            } else {
                const LegacyCloudBackupPage page = run(rig.backups().listBackups(std::nullopt));
                for (const LegacyCloudBackupRemoteFile& file : page.items)
                    shown += file.id + u'=' + file.name + u';';
                // Puts the cursor after the items without a separator. An absent cursor adds
                // nothing, so it looks the same as an empty one.
                shown += page.nextCursor.value_or(QString());
            }
        } catch (const LegacyCloudBackupRepositoryException& error) {
            // A refusal is right only for rows marked invalid, and then with this one code. A bad
            // reply that was accepted fails at the check after the try block.
            QVERIFY(!valid);
            QCOMPARE(error.code(), QStringLiteral("legacy_cloud_backup_response_invalid"));
            return;
        }
        QVERIFY(valid);
        QCOMPARE(shown, seen);
    }

    void linkStatusShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("legacyUserId");
        QTest::addColumn<QString>("pendingProvider");
        // When "linked" is false the other fields are not looked at, so even a number for the id
        // and a senseless time do no harm.
        QTest::newRow("not linked, with junk")
            << QByteArray(R"({"linked":false,"legacyUserId":5,"verifiedAt":"nonsense"})") << true << false
            << QString() << QString();
        // Unlike the ids of cloud backups, the user id and the provider are trimmed.
        QTest::newRow("linked, trimmed")
            << QByteArray(
                   R"({"linked":true,"legacyUserId":" L-9 ","verifiedAt":"2025-01-02T03:04:05Z","pendingProvider":" qq "})")
            << true << true << QStringLiteral("L-9") << QStringLiteral("qq");
        // Blank optional fields count as absent, the time included, and do not spoil the reply.
        QTest::newRow("linked, blank optional texts")
            << QByteArray(R"({"linked":true,"legacyUserId":"L-9","verifiedAt":" ","pendingProvider":""})")
            << true << true << QStringLiteral("L-9") << QString();
        // Once "linked" is true the id is required; a blank one, as in the next row, counts as
        // missing.
        QTest::newRow("linked without an id")
            << QByteArray(R"({"linked":true})") << false << false << QString() << QString();
        QTest::newRow("linked with a blank id") << QByteArray(R"({"linked":true,"legacyUserId":"  "})")
                                                << false << false << QString() << QString();
        // A time that is neither blank nor readable refuses the whole reply instead of being
        // dropped.
        QTest::newRow("a bad verifiedAt")
            << QByteArray(R"({"linked":true,"legacyUserId":"L","verifiedAt":"yesterday"})") << false << false
            << QString() << QString();
        QTest::newRow("linked as text") << QByteArray(R"({"linked":"true","legacyUserId":"L"})") << false
                                        << false << QString() << QString();
        QTest::newRow("no linked") << QByteArray(R"({})") << false << false << QString() << QString();
        // The byte 0xFF cannot occur anywhere in UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("{\"linked\":\xff}") << false << false << QString()
                                   << QString();
    }
    void linkStatusShapes() {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(bool, linked);
        QFETCH(QString, legacyUserId);
        QFETCH(QString, pendingProvider);
        BridgeRig rig;
        script(rig, QStringLiteral("status"), FakeQuilloryServer::answer(200, body));
        try {
            const LegacyMigrationLinkStatus status = run(rig.status().readLinkStatus());
            QVERIFY(valid);
            QCOMPARE(status.linked, linked);
            QCOMPARE(status.legacyUserId.value_or(QString()), legacyUserId);
            QCOMPARE(status.pendingProvider.value_or(QString()), pendingProvider);
            // Only the row with this time in its body expects a value, compared in UTC; in the
            // other accepted rows verifiedAt has to be absent.
            if (body.contains("03:04:05Z")) {
                QCOMPARE(status.verifiedAt,
                         std::optional<QDateTime>(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC)));
            } else {
                QVERIFY(!status.verifiedAt);
            }
        } catch (const LegacyMigrationStatusRepositoryException& error) {
            QVERIFY(!valid);
            QCOMPARE(
                error.textForm(),
                QStringLiteral(
                    "LegacyMigrationStatusRepositoryException(legacy_migration_status_response_invalid)"));
        }
    }

    void oversizedRepliesAreCutOff_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("code");
        // One byte over the limit, the smallest reply that must be refused.
        const qint64 json = LegacyBridgeClient::kMaxJsonReplyBytes + 1;
        QTest::newRow("sources") << "sources" << json
                                 << QStringLiteral("legacy_cloud_backup_response_too_large");
        QTest::newRow("status") << "status" << json
                                << QStringLiteral("legacy_migration_status_response_too_large");
        QTest::newRow("download") << "download" << LegacyCloudBackupRepository::kMaxDownloadBytes + 1
                                  << QStringLiteral("legacy_cloud_backup_response_too_large");
    }
    void oversizedRepliesAreCutOff() {
        QFETCH(QString, operation);
        QFETCH(qint64, size);
        QFETCH(QString, code);
        BridgeRig rig;
        // Blanks are not valid JSON, so getting the too-large code and not the invalid one shows
        // that size is judged before parsing. For a download any bytes would be acceptable, so
        // there the size is the only fault.
        script(rig, operation, FakeQuilloryServer::answer(200, QByteArray(size, ' ')));
        QCOMPARE(rig.call(operation), routeOf(operation).failure + u'(' + code + u')');
    }

    void aDownloadIsItsBytes() {
        BridgeRig rig;
        // The length is given because the data contains a zero byte, at which a plain C string
        // would end: 11 bytes of JSON text, then 0x00 and 0x01. The tail also makes it invalid as
        // JSON, so a client that parsed or re-encoded downloads would not return the same bytes.
        const QByteArray bytes("{\"k\":\"\xe4\xb8\xad\"}\x00\x01", 13);
        script(rig, QStringLiteral("download"), FakeQuilloryServer::answer(200, bytes));
        QCOMPARE(run(rig.backups().download({QStringLiteral("a/b c"), QStringLiteral("x")})).bytes, bytes);
    }

    void transportFailuresPassThrough_data() { operations(); }
    void transportFailuresPassThrough() {
        QFETCH(QString, operation);
        BridgeRig rig;
        script(rig, operation, FakeQuilloryServer::dropped());
        // A dropped connection is not turned into either repository's exception, so callers can
        // tell a network failure from a reply that was refused.
        QVERIFY_THROWS_EXCEPTION(LegacyBridgeTransportError, rig.call(operation));
    }

    // Both clients refuse a plain http base on an outside host, each with its own code. The base
    // is replaced before the first call, and no reply is queued because the refusal must come
    // without one.
    void theTokenGoesNowhereInTheClear() {
        BridgeRig rig;
        rig.base = QStringLiteral("http://example.org/api");
        QCOMPARE(rig.call(QStringLiteral("status")),
                 QStringLiteral(
                     "LegacyMigrationStatusRepositoryException(legacy_migration_status_insecure_endpoint)"));
        QCOMPARE(
            rig.call(QStringLiteral("sources")),
            QStringLiteral("LegacyCloudBackupRepositoryException(legacy_cloud_backup_insecure_endpoint)"));
    }
};

QUILLORY_TEST_CLASS(LegacyBridgeClientsTest)
#include "legacy_bridge_clients_test.moc"
