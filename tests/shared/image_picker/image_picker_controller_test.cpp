/*
 * Runs an ImagePickerController against a local HTTP server and checks its searching, paging,
 * downloading and picking. makeClient points both photo services at that server, where their paths
 * tell them apart, and makeController supplies callbacks that record what was stored and what was
 * picked. A test sets its routes first, then drives the controller's coroutines to their end with
 * run, and last compares the controller's state with the requests the server saw. The server, the
 * network manager and both records are renewed before each test and each data row.
 */
#include "local_http_server.h"
#include "picker_fixtures.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shared/image_picker/image_picker_controller.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace quillory::image_picker;
using picker_fixtures::Pick;
using quillory::platform::OnlinePhotoSearchClient;
using quillory::platform::PhotoServiceEndpoints;
using quillory::platform::PhotoServiceKeys;
using quillory::test::LocalHttpServer;

namespace {

// Captures by copy, because the handler is called long after the arguments are gone.
LocalHttpServer::Handler answer(int status, QByteArray body, QByteArray type = "application/json") {
    return [=](const LocalHttpServer::Request&) { return LocalHttpServer::Response{status, body, type, {}}; };
}

// Encodes a real picture, since the controller must be able to tell it from other bytes.
QByteArray pngBytes() {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

class ImagePickerControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no request or pick
    // carries over.
    void init() {
        server_ = std::make_unique<LocalHttpServer>();
        network_ = std::make_unique<QNetworkAccessManager>();
        picks_.clear();
        persisted_.clear();
    }

    // Closing the client's connections first lets the server stop at once.
    void cleanup() {
        network_.reset();
        server_.reset();
    }

    void pagesThroughTheLastQuery() {
        // Answers by page number, which it finds in the request's target; the final & keeps
        // page=20 and the like from matching.
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), [](const LocalHttpServer::Request& request) {
            const bool second = request.target.contains(QStringLiteral("&page=2&"));
            return LocalHttpServer::Response{200, second ? picker_fixtures::kUnsplashPage2 : picker_fixtures::kUnsplashPage1,
                                             "application/json", {}};
        });
        auto client = makeClient(true);
        auto controller = makeController(*client, ImagePickerController::kUnsplash);
        controller->setSearchText(QStringLiteral("  雪 山 "));
        quillory::test::run(controller->search());
        QCOMPARE(controller->results().size(), 2);  // the entry without a picture is dropped
        QVERIFY(controller->hasMore());
        // This is the page to fetch next, not the one just shown.
        QCOMPARE(controller->page(), 2);
        QCOMPARE(controller->results()[0].pageLink, QStringLiteral("https://p/u1"));
        QCOMPARE(controller->results()[1].credit, QStringLiteral("coverWorkUnsplashName"));
        // The field may change between pages, but loadMore has to go on with the query that was
        // searched, or two result lists would be mixed.
        controller->setSearchText(QStringLiteral("changed meanwhile"));
        quillory::test::run(controller->loadMore());
        QCOMPARE(controller->results().size(), 3);
        QVERIFY(!controller->hasMore());
        const auto requests = server_->requests();
        QCOMPARE(requests.size(), 2);
        // The query is the first one, trimmed at both ends, with its inner blank sent as +.
        QCOMPARE(requests[1].target,
                 QStringLiteral("/search/photos?client_id=ukey&query=%E9%9B%AA+%E5%B1%B1&order_by=popular&page=2&per_page=28"));
        quillory::test::run(controller->loadMore());  // nothing more
        QCOMPARE(server_->requests().size(), 2);
    }

    void emptyPageStopsPaging() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(200, picker_fixtures::kUnsplashEmptyPage));
        auto client = makeClient(true);
        auto controller = makeController(*client, ImagePickerController::kUnsplash);
        // No text was set, so the field starts with something to search for; a blank one would
        // send no request at all.
        quillory::test::run(controller->search());
        QVERIFY(!controller->hasMore());
        QVERIFY(controller->results().isEmpty());
        // With hasMore() false this returns without asking the server, so the count stays at 1.
        quillory::test::run(controller->loadMore());
        QCOMPARE(server_->requests().size(), 1);
    }

    void staleReplyAfterTabSwitchIsDropped() {
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), answer(200, picker_fixtures::kUnsplashPage1));
        server_->route(QStringLiteral("GET"), QStringLiteral("/api/"), answer(200, picker_fixtures::kPixabayPage));
        auto client = makeClient(true);
        auto controller = makeController(*client, ImagePickerController::kPreset);
        // Set up before the first search, so that it counts both replies.
        QSignalSpy finished(network_.get(), &QNetworkAccessManager::finished);
        controller->setFilter(ImagePickerController::kUnsplash);  // searches at once
        QVERIFY(controller->isLoading());
        // No event loop has run since the first search, so its reply is still outstanding when the
        // second one starts.
        controller->setFilter(ImagePickerController::kPixabay);
        // The wait is what gives the test its worth: without it the checks could pass before the
        // overtaken reply had a chance to do harm.
        QTRY_COMPARE(finished.count(), 2);  // the overtaken reply arrived too
        QTRY_VERIFY(!controller->isLoading());
        // One entry is the second source's page; the overtaken page would have brought two.
        QCOMPARE(controller->results().size(), 1);
        QCOMPARE(controller->results()[0].imageUrl, QStringLiteral("https://img/p1.jpg"));
        QCOMPARE(controller->results()[0].pageLink, QStringLiteral("https://pixabay/p1"));
        QCOMPARE(controller->results()[0].credit, QStringLiteral("coverWorkPixabayCredit"));
    }

    void failuresGiveTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("403") << 403 << QByteArray("{}") << QStringLiteral("coverWorkSearchProviderFailed");
        // A reply with status 200 that cannot be parsed gets a different text from a refusal by
        // the service.
        QTest::newRow("bad json") << 200 << QByteArray("{not json") << QStringLiteral("coverWorkSearchNetworkError");
    }
    void failuresGiveTexts() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, prefix);
        server_->route(QStringLiteral("GET"), QStringLiteral("/api/"), answer(status, body));
        auto client = makeClient(true);
        auto controller = makeController(*client, ImagePickerController::kPixabay);
        quillory::test::run(controller->search());
        QVERIFY(!controller->isLoading());
        // Must come first: the next line dereferences the optional, and a failed QVERIFY leaves
        // the function.
        QVERIFY(controller->errorText());
        QVERIFY2(controller->errorText()->startsWith(prefix), qPrintable(*controller->errorText()));
    }

    void noKeyNoRequest() {
        auto client = makeClient(false);
        auto controller = makeController(*client, ImagePickerController::kUnsplash);
        quillory::test::run(controller->search());
        QCOMPARE(controller->errorText(), QStringLiteral("coverWorkSearchKeyMissing"));
        QVERIFY(server_->requests().isEmpty());
    }

    void blankFieldSendsNothing() {
        auto client = makeClient(true);
        auto controller = makeController(*client, ImagePickerController::kUnsplash);
        controller->setSearchText(QStringLiteral("   "));
        quillory::test::run(controller->search());
        QVERIFY(server_->requests().isEmpty());
        // The blank text does not become the last query, which still holds a usable one.
        QCOMPARE(controller->lastQuery(), QStringLiteral("封面 背景"));
    }

    void downloadAndPick_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("picked");
        QTest::newRow("picture") << 200 << pngBytes() << true;
        // The status and the declared type are right here, so only a look at the bytes can reject
        // it.
        QTest::newRow("not a picture") << 200 << QByteArray("<html>") << false;
        QTest::newRow("404") << 404 << QByteArray() << false;
    }
    void downloadAndPick() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, picked);
        server_->route(QStringLiteral("GET"), QStringLiteral("/pic.jpg"), answer(status, body, "image/jpeg"));
        auto client = makeClient(true);
        auto controller = makeController(*client, ImagePickerController::kUnsplash);
        QSignalSpy snack(controller.get(), &ImagePickerController::snackBar);
        SharedOnlinePicture picture{server_->baseUrl().toString() + QStringLiteral("/pic.jpg"), QString(),
                                    QStringLiteral("Photo by Ann"), QStringLiteral("https://p/u1")};
        quillory::test::run(controller->pick(picture));
        // Has to be cleared after a failure as well as after a success.
        QVERIFY(!controller->downloadingUrl());
        if (picked) {
            QCOMPARE(picks_.size(), 1);
            // The reference is what persist returned and not the address of the download, so
            // storing comes before picking.
            QCOMPARE(picks_[0].reference, QStringLiteral("/stored/cover.jpg"));
            QCOMPARE(picks_[0].credit, QStringLiteral("Photo by Ann"));
            QCOMPARE(picks_[0].creditUrl, QStringLiteral("https://p/u1"));
            // The bytes are PNG, so this type is not found out from them; it matches what the
            // server declared.
            QCOMPARE(persisted_, QStringList{"image/jpeg"});
            QCOMPARE(controller->lastCredit(), QStringLiteral("Photo by Ann"));
            QCOMPARE(snack.count(), 0);
        } else {
            QVERIFY(picks_.isEmpty());
            QVERIFY(persisted_.isEmpty());
            QCOMPARE(snack.count(), 1);
            QCOMPARE(snack[0][0].toString(), QStringLiteral("coverWorkDownloadImageFailed"));
        }
    }

    void presetPickHasNoCredit() {
        auto client = makeClient(true);
        auto controller = makeController(*client, ImagePickerController::kPreset);
        controller->pickPreset(QStringLiteral("assets/cover/legacy/p2.webp"));
        QCOMPARE(picks_.size(), 1);
        // Both are empty optionals, which is not the same as empty strings.
        QVERIFY(!picks_[0].credit && !picks_[0].creditUrl);
        QVERIFY(server_->requests().isEmpty());
    }

