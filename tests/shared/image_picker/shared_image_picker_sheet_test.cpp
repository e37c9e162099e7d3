/*
 * Drives a real picker sheet through its widgets, with a local HTTP server in place of both photo
 * services and a temporary folder in place of the app's assets. Qt Test calls init before a test
 * function and cleanup after it, so a test starts with its own server, loader and asset folder. A
 * test first registers the replies it needs, then calls openSheet, which builds the search client,
 * the preset source and the sheet on top of those services. Picked pictures come back through a
 * callback into picks_, and the tests compare that list, the visible widgets and the server's
 * request log. Most of the sheet's work is asynchronous, so the QTRY macros keep the event loop
 * running until a state is reached.
 */
#include "test_locations.h"
#include "local_http_server.h"
#include "picker_fixtures.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/cover/data/cover_preset_picture_source.h"
#include "shared/assets/app_asset_store.h"
#include "core/json.h"
#include "shared/cards/elided_label.h"
#include "shared/image_picker/picker_grid.h"
#include "shared/image_picker/picker_image_cell.h"
#include "shared/image_picker/shared_image_picker_sheet.h"
#include "shared/images/image_loader.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quillory::image_picker;
using picker_fixtures::Pick;
using quillory::assets::FolderAppAssetStore;
using quillory::images::ImageLoader;
using quillory::json::Json;
using quillory::platform::OnlinePhotoSearchClient;
using quillory::platform::PhotoServiceEndpoints;
using quillory::platform::PhotoServiceKeys;
using quillory::test::LocalHttpServer;

namespace {

// Encodes a real PNG, because the cells report a shown picture only after decoding what they
// received. The buffer writes straight into bytes, which is complete once save returns.
QByteArray pngBytes(QColor colour) {
    QImage image(30, 40, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One reply page of the first service: count pictures from first on, of total.
QByteArray unsplashPage(const QString& base, int first, int count, int total) {
    Json results = Json::array();
    for (int i = first; i < first + count; ++i) {
        // Thumbnail and full picture share one address, so a single route per picture answers both
        // the cell's preview and the download after a click.
        const std::string image = (base + QStringLiteral("/img/%1.png").arg(i)).toStdString();
        results.push_back({{"urls", {{"regular", image}, {"thumb", image}}},
                           {"user", {{"name", "Author " + std::to_string(i)}}},
                           {"links", {{"html", "https://photos.example/" + std::to_string(i)}}}});
    }
    // The total is independent of count: 12 entries of 14 tell the client that another page
    // exists, while 1 of 1 ends the list.
    const Json page = {{"total", total}, {"results", results}};
    return QByteArray::fromStdString(page.dump());
}

}  // namespace

class SharedImagePickerSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        server_ = std::make_unique<LocalHttpServer>();
        network_ = std::make_unique<QNetworkAccessManager>();
        // The loader gets an empty list of local folders, so it serves web pictures alone.
        loader_ = std::make_unique<ImageLoader>(*network_, QStringList{}, QString());
        assetDir_ = std::make_unique<QTemporaryDir>();
        // Qt Test runs all functions on the same object, so picks of the previous test would
        // otherwise still be here.
        picks_.clear();
        // Four entries for four cases: the leading one that the sheet leaves out, one with a
        // picture, one with neither picture nor preview, and one with a preview alone. The sheet
        // therefore shows three cells: red at 0, bare at 1, blue at 2. The assets/ prefix of the
        // paths stands for the root of the folder, so the files below are written without it.
        writeAsset(QStringLiteral("cover/legacy/data/pictures.json"),
                   "[{\"id\":\"none\"},"
                   "{\"id\":\"red\",\"picture\":\"assets/cover/legacy/images/picture/red.png\"},"
                   "{\"id\":\"bare\"},"
                   "{\"id\":\"blue\",\"preview\":\"assets/cover/legacy/images/picture/blue.png\"}]");
        writeAsset(QStringLiteral("cover/legacy/images/picture/red.png"), pngBytes(Qt::red));
        writeAsset(QStringLiteral("cover/legacy/images/picture/blue.png"), pngBytes(Qt::blue));
        assets_ = std::make_unique<FolderAppAssetStore>(assetDir_->path());
    }

