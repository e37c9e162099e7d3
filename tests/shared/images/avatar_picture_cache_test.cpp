/*
 * Checks the cache that keeps reduced web pictures for avatars, using a real loader and a local
 * HTTP server. A lookup returns at once, with or without a picture; a miss on a web address starts
 * a download, and the pictureArrived signal tells when a new lookup will succeed. The tests repeat
 * lookups the way painting does and count the server's requests, so a second fetch of the same
 * address shows up.
 */
#include "local_http_server.h"
#include "test_registry.h"

#include "shared/images/avatar_picture_cache.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::images;
using quillory::test::LocalHttpServer;

namespace avatar_picture_cache_test {

// The size is a parameter because the reduction depends on the proportions of the served picture.
QByteArray pngOf(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace avatar_picture_cache_test

using namespace avatar_picture_cache_test;

class AvatarPictureCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWebPictureIsFetchedOnceAndKeptReduced_data() {
        QTest::addColumn<QSize>("served");
        QTest::addColumn<QSize>("keptSize");
        // The smaller side is brought down to 256 and the other follows: 256 / 512 = 0.5, so 1024
        // by 512 becomes 512 by 256.
        QTest::newRow("larger than an avatar") << QSize(1024, 512) << QSize(512, 256);
        // Its smaller side already fits: scaling it up to cover would make it the budget's size.
        QTest::newRow("long and thin") << QSize(3000, 40) << QSize(3000, 40);
    }
    void aWebPictureIsFetchedOnceAndKeptReduced() {
        QFETCH(QSize, served);
        QFETCH(QSize, keptSize);
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/big.png"), [served](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{200, pngOf(served, Qt::magenta), "image/png"};
        });
        QNetworkAccessManager network;
        ImageLoader loader(network, {}, QString());
        AvatarPictureCache cache(&loader);
        QSignalSpy arrived(&cache, &AvatarPictureCache::pictureArrived);
        const QString address = server.baseUrl().toString() + QStringLiteral("/big.png");

        // Paints ask again and again before the picture is there.
        for (int paint = 0; paint < 5; ++paint) QVERIFY(!cache.picture(u' ' + address).has_value());
        QVERIFY(arrived.wait(10000));
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.front().front().toString(), address);
        const std::optional<QImage> kept = cache.picture(address);
        QVERIFY(kept.has_value());
        // Covering the largest avatar, not the whole download.
        QCOMPARE(kept->size(), keptSize);
        // Scaling a single-coloured picture must leave its colour unchanged.
        QCOMPARE(kept->pixelColor(10, 10), QColor(Qt::magenta));
        // Gives a surplus request time to reach the server before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 1);
    }

    // The asked column tells whether the address may reach the server at all. The word local
    // stands for a file whose temporary path is not known until the test runs.
    void otherAddressesAndFailuresStayWithoutAPicture_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("asked");
        QTest::newRow("missing on the server") << QStringLiteral("/missing.png") << true;
        QTest::newRow("local file") << QStringLiteral("local") << false;
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/a.png") << false;
    }
    void otherAddressesAndFailuresStayWithoutAPicture() {
        QFETCH(QString, path);
        QFETCH(bool, asked);
        LocalHttpServer server;
        QTemporaryDir folder;
        const QString local = folder.filePath(QStringLiteral("a.png"));
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngOf(QSize(8, 8), Qt::magenta));
        // Closing flushes the bytes, so the file is a complete picture and its absence from the
        // cache cannot come from a half-written file.
        file.close();
        QNetworkAccessManager network;
        // The loader itself would read the file: the avatars still do not.
        ImageLoader loader(network, {folder.path()}, QString());
        AvatarPictureCache cache(&loader);
        QSignalSpy arrived(&cache, &AvatarPictureCache::pictureArrived);
        QString address = path;
        if (path == u"local") address = local;
        // Tests path and not address, because the local file's own address can begin with a slash
        // too.
        if (path.startsWith(u'/')) address = server.baseUrl().toString() + path;

        QVERIFY(!cache.picture(address).has_value());
        // A refused address gives nothing to wait for, so the fixed pauses below have to show that
        // no request follows.
        if (asked) QTRY_COMPARE(server.requests().size(), 1);
        QTest::qWait(100);
        // This second lookup comes after the failure is known and is the one that could start
        // another fetch; the next pause lets such a request arrive.
        QVERIFY(!cache.picture(address).has_value());
        QTest::qWait(100);
        QCOMPARE(arrived.size(), 0);
        // A failed address is not fetched again on every paint.
        QCOMPARE(server.requests().size(), asked ? 1 : 0);
    }
};

QUILLORY_TEST_CLASS(AvatarPictureCacheTest)
#include "avatar_picture_cache_test.moc"
