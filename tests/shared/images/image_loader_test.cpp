/*
 * Tests the picture loader against a local HTTP server and temporary folders: which addresses it
 * accepts, how it shares downloads, what it keeps and how its failures surface. A load starts
 * working as soon as it is called and returns a task; the run helper then drives that task to its
 * picture or its exception. Several tests therefore start all their loads before running the
 * first, so that the loads overlap.
 */
#include "local_http_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillory::images;
using quillory::test::LocalHttpServer;

namespace {

// Width and height differ, so a picture with swapped sides would fail the size checks.
QByteArray pngBytes(QColor colour) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a handler that owns a copy of the bytes, since the server calls it long after this
// function has returned. The header allows the reply to be kept for 86400 seconds, one day, which
// the disk cache test depends on.
LocalHttpServer::Handler picture(QByteArray bytes, int status = 200) {
    return [=](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response{status, bytes, "image/png"};
        response.headers.insert("Cache-Control", "max-age=86400");
        return response;
    };
}

}  // namespace

class ImageLoaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The kinds travel through the table as int, which Qt Test can store and print without the
    // enum being registered as a type. The addresses are judged against a single allowed folder,
    // /app/data.
    void classifiesAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("kind");
        const auto web = int(ImageSourceKind::Web);
        const auto local = int(ImageSourceKind::LocalFile);
        const auto refused = int(ImageSourceKind::Refused);
        // The surrounding spaces must be trimmed before the scheme is read.
        QTest::newRow("https") << QStringLiteral(" https://img.example.com/a.png ") << web;
        QTest::newRow("http") << QStringLiteral("http://img.example.com/a.png") << web;
        QTest::newRow("ftp") << QStringLiteral("ftp://img.example.com/a.png") << refused;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << refused;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA") << refused;
        QTest::newRow("empty") << QString() << refused;
        QTest::newRow("inside the app folder") << QStringLiteral("/app/data/avatars/a.png") << local;
        QTest::newRow("file url inside") << QStringLiteral("file:///app/data/a.png") << local;
        // The text begins with the allowed folder, but the dots lead to /etc/passwd. A plain
        // prefix comparison would accept it, so the path has to be resolved before it is compared.
        QTest::newRow("escaping with dots") << QStringLiteral("/app/data/../../etc/passwd") << refused;
        QTest::newRow("system file") << QStringLiteral("/etc/passwd") << refused;
        QTest::newRow("file url outside") << QStringLiteral("file:///home/someone/secret.png") << refused;
    }

    void classifiesAddresses() {
        QFETCH(QString, address);
        QFETCH(int, kind);
        QCOMPARE(int(classifyImageSource(address, {QStringLiteral("/app/data")})), kind);
    }

    // Three overlapping loads of one address must cost one request and one signal, while each
    // caller still gets the picture. A later load is answered from memory.
    void concurrentRequestsShareOneDownload() {
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/a.png"), picture(pngBytes(Qt::red)));
        QNetworkAccessManager network;
        ImageLoader loader(network, {}, QString());
        QSignalSpy arrived(&loader, &ImageLoader::imageLoaded);
        const QString address = server.baseUrl().toString() + QStringLiteral("/a.png");

        // All three start before the event loop runs, so none can find a finished picture and the
        // later two have to join the first.
        auto first = loader.load(address);
        auto second = loader.load(address);
        auto third = loader.load(address);
        QCOMPARE(quillory::test::run(std::move(first)).size(), QSize(3, 2));
        QCOMPARE(quillory::test::run(std::move(second)).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(quillory::test::run(std::move(third)).size(), QSize(3, 2));

        QCOMPARE(server.requests().size(), 1);
        // The signal counts finished downloads, not callers.
        QCOMPARE(arrived.size(), 1);
        QVERIFY(loader.cached(address).has_value());
        // The picture is already in memory, so the request count below must stay at 1.
        quillory::test::run(loader.load(address));
        QCOMPARE(server.requests().size(), 1);
    }

    void failuresAreReportedAndNotKept_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a valid picture, so this row fails because of the status alone; the next one
        // has a good status and fails in decoding.
        QTest::newRow("404") << 404 << pngBytes(Qt::blue);
        QTest::newRow("not a picture") << 200 << QByteArray("<html></html>");
    }

    // The load that started the download and the one that joined it must both throw, and the
    // address must not count as cached afterwards.
    void failuresAreReportedAndNotKept() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/b.png"), picture(body, status));
        QNetworkAccessManager network;
        ImageLoader loader(network, {}, QString());
        const QString address = server.baseUrl().toString() + QStringLiteral("/b.png");
        auto first = loader.load(address);
        auto joined = loader.load(address);
        QVERIFY_THROWS_EXCEPTION(ImageLoadError, quillory::test::run(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(ImageLoadError, quillory::test::run(std::move(joined)));
        QVERIFY(!loader.cached(address).has_value());
    }

    // Destroys the loader between request and reply. Both waiting tasks must then end with an
    // error instead of hanging, and the late reply must not reach the destroyed loader. The
    // network manager outlives the loader here, so the request is not ended by its manager going
    // away.
    void aLoaderClosedMidDownloadEndsItsLoadsAndTouchesNothing() {
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/late.png"), [](const LocalHttpServer::Request&) {
            LocalHttpServer::Response response{200, pngBytes(Qt::green), "image/png"};
            // The delay leaves 200 ms between the arrival of the request and the reply, and the
            // loader is destroyed within that gap.
            response.delay = std::chrono::milliseconds(200);
            return response;
        });
        QNetworkAccessManager network;
        auto loader = std::make_unique<ImageLoader>(network, QStringList{}, QString());
        const QString address = server.baseUrl().toString() + QStringLiteral("/late.png");
        auto first = loader->load(address);
        auto joined = loader->load(address);
        // Waiting for the request makes sure the download is really under way; otherwise the
        // loader could go before anything had been sent.
        QTRY_COMPARE(server.requests().size(), 1);
        // The reply arrives after the loader is gone (a page closed meanwhile).
        loader.reset();
        QVERIFY_THROWS_EXCEPTION(ImageLoadError, quillory::test::run(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(ImageLoadError, quillory::test::run(std::move(joined)));
    }

    // Both files hold the same valid picture, so the folder they lie in is the only reason for one
    // to load and the other to be refused.
    void readsLocalPicturesOnlyInsideTheAppFolders() {
        QTemporaryDir app;
        QTemporaryDir elsewhere;
        const QString inside = app.filePath(QStringLiteral("avatar.png"));
        const QString outside = elsewhere.filePath(QStringLiteral("private.png"));
        for (const QString& path : {inside, outside}) {
            // The file closes at the end of each pass, so its bytes are on disk before the loader
            // reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pngBytes(Qt::green));
        }
        QNetworkAccessManager network;
        ImageLoader loader(network, {app.path()}, QString());
        QCOMPARE(quillory::test::run(loader.load(inside)).pixelColor(1, 1), QColor(Qt::green));
        QVERIFY_THROWS_EXCEPTION(ImageLoadError, quillory::test::run(loader.load(outside)));
    }

    // Shows that the cache folder alone is enough to bring a picture back after a restart of the
    // loader.
    void diskCacheServesAfterTheServerIsGone() {
        QTemporaryDir cacheFolder;
        QString address;
        {
            // At the end of this block the loader, the network manager and the server are gone, in
            // that order. The folder and the address are declared outside it because they must
            // survive.
            LocalHttpServer server;
            server.route(QStringLiteral("GET"), QStringLiteral("/c.png"), picture(pngBytes(Qt::yellow)));
            address = server.baseUrl().toString() + QStringLiteral("/c.png");
            QNetworkAccessManager network;
            ImageLoader loader(network, {}, cacheFolder.path());
            quillory::test::run(loader.load(address));
        }
        QNetworkAccessManager network;
        // A new loader has nothing in memory and the server no longer answers, so the picture can
        // only come from the folder. The address has to be the same as before, port included, to
        // find the stored reply.
        ImageLoader fresh(network, {}, cacheFolder.path());
        QCOMPARE(quillory::test::run(fresh.load(address)).pixelColor(0, 0), QColor(Qt::yellow));
    }
};

QUILLORY_TEST_CLASS(ImageLoaderTest)
#include "image_loader_test.moc"