    // Closing the client's connections first lets the server stop at once.
    void cleanup() {
        // The order follows the dependencies: the sheet was built on the client, loader and
        // presets, and the client and loader on the network manager, so users go before what they
        // use. The asset store and its folder stay until the next init replaces them.
        sheet_.reset();
        presets_.reset();
        client_.reset();
        loader_.reset();
        network_.reset();
        server_.reset();
    }

    // Covers the preset tab from loading to picking. The cell without a picture must ignore a
    // click, and the cell with one must hand back the path exactly as the catalogue spells it, not
    // a resolved file path.
    void presetPickHandsBackTheAssetPath() {
        openSheet(ImagePickerController::kPreset, true);
        QTRY_VERIFY(sheet_->presetsLoaded());
        const auto cells = presetCells();
        QCOMPARE(cells.size(), 3);  // the first entry is not offered
        // Cell 2 has no picture entry, so it can only be showing its preview.
        QTRY_VERIFY(cells[0]->showsPicture() && cells[2]->showsPicture());
        QVERIFY(!cells[1]->showsPicture());
        QVERIFY(!sheet_->findChild<QLineEdit*>(QStringLiteral("pickerSearchField"))->isVisible());

        QTest::mouseClick(cells[1], Qt::LeftButton);  // no preview: nothing
        QVERIFY(picks_.isEmpty());
        QTest::mouseClick(cells[0], Qt::LeftButton);
        QCOMPARE(picks_.size(), 1);
        QCOMPARE(picks_[0].reference, QStringLiteral("assets/cover/legacy/images/picture/red.png"));
        // A preset has no photographer to name, so both optionals must be unset rather than hold
        // empty strings.
        QVERIFY(!picks_[0].credit && !picks_[0].creditUrl);
        QVERIFY(sheet_->isVisible());
        // Presets come from the asset folder alone; an entry in the request log would mean the
        // preset tab had started an online search or download.
        QVERIFY(server_->requests().isEmpty());
    }