private:
    // The client keeps to the test's network manager, so it has to be gone before cleanup resets
    // that. Being a local of the test function, it is.
    std::unique_ptr<OnlinePhotoSearchClient> makeClient(bool withKeys) {
        PhotoServiceEndpoints endpoints{server_->baseUrl(), server_->baseUrl()};
        PhotoServiceKeys keys;
        if (withKeys) {
            // The first key turns up as client_id in the search request checked above.
            keys = {QStringLiteral("ukey"), QStringLiteral("pkey")};
        }
        return std::make_unique<OnlinePhotoSearchClient>(*network_, keys, endpoints);
    }

    // The controller works with the client passed in. Tests create the client first, so it is
    // destroyed last.
    std::unique_ptr<ImagePickerController> makeController(OnlinePhotoSearchClient& client, const QString& source) {
        auto onPicked = [this](const QString& reference, std::optional<QString> credit,
                               std::optional<QString> creditUrl) {
            picks_.append(Pick{reference, std::move(credit), std::move(creditUrl)});
        };
        // A coroutine, as it uses co_return. Its captures live in the lambda object and not in the
        // coroutine's frame, so a co_await put before the use of persisted_ would need that object
        // to be still alive.
        auto persist = [this](QByteArray, QString mime) -> QCoro::Task<std::optional<QString>> {
            persisted_ << mime;
            co_return QStringLiteral("/stored/cover.jpg");
        };
        return std::make_unique<ImagePickerController>(client, onPicked, persist, source);
    }

    // Declared before network_, so that it is also destroyed after it, the same order as in
    // cleanup.
    std::unique_ptr<LocalHttpServer> server_;
    std::unique_ptr<QNetworkAccessManager> network_;
    // One entry for each call of the picked callback, in order.
    QList<Pick> picks_;
    // The MIME type of each picture handed over for storing; the bytes are not kept.
    QStringList persisted_;
};

QUILLORY_TEST_CLASS(ImagePickerControllerTest)
#include "image_picker_controller_test.moc"
