// The upload client against the local account server: tickets, names, the
// bearer token and every kind of reply.

#include "test_registry.h"
#include "fake_quillory_server.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "features/cloud_backup/data/quillory_upload_repository.h"

#include <QTest>
#include <QUrlQuery>

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace upload_client_test {

// Holds the time still, because a name with nothing usable left is replaced by one built from the
// clock. With this value the expected fallback is exactly "upload-1700000000123", which a running
// clock would make impossible to compare.
class FixedClock final : public Clock {
public:
    qint64 nowMs() const override { return 1700000000123; }
};

// Joins one upload client to its own local server. The service lambdas capture this, so a rig must
// stay where it was built: a copied or moved rig would leave the client reading the old object.
struct UploadRig {
    // The parameter hides the member of the same name and has been moved from, so the lambda for
    // the token must say this->token to reach the stored value.
    explicit UploadRig(std::optional<QString> token = QStringLiteral("tok-1")) : token(std::move(token)) {
        QuilloryUploadRepositoryServices services;
        services.apiBaseUrl = [this] { return base; };
        services.accessToken = [this] { return this->token; };
        services.clock = std::make_shared<FixedClock>();
        // base is still empty when the client is built. That works because the lambda reads the
        // member when it is called, which also lets a test change base later and have the client
        // follow.
        repository = std::make_unique<QuilloryUploadRepository>(std::move(services));
        base = server.apiBaseUrl();
    }

    // The failure's code and message, or "(none)".
    QPair<QString, QString> failureOf(const UploadTicket& ticket) {
        // A success returns "(none)" instead of an empty pair, so a test that expects a failure
        // code cannot pass by accident. Exceptions of another type are not caught here and fail
        // the test on their own.
        try {
            run(repository->uploadFile(QByteArrayLiteral("png"), QStringLiteral("image/png"), ticket));
        } catch (const AppError& error) {
            return {error.code(), error.message()};
        }
        return {QStringLiteral("(none)"), QString()};
    }

    // The client is declared last and so destroyed first, while the server and the two values its
    // lambdas read still exist.
    FakeQuilloryServer server;
    QString base;
    std::optional<QString> token;
    std::unique_ptr<QuilloryUploadRepository> repository;
};

}  // namespace upload_client_test

using upload_client_test::UploadRig;

