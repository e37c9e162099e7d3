/*
 * Drives the cover collection page with mouse events and checks what a choice stores in the
 * workspace, what the page shows and where it navigates. CollectionRig joins the pieces: it adds
 * the work w, opens a page for one kind of collection, taps entries by key and waits for the save
 * to end. Loading and saving finish later than the call that starts them, so a test waits for the
 * load before its first tap and reads results back from the repository. One test exercises the
 * list model alone, under Qt's model checker.
 */
#include "test_registry.h"

#include "cover_collection_fixture.h"
#include "held_database.h"
#include "scoped_language.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/collection/cover_collection_page.h"
#include "features/cover/presentation/collection/cover_collection_tiles.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "l10n/localized_text.h"
#include "shared/assets/app_asset_store.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::cover;
using cover_collection_fixture::CoverWorkSpace;
using quillory::test::run;

namespace cover_collection_page_test {

// Only go() is recorded, and the pops report false, so a page that tried to pop instead would
// leave the list of locations empty.
class RecordingNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return false; }
    bool pop(const QVariant&) override { return false; }
    bool maybePop() override { return false; }
    void go(const QString& location) override { locations << location; }

    QStringList locations;
};

// Gathers the text of every label on every toast card in the window, so a caller should look for
// one text in the list rather than rely on its order.
QStringList shownToasts(const QWidget& window) {
    QStringList texts;
    for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
        for (const QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    }
    return texts;
}

// Returns nothing when the style has no fontFamily key, which is different from a key that holds
// an empty string. The draft must have a current page with a title layer.
std::optional<QString> titleFamily(const CoverDesignDraft& draft) {
    const auto& title = draft.currentPage()->slot(CoverSlot::title);
    const json::Json& style = layerBase(*title).style;
    if (!style.contains("fontFamily")) return std::nullopt;
    return QString::fromStdString(style.at("fontFamily").get<std::string>());
}

// Members are destroyed in reverse order, so window deletes its child page while the navigator,
// the covers and the assets are still alive. Keep window below them.
struct CollectionRig {
    test::ScopedProductLook look;
    test::ScopedLanguage language{QStringLiteral("en")};
    assets::FolderAppAssetStore assets{test::builtAssetFolder()};
    CoverImageResolver pictures{CoverImageResolver::Sources{.assets = &assets}};
    CoverWorkSpace covers;
    RecordingNavigator navigator;
    QWidget window;
    // window owns the page; this pointer only follows it and turns null when the page is deleted.
    QPointer<CoverCollectionPage> page;

    explicit CollectionRig(bool withCoverFiles = true) : covers(withCoverFiles) {
        covers.addWork(QStringLiteral("w"), QStringLiteral("雪夜"), QStringLiteral("林岚"));
        window.resize(1100, 720);
    }
    // Opens the page at once. The other constructor leaves that to the test, which can first
    // change what is stored.
    explicit CollectionRig(CoverCollectionKind kind) : CollectionRig() { open(kind); }

    void open(CoverCollectionKind kind) {
        auto catalog = std::make_shared<const CoverLegacyCatalog>(assets);
        page = new CoverCollectionPage(
            kind, CoverRouteWorkflow(covers.workspace, QStringLiteral("w")),
            CoverCollectionServices{catalog, [this] { return &navigator; },
                                    std::make_shared<const app::AppToastService>(
                                        [this] { return &window; },
                                        // Toasts stay until the test has read them.
                                        [](QObject*, std::chrono::milliseconds, std::function<void()>) {})},
            &window);
        page->resize(window.size());
        // The page was created before this call, so it becomes visible together with its window. A
        // child added to a window already shown would stay hidden until shown itself.
        window.show();
    }

