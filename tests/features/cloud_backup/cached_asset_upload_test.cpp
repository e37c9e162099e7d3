// JPEG uploads in one call, and uploads skipped when the caller's record
// already holds the same bytes.

#include "task_runner.h"
#include "test_registry.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "features/cloud_backup/application/cached_asset_upload_resolver.h"
#include "features/cloud_backup/application/upload_orchestrator.h"

#include <QTest>

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::run;

namespace cached_upload_test {

// Stands in for the remote storage and notes what it was given. The ticket's address carries the
// scene and the file name, so a test can check both from lastTicket alone. The returned object is
// the same for each upload, which keeps the expected url and key constant.
class CountingStorage final : public RemoteStorageRepository {
public:
    UploadTicket createUploadTicket(const QString& fileName, UploadScene scene) const override {
        return UploadTicket{QStringLiteral("https://up.example.test/%1/%2").arg(uploadSceneName(scene), fileName)};
    }
    QCoro::Task<RemoteObjectDescriptor> uploadFile(QByteArray bytes, QString contentType, UploadTicket ticket) override {
        ++uploads;
        lastType = contentType;
        lastTicket = ticket.uploadUrl;
        lastBytes = bytes;
        co_return RemoteObjectDescriptor{QStringLiteral("https://cdn.example.test/o1"), QStringLiteral("o1"), 3,
                                         contentType};
    }
    void close() override {}

    int uploads = 0;
    QString lastType;
    QString lastTicket;
    QByteArray lastBytes;
};

// Holds time still so that the upload time in a kept record can be compared exactly.
class FixedUploadClock final : public Clock {
public:
    qint64 nowMs() const override { return 1700000000000; }
};

// The record is taken by value so that it lives in the coroutine's own frame. The vector is
// reached by pointer and must outlive the task.
QCoro::Task<void> keepRecord(std::vector<CachedAssetUploadRecord>* kept, CachedAssetUploadRecord record) {
    kept->push_back(std::move(record));
    co_return;
}

QCoro::Task<void> refuseRecord(CachedAssetUploadRecord) {
    throw AppError(QStringLiteral("store_failed"), QStringLiteral("store_failed"));
    // Unreachable, but its presence makes this function a coroutine. The exception is then stored
    // in the task and surfaces when the task is awaited; without this line it would be thrown
    // straight out of the call.
    co_return;
}

}  // namespace cached_upload_test

using namespace cached_upload_test;

class CachedAssetUploadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hashes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hash");
        // Empty input still has a hash, and the result is eight lowercase hexadecimal digits in
        // each row.
        QTest::newRow("empty") << QByteArray() << "811c9dc5";
        QTest::newRow("a") << QByteArray("a") << "e40c292c";
        QTest::newRow("foobar") << QByteArray("foobar") << "bf9cf968";
    }
    void hashes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hash);
        QCOMPARE(CachedAssetUploadResolver::hashBytes(bytes), hash);
    }

    void recordsFromJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("record");
        QTest::newRow("not an object") << QByteArray(R"(["a"])") << "(none)";
        QTest::newRow("no hash") << QByteArray(R"({"url":"https:x"})") << "(none)";
        QTest::newRow("blank url") << QByteArray(R"({"assetHash":"811c9dc5","url":"  "})") << "(none)";
        QTest::newRow("url of another type") << QByteArray(R"({"assetHash":"811c9dc5","url":5})") << "(none)";
        // Surrounding spaces are removed from the hash and the url before they are kept. The url
        // need not look like an address at this stage; its scheme matters only when a record is
        // considered for reuse.
        QTest::newRow("minimal") << QByteArray(R"({"assetHash":" 811c9dc5 ","url":" u "})")
                                 << R"({"assetHash":"811c9dc5","url":"u"})";
        QTest::newRow("whole") << QByteArray(R"({"assetHash":"h","url":"u","objectKey":" k ","uploadedAt":"t"})")
                               << R"({"assetHash":"h","url":"u","objectKey":"k","uploadedAt":"t"})";
        // A blank object key is treated as absent and leaves the record valid, unlike a blank url,
        // which rejects it.
        QTest::newRow("blank key") << QByteArray(R"({"assetHash":"h","url":"u","objectKey":" "})")
                                   << R"({"assetHash":"h","url":"u"})";
    }
    void recordsFromJson() {
        QFETCH(QByteArray, json);
        QFETCH(QString, record);
        // The parse result is dereferenced unchecked, so each row must be well-formed JSON, even
        // those whose content is to be refused.
        const std::optional<CachedAssetUploadRecord> read = CachedAssetUploadRecord::fromJson(*json::parse(QByteArrayView(json)));
        QCOMPARE(read ? json::dumpCompactText(read->toJson()) : QStringLiteral("(none)"), record);
    }

    // The bytes are just the letters jpg, so the image/jpeg type cannot come from inspecting the
    // content.
    void uploadBytesSendsJpeg() {
        const auto storage = std::make_shared<CountingStorage>();
        UploadOrchestrator orchestrator(storage);
        const UploadedAsset asset =
            run(orchestrator.uploadBytes("jpg", QStringLiteral("cover.jpg"), UploadScene::community));
        QCOMPARE(asset, (UploadedAsset{QStringLiteral("https://cdn.example.test/o1"), QStringLiteral("o1")}));
        QCOMPARE(storage->lastType, QStringLiteral("image/jpeg"));
        QCOMPARE(storage->lastTicket, QStringLiteral("https://up.example.test/community/cover.jpg"));
    }

    void cachedUploads_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<int>("uploads");
        // Computed from the same bytes that cachedUploads() resolves, so a row using it describes
        // an unchanged asset.
        const QString hash = CachedAssetUploadResolver::hashBytes("img");
        // The spaces show that the url is trimmed before its scheme is tested, and that the
        // trimmed form is what the caller gets back.
        QTest::newRow("https reused") << " https://cdn.example.test/old " << hash << 0;
        QTest::newRow("http reused") << "http://cdn.example.test/old" << hash << 0;
        // A matching hash is not enough: without http or https the old address is not reused and
        // the bytes are sent again.
        QTest::newRow("no scheme") << "cdn.example.test/old" << hash << 1;
        QTest::newRow("another hash") << "https://cdn.example.test/old" << "00000000" << 1;
    }
    void cachedUploads() {
        QFETCH(QString, url);
        QFETCH(QString, hash);
        QFETCH(int, uploads);
        const auto storage = std::make_shared<CountingStorage>();
        UploadOrchestrator orchestrator(storage);
        const FixedUploadClock clock;
        // The resolver is given a plain pointer, so the clock is declared first and outlives it.
        CachedAssetUploadResolver resolver(&clock);
        std::vector<CachedAssetUploadRecord> kept;
        const CachedAssetUploadRecord cached{hash, url, QStringLiteral("old-key"), std::nullopt};
        const UploadedAsset asset = run(resolver.resolve(
            "img", cached, QStringLiteral("cover.jpg"),
            [&kept](CachedAssetUploadRecord record) { return keepRecord(&kept, std::move(record)); }, orchestrator));
        QCOMPARE(storage->uploads, uploads);
        // One expected count serves for both checks: a record is handed to the caller exactly when
        // an upload took place, so reuse must leave the caller's record untouched.
        QCOMPARE(kept.size(), size_t(uploads));
        if (uploads == 0) {
            QCOMPARE(asset, (UploadedAsset{url.trimmed(), QStringLiteral("old-key")}));
            return;
        }
        // No scene is passed to resolve, yet the ticket shows cover: the resolver picks it itself.
        QCOMPARE(storage->lastTicket, QStringLiteral("https://up.example.test/cover/cover.jpg"));
        QCOMPARE(kept.front().assetHash, CachedAssetUploadResolver::hashBytes("img"));
        QCOMPARE(kept.front().url, asset.url);
        QCOMPARE(kept.front().objectKey, std::optional<QString>(QStringLiteral("o1")));
        // The expected text is built with the same local-time conversion, so the check holds in
        // whatever time zone the test runs.
        QCOMPARE(kept.front().uploadedAt,
                 std::optional<QString>(QDateTime::fromMSecsSinceEpoch(1700000000000).toString(Qt::ISODateWithMs)));
    }

    void aFailingStoreFailsAfterTheUpload() {
        const auto storage = std::make_shared<CountingStorage>();
        UploadOrchestrator orchestrator(storage);
        CachedAssetUploadResolver resolver;
        try {
            // With no cached record an upload is certain, and the refusal comes when the new
            // record is handed over. The single upload counted below shows the order: the bytes
            // are sent first, and a failure to keep the record still fails the whole call.
            run(resolver.resolve("img", std::nullopt, QStringLiteral("c.jpg"), refuseRecord, orchestrator));
            QFAIL("resolve did not fail");
        } catch (const AppError& error) {
            QCOMPARE(error.code(), QStringLiteral("store_failed"));
        }
        QCOMPARE(storage->uploads, 1);
    }
};

QUILLORY_TEST_CLASS(CachedAssetUploadTest)
#include "cached_asset_upload_test.moc"
