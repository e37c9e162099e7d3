/*
 * Runs OnlinePhotoSearchClient against a LocalHttpServer and checks both directions: the exact
 * request targets it sends, and how replies become hits, results, picture bytes or a
 * PhotoSearchError. A typical test routes a path to a fixed reply, runs the client's task to its
 * end and compares the outcome. The server and the network manager are made anew around each test,
 * so the list of recorded requests starts empty and can prove that nothing was sent.
 */
#include "local_http_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "photo_search_fixtures.h"
#include "platform/photos/online_photo_search.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory::platform;
using quillory::test::LocalHttpServer;

namespace {

// Both keys are spelled out again in the expected request targets, so a change here has to be made
// there too.
const QString kUnsplashKey = QStringLiteral("unsplash-test-key");
const QString kPixabayKey = QStringLiteral("123-pixabay");

// Captures by value, because the server calls the handler after this function has returned.
LocalHttpServer::Handler answer(int status, QByteArray body, QByteArray type = "application/json") {
    return [=](const LocalHttpServer::Request&) { return LocalHttpServer::Response{status, body, type}; };
}

// Encodes a real 4 by 4 PNG, since the download tests need bytes that are accepted as a picture.
QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised, so the fill gives them a defined colour.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// Qt Test calls init and cleanup around each test and each data row. A slot with the suffix _data
// supplies the rows for the slot of the same name.
class OnlinePhotoSearchTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that a test can stop the server halfway and start another.
    std::unique_ptr<LocalHttpServer> server_;
    // A QNetworkAccessManager cannot be copied, so clients refer to this one and must not be used
    // after cleanup.
    std::unique_ptr<QNetworkAccessManager> network_;

    // Both services get the same base address. The path tells them apart: /search/photos is
    // Unsplash, /api/ is Pixabay.
    OnlinePhotoSearchClient client(PhotoServiceKeys keys = {kUnsplashKey, kPixabayKey}) {
        return OnlinePhotoSearchClient(*network_, keys, {server_->baseUrl(), server_->baseUrl()});
    }

private Q_SLOTS:
    void init() {
        server_ = std::make_unique<LocalHttpServer>();
        network_ = std::make_unique<QNetworkAccessManager>();
    }

    // The manager goes first, so its connections end while the server still exists.
    void cleanup() {
        network_.reset();
        server_.reset();
    }