    // Both loads must have ended: the page's own state holds the draft, and the catalogue is where
    // tap() looks up its entries.
    bool ready() const { return !page->state().loading && page->catalogueLoaded(); }
    // A press and release delivered at once, with no other event handled
    // between, so a save it starts is still running when it returns.
    void tap(const QString& key) {
        // The key is tried first as the object name of a widget, and only then as the key of a
        // catalogue row.
        QWidget* target = page->findChild<QWidget*>(key);
        QPointF centre;
        if (target != nullptr) {
            centre = QRectF(target->rect()).center();
        } else {
            // A catalogue entry: its tile in the grid.
            auto* grid = page->findChild<CoverCollectionGridView*>(QStringLiteral("cover-collection-grid"));
            const int row = page->catalogue().rowOfKey(key);
            // rowOfKey gives -1 for an unknown key, and the check then leaves tap() before an
            // event is sent.
            QVERIFY2(row >= 0, qPrintable(key));
            const QModelIndex index = page->catalogue().index(row);
            // An item view may put its layout off until the event loop runs, and visualRect would
            // then give an outdated place. Scrolling afterwards brings the tile into the viewport,
            // where a mouse event can hit it.
            grid->doItemsLayout();
            grid->scrollTo(index);
            // Item views handle mouse events on their viewport, and visualRect is given in its
            // coordinates, so target and point have to refer to the same widget.
            target = grid->viewport();
            centre = QRectF(grid->visualRect(index)).center();
        }
        const QPointF global = target->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // The second button argument is the set still held after the event: left for the press,
        // none for the release.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    // Taps and waits until the save has ended; false when it failed.
    bool choose(const QString& key) {
        // The spy exists before the tap, so a save that ends during the tap is counted too. In
        // that case there is nothing to wait for, and waiting would look for a second signal.
        QSignalSpy finished(page.data(), &CoverCollectionPage::saveFinished);
        tap(key);
        // Without the signal there is no result to return, so the run is aborted.
        if (finished.isEmpty() && !finished.wait(30000)) qFatal("the save did not end");
        return finished.first().first().toBool();
    }
    // Names the collection kind and the chosen entry, such as au-cover-008-font-Font; empty when
    // the metadata has no source.
    std::string source() { return covers.metadata(QStringLiteral("w")).value("source", std::string()); }
};

}  // namespace cover_collection_page_test

using namespace cover_collection_page_test;

class CoverCollectionPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In test mode QStandardPaths returns separate folders instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theDefaultFontSavesTheEmptyFamily() {
        CollectionRig rig(CoverCollectionKind::font);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready(), 15000);
        // A named font is saved first, so the later check shows that the default entry really
        // takes lxgwwenkai out of the title.
        QVERIFY(rig.choose(QStringLiteral("cover-collection-font-lxgwwenkai")));
        QCOMPARE(titleFamily(rig.covers.storedDesign(QStringLiteral("w"))), QStringLiteral("lxgwwenkai"));
        QVERIFY(rig.choose(QStringLiteral("cover-collection-font-Font")));
        QCOMPARE(rig.source(), std::string("au-cover-008-font-Font"));
        // A missing family and an empty one both count as the default here.
        QCOMPARE(titleFamily(rig.covers.storedDesign(QStringLiteral("w"))).value_or(QString()), QString());
        QVERIFY(!rig.page->state().saving);
        // Previews load in the background, so the screenshot waits until none is pending.
        QTRY_COMPARE(rig.page->catalogue().previewsLoading(), 0);
        QVERIFY(test::saveProductScreenshot(rig.window, QStringLiteral("cover/collection-font")).size() > 0);
    }

    void aSolidColourSavesWithItsText() {
        CollectionRig rig(CoverCollectionKind::color);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready(), 15000);
        QVERIFY(rig.choose(QStringLiteral("cover-color-solid-#2f9c7a")));
        QCOMPARE(rig.source(), std::string("au-cover-008-color-#2f9c7a"));
        // Goes through the stored JSON form, so the check also fixes the path of keys under which
        // the colour is found.
        const json::Json stored = json::Json::parse(
            CoverLegacyJsonAdapter::toJsonString(rig.covers.storedDesign(QStringLiteral("w"))).toStdString());
        QCOMPARE(stored.at("currentCover").at("background").at("style").at("color").at("hex").get<std::string>(),
                 std::string("#2f9c7a"));
    }

    void aPictureWithoutPreviewStillSaves() {
        CollectionRig rig(CoverCollectionKind::picture);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready(), 15000);
        // Taken before the choice, because the entry none must leave the design as it is: the save
        // records its source and stores an image, while the design text stays equal to this one.
        const QString before = CoverLegacyJsonAdapter::toJsonString(*rig.page->state().draft);
        QVERIFY(rig.choose(QStringLiteral("cover-collection-picture-none")));
        QCOMPARE(rig.source(), std::string("au-cover-008-picture-none"));
        QCOMPARE(CoverLegacyJsonAdapter::toJsonString(rig.covers.storedDesign(QStringLiteral("w"))), before);
        QVERIFY(run(rig.covers.workspace->readWorkCoverImageBytes(QStringLiteral("w"))).has_value());
    }

    void tapsDuringASaveAreIgnored() {
        CollectionRig rig(CoverCollectionKind::color);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready(), 15000);
        QSignalSpy finished(rig.page.data(), &CoverCollectionPage::saveFinished);
        // Keeps the first save from finishing before release(), so the second tap surely falls
        // within it.
        test::HeldDatabase held(*rig.covers.space.db);
        rig.tap(QStringLiteral("cover-color-solid-#d97f54"));
        QVERIFY(rig.page->state().saving);
        rig.tap(QStringLiteral("cover-color-solid-#4c64b8"));
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        // Gives a second save, had the ignored tap queued one, time to report itself; checked at
        // once, the count of 1 could come too early.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(rig.source(), std::string("au-cover-008-color-#d97f54"));
        // Once the save is over the next choice counts.
        QVERIFY(rig.choose(QStringLiteral("cover-color-solid-#4c64b8")));
        QCOMPARE(rig.source(), std::string("au-cover-008-color-#4c64b8"));
    }

    void theCatalogueIsAListModel() {
        const assets::FolderAppAssetStore assets(test::builtAssetFolder());
        const QList<CoverLegacyCatalogItem> icons = run(CoverLegacyCatalog(assets).loadIcons());
        CoverCollectionModel model(QStringLiteral("cover-collection-icon-"));
        // Attached before the items are set, so the tester also watches the signals that setItems
        // causes and reports a broken model contract as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(icons);
        QCOMPARE(model.rowCount(), icons.size());
        // Row 3 is looked up both ways: prefix plus id leads to the row, and KeyRole leads from
        // the row back to the same key.
        QCOMPARE(model.rowOfKey(QStringLiteral("cover-collection-icon-") + icons.at(3).id), 3);
        QCOMPARE(model.data(model.index(3), CoverCollectionModel::KeyRole).toString(),
                 QStringLiteral("cover-collection-icon-") + icons.at(3).id);
        // A key with another kind's prefix belongs to no row.
        QCOMPARE(model.rowOfKey(QStringLiteral("cover-collection-font-Font")), -1);
    }

    void doneReplacesTheLocationWithTheCoverHome() {
        CollectionRig rig(CoverCollectionKind::icon);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready(), 15000);
        rig.page->findChild<QToolButton*>(QStringLiteral("cover-collection-done"))->click();
        // Comparing the whole list also shows that the click navigated just once.
        QCOMPARE(rig.navigator.locations, QStringList{QStringLiteral("/cover/w")});
    }

    void aFailedLoadShowsTheMissingWorkWithTheError() {
        // The page is not opened yet, since the broken design has to be stored before the page
        // loads it.
        CollectionRig rig;
        // A stored design that cannot be read.
        run(rig.covers.workspace->saveWorkCover(QStringLiteral("c"), QStringLiteral("{broken"), QByteArray("png"),
                                                QByteArray("png"), QStringLiteral("w"), json::Json::object()));
        rig.open(CoverCollectionKind::layout);
        // Waits for the page's own load alone; ready() would also ask for the catalogue, which
        // this test does not use.
        QTRY_VERIFY(!rig.page->state().loading);
        auto* text = rig.page->findChild<QLabel*>(QStringLiteral("cover-collection-load-failed"));
        QVERIFY(text->isVisibleTo(rig.page));
        // The label holds the localised text, a line break and then the error. Only the part up to
        // the break is compared, so the wording of the error may change.
        QVERIFY2(text->text().startsWith(l10n::textOf(QStringLiteral("workNotFound")) + u'\n'),
                 qPrintable(text->text()));
        QVERIFY(!rig.page->findChild<QToolButton*>(QStringLiteral("cover-collection-done"))->isVisibleTo(rig.page));
        QVERIFY(test::saveProductScreenshot(rig.window, QStringLiteral("cover/collection-load-failed")).size() > 0);
    }

    void aFailedSaveShowsTheErrorAndEndsSaving() {
        // The works are there, but no cover file can be written.
        CollectionRig rig(false);
        rig.open(CoverCollectionKind::color);
        QTRY_VERIFY_WITH_TIMEOUT(rig.ready(), 15000);
        // The failure arrives through the same signal as a success, with false as its argument, so
        // choose() still returns.
        QVERIFY(!rig.choose(QStringLiteral("cover-color-solid-#ffffff")));
        QVERIFY(!rig.page->state().saving);
        // The toast may appear after saveFinished, so it is waited for. It cannot vanish in the
        // meantime, because the rig's timer callback never runs what it is given.
        QTRY_VERIFY(shownToasts(rig.window).contains(
            l10n::textOf(QStringLiteral("coverPageSaveFailed"),
                         {{QStringLiteral("error"), QStringLiteral("CoverStorage unavailable on this platform")}})));
        // The next choice is taken again.
        QVERIFY(!rig.choose(QStringLiteral("cover-color-solid-#202020")));
    }
};

QUILLORY_TEST_CLASS(CoverCollectionPageTest)

#include "cover_collection_page_test.moc"