// Qt Test runs a slot with a _data twin once per row. Every test builds its own rig, so queued
// answers and recorded requests do not carry over from one row to the next.
class QuilloryUploadRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void asciiSafeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        // A run of unsafe characters becomes one hyphen, and none is left before the extension: "
        // (" gives "-", while ")" before ".jpeg" gives nothing.
        QTest::newRow("spaces and brackets") << QStringLiteral("my cover (1).jpeg") << QStringLiteral("my-cover-1.jpeg");
        // No ASCII character survives in the base, so the clock name takes its place. The
        // extension is kept and put in lower case.
        QTest::newRow("Chinese base") << QStringLiteral("头像.PNG") << QStringLiteral("upload-1700000000123.png");
        // A dot in first place does not start an extension, so the name is not treated as an empty
        // base with the extension "env".
        QTest::newRow("only a leading dot") << QStringLiteral(".env") << QStringLiteral(".env");
        QTest::newRow("trailing dot") << QStringLiteral("notes.") << QStringLiteral("notes");
        // Base and extension follow different rules: the space in the base turns into a hyphen,
        // but the hyphen in "jp-g" is dropped, giving "jpg".
        QTest::newRow("odd extension") << QStringLiteral("a b.jp-g") << QStringLiteral("a-b.jpg");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("upload-1700000000123");
    }
    void asciiSafeNames() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        UploadRig rig;
        const QUrl url(rig.repository->createUploadTicket(name, UploadScene::avatar).uploadUrl);
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("fileName")), safe);
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("scene")), QStringLiteral("avatar"));
        // Making a ticket is local work: the address is put together from the base, the name and
        // the scene without asking the server.
        QVERIFY(rig.server.requests().isEmpty());
    }

    void ticketKeepsTheBasePath() {
        UploadRig rig;
        // The doubled slash inside the base and the one at its end must both collapse, while the
        // "/api/v2" prefix stays in front of the upload path. Nothing is sent, so the host need
        // not exist.
        rig.base = QStringLiteral("https://example.test/api//v2/");
        const QUrl url(rig.repository->createUploadTicket(QStringLiteral("a.png"), UploadScene::feedback).uploadUrl);
        QCOMPARE(url.path(), QStringLiteral("/api/v2/upload/file"));
        QCOMPARE(url.host(), QStringLiteral("example.test"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("scene")), QStringLiteral("feedback"));
    }

    void uploadSendsBytesWithTheBearerToken() {
        UploadRig rig;
        // The reply is untidy on purpose of the check: url and mimeType are padded with spaces and
        // size is a string. The descriptor below must hold trimmed texts and the number 1024.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/upload/file"),
                           FakeQuilloryServer::uploadAnswer(
                               {{"url", " https://cdn.test/a.png "}, {"objectKey", "k/a.png"}, {"size", "1024"},
                                {"mimeType", " image/png "}}));
        const UploadTicket ticket = rig.repository->createUploadTicket(QStringLiteral("a.png"), UploadScene::avatar);
        const RemoteObjectDescriptor stored =
            run(rig.repository->uploadFile(QByteArrayLiteral("PNGBYTES"), QStringLiteral("image/png"), ticket));
        QCOMPARE(stored, (RemoteObjectDescriptor{QStringLiteral("https://cdn.test/a.png"), QStringLiteral("k/a.png"),
                                                 1024, QStringLiteral("image/png")}));
        // value(0) gives an empty request when none was recorded, so a missing upload shows as a
        // failed comparison and not as an index out of range.
        const FakeQuilloryServer::Request sent = rig.server.requests().value(0);
        QCOMPARE(sent.path, QStringLiteral("/upload/file"));
        QCOMPARE(sent.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-1"));
        QCOMPARE(sent.headers.value(QStringLiteral("content-type")), QStringLiteral("image/png"));
        QCOMPARE(sent.body, QByteArrayLiteral("PNGBYTES"));
    }

    void localProviderAddressAndSizes_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("url");
        QTest::addColumn<qint64>("size");  // -1: none
        // For the provider "local", even when padded, the url in the reply is ignored. The address
        // is built from the base and the key without its leading slash, so "/a/b.png" ends in
        // "/upload/files/a/b.png". The size 12.9 is cut to 12.
        QTest::newRow("local, key with a slash")
            << QByteArray("{\"provider\":\" local \",\"url\":\"https://elsewhere/x\",\"objectKey\":\"/a/b.png\",\"size\":12.9}")
            << QStringLiteral("/upload/files/a/b.png") << qint64(12);
        // A size that cannot be read as a number is left out, and the upload still counts as a
        // success.
        QTest::newRow("size not an integer")
            << QByteArray("{\"url\":\"https://cdn/x.png\",\"objectKey\":\"x.png\",\"size\":\"12kb\"}")
            << QStringLiteral("https://cdn/x.png") << qint64(-1);
    }
    void localProviderAddressAndSizes() {
        QFETCH(QByteArray, item);
        QFETCH(QString, url);
        QFETCH(qint64, size);
        UploadRig rig;
        // Slashes at the end of the base must not reach the upload path or the stored address, so
        // the expected value is built from the server's own base without them.
        rig.base += QStringLiteral("//");
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/upload/file"),
                           FakeQuilloryServer::answer(200, "{\"item\":" + item + "}"));
        const UploadTicket ticket = rig.repository->createUploadTicket(QStringLiteral("b.png"), UploadScene::cover);
        const RemoteObjectDescriptor stored =
            run(rig.repository->uploadFile(QByteArrayLiteral("x"), QStringLiteral("image/jpeg"), ticket));
        // The rows are made before a server exists, so a url that begins with a slash means a path
        // below this rig's server.
        const QString expected = url.startsWith(u'/') ? rig.server.apiBaseUrl() + url : url;
        QCOMPARE(stored.url, expected);
        QCOMPARE(stored.size, size < 0 ? std::nullopt : std::optional<qint64>(size));
    }

    // An empty message in a row means that the text is not compared; the code is compared in every
    // row.
    void replyRules_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString quota = QStringLiteral("upload_storage_quota_exceeded");
        const QString state = QStringLiteral("state_error");
        QTest::newRow("413 with the quota code")
            << 413 << QByteArray(R"({"error":" upload_storage_quota_exceeded "})") << quota << QString();
        QTest::newRow("507 empty") << 507 << QByteArray() << quota << QString();
        QTest::newRow("507 JSON") << 507 << QByteArray(R"({"message":"full"})") << quota << QString();
        // A body that cannot be parsed wins over the status: 507 with HTML is a format error,
        // although 507 with an empty body or with JSON means the quota.
        QTest::newRow("507 not JSON") << 507 << QByteArray("<html>") << QStringLiteral("format_error") << QString();
        // When both texts are present, error is preferred to message, and it is trimmed first.
        QTest::newRow("error text") << 400 << QByteArray(R"({"error":" bad_type ","message":"m"})") << state
                                    << QStringLiteral("bad_type");
        QTest::newRow("message text") << 403 << QByteArray(R"({"message":"Nope"})") << state << QStringLiteral("Nope");
        QTest::newRow("500 empty") << 500 << QByteArray() << state << QStringLiteral("上传失败（HTTP 500）");
        QTest::newRow("not UTF-8") << 200 << QByteArray("\xff\xfe") << QStringLiteral("format_error") << QString();
        // The array is valid JSON, so it passes the parser and fails later, at the search for
        // item.
        QTest::newRow("no item") << 200 << QByteArray(R"([1])") << state << QStringLiteral("上传响应缺少 item。");
        // A key made of spaces counts as missing, even though the url beside it is good.
        QTest::newRow("blank key") << 200 << QByteArray("{\"item\":{\"url\":\"https://x/y\",\"objectKey\":\" \"}}") << state
                                   << QStringLiteral("上传响应缺少 url 或 objectKey。");
    }
    void replyRules() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        UploadRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/upload/file"),
                           FakeQuilloryServer::answer(status, body));
        const auto failure =
            rig.failureOf(rig.repository->createUploadTicket(QStringLiteral("a.png"), UploadScene::avatar));
        QCOMPARE(failure.first, code);
        if (!message.isEmpty()) QCOMPARE(failure.second, message);
    }

    void refusedBeforeAnyTraffic() {
        UploadRig signedOut(std::nullopt);
        // A ticket can be made while signed out, since the token is first needed for the upload.
        // The same ticket serves the other rigs below, and its address points at signedOut's
        // server, which is why that server's request list matters for all of them.
        const UploadTicket ticket = signedOut.repository->createUploadTicket(QStringLiteral("a"), UploadScene::avatar);
        QCOMPARE(signedOut.failureOf(ticket).second, QStringLiteral("当前未登录，无法上传文件。"));
        // This token is present but empty, unlike the absent one above; both must be refused with
        // the same text.
        UploadRig emptyToken(QString{});
        QCOMPARE(emptyToken.failureOf(ticket).second, QStringLiteral("当前未登录，无法上传文件。"));
        UploadRig rig;
        QCOMPARE(rig.failureOf(UploadTicket{}).second, QStringLiteral("上传票据缺少 uploadUrl。"));
        // The client is closed after the check of the empty ticket, and a complete ticket is used
        // next, so the closed client is what causes the last refusal.
        rig.repository->close();
        QCOMPARE(rig.failureOf(ticket).first, QStringLiteral("state_error"));
        QVERIFY(signedOut.server.requests().isEmpty());
        QVERIFY(emptyToken.server.requests().isEmpty());
        QVERIFY(rig.server.requests().isEmpty());
    }

    void keptUploadsAreServedBack() {
        UploadRig rig;
        rig.server.keepUploads();
        const UploadTicket ticket = rig.repository->createUploadTicket(QStringLiteral("face.png"), UploadScene::avatar);
        const RemoteObjectDescriptor stored =
            run(rig.repository->uploadFile(QByteArrayLiteral("FACE"), QStringLiteral("image/png"), ticket));
        // This address comes back through the same parsing as a prepared answer. The file name in
        // it is the one the ticket carried, and the size of 4 is the byte count of "FACE".
        QCOMPARE(stored.url, rig.server.apiBaseUrl() + QStringLiteral("/upload/files/uploads/1-face.png"));
        QCOMPARE(stored.size, std::optional<qint64>(4));
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a .cpp file, and
// its generated code needs to see that definition.
QUILLORY_TEST_CLASS(QuilloryUploadRepositoryTest)
#include "quillory_upload_repository_test.moc"
