/*
 * Checks where cover pictures come from and what a static capture draws with them. A view asks the
 * resolver, which serves built-in assets, bytes put in the session cache, files under permitted
 * folders and web addresses; the tests tell the sources apart by colour and by read counts. The
 * session cache is static and outlasts a single fixture, so picture paths must not repeat between
 * tests. The capture tests parse a draft from JSON, wait for its pictures to load where it has
 * some, and then take the capture, which returns its bytes directly.
 */
#include "test_registry.h"

#include "counting_asset_store.h"
#include "local_http_server.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"
#include "test_locations.h"

#include "features/cover/data/disk_cover_file_storage.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_resolved_image.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace quillory;
using namespace quillory::cover;

namespace cover_pictures_test {

// PNG is lossless, so a decoded picture can be compared with the exact colour. Encoding the same
// colour twice gives equal bytes, which aLocalFileIsReadOnceThenCached relies on when it compares
// the session cache with a fresh encoding.
QByteArray pngOf(const QColor& colour, QSize size = QSize(40, 30)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A resolver over a workspace folder, a counting asset store and a file
// reader that counts its reads; it is the shared one while it lives.
struct PictureFixture {
    QTemporaryDir workspace;
    test::CountingAssetStore assets{test::builtAssetFolder()};
    QNetworkAccessManager network;
    images::ImageLoader web{network, {}, QString()};
    // Counts are kept per path; value() gives 0 for a path that was never read, so a test can
    // check for no read without an entry.
    QHash<QString, int> fileReads;
    // Must stay the last member. Members are destroyed in reverse order, and the resolver's
    // sources hold raw pointers to the asset store and the web loader as well as a lambda that
    // writes to the counts.
    std::unique_ptr<CoverImageResolver> resolver;

    PictureFixture() {
        CoverImageResolver::Sources sources;
        sources.assets = &assets;
        sources.web = &web;
        // The one folder local pictures may come from; a path outside it is refused before the
        // reader below is called.
        sources.localRoots = {workspace.path()};
        // The count goes up before the read, so a failed read is counted as well. Because the
        // lambda captures this, the fixture must stay at one address.
        sources.readFile = [this](const QString& path) {
            ++fileReads[path];
            return readPlatformCoverBinaryAsset(path);
        };
        resolver = std::make_unique<CoverImageResolver>(std::move(sources));
    }
    ~PictureFixture() {
        // The destructor body runs before the members are destroyed, so pending asset reads can
        // finish while the store still exists.
        QTRY_COMPARE(assets.readsUnderWay(), 0);
    }

    // A file of one colour in the workspace, under a name no other test used.
    QString writePicture(const QColor& colour) {
        // The name has to be new because the session cache is static: a repeated path could be
        // answered with bytes left by an earlier test, and no file would be read.
        const QString path = workspace.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".png");
        QFile file(path);
        // The file is closed, and so flushed, when it goes out of scope on return. If it cannot be
        // opened the path is still returned, and the test fails later when no picture appears.
        if (file.open(QIODevice::WriteOnly)) file.write(pngOf(colour));
        return path;
    }
};

// The middle keeps clear of edges and bands; for the default 40 by 30 picture it is (20, 15). A
// null image yields an invalid colour, so the comparison fails.
QColor centreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

CoverDesignDraft draftOf(const QString& json) { return CoverLegacyJsonAdapter::fromJsonString(json); }

}  // namespace cover_pictures_test

using namespace cover_pictures_test;
using Showing = CoverResolvedImage::Showing;

class CoverPicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBuiltInAssetShows() {
        PictureFixture fixture;
        const QString asset = QStringLiteral("assets/cover/legacy/images/picture/dawn.png");
        fixture.assets.replace(asset, pngOf(Qt::red));
        CoverResolvedImage view(asset);
        // Loading is asynchronous, so directly after construction there is no picture; the wait
        // below runs the event loop until it arrives.
        QCOMPARE(view.showing(), Showing::Nothing);
        QTRY_COMPARE(view.showing(), Showing::Picture);
        QCOMPARE(centreOf(view.picture()), QColor(Qt::red));
        QCOMPARE(fixture.assets.reads(asset), 1);
        // An asset path must go to the asset store and not to the file reader.
        QVERIFY(fixture.fileReads.isEmpty());
    }

    void aMissingAssetShowsTheFallback() {
        PictureFixture fixture;
        auto* fallback = new QLabel(QStringLiteral("no picture"));
        CoverResolvedImage view(QStringLiteral("assets/cover/legacy/images/picture/none-such.png"), fallback);
        QTRY_COMPARE(view.showing(), Showing::Fallback);
        // The view is not shown on screen, so isVisible() would be false in any case; isHidden()
        // tells whether the label itself was hidden.
        QVERIFY(!fallback->isHidden());
    }

    void sessionBytesShowWithoutAFileRead() {
        PictureFixture fixture;
        const QString path = fixture.writePicture(Qt::green);
        // The file on disk is green and the session bytes are blue, so the colour shown reveals
        // which source was used.
        CoverSessionImageCache::put(path, pngOf(Qt::blue));
        CoverResolvedImage first(path);
        QTRY_COMPARE(first.showing(), Showing::Picture);
        QCOMPARE(centreOf(first.picture()), QColor(Qt::blue));
        // New bytes under the path replace the picture for views built afterwards.
        CoverSessionImageCache::put(path, pngOf(Qt::yellow));
        // Putting new bytes also drops the resolver's decoded picture for that path; otherwise the
        // next view would still show blue.
        QVERIFY(!fixture.resolver->cached(path));
        CoverResolvedImage second(path);
        QTRY_COMPARE(second.showing(), Showing::Picture);
        QCOMPARE(centreOf(second.picture()), QColor(Qt::yellow));
        QCOMPARE(fixture.fileReads.value(path), 0);
    }

    void aLocalFileIsReadOnceThenCached() {
        PictureFixture fixture;
        const QString path = fixture.writePicture(Qt::magenta);
        CoverResolvedImage first(path, new QLabel(QStringLiteral("reading")));
        QTRY_COMPARE(first.showing(), Showing::Picture);
        QCOMPARE(centreOf(first.picture()), QColor(Qt::magenta));
        // Reading a file also stores its raw bytes in the session cache. A missing entry becomes
        // an empty array here, so the comparison fails without touching an empty optional.
        QCOMPARE(CoverSessionImageCache::get(path).value_or(QByteArray()), pngOf(Qt::magenta));
        CoverResolvedImage second(path);
        // Checked without a wait: a cached picture must be up by the time the constructor returns.
        QCOMPARE(second.showing(), Showing::Picture);
        QCOMPARE(fixture.fileReads.value(path), 1);
    }

    void aMissingOrRefusedFileShowsTheFallback() {
        PictureFixture fixture;
        const QString missing = fixture.workspace.filePath(QStringLiteral("gone.png"));
        CoverResolvedImage gone(missing);
        // Waits on the read itself, since the fallback could already be showing before the file
        // was tried.
        QTRY_COMPARE(fixture.fileReads.value(missing), 1);
        QCOMPARE(gone.showing(), Showing::Fallback);
        // A failed read must leave no entry, or later views would take it for real session bytes.
        QVERIFY(!CoverSessionImageCache::get(missing));

        // Outside the application's folders nothing is opened at all.
        QTemporaryDir elsewhere;
        // The file really exists and holds a valid PNG, so a fallback here can come from the
        // folder rule alone and not from a missing or damaged picture.
        const QString outside = elsewhere.filePath(QStringLiteral("secret.png"));
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngOf(Qt::red));
        file.close();
        CoverResolvedImage refused(outside);
        // No wait is needed, as the refusal is known when the view is built.
        QCOMPARE(refused.showing(), Showing::Fallback);
        // A refused path ends in an empty result and not in an exception, which would have escaped
        // through the run.
        QVERIFY(!test::run(fixture.resolver->load(outside)));
        QCOMPARE(fixture.fileReads.value(outside), 0);
        QVERIFY(!test::run(fixture.resolver->load(QStringLiteral("../../etc/passwd"))));
    }

    void aWebPictureLoadsFromTheNetwork() {
        PictureFixture fixture;
        test::LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/cover.png"), [](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{200, pngOf(Qt::cyan), "image/png"};
        });
        server.route(QStringLiteral("GET"), QStringLiteral("/broken.png"), [](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{404, "no", "text/plain"};
        });
        CoverResolvedImage view(server.baseUrl().resolved(QUrl(QStringLiteral("/cover.png"))).toString());
        // Nothing shows while a web picture loads.
        QCOMPARE(view.showing(), Showing::Nothing);
        QTRY_COMPARE(view.showing(), Showing::Picture);
        QCOMPARE(centreOf(view.picture()), QColor(Qt::cyan));
        CoverResolvedImage broken(server.baseUrl().resolved(QUrl(QStringLiteral("/broken.png"))).toString());
        // No fallback widget was passed, yet a failed request must still end in the Fallback state
        // and not stay at Nothing.
        QTRY_COMPARE(broken.showing(), Showing::Fallback);
    }

    void sizedCapturesFitThePageOnTheDarkCanvas() {
        const CoverDesignDraft hidden = draftOf(QStringLiteral(
            "{\"currentCover\":{\"background\":{\"layout\":{\"show\":false},\"style\":{\"color\":{\"hex\":\"#ff0000\"}}}}}"));
        const QImage sized = QImage::fromData(CoverStaticPreview::captureSizedPng(hidden, 300, 400));
        QCOMPARE(sized.size(), QSize(300, 400));
        // The background is switched off, so its red is not painted and the sized capture shows
        // its dark canvas. The unsized capture below has no canvas, and the same point stays
        // transparent.
        QCOMPARE(sized.pixelColor(150, 200), QColor(0x15, 0x15, 0x15));
        QCOMPARE(qAlpha(QImage::fromData(CoverStaticPreview::capturePngBytes(hidden)).pixel(150, 200)), 0);

        const CoverDesignDraft page = draftOf(QStringLiteral(
            "{\"design\":{\"width\":300,\"height\":400},\"currentCover\":{\"background\":{\"style\":{\"color\":{\"hex\":\"#ffffff\"}}}}}"));
        // The page is scaled by the smaller of 512 / 300 = 1.707 and 768 / 400 = 1.92. It fills
        // the width and becomes about 682.7 high, leaving 85.3 to share between top and bottom.
        const QImage saved = QImage::fromData(CoverStaticPreview::captureSizedPng(page, 512, 768));
        QCOMPARE(saved.size(), QSize(512, 768));
        int band = 0;
        while (band < saved.height() && saved.pixelColor(256, band) == QColor(0x15, 0x15, 0x15)) ++band;
        // Half of the 85.3 spare pixels is about 42.7; the range leaves room for rounding and a
        // blended edge row. If the whole column were dark, the loop would stop at 768 and fail
        // here.
        QVERIFY2(band >= 41 && band <= 44, qPrintable(QString::number(band)));
        int bottom = 0;
        while (bottom < saved.height() && saved.pixelColor(256, 767 - bottom) == QColor(0x15, 0x15, 0x15)) ++bottom;
        // Equal bands mean the page is centred; one pixel of difference is allowed for rounding.
        QVERIFY2(std::abs(bottom - band) <= 1, qPrintable(QString::number(bottom)));
        // The first and last columns are already page colour, so there are no bands at the sides.
        QCOMPARE(saved.pixelColor(0, 384), QColor(Qt::white));
        QCOMPARE(saved.pixelColor(511, 384), QColor(Qt::white));
        QCOMPARE(QImage::fromData(CoverStaticPreview::captureSizedPng(page, 256, 384)).size(), QSize(256, 384));

        try {
            CoverStaticPreview::captureSizedPng(draftOf(QStringLiteral("{}")), 512, 768);
            // Reached only when the capture did not throw; a draft without a cover must raise the
            // error and not return an empty picture.
            QFAIL("captured a document without a page");
        } catch (const CoverCaptureError& error) {
            QCOMPARE(error.message(), CoverStaticPreview::kBoundaryNotReady);
        }
    }

    void aCaptureAfterTheWaitHoldsTheNewPicture() {
        PictureFixture fixture;
        const QString path = fixture.writePicture(Qt::blue);
        // The path goes through the JSON writer, which escapes it and adds the surrounding quotes;
        // that is why the text on either side has none.
        const CoverDesignDraft draft = draftOf(QStringLiteral("{\"currentCover\":{\"background\":{\"style\":{\"image\":{\"image\":") +
                                               json::toQString(json::Json(json::toUtf8(path)).dump()) +
                                               QStringLiteral("}}}}}"));
        QWidget screen;
        // The capture returns its bytes without waiting for anything, so the picture has to be
        // loaded by this point.
        test::run(CoverStaticPreview::waitForResourcesReady(&screen, draft));
        const QImage saved = QImage::fromData(CoverStaticPreview::captureSizedPng(draft, 512, 768));
        QCOMPARE(centreOf(saved), QColor(Qt::blue));
        // One read covers both steps: the wait loads the file and the capture reuses the result.
        QCOMPARE(fixture.fileReads.value(path), 1);
    }

    void theWaitEndsWhenItsScreenGoes() {
        PictureFixture fixture;
        test::LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/slow.png"), [](const test::LocalHttpServer::Request&) {
            test::LocalHttpServer::Response response{200, pngOf(Qt::cyan), "image/png"};
            // The response is held back so that the screen can be deleted while the first picture
            // is certainly still loading.
            response.ending = test::LocalHttpServer::Ending::heldUntilReleased;
            return response;
        });
        const QString slow = server.baseUrl().resolved(QUrl(QStringLiteral("/slow.png"))).toString();
        const QString local = fixture.writePicture(Qt::red);
        // The slow picture is the background and the local one an item, and the wait takes the
        // background first. The two-argument arg() fills both places in one pass, so a percent
        // sign in the address is not taken for a place marker.
        const CoverDesignDraft draft = draftOf(
            QStringLiteral("{\"currentCover\":{\"background\":{\"style\":{\"image\":{\"image\":\"%1\"}}},\"bgItems\":[{\"image\":\"%2\"}]}}")
                .arg(slow, local));
        // On the heap because it has to go in the middle of the test, while the wait is suspended.
        auto* screen = new QWidget;
        QCoro::Task<void> waiting = CoverStaticPreview::waitForResourcesReady(screen, draft);
        // The request must have reached the server before the screen goes, or the wait might end
        // before any load had started.
        QTRY_COMPARE(server.heldCount(), 1);
        delete screen;
        server.releaseHeld();
        // If the wait did not notice that its screen is gone, it would go on to the local file and
        // the read count below would be 1.
        test::run(std::move(waiting));
        // The picture under way finished; the next one was never started.
        QVERIFY(fixture.resolver->cached(slow));
        QCOMPARE(fixture.fileReads.value(local), 0);
    }

    // The twelve layers are one background, eight items and three texts. Just the capture's size
    // and one preview pixel are checked; the two saved images are there to be looked at.
    void aTwelveLayerCover() {
        const test::ScopedProductLook look;
        PictureFixture fixture;
        QImage photo(QSize(120, 160), QImage::Format_ARGB32);
        for (int y = 0; y < photo.height(); ++y) {
            // The ramps stay within a byte: red runs from 40 to 159 and green from 60 to 139. An
            // alpha of 150 lets what lies beneath the photo show through.
            for (int x = 0; x < photo.width(); ++x) photo.setPixelColor(x, y, QColor(40 + x, 60 + y / 2, 140, 150));
        }
        QByteArray photoBytes;
        QBuffer buffer(&photoBytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        const QString background = fixture.workspace.filePath(QStringLiteral("night.png"));
        // No file is written at this path, so the background can come from the session cache
        // alone.
        CoverSessionImageCache::put(background, photoBytes);
        const QString first = fixture.writePicture(QColor(0xE0, 0xB0, 0x60));
        const QString second = fixture.writePicture(QColor(0x50, 0x90, 0xC0));
        // The two picture items give their image in different forms, one as a plain string and one
        // as a nested object, so both have to be understood.
        const QString json = QStringLiteral("{\"design\":{\"width\":300,\"height\":400},\"currentCover\":{"
            "\"background\":{\"style\":{\"color\":{\"hex\":\"#1b1f3a\"},\"image\":{\"image\":\"%1\"},"
            "\"gradientLayers\":[{\"colors\":[\"#1b1f3a\",\"rgba(200, 80, 120, 0.8)\"],\"direction\":\"toBottom\"}]}},"
            "\"bgItems\":["
            "{\"image\":\"%2\",\"layout\":{\"transform\":{\"x\":-0.2,\"y\":0.12}},\"style\":{\"extra\":{\"width\":110,\"height\":80,\"radius\":14}}},"
            "{\"image\":{\"image\":\"%3\"},\"layout\":{\"transform\":{\"x\":0.2,\"y\":0.12,\"rotation\":8}},\"style\":{\"extra\":{\"width\":110,\"height\":80}}},"
            "{\"layout\":{\"transform\":{\"x\":-0.36,\"y\":-0.42}},\"style\":{\"shape\":\"star\",\"background\":{\"hex\":\"#ffd34d\"},\"extra\":{\"width\":36}}},"
            "{\"layout\":{\"transform\":{\"x\":0.36,\"y\":-0.42}},\"style\":{\"shape\":\"arc\",\"background\":{\"hex\":\"#8ee3ff\"},\"extra\":{\"outerRadius\":20,\"width\":40}}},"
            "{\"layout\":{\"transform\":{\"x\":0,\"y\":-0.02}},\"style\":{\"shape\":\"ring\",\"opacity\":0.6,\"extra\":{\"outerRadius\":40,\"width\":250,\"radiusRate\":0.05}}},"
            "{\"layout\":{\"transform\":{\"x\":0,\"y\":0.3}},\"style\":{\"shape\":\"line\",\"background\":{\"hex\":\"#ffffff\"},\"extra\":{\"width\":160,\"height\":20}}},"
            "{\"layout\":{\"transform\":{\"x\":-0.38,\"y\":0.43}},\"style\":{\"shape\":\"icon\",\"background\":{\"hex\":\"#c0392b\"},\"extra\":{\"icon\":\"q\",\"outerRadius\":16}}},"
            "{\"layout\":{\"transform\":{\"x\":0.38,\"y\":0.43}},\"style\":{\"shape\":\"wedge\",\"background\":{\"hex\":\"#f39c12\"},\"opacity\":0.8,\"extra\":{\"width\":34}}}],"
            "\"title\":{\"layout\":{\"transform\":{\"x\":0,\"y\":-0.25}},\"style\":{\"fontSize\":42,\"bold\":true,\"fill\":\"#ffffff\",\"textAlign\":\"center\",\"effectPreset\":\"neon\"},\"text\":\"星河夜渡\"},"
            "\"subtitle\":{\"layout\":{\"transform\":{\"x\":0,\"y\":-0.12}},\"style\":{\"fontSize\":18,\"fill\":\"#ffe9a8\",\"effectPreset\":\"doubleStroke\"},\"text\":\"A Winter Crossing\"},"
            "\"author\":{\"layout\":{\"transform\":{\"x\":0,\"y\":0.28}},\"style\":{\"fontSize\":16,\"fill\":\"#ffffff\",\"shapePreset\":\"arcUp\"},\"text\":\"林秋 著\"}}}")
            .arg(background, first, second);
        const CoverDesignDraft draft = draftOf(json);
        QWidget screen;
        // Loads the three pictures first, so that both the capture and the preview built
        // afterwards can draw them from the cache.
        test::run(CoverStaticPreview::waitForResourcesReady(&screen, draft));
        const QImage saved = QImage::fromData(CoverStaticPreview::captureSizedPng(draft, 512, 768));
        QCOMPARE(saved.size(), QSize(512, 768));
        QVERIFY(saved.save(test::screenshotPath(QStringLiteral("cover/twelve-layer-cover.png"))));

        CoverStaticPreview view(draft);
        // 450 by 600 has the page's own 3:4 shape at 1.5 times its size, so page fractions map
        // straight to widget pixels with no bands to allow for.
        view.resize(450, 600);
        const QImage shown = view.grab().toImage();
        QVERIFY(shown.save(test::screenshotPath(QStringLiteral("cover/twelve-layer-preview.png"))));
        // The first picture layer sits left of the centre, below it.
        const QColor picture = shown.pixelColor(225 - 0.2 * 450, 300 + 0.12 * 600);
        QVERIFY2(std::abs(picture.red() - 0xE0) < 12 && std::abs(picture.blue() - 0x60) < 12,
                 qPrintable(picture.name()));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it.
QUILLORY_TEST_CLASS(CoverPicturesTest)
#include "cover_pictures_test.moc"