    void sendsTheExactRequests() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(200, photo_fixtures::kEmptyUnsplash));
        server_->route(QStringLiteral("GET"), QStringLiteral("/api/"), answer(200, photo_fixtures::kEmptyPixabay));
        auto photos = client();
        quillory::test::run(photos.search(PhotoProvider::Unsplash, QStringLiteral("封面 背景"), 1));
        quillory::test::run(photos.search(PhotoProvider::Pixabay, QStringLiteral("a+b&c"), 2));

        const auto requests = server_->requests();
        QCOMPARE(requests.size(), 2);
        // Whole strings are compared, so the order of the parameters is fixed too. A space becomes
        // "+", and other characters are percent-encoded as UTF-8: the first one gives %E5%B0%81.
        QCOMPARE(requests[0].target,
                 QStringLiteral("/search/photos?client_id=unsplash-test-key&query=%E5%B0%81%E9%9D%A2+%E8%83%8C%E6%99%AF"
                                "&order_by=popular&page=1&per_page=28"));
        // A typed "+" has to arrive as %2B and "&" as %26. Left bare, they would be read as a
        // space and as the start of a new parameter.
        QCOMPARE(requests[1].target, QStringLiteral("/api/?key=123-pixabay&q=a%2Bb%26c&image_type=photo&safesearch=true"
                                                    "&page=2&per_page=32&order=popular&lang=zh"));
    }

    void mapsUnsplashEntries() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(200, photo_fixtures::kUnsplashEntries));
        const auto page = quillory::test::run(client().search(PhotoProvider::Unsplash, QStringLiteral("sea"), 1));
        // The total is the service's own figure, not the number of hits returned.
        QCOMPARE(page.total, 9);
        // Six entries give four hits: the one without a regular address and the one with a
        // javascript: address are dropped.
        QCOMPARE(page.hits.size(), 4);
        // The photo's own page is preferred to the author's page, which this entry also has.
        QCOMPARE(page.hits[0], (OnlinePhotoHit{QStringLiteral("https://img/1"), QStringLiteral("https://img/1t"), true,
                                               QStringLiteral("Mei"), QStringLiteral("https://p/1")}));
        // With no page for the photo, the author's page is used. A missing thumbnail leaves the
        // preview empty.
        QCOMPARE(page.hits[1], (OnlinePhotoHit{QStringLiteral("https://img/2"), QString(), true, std::nullopt,
                                               QStringLiteral("https://u/x")}));
        // A file: thumbnail is dropped without losing the hit. The flag is false here, where the
        // entry has neither user nor links.
        QCOMPARE(page.hits[2], (OnlinePhotoHit{QStringLiteral("https://img/3"), QString(), false, std::nullopt,
                                               std::nullopt}));
        // The sixth entry, whose file: page link is dropped in the same way.
        QCOMPARE(page.hits[3].pageLink, std::nullopt);
    }

    void mapsPixabayEntries() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/api/"), answer(200, photo_fixtures::kPixabayEntries));
        const auto page = quillory::test::run(client().search(PhotoProvider::Pixabay, QStringLiteral("sky"), 1));
        // Read from totalHits, which is 40, and not from total, which is 500.
        QCOMPARE(page.total, 40);
        // The third entry has only a preview address and gives no hit.
        QCOMPARE(page.hits.size(), 2);
        QCOMPARE(page.hits[0], (OnlinePhotoHit{QStringLiteral("https://px/1l"), QStringLiteral("https://px/1p"), true,
                                               QStringLiteral("Lin"), QStringLiteral("https://px/page1")}));
        // Without a large picture, the webformat address serves as picture and as preview. The
        // missing page link is an empty string here, not nullopt as for Unsplash.
        QCOMPARE(page.hits[1], (OnlinePhotoHit{QStringLiteral("https://px/2w"), QStringLiteral("https://px/2w"), true,
                                               std::nullopt, QString()}));

        // This route takes the place of the one above for the same path. With totalHits absent,
        // total is used.
        server_->route(QStringLiteral("GET"), QStringLiteral("/api/"), answer(200, photo_fixtures::kPixabayTotalOnly));
        QCOMPARE(quillory::test::run(client().search(PhotoProvider::Pixabay, QStringLiteral("sky"), 1)).total, 7);
    }

    void reportsFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("statusCode");
        QTest::newRow("403") << 403 << QByteArray("{}") << int(PhotoSearchError::Kind::ProviderRefused) << 403;
        QTest::newRow("500") << 500 << QByteArray() << int(PhotoSearchError::Kind::ProviderRefused) << 500;
        // A reply that arrives with 200 but cannot be used counts as a network failure, and its
        // status code is reported as 0.
        QTest::newRow("bad json") << 200 << QByteArray("{not json") << int(PhotoSearchError::Kind::Network) << 0;
        QTest::newRow("array") << 200 << QByteArray("[]") << int(PhotoSearchError::Kind::Network) << 0;
    }

    void reportsFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(int, statusCode);
        server_->route(QStringLiteral("GET"), QStringLiteral("/api/"), answer(status, body));
        try {
            quillory::test::run(client().search(PhotoProvider::Pixabay, QStringLiteral("x"), 1));
            // Without this line a search that succeeds would skip the catch block and the test
            // would pass.
            QFAIL("the search succeeded");
        } catch (const PhotoSearchError& error) {
            QCOMPARE(int(error.kind()), kind);
            QCOMPARE(error.statusCode(), statusCode);
        }
    }

    void networkFailureIsReported() {
        // The address is taken before the server goes, so the request meets a port where the
        // server no longer listens.
        const QUrl closed = server_->baseUrl();
        server_.reset();
        OnlinePhotoSearchClient photos(*network_, {kUnsplashKey, kPixabayKey}, {closed, closed});
        try {
            quillory::test::run(photos.search(PhotoProvider::Unsplash, QStringLiteral("x"), 1));
            QFAIL("the search succeeded");
        } catch (const PhotoSearchError& error) {
            QCOMPARE(error.kind(), PhotoSearchError::Kind::Network);
        }
        server_ = std::make_unique<LocalHttpServer>();
    }

    void sendsNothingWithoutAKey() {
        // A key of blanks counts as no key.
        auto photos = client({QString(), QStringLiteral("  ")});
        QVERIFY(!photos.isConfigured(PhotoProvider::Unsplash));
        QVERIFY(!photos.isConfigured(PhotoProvider::Pixabay));
        QVERIFY_THROWS_EXCEPTION(PhotoSearchError,
                                 quillory::test::run(photos.search(PhotoProvider::Pixabay, QStringLiteral("x"), 1)));
        // The error has to come before any request, not from a refused one.
        QVERIFY(server_->requests().isEmpty());
    }

    // Whether a service is configured depends on its address as well as its key. The other tests
    // reach the local server over plain HTTP, while the remote host here needs https.
    void plainHttpOnlyForLoopback() {
        OnlinePhotoSearchClient remote(*network_, {kUnsplashKey, kPixabayKey},
                                       {QUrl(QStringLiteral("http://api.example.com")),
                                        QUrl(QStringLiteral("https://pixabay.example.com"))});
        QVERIFY(!remote.isConfigured(PhotoProvider::Unsplash));
        QVERIFY(remote.isConfigured(PhotoProvider::Pixabay));
    }

    void downloadsOnlyPictures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("png") << 200 << pngBytes() << true;
        // The body is a good picture, so the status alone causes the refusal.
        QTest::newRow("404") << 404 << pngBytes() << false;
        // The test labels each body image/jpeg, so the content has to give this one away. For the
        // same reason the PNG row passes under a label that does not match it.
        QTest::newRow("html page") << 200 << QByteArray("<html>no picture</html>") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
    }

    void downloadsOnlyPictures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        server_->route(QStringLiteral("GET"), QStringLiteral("/pic.jpg"), answer(status, body, "image/jpeg"));
        const QString address = server_->baseUrl().toString() + QStringLiteral("/pic.jpg");
        if (accepted) {
            // The bytes come back exactly as served, not encoded again.
            QCOMPARE(quillory::test::run(client().downloadPicture(address)), body);
        } else {
            QVERIFY_THROWS_EXCEPTION(PhotoSearchError, quillory::test::run(client().downloadPicture(address)));
        }
    }

    void refusesAddressesThatAreNotWebAddresses() {
        QVERIFY_THROWS_EXCEPTION(PhotoSearchError,
                                 quillory::test::run(client().downloadPicture(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(server_->requests().isEmpty());
    }

    void refusesOversizedPictures() {
        QByteArray big = pngBytes();
        // The body starts as a valid PNG and exceeds the limit by the length of that PNG, so its
        // size is what gets it refused.
        big.append(QByteArray(OnlinePhotoSearchClient::kMaxPictureBytes, '\0'));
        server_->route(QStringLiteral("GET"), QStringLiteral("/big.png"), answer(200, big, "image/png"));
        QVERIFY_THROWS_EXCEPTION(
            PhotoSearchError,
            quillory::test::run(client().downloadPicture(server_->baseUrl().toString() + QStringLiteral("/big.png"))));
    }

    void editorSearchSendsTheExactRequest() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(200, photo_fixtures::kEmptyUnsplash));
        auto photos = client();
        // The key comes from the caller, not from the client's own keys, and both arguments are
        // trimmed: " abc123 " is sent as abc123.
        quillory::test::run(photos.searchEditorPhotos(QStringLiteral(" abc123 "), QStringLiteral("  sea side ")));
        QCOMPARE(server_->requests().size(), 1);
        QCOMPARE(server_->requests()[0].target,
                 QStringLiteral("/search/photos?client_id=abc123&query=sea+side&order_by=popular&page=1&per_page=18"));
    }

    void editorSearchMapsResults() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(200, photo_fixtures::kUnsplashEntries));
        const auto results = quillory::test::run(client().searchEditorPhotos(kUnsplashKey, QStringLiteral("sea")));
        // Five of the six entries come back here, where search returns four.
        QCOMPARE(results.size(), 5);
        QCOMPARE(results[0], (EditorPhotoResult{QStringLiteral("https://img/1"), QStringLiteral("https://img/1t"), QStringLiteral("Mei")}));
        // The service's name fills in for a missing author.
        QCOMPARE(results[1].authorName, QStringLiteral("Unsplash"));
        QCOMPARE(results[1].previewUrl, QString());
    }

    void editorSearchFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("401") << 401 << QByteArray("{}") << "Unsplash 401";
        QTest::newRow("invalid json") << 200 << QByteArray("{oops") << "Unsplash sent a reply that is not a JSON object";
        // A single entry with a number as its address fails the whole reply.
        QTest::newRow("other shape") << 200 << QByteArray(R"({"results":[{"urls":{"regular":7}}]})")
                                     << "Unsplash sent a result of another shape";
        QTest::newRow("results not a list") << 200 << QByteArray(R"({"results":{}})")
                                            << "Unsplash sent a result of another shape";
    }
    void editorSearchFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(status, body));
        try {
            quillory::test::run(client().searchEditorPhotos(kUnsplashKey, QStringLiteral("sea")));
            QFAIL("no failure");
        } catch (const PhotoSearchError& error) {
            QCOMPARE(error.message(), message);
            // The key travels in the request address, so a message that quoted the address would
            // show it.
            QVERIFY(!error.message().contains(kUnsplashKey));
        }
    }

    void editorSearchSendsNothingWithoutAKeyOrOverPlainHttp() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(200, photo_fixtures::kEmptyUnsplash));
        // The client has a key of its own, but a blank argument is not replaced by it.
        QVERIFY_THROWS_EXCEPTION(PhotoSearchError, quillory::test::run(client().searchEditorPhotos(QStringLiteral("  "), QStringLiteral("sea"))));
        // This client has no keys, yet the call passes a usable one, so the plain HTTP address is
        // the reason for the refusal.
        OnlinePhotoSearchClient plain(*network_, {}, {QUrl(QStringLiteral("http://example.com")), server_->baseUrl()});
        QVERIFY_THROWS_EXCEPTION(PhotoSearchError, quillory::test::run(plain.searchEditorPhotos(kUnsplashKey, QStringLiteral("sea"))));
        QVERIFY(server_->requests().isEmpty());
    }
};

QUILLORY_TEST_CLASS(OnlinePhotoSearchTest)
#include "online_photo_search_test.moc"