    // Follows one online search from the opening query over the second page to a finished pick.
    // The server announces 14 pictures and serves them as 12 and 2, numbered 0 to 13 across both
    // pages, so an index in the grid is also the number in the picture's address and credit link.
    void searchesLoadsMoreAndPicks() {
        const QString base = server_->baseUrl().toString();
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), [base](const LocalHttpServer::Request& r) {
            // Both ampersands matter: the first request also carries per_page=28, and a search for
            // page=2 alone would match inside it and answer page one with the second page.
            const bool second = r.target.contains(QStringLiteral("&page=2&"));
            return LocalHttpServer::Response{200, second ? unsplashPage(base, 12, 2, 14) : unsplashPage(base, 0, 12, 14),
                                             "application/json", {}};
        });
        // The hue grows by 25 per picture and ends at 13 * 25 = 325, inside the range of 0 to 359
        // that fromHsv accepts.
        for (int i = 0; i < 14; ++i) {
            server_->route(QStringLiteral("GET"), QStringLiteral("/img/%1.png").arg(i), [i](const LocalHttpServer::Request&) {
                return LocalHttpServer::Response{200, pngBytes(QColor::fromHsv(i * 25, 160, 220)), "image/png", {}};
            });
        }
        openSheet(ImagePickerController::kUnsplash, true);
        // The opening search runs after the first frame with the default text.
        QTRY_COMPARE(sheet_->controller().results().size(), 12);
        // 12 of 14 results are in, so the grid holds 12 pictures and one extra cell that stands
        // for the rest: 13 cells.
        QVERIFY(sheet_->controller().hasMore());
        QVERIFY(sheet_->findChild<QWidget*>(QStringLiteral("pickerMoreCell")));
        QCOMPARE(onlineGrid()->cells().size(), 13);
        QTRY_VERIFY(resultCell(0)->showsPicture());

        // The sheet has more than one candidate scroll area, so the right one is recognised by the
        // grid it contains.
        QScrollBar* bar = nullptr;
        for (QScrollArea* area : sheet_->findChildren<QScrollArea*>()) {
            if (area->widget() == onlineGrid()) {
                bar = area->verticalScrollBar();
            }
        }
        QVERIFY(bar);
        // setValue clamps to the current range. Before the layout has given the bar its range, the
        // jump to the end could leave the value unchanged and send no signal, and the second page
        // would never be asked for.
        QTRY_VERIFY(bar->maximum() > SharedImagePickerSheet::kLoadMoreDistance);
        bar->setValue(bar->maximum());
        // 12 + 2 reaches the announced total of 14, so nothing is left to load and the extra cell
        // must disappear.
        QTRY_COMPARE(sheet_->controller().results().size(), 14);
        QVERIFY(!sheet_->controller().hasMore());
        QVERIFY(!sheet_->findChild<QWidget*>(QStringLiteral("pickerMoreCell")));
        const auto requests = server_->requests();
        // The log mixes searches with picture requests whose order is not fixed. Only the first
        // entry has a known place; the second page is looked for in the whole list.
        QVERIFY(requests.size() >= 2);
        // The query is the default search text in percent-encoded UTF-8 with its space sent as a
        // plus, and ukey is the key that openSheet hands to the client.
        QCOMPARE(requests[0].target,
                 QStringLiteral("/search/photos?client_id=ukey&query=%E5%B0%81%E9%9D%A2+%E8%83%8C%E6%99%AF"
                                "&order_by=popular&page=1&per_page=28"));
        bool sawSecondPage = false;
        for (const auto& request : requests) {
            sawSecondPage |= request.target.contains(QStringLiteral("&page=2&per_page=28"));
        }
        QVERIFY(sawSecondPage);

        // Picture 13 came with the second page, so this also proves that appended cells load and
        // can be picked.
        QTRY_VERIFY(resultCell(13)->showsPicture());
        QTest::mouseClick(resultCell(13), Qt::LeftButton);
        QTRY_COMPARE(picks_.size(), 1);
        // The reference is what the persist callback returned, not the web address: the sheet
        // stores the download first and hands back the stored path.
        QCOMPARE(picks_[0].reference, QStringLiteral("/stored/cover.jpg"));
        // The expected text is a bare message key, so the author's name from the reply does not
        // appear in it. The link does carry the picture's number.
        QCOMPARE(picks_[0].credit, QStringLiteral("coverWorkUnsplashCredit"));
        QCOMPARE(picks_[0].creditUrl, QStringLiteral("https://photos.example/13"));
        auto* credit = sheet_->findChild<quillory::cards::ElidedLabel*>(QStringLiteral("pickerCredit"));
        QTRY_VERIFY(credit->isVisible());
        QCOMPARE(credit->text(), QStringLiteral("coverWorkUnsplashCredit"));
        // The pick can arrive while the cell is still marked busy, so its release is waited for
        // instead of checked at once.
        QTRY_VERIFY(!resultCell(13)->isBusy());
        QVERIFY(sheet_->isVisible());
    }

    // The search succeeds but the picture itself is gone. The cell turns broken yet still takes a
    // click, and the failed download must end in a message on the sheet and no pick.
    void failedDownloadShowsSnackBar() {
        const QString base = server_->baseUrl().toString();
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), [base](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{200, unsplashPage(base, 0, 1, 1), "application/json", {}};
        });
        // Preview and full picture share this address, so the 404 hits both: first the cell's own
        // loading, then the download started by the click.
        server_->route(QStringLiteral("GET"), QStringLiteral("/img/0.png"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{404, "gone", "text/plain", {}};
        });
        openSheet(ImagePickerController::kUnsplash, true);
        QTRY_COMPARE(sheet_->controller().results().size(), 1);
        QTRY_VERIFY(resultCell(0)->isBroken());
        QTest::mouseClick(resultCell(0), Qt::LeftButton);
        auto* snackBar = sheet_->findChild<QLabel*>(QStringLiteral("pickerSnackBar"));
        QTRY_VERIFY(snackBar->isVisible());
        QCOMPARE(snackBar->text(), QStringLiteral("coverWorkDownloadImageFailed"));
        QVERIFY(picks_.isEmpty());
    }

    // Three ways for the online tab to end without pictures, told apart by the message key shown.
    // In the row without keys the status plays no part, because no request may reach the server.
    void tabMessages_data() {
        QTest::addColumn<bool>("withKeys");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no key: a notice, nothing sent") << false << 200 << "coverWorkSearchKeyMissing";
        QTest::newRow("refused") << true << 403 << "coverWorkSearchProviderFailed";
        QTest::newRow("empty page") << true << 200 << "coverWorkNoResults";
    }
    void tabMessages() {
        QFETCH(bool, withKeys);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The body is a valid empty result even with status 403, so the refused row can get its
        // message from the status alone.
        server_->route(QStringLiteral("GET"), QStringLiteral("/api/"), [status](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{status, "{\"totalHits\":0,\"hits\":[]}", "application/json", {}};
        });
        // Opening on the preset tab keeps the sheet from searching by itself; the click on the tab
        // is what starts the search under test.
        openSheet(ImagePickerController::kPreset, withKeys);
        QTest::mouseClick(sheet_->findChild<QToolButton*>(QStringLiteral("pickerTab_pixabay")), Qt::LeftButton);
        QCOMPARE(sheet_->controller().filter(), ImagePickerController::kPixabay);
        auto* label = sheet_->findChild<QLabel*>(QStringLiteral("pickerMessage"));
        QTRY_VERIFY(label->isVisible());
        QTRY_COMPARE(label->text(), message);
        if (!withKeys) {
            QVERIFY(server_->requests().isEmpty());
        }
    }

    // Changing the tab repeats the last query, which on a new sheet is the default text. A field
    // holding nothing but spaces must neither send a request nor replace that query.
    void tabChangeSearchesButABlankFieldDoesNot() {
        openSheet(ImagePickerController::kPreset, true);
        QTest::mouseClick(sheet_->findChild<QToolButton*>(QStringLiteral("pickerTab_unsplash")), Qt::LeftButton);
        // The tab change searches the last query at once.
        QTRY_COMPARE(server_->requests().size(), 1);
        // The running search has to end first, so that the count taken next is a settled one.
        QTRY_VERIFY(!sheet_->controller().isLoading());
        const auto before = server_->requests().size();
        auto* field = sheet_->findChild<QLineEdit*>(QStringLiteral("pickerSearchField"));
        field->setText(QStringLiteral("   "));
        sheet_->findChild<QAction*>(QStringLiteral("pickerSearchAction"))->trigger();
        QCOMPARE(server_->requests().size(), before);
        QCOMPARE(sheet_->controller().lastQuery(), QStringLiteral("封面 背景"));
    }

    // Saves one picture of the sheet per tab and checks that no button on it is illegible. Each
    // tab is first brought to its final state, since a screenshot taken earlier would show cells
    // still loading.
    void screenshotsOfEachTab() {
        // Has to live until the end of the function, so that all three screenshots are taken under
        // the same look.
        const quillory::test::ScopedProductLook look;
        const QString base = server_->baseUrl().toString();
        server_->route(QStringLiteral("GET"), QStringLiteral("/search/photos"), [base](const LocalHttpServer::Request&) {
            // 7 of 20 pictures, so the screenshot shows the state in which more can be loaded.
            return LocalHttpServer::Response{200, unsplashPage(base, 0, 7, 20), "application/json", {}};
        });
        for (int i = 0; i < 7; ++i) {
            server_->route(QStringLiteral("GET"), QStringLiteral("/img/%1.png").arg(i), [i](const LocalHttpServer::Request&) {
                return LocalHttpServer::Response{200, pngBytes(QColor::fromHsv(i * 45, 140, 230)), "image/png", {}};
            });
        }
        // Swaps the small test catalogue for the built assets. This must come before openSheet,
        // which builds the preset source and the sheet from whatever assets_ holds at that moment.
        assets_ = std::make_unique<FolderAppAssetStore>(::quillory::test::builtAssetFolder());
        // Without the second key the last tab shows its notice, so that screenshot needs no route
        // for the second service.
        openSheet(ImagePickerController::kPreset, true, false);
        QTRY_VERIFY(sheet_->presetsLoaded());
        QTRY_VERIFY(presetCells().last()->showsPicture());
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(*sheet_, QStringLiteral("image_picker/preset"))));
        const QStringList presetIllegible = quillory::test::illegibleButtons(*sheet_);
        QVERIFY2(presetIllegible.isEmpty(), qPrintable(presetIllegible.join(u'\n')));

        QTest::mouseClick(sheet_->findChild<QToolButton*>(QStringLiteral("pickerTab_unsplash")), Qt::LeftButton);
        QTRY_COMPARE(sheet_->controller().results().size(), 7);
        QTRY_VERIFY(resultCell(6)->showsPicture());
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(*sheet_, QStringLiteral("image_picker/unsplash"))));
        const QStringList unsplashIllegible = quillory::test::illegibleButtons(*sheet_);
        QVERIFY2(unsplashIllegible.isEmpty(), qPrintable(unsplashIllegible.join(u'\n')));

        QTest::mouseClick(sheet_->findChild<QToolButton*>(QStringLiteral("pickerTab_pixabay")), Qt::LeftButton);
        QTRY_VERIFY(sheet_->findChild<QLabel*>(QStringLiteral("pickerMessage"))->isVisible());
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(*sheet_, QStringLiteral("image_picker/pixabay"))));
        const QStringList pixabayIllegible = quillory::test::illegibleButtons(*sheet_);
        QVERIFY2(pixabayIllegible.isEmpty(), qPrintable(pixabayIllegible.join(u'\n')));
    }

