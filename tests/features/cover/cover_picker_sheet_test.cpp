/*
 * Tests the cover picker from its entry sheet to the online and preset sheets, with real requests
 * going to local TLS servers instead of the photo services. Services wires the servers, the search
 * client and the image loader together, and its flags change what the servers answer. The online
 * tests let a sheet load, pick a picture and follow it through download, upload and the chosen
 * signal. A recording uploader stands at the end of both the online and the preset path and can be
 * held, so a test can look at the sheet while an upload is running.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "counting_asset_store.h"
#include "local_http_server.h"
#include "screenshots.h"

#include "core/json.h"
#include "features/cover/presentation/picker/cover_online_sheet.h"
#include "features/cover/presentation/picker/cover_picker_sheet.h"
#include "l10n/localized_text.h"
#include "shared/image_picker/picker_image_cell.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using test::LocalHttpServer;

namespace cover_picker_sheet_test {

// Both keys consist of letters, digits and a hyphen, which a query carries unescaped. The expected
// targets can therefore contain them as they are.
const QString kUnsplashKey = QString(64, u'a');
const QString kPixabayKey = QStringLiteral("1234567-") + QString(25, u'b');

// The bytes are a real PNG, so the receiving side can decode them, whatever type or file name they
// travel under.
QByteArray png(QColor colour) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

LocalHttpServer::Response jsonReply(int status, const json::Json& body) {
    LocalHttpServer::Response reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

// Both services and their pictures, each on its own TLS server.
struct Services {
    LocalHttpServer unsplash{LocalHttpServer::Transport::tls};
    LocalHttpServer pixabay{LocalHttpServer::Transport::tls};
    LocalHttpServer pictures{LocalHttpServer::Transport::tls};
    QNetworkAccessManager network;
    std::shared_ptr<platform::OnlinePhotoSearchClient> client;
    QTemporaryDir cache;
    std::shared_ptr<images::ImageLoader> loader = std::make_shared<images::ImageLoader>(network, QStringList{}, QString());
    QStringList snacks;
    // Read when a request arrives, not when the routes are set up. A test can change both flags
    // after construction, but the status has to be set before a sheet exists, because a sheet
    // starts loading as soon as it is built.
    int unsplashStatus = 200;
    bool holdFullPictures = false;

    explicit Services(bool keys = true) {
        platform::PhotoServiceEndpoints endpoints{unsplash.baseUrl(), pixabay.baseUrl()};
        client = std::make_shared<platform::OnlinePhotoSearchClient>(
            network, keys ? platform::PhotoServiceKeys{kUnsplashKey, kPixabayKey} : platform::PhotoServiceKeys{},
            endpoints);
        // Copied into the handlers by value, as this local is gone by the time they run.
        const QString picturesBase = pictures.baseUrl().toString();
        const auto unsplashHit = [picturesBase](const QString& name, bool withUser) {
            json::Json hit = {{"urls", {{"regular", json::toUtf8(picturesBase + "/full/" + name)},
                                        {"thumb", json::toUtf8(picturesBase + "/thumb/" + name)}}}};
            if (withUser) hit["user"] = {{"name", "Mira"}};
            return hit;
        };
        unsplash.route(QStringLiteral("GET"), QStringLiteral("/photos/random"), [this, unsplashHit](const LocalHttpServer::Request&) {
            if (unsplashStatus != 200) return jsonReply(unsplashStatus, {{"errors", {"denied"}}});
            // Three hits cover three cases: one complete, one without a user, and one with neither
            // a regular nor a thumb address, which the client has to drop. Two pictures remain.
            return jsonReply(200, json::Json::array({unsplashHit(QStringLiteral("a.png"), true), unsplashHit(QStringLiteral("b.png"), false),
                                                     {{"urls", {{"small", "https://x/only-small"}}}}}));
        });
        unsplash.route(QStringLiteral("GET"), QStringLiteral("/search/photos"), [unsplashHit](const LocalHttpServer::Request&) {
            return jsonReply(200, {{"results", json::Json::array({unsplashHit(QStringLiteral("c.png"), true)})}});
        });
        pixabay.route(QStringLiteral("GET"), QStringLiteral("/api/"), [picturesBase](const LocalHttpServer::Request&) {
            // The first hit has no preview, so its full address has to serve as the thumbnail as
            // well. The second has no full address and is dropped.
            return jsonReply(200, {{"hits", json::Json::array({{{"webformatURL", json::toUtf8(picturesBase + "/full/w.png")}, {"user", "Lu"}},
                                                                {{"previewURL", "https://x/p.png"}}})}});
        });
        pictures.routePrefix(QStringLiteral("GET"), QStringLiteral("/"), [this](const LocalHttpServer::Request& request) {
            LocalHttpServer::Response reply;
            // Just the full pictures are held back. Thumbnails still arrive, so a sheet can fill
            // its tiles while a download hangs.
            if (holdFullPictures && request.path.startsWith(QStringLiteral("/full/"))) {
                reply.ending = LocalHttpServer::Ending::heldUntilReleased;
            }
            reply.body = png(request.path.contains(u'a') ? QColor(30, 90, 160) : QColor(160, 110, 40));
            // An empty type stands for a server that declares none, which happens for b.png. The
            // others carry a parameter after the type, so the tests can see that it is cut off.
            reply.contentType = request.path.startsWith(QStringLiteral("/full/b")) ? QByteArray() : QByteArray("image/png; q=1");
            return reply;
        });
    }
    cover::CoverOnlineServices online() {
        return {client, loader, [this](const QString& text) { snacks << text; }};
    }
};

struct Upload {
    QByteArray bytes;
    QString fileName;
    QString mimeType;
};

// Makes an uploader that notes each call and then gives a fixed answer. The call is noted before
// any waiting, so a test can see that an upload has begun while hold is still true. The captures
// live in the function object and not in the running coroutine, so the uploader has to exist until
// its task ends, and the uploads vector just as long.
cover::CoverUploader recordingUploader(std::vector<Upload>* uploads, std::optional<QString> answer,
                                       std::shared_ptr<bool> hold = nullptr) {
    return [uploads, answer, hold](QByteArray bytes, QString fileName,
                                   QString mimeType) -> QCoro::Task<std::optional<QString>> {
        uploads->push_back({bytes, fileName, mimeType});
        // Checks again every 5 ms and lets the event loop run in between, so the test can clear
        // the flag from the same thread. Without a hold the loop is skipped.
        while (hold && *hold) {
            QCoro::Task<void> waiting = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await waiting;
        }
        co_return answer;
    };
}

QStringList targets(const LocalHttpServer& server) {
    QStringList seen;
    // The target includes the query, so comparing these lists checks parameters and their order as
    // well as the path.
    for (const LocalHttpServer::Request& request : server.requests()) seen << request.target;
    return seen;
}

}  // namespace cover_picker_sheet_test

using namespace cover_picker_sheet_test;

class CoverPickerSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlineRequestsGoToTheDocumentedTargets() {
        Services services;
        std::vector<Upload> uploads;
        cover::CoverOnlineSheet sheet(recordingUploader(&uploads, QStringLiteral("u")), services.online());
        const QString random = QStringLiteral("/photos/random?client_id=%1&count=18&orientation=landscape").arg(kUnsplashKey);
        // Building the sheet already sends the first request; no load call is needed. Waiting for
        // loading to end afterwards keeps it from overlapping with the next ones.
        QTRY_COMPARE(targets(services.unsplash), QStringList{random});
        QTRY_VERIFY(!sheet.state().loading);
        // A query of blanks counts as no query and asks for random photos again, which is why the
        // random target is expected twice.
        test::run(sheet.load(QStringLiteral("   ")));
        test::run(sheet.load(QStringLiteral("sea")));
        QCOMPARE(targets(services.unsplash),
                 (QStringList{random, random,
                              QStringLiteral("/search/photos?client_id=%1&query=sea&order_by=popular&per_page=18").arg(kUnsplashKey)}));
        sheet.selectProvider(QStringLiteral("pixabay"));
        // Changing the provider clears the old pictures at once, before the new answer is in, so
        // hits of one service never appear under the other.
        QVERIFY(sheet.state().pictures.empty());
        QTRY_COMPARE(targets(services.pixabay),
                     QStringList{QStringLiteral("/api/?key=%1&image_type=photo&orientation=horizontal&safesearch=true&order=popular&"
                                                "per_page=18&lang=zh").arg(kPixabayKey)});
        QTRY_COMPARE(sheet.state().pictures.size(), 1u);
        QCOMPARE(sheet.state().pictures.front().credit, QStringLiteral("Pixabay · Lu"));
        QVERIFY(sheet.state().pictures.front().fullUrl.endsWith(QStringLiteral("/full/w.png")));
        // No preview address was sent, so the thumbnail falls back to the full picture.
        QCOMPARE(sheet.state().pictures.front().thumbUrl, sheet.state().pictures.front().fullUrl);
    }

    void unsplashFieldsFallBackAndEmptyAddressesGo() {
        Services services;
        std::vector<Upload> uploads;
        cover::CoverOnlineSheet sheet(recordingUploader(&uploads, QStringLiteral("u")), services.online());
        sheet.resize(560, 600);
        sheet.show();
        // The server sent three hits; the one without a usable address is gone.
        QTRY_COMPARE(sheet.state().pictures.size(), 2u);
        QCOMPARE(sheet.state().pictures[0].credit, QStringLiteral("Unsplash · Mira"));
        QCOMPARE(sheet.state().pictures[1].credit, QStringLiteral("Unsplash"));
        QVERIFY(sheet.state().pictures[0].thumbUrl.contains(QStringLiteral("/thumb/a.png")));
        // Tiles load their thumbnails after the hits are known, so the screenshot waits until both
        // show a picture.
        QTRY_VERIFY(sheet.tiles().size() == 2 && sheet.tiles()[0]->showsPicture() && sheet.tiles()[1]->showsPicture());
        QVERIFY(sheet.grab().save(test::screenshotPath(QStringLiteral("cover/online-sheet-hits.png"))));
    }

    void aRefusalShowsTheFailureText() {
        Services services;
        // Has to come before the sheet is built, since its constructor sends the request that is
        // to be refused.
        services.unsplashStatus = 403;
        std::vector<Upload> uploads;
        cover::CoverOnlineSheet sheet(recordingUploader(&uploads, QStringLiteral("u")), services.online());
        QTRY_VERIFY(!sheet.state().loading);
        QCOMPARE(sheet.state().error, l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineFailed")));
        QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("cover-online-body-text"))->text(), *sheet.state().error);
    }

    void withoutKeysNothingIsSent() {
        Services services(false);
        std::vector<Upload> uploads;
        cover::CoverOnlineSheet sheet(recordingUploader(&uploads, QStringLiteral("u")), services.online());
        QTRY_VERIFY(!sheet.state().loading);
        // Missing keys give the same text as a refusal by the service, but the request list below
        // stays empty: the client gives up before sending.
        QCOMPARE(sheet.state().error, l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineFailed")));
        QVERIFY(services.unsplash.requests().isEmpty());
    }

    void aChosenPhotoIsUploadedWithItsType_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("mimeType");
        // Index 0 is a.png, declared as "image/png; q=1", and the upload gets "image/png". Index 1
        // is b.png with no declared type, which becomes "image/jpeg" although its bytes are a PNG:
        // the header decides, not the content.
        QTest::newRow("declared") << 0 << "image/png";
        QTest::newRow("undeclared") << 1 << "image/jpeg";
    }
    void aChosenPhotoIsUploadedWithItsType() {
        QFETCH(int, index);
        QFETCH(QString, mimeType);
        Services services;
        std::vector<Upload> uploads;
        cover::CoverOnlineSheet sheet(recordingUploader(&uploads, QStringLiteral("  https://cdn.test/u.jpg ")),
                                      services.online());
        QTRY_COMPARE(sheet.state().pictures.size(), 2u);
        QSignalSpy chosen(&sheet, &cover::CoverOnlineSheet::chosen);
        test::run(sheet.downloadAndApply(sheet.state().pictures[std::size_t(index)]));
        QCOMPARE(uploads.size(), 1u);
        QCOMPARE(uploads.front().mimeType, mimeType);
        // The name is made from the provider and keeps its ending whatever the type is.
        QCOMPARE(uploads.front().fileName, QStringLiteral("online_unsplash.jpg"));
        QVERIFY(!QImage::fromData(uploads.front().bytes).isNull());
        QCOMPARE(chosen.size(), 1);
        // The blanks around the address are still there, so the sheet passes the uploader's answer
        // on untrimmed.
        QCOMPARE(chosen.front().front().toString(), QStringLiteral("  https://cdn.test/u.jpg "));
    }

    void aSheetDismissedDuringTheDownloadUploadsNothing() {
        Services services;
        services.holdFullPictures = true;
        std::vector<Upload> uploads;
        // On the heap, because the test has to delete the sheet in the middle of its own
        // coroutine. The task is kept in a local, so it can still be watched afterwards.
        auto* sheet = new cover::CoverOnlineSheet(recordingUploader(&uploads, QStringLiteral("https://cdn.test/u.jpg")),
                                                  services.online());
        QTRY_COMPARE(sheet->state().pictures.size(), 2u);
        QCoro::Task<void> applying = sheet->downloadAndApply(sheet->state().pictures.front());
        // Waiting for the held reply makes certain that the download is under way before the sheet
        // is deleted. Deleting earlier could test a request that was never sent.
        QTRY_COMPARE(services.pictures.heldCount(), 1);
        delete sheet;
        services.pictures.releaseHeld();
        // The coroutine must still come to its end after the sheet is gone, and do so quietly,
        // with neither an upload nor a message.
        QTRY_VERIFY(applying.isReady());
        QVERIFY(uploads.empty());
        QVERIFY(services.snacks.isEmpty());
    }

    void aBlankAnswerFailsAndAnHttpAddressIsNotFetched() {
        Services services;
        std::vector<Upload> uploads;
        // An answer of blanks is no address. It leads to the save message and no chosen signal,
        // and the downloading state is cleared so the sheet can be used again.
        cover::CoverOnlineSheet sheet(recordingUploader(&uploads, QStringLiteral("   ")), services.online());
        QTRY_COMPARE(sheet.state().pictures.size(), 2u);
        QSignalSpy chosen(&sheet, &cover::CoverOnlineSheet::chosen);
        test::run(sheet.downloadAndApply(sheet.state().pictures.front()));
        QCOMPARE(services.snacks, QStringList{l10n::textOf(QStringLiteral("communityHeaderBackgroundSaveFailed"))});
        QVERIFY(!sheet.state().downloading);
        // Thumbnails may still be arriving: only full pictures count.
        const auto fullPictures = [&services] {
            int count = 0;
            for (const LocalHttpServer::Request& request : services.pictures.requests()) {
                if (request.path.startsWith(QStringLiteral("/full/"))) ++count;
            }
            return count;
        };
        const int fetched = fullPictures();
        // A plain http address is turned down with the online message, not the save message, as
        // nothing got as far as an upload.
        test::run(sheet.downloadAndApply({QStringLiteral("http://127.0.0.1:9/x.png"), {}, {}}));
        QCOMPARE(services.snacks.last(), l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineFailed")));
        QCOMPARE(fullPictures(), fetched);
        QCOMPARE(chosen.size(), 0);
    }

    void presetsReturnTokensOrUploadTheirAsset() {
        test::CountingAssetStore assets(QString{});
        assets.replace(QStringLiteral("assets/cover/bg/Dawn.JPG"), png(Qt::yellow));
        std::vector<Upload> uploads;
        // Starts as true, so the upload below stays open until the test clears it.
        auto hold = std::make_shared<bool>(true);
        cover::CoverPickerConfig config;
        config.uploader = recordingUploader(&uploads, QStringLiteral(" https://cdn.test/dawn.jpg "), hold);
        config.selectedToken = QStringLiteral("color:sea");
        // Returns a builder rather than a widget, because each tile makes its own preview under
        // its own parent. The same item can then appear in two groups, as "both" does.
        const auto swatch = [](QColor colour) {
            return [colour](QWidget* parent) -> QWidget* {
                QPixmap filled(120, 90);
                filled.fill(colour);
                auto* shown = new QLabel(parent);
                shown->setPixmap(filled);
                shown->setScaledContents(true);
                return shown;
            };
        };
        const cover::CoverPickerPresetItem both{QStringLiteral("both"), swatch(Qt::cyan), QStringLiteral("color:sea"),
                                                QStringLiteral("assets/cover/bg/Sea.png")};
        const cover::CoverPickerPresetItem asset{QStringLiteral("dawn"), swatch(Qt::yellow), std::nullopt,
                                                 QStringLiteral("assets/cover/bg/Dawn.JPG")};
        config.presetGroups = {{QStringLiteral("Colours"), cover::CoverPresetLayout::swatches, {both}},
                               {QStringLiteral("Pictures"), cover::CoverPresetLayout::grid, {asset, both}}};
        config.showRemove = true;
        cover::CoverPickerServices services;
        // The store is a local of this test, so the shared pointer gets a deleter that does
        // nothing; an ordinary one would delete a stack object.
        services.assets = std::shared_ptr<assets::AppAssetStore>(&assets, [](assets::AppAssetStore*) {});
        std::vector<cover::CoverPickerResult> closed;
        cover::CoverPresetSheet sheet(config, services, [&closed](cover::CoverPickerResult result) { closed.push_back(result); });
        sheet.resize(560, 520);
        sheet.show();
        QVERIFY(sheet.grab().save(test::screenshotPath(QStringLiteral("cover/picker-presets-sheet.png"))));
        // This item has a token and an asset. The token wins: the sheet closes with it immediately
        // and the asset is not uploaded.
        sheet.select(both);
        QCOMPARE(closed.size(), 1u);
        QCOMPARE(closed.back().presetToken, std::optional<QString>(QStringLiteral("color:sea")));
        QVERIFY(uploads.empty());
        QTest::mouseClick(sheet.findChild<QWidget*>(QStringLiteral("cover-preset-dawn")), Qt::LeftButton);
        // An item without a token has to upload its asset first. The held uploader keeps it in
        // that state, and uploading gives the item's id meanwhile.
        QTRY_COMPARE(uploads.size(), 1u);
        QCOMPARE(sheet.uploading(), std::optional<QString>(QStringLiteral("dawn")));
        // Busy: the other tiles do nothing.
        sheet.select(both);
        QCOMPARE(closed.size(), 1u);
        *hold = false;
        // Clearing the flag lets the uploader answer, and the second result brings the address,
        // blanks included.
        QTRY_COMPARE(closed.size(), 2u);
        QCOMPARE(closed.back().imageUrl, std::optional<QString>(QStringLiteral(" https://cdn.test/dawn.jpg ")));
        // The file name keeps the capitals of the path, while the type is found from the ending
        // regardless of case. It is image/jpeg here even though the stored bytes are a PNG.
        QCOMPARE(uploads.front().fileName, QStringLiteral("Dawn.JPG"));
        QCOMPARE(uploads.front().mimeType, QStringLiteral("image/jpeg"));
        QTest::mouseClick(sheet.findChild<QWidget*>(QStringLiteral("cover-preset-remove")), Qt::LeftButton);
        // Removal is a result of its own, marked by cleared.
        QVERIFY(closed.back().cleared);
    }

    // Case doesn't matter, and an ending outside the known ones, such as bmp, is sent as
    // image/png.
    void presetTypesByEnding_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("jpg") << "a/b.JPG" << "image/jpeg";
        QTest::newRow("jpeg") << "b.jpeg" << "image/jpeg";
        QTest::newRow("webp") << "b.WebP" << "image/webp";
        QTest::newRow("gif") << "b.gif" << "image/gif";
        QTest::newRow("bmp") << "b.bmp" << "image/png";
    }
    void presetTypesByEnding() {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QCOMPARE(cover::coverPresetMimeType(path), type);
    }

    void entrySheetHidesPresetsWithoutGroups() {
        cover::CoverPickerConfig config;
        config.description = QStringLiteral("A picture above your profile.");
        config.preview = [](QWidget* parent) { return new QLabel(QStringLiteral("·"), parent); };
        std::optional<cover::CoverPickerIntent> chosen;
        cover::CoverPickerEntry entry(config, [&chosen](cover::CoverPickerIntent intent) { chosen = intent; });
        entry.resize(560, 360);
        entry.show();
        QVERIFY(entry.findChild<QWidget*>(QStringLiteral("cover-picker-presets")) == nullptr);
        // The preview row is there because the config has a preview builder.
        QVERIFY(entry.findChild<QWidget*>(QStringLiteral("cover-picker-preview-row")) != nullptr);
        QTest::mouseClick(entry.findChild<QWidget*>(QStringLiteral("cover-picker-online")), Qt::LeftButton);
        QCOMPARE(chosen, std::optional<cover::CoverPickerIntent>(cover::CoverPickerIntent::online));
        // The group has no items, yet the presets entry appears: what counts is whether there are
        // groups, not what they hold.
        config.presetGroups = {{QStringLiteral("Colours"), cover::CoverPresetLayout::swatches, {}}};
        cover::CoverPickerEntry withPresets(config, [](cover::CoverPickerIntent) {});
        withPresets.resize(560, 420);
        withPresets.show();
        QVERIFY(withPresets.findChild<QWidget*>(QStringLiteral("cover-picker-presets")) != nullptr);
        QVERIFY(withPresets.grab().save(test::screenshotPath(QStringLiteral("cover/picker-entry-sheet.png"))));
    }
};

QUILLORY_TEST_CLASS(CoverPickerSheetTest)
#include "cover_picker_sheet_test.moc"