private:
    // Creates the missing parent folders first, since opening a file for writing does not. The
    // file is flushed and closed when it leaves scope. A failing QVERIFY returns from this helper
    // only: the test is marked as failed, but the caller carries on.
    void writeAsset(const QString& relative, const QByteArray& bytes) {
        const QString path = assetDir_->filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // withPixabay false leaves the second service without a key.
    void openSheet(const QString& source, bool withKeys, bool withPixabay = true) {
        // Left as constructed when withKeys is false, so neither service has a key.
        PhotoServiceKeys keys;
        if (withKeys) {
            keys = {QStringLiteral("ukey"), withPixabay ? QStringLiteral("pkey") : QString()};
        }
        // Both services point at the same server, so the path tells them apart: /search/photos for
        // the first, /api/ for the second.
        client_ = std::make_unique<OnlinePhotoSearchClient>(*network_, keys,
                                                            PhotoServiceEndpoints{server_->baseUrl(), server_->baseUrl()});
        auto onPicked = [this](const QString& reference, std::optional<QString> credit, std::optional<QString> creditUrl) {
            picks_.append(Pick{reference, std::move(credit), std::move(creditUrl)});
        };
        // Stands in for storing the download: it ignores the bytes and the name and finishes at
        // once with a fixed path that the tests can expect.
        auto persist = [](QByteArray, QString) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("/stored/cover.jpg");
        };
        // Meant to run once per test: a second call would replace the client and the presets while
        // the sheet built on them is still alive.
        presets_ = std::make_unique<quillory::cover::CoverPresetPictureSource>(*assets_);
        sheet_ = std::make_unique<SharedImagePickerSheet>(SharedImagePickerServices{*client_, *loader_, *assets_, *presets_},
                                                          onPicked, persist, source);
        sheet_->resize(480, SharedImagePickerSheet::kHeight);
        sheet_->show();
        // Waits until the window is really on screen, because the opening search follows the first
        // frame and the simulated clicks need visible widgets.
        QVERIFY(QTest::qWaitForWindowExposed(sheet_.get()));
    }

    // Returns the cells in catalogue order. The cast gives null for a cell of another type, so
    // callers rely on the preset grid holding picture cells.
    QList<PickerImageCell*> presetCells() const {
        QList<PickerImageCell*> cells;
        for (QWidget* cell : sheet_->findChild<PickerGrid*>(QStringLiteral("pickerPresetGrid"))->cells()) {
            cells << qobject_cast<PickerImageCell*>(cell);
        }
        return cells;
    }

    PickerGrid* onlineGrid() const { return sheet_->findChild<PickerGrid*>(QStringLiteral("pickerOnlineGrid")); }
    // The index is not checked, so wait for the results first. While pages remain the grid also
    // holds the extra cell, so stay below the number of results: with 12 results and 13 cells, 11
    // is the last picture.
    PickerImageCell* resultCell(int index) const { return qobject_cast<PickerImageCell*>(onlineGrid()->cells()[index]); }

    // Members are destroyed in reverse order, so declaring the sheet after the services lets it go
    // first even if cleanup has not run.
    std::unique_ptr<LocalHttpServer> server_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<ImageLoader> loader_;
    std::unique_ptr<QTemporaryDir> assetDir_;
    std::unique_ptr<FolderAppAssetStore> assets_;
    std::unique_ptr<quillory::cover::CoverPresetPictureSource> presets_;
    std::unique_ptr<OnlinePhotoSearchClient> client_;
    std::unique_ptr<SharedImagePickerSheet> sheet_;
    QList<Pick> picks_;
};

QUILLORY_TEST_CLASS(SharedImagePickerSheetTest)
#include "shared_image_picker_sheet_test.moc"
