/*
 * Works the cover designer's layer menus the way a user does: select a layer, press a chip in the
 * menu row, act on the sheet that opens. The result is read from the controller, as the stored
 * style and the number of undo steps, and from whether the sheet closed or stayed. A Rig holds the
 * controller, the window and the services handed to the menus; tests that need pictures, fonts or
 * files add those services themselves. Such services are created after the Rig and so are
 * destroyed before it, which is why an open picture sheet is closed first.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "cover_menu_fixture.h"
#include "local_http_server.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/cover/application/cover_font_service.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/data/cover_preset_picture_source.h"
#include "features/cover/presentation/designer/menus/cover_font_swiper_sheet.h"
#include "platform/photos/online_photo_search.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/image_picker/picker_grid.h"
#include "shared/image_picker/picker_image_cell.h"
#include "shared/image_picker/shared_image_picker_sheet.h"
#include "shared/images/image_loader.h"
#include "features/cover/presentation/designer/menus/cover_color_picker.h"
#include "features/cover/presentation/designer/menus/cover_gradient_grid.h"
#include "features/cover/presentation/designer/menus/cover_layer_menus.h"
#include "features/cover/presentation/designer/menus/cover_text_menu_sheets.h"
#include "features/cover/presentation/text_effects/cover_text_style_sheet.h"
#include "shared/assets/app_asset_store.h"
#include "shared/panels/panel_segmented_control.h"
#include "shell/app_file_picker.h"

#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

using namespace quillory;
using namespace quillory::cover;
using namespace cover_menu_fixture;

namespace cover_layer_menus_test {

// Answers the file dialogs at once and shows no window, so a test decides what the user picked.
class ChosenFiles final : public app::FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override { co_return files; }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    // Unset stands for a dialog the user cancelled; a test sets it to the picked paths.
    std::optional<QStringList> files;
};

// Returns a copy, so a style fetched before a change keeps its old values. The index is the number
// in the layer id: 0 for "bgItem:0".
json::Json freeStyle(const CoverDesignerController& controller, int index) {
    return layerBase(controller.page()->bgItems.at(std::size_t(index))).style;
}

QStringList chipIds(const CoverMenuRow& row) {
    QStringList ids;
    // Cuts off the prefix of the object name and leaves the bare id, in the order of the row.
    // press() builds the same name the other way round, so both depend on this prefix.
    for (const CoverMenuChip* chip : row.chips()) ids << chip->objectName().mid(QStringLiteral("cover-menu-chip-").size());
    return ids;
}

void press(CoverMenuRow& row, const QString& chip) {
    // The chip has to be in this row: findChild() gives null for a name it does not find.
    QTest::mouseClick(row.findChild<CoverMenuChip*>(QStringLiteral("cover-menu-chip-") + chip), Qt::LeftButton);
}

// The open sheet dismissed and deleted, before the services it reads through go.
void closeSheet(MenuWindow& shown) {
    if (app::AppPanelLayer* layer = test::openPanel(shown.window)) layer->dismiss();
    // Objects given to deleteLater() normally go when the event loop next runs. This delivers
    // those deletions now, so the sheet is really gone before the caller's services are.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(test::openPanel(shown.window) == nullptr);
}

// One drag of the slider: the press, movements to each position, the release.
void drag(QSlider* slider, const QList<int>& positions) {
    // The slider counts as held from here to the release, which is what marks the value changes in
    // between as one drag.
    slider->setSliderDown(true);
    for (int position : positions) slider->setValue(position);
    slider->setSliderDown(false);
}

QByteArray onePhotoPage(const QString& base) {
    // One result in the shape the photo search reads. Both picture sizes point at the same route
    // of the local server, so the grid's thumbnail and the picked photo come from there. The
    // user's name and the link are what the credit is made from.
    const json::Json results = json::Json::array({{{"urls", {{"regular", json::toUtf8(base + u"/img/0.png"_qs)},
                                                             {"thumb", json::toUtf8(base + u"/img/0.png"_qs)}}},
                                                   {"user", {{"name", "Lin Qiu"}}},
                                                   {"links", {{"html", "https://photos.example/0"}}}}});
    return QByteArray::fromStdString(json::Json({{"total", 1}, {"results", results}}).dump());
}

QByteArray smallPng() {
    // A real picture, because the image loader has to decode it before the grid can show it.
    QImage image(30, 40, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace cover_layer_menus_test

using namespace cover_layer_menus_test;

class CoverLayerMenusTest : public QObject {
    Q_OBJECT

    struct Rig {
        // Declared before the window, so it is destroyed after the window and the menus shown
        // there can use it to the end.
        CoverDesignerController controller;
        MenuWindow shown;
        CoverMenuServices services;

        // The default style names only the shape, so a test that passes nothing sees how the menus
        // fill in missing values.
        explicit Rig(const QString& textStyle = QStringLiteral(R"({"shape":"text"})"))
            : controller(menuDraft(textStyle)) {
            // The services point at members of this same object, so a Rig has to stay where it was
            // built and must not be copied.
            services.controller = &controller;
            services.toast = shown.toasts;
            services.colors = panelColors();
        }
    };

private Q_SLOTS:
    // Stored values outside a slider's range are shown at its nearest end, 100 as 72 and -9 as -5,
    // and missing ones at the sheet's default.
    void theSizeSheetOpensAtTheLayersValues_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a size above the range") << R"({"shape":"text","fontSize":100})" << "fontSize" << "72";
        QTest::newRow("no line height") << R"({"shape":"text"})" << "lineHeight" << "1.2";
        QTest::newRow("no size") << R"({"shape":"text"})" << "fontSize" << "24";
        QTest::newRow("spacing below the range") << R"({"shape":"text","letterSpacing":-9})" << "letterSpacing" << "-5";
    }
    void theSizeSheetOpensAtTheLayersValues() {
        QFETCH(QString, style);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        Rig rig(style);
        // The menu and its sheets act on the selected layer, so the selection comes before the
        // menu is built.
        rig.controller.selectLayer(u"bgItem:0"_qs);
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"size"_qs);
        auto* sheet = rig.shown.sheetContent<CoverTextSizeSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->height(), CoverTextSizeSheet::kHeight);
        QCOMPARE(sheet->slider(key)->valueLabel()->text(), shown);
    }

    void oneStepDownFromTheTopStoresSeventy() {
        Rig rig(u"{\"shape\":\"text\",\"fontSize\":100}"_qs);
        rig.controller.selectLayer(u"bgItem:0"_qs);
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"size"_qs);
        auto* sheet = rig.shown.sheetContent<CoverTextSizeSheet>();
        QVERIFY(sheet);
        QSlider* slider = sheet->slider(u"fontSize"_qs)->slider();
        QTest::keyClick(slider, Qt::Key_Left);
        // The step starts from the 72 that is shown and not from the stored 100: 72 - 2 = 70.
        QVERIFY(freeStyle(rig.controller, 0)["fontSize"] == json::Json(70));
        QCOMPARE(rig.controller.undoCount(), 1);
    }

    void alignmentAndLetterForms() {
        // Both guards stand before the rig, so its widgets are built and destroyed while this look
        // and language are in force. The screenshots then do not depend on the machine's settings.
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        // The flag is deliberately stored as a text here, not as a boolean.
        Rig rig(u"{\"shape\":\"text\",\"bold\":\"true\"}"_qs);
        rig.controller.selectLayer(u"bgItem:0"_qs);
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        rig.shown.keepScreenshot(u"text_menu"_qs);
        press(*menu, u"size"_qs);
        auto* sheet = rig.shown.sheetContent<CoverTextSizeSheet>();
        QVERIFY(sheet);
        // Without an alignment the sheet shows "left"; the effects sheet is given "center".
        QCOMPARE(sheet->alignment()->selectedIndex(), 0);
        QVERIFY(coverTextStyleStudioStyle(rig.controller)["textAlign"] == json::Json("center"));
        // A text "true" is no flag: the toggle is off and pressing it stores the boolean.
        QVERIFY(!sheet->toggle(u"bold"_qs)->isOn());
        QTest::mouseClick(sheet->toggle(u"bold"_qs), Qt::LeftButton);
        QVERIFY(freeStyle(rig.controller, 0)["bold"] == json::Json(true));
        QVERIFY(sheet->toggle(u"bold"_qs)->isOn());
        // The segments run left, center, right, so index 2 stores "right".
        QTest::mouseClick(sheet->alignment()->segment(2), Qt::LeftButton);
        QCOMPARE(sheet->alignment()->selectedIndex(), 2);
        QVERIFY(freeStyle(rig.controller, 0)["textAlign"] == json::Json("right"));
        rig.shown.keepScreenshot(u"size_sheet"_qs);
    }

    void theEffectsSheetIsGivenItsDefaults() {
        Rig rig;
        rig.controller.selectLayer(u"bgItem:0"_qs);
        const json::Json style = coverTextStyleStudioStyle(rig.controller);
        // Not the same defaults as in the size sheet: for a layer without a size that one shows
        // 24, while the effects sheet is given 28. The line height, shown there as 1.2, is left
        // out here.
        QVERIFY(style["fontSize"] == json::Json(28.0));
        QVERIFY(!style.contains("lineHeight"));
        QVERIFY(style["fill"] == json::Json("#FFFFFF"));
        QVERIFY(style["opacity"] == json::Json(1.0));
        // Counting the entries catches a default that was added as well as one that was lost.
        QCOMPARE(style.size(), std::size_t(7));
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        // Opening a sheet must leave the designer's current menu as it is, since the sheet lies
        // over the menu and does not replace it.
        const QString menuBefore = rig.controller.currentMenu();
        press(*menu, u"effects"_qs);
        auto* sheet = rig.shown.sheetContent<CoverTextStyleSheet>();
        QVERIFY(sheet);
        QCOMPARE(rig.controller.currentMenu(), menuBefore);
        // Rebuilt on every change: the effect chosen shows as the one in use.
        QTest::mouseClick(sheet->effectChips().at(2), Qt::LeftButton);
        // The chips are fetched again after the click, because a rebuild can replace the ones
        // fetched before.
        QVERIFY(sheet->effectChips().at(2)->isChecked());
        QCOMPARE(rig.controller.undoCount(), 1);
    }

    void theVisibilityButtonOfAHiddenLayer() {
        Rig rig;
        rig.controller.selectLayer(u"bgItem:0"_qs);
        // Hidden before the menu exists, so the button's first state is tested and not just its
        // reaction to a change.
        rig.controller.toggleSelectedVisibility();
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        QToolButton* eye = menu->visibilityButton();
        // The tip names what a press will do, not the present state: a hidden layer offers "show".
        QCOMPARE(eye->toolTip(), l10n::textOf(u"coverDesignerShow"_qs));
        QVERIFY(eye->property("hiddenLayer").toBool());
        QTest::mouseClick(eye, Qt::LeftButton);
        QVERIFY(!rig.controller.selectedHidden());
        // The same button is read again after the press, so it has to follow the controller
        // without the menu being built anew.
        QCOMPARE(eye->toolTip(), l10n::textOf(u"coverDesignerHide"_qs));
    }

    void aDragOfTenMovementsIsOneStep() {
        Rig rig;
        rig.controller.selectLayer(u"bgItem:0"_qs);
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"size"_qs);
        auto* sheet = rig.shown.sheetContent<CoverTextSizeSheet>();
        QVERIFY(sheet);
        // Without a stored size the slider stands at 24. With 2 to a position and 44 at position
        // 16, position 0 is 12 and 24 is position 6, so each of the ten movements is a real
        // change. They still make a single undo step.
        drag(sheet->slider(u"fontSize"_qs)->slider(), {7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        QVERIFY(freeStyle(rig.controller, 0)["fontSize"] == json::Json(44));
        QCOMPARE(rig.controller.undoCount(), 1);
        // A keyboard step afterwards is a step of its own.
        QTest::keyClick(sheet->slider(u"fontSize"_qs)->slider(), Qt::Key_Right);
        QCOMPARE(rig.controller.undoCount(), 2);
    }

    void theFilterSheetStartsAtItsFixedValues() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        Rig rig;
        rig.controller.selectLayer(u"bgItem:1"_qs);
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        rig.shown.keepScreenshot(u"shape_menu"_qs);
        press(*menu, u"filter"_qs);
        auto* sheet = rig.shown.sheetContent<CoverFilterSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->height(), CoverFilterSheet::kHeight);
        // Full opacity, no stroke and no shadow, whatever the sheet is opened on in this test;
        // nothing is stored until a slider moves.
        QCOMPARE(sheet->slider(u"opacity"_qs)->value(), 1.0);
        QCOMPARE(sheet->slider(u"strokeWidth"_qs)->value(), 0.0);
        QCOMPARE(sheet->slider(u"shadowBlur"_qs)->value(), 0.0);
        rig.shown.keepScreenshot(u"filter_sheet"_qs);
        QTest::keyClick(sheet->slider(u"opacity"_qs)->slider(), Qt::Key_Left);
        // One key press is a step of 0.05, from 1.0 to 0.95. The comparison is fuzzy because 0.95
        // has no exact binary value.
        QVERIFY(qFuzzyCompare(freeStyle(rig.controller, 1)["opacity"].get<double>(), 0.95));
    }

    void theChipsOfEachKind_data() {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QStringList>("chips");
        // The chips follow the kind of the free layer: font, size and effects belong to text
        // alone, the filter to shapes and pictures, and the picture chip to pictures.
        QTest::newRow("free text") << "bgItem:0" << QStringList{"font", "size", "color", "effects"};
        QTest::newRow("free shape") << "bgItem:1" << QStringList{"color", "filter"};
        QTest::newRow("free picture") << "bgItem:2" << QStringList{"picture", "color", "filter"};
    }
    void theChipsOfEachKind() {
        QFETCH(QString, layer);
        QFETCH(QStringList, chips);
        Rig rig;
        rig.controller.selectLayer(layer);
        // The menu is never put into a window here; its chips are there once it is constructed.
        CoverBgItemMenu menu(rig.services);
        QCOMPARE(chipIds(menu), chips);
        QCOMPARE(menu.height(), CoverMenuRow::kHeight);
    }

    void theBackgroundsVisibilityWithNothingSelected() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        Rig rig;
        // Nothing is selected, and the background menu must work all the same: it acts on the
        // background slot, not on the selection.
        auto* menu = new CoverBackgroundMenu(rig.services);
        rig.shown.place(menu);
        QCOMPARE(chipIds(*menu), (QStringList{"colors", "picture", "custom"}));
        rig.shown.keepScreenshot(u"background_menu"_qs);
        QVERIFY(!menu->visibilityButton()->property("hiddenLayer").toBool());
        QTest::mouseClick(menu->visibilityButton(), Qt::LeftButton);
        QVERIFY(rig.controller.backgroundHidden());
        QVERIFY(menu->visibilityButton()->property("hiddenLayer").toBool());
        // Hiding the background must not select it on the way, nor switch the designer to another
        // menu.
        QCOMPARE(rig.controller.selectedLayerId(), std::nullopt);
        QCOMPARE(rig.controller.currentMenu(), u"background"_qs);
        QCOMPARE(rig.controller.undoCount(), 1);
    }

    void aGradientPresetClosesItsSheetAsOneStep() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        Rig rig;
        assets::FolderAppAssetStore assets(test::builtAssetFolder());
        // The catalogue reads its gradients from the store, so the store is created first and
        // lives as long as the sheet needs it.
        rig.services.catalog = std::make_shared<CoverLegacyCatalog>(assets);
        auto* menu = new CoverBackgroundMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"colors"_qs);
        auto* grid = rig.shown.sheetContent<CoverGradientGrid>();
        QVERIFY(grid);
        // The presets arrive after the sheet has opened; until then there is no cell to click.
        QTRY_VERIFY(grid->presetsLoaded());
        QVERIFY(!grid->shownCells().isEmpty());
        rig.shown.keepScreenshot(u"gradient_sheet"_qs);
        app::AppPanelLayer* layer = rig.shown.sheet();
        // A copy of the style, not a reference: a reference would follow the change and the last
        // check would compare the style with itself.
        const json::Json before = layerBase(*rig.controller.page()->slot(CoverSlot::background)).style;
        QTest::mouseClick(grid->shownCells().front(), Qt::LeftButton);
        // A gradient finishes the sheet with the click that chose it, unlike the picture sheet,
        // which stays open for another pick.
        QVERIFY(layer->isFinished());
        QCOMPARE(rig.controller.undoCount(), 1);
        QVERIFY(layerBase(*rig.controller.page()->slot(CoverSlot::background)).style != before);
    }

    void theLayerColourSheetStoresAndCloses() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        Rig rig;
        rig.controller.selectLayer(u"bgItem:1"_qs);
        auto* menu = new CoverBgItemMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"color"_qs);
        auto* picker = rig.shown.sheetContent<CoverColorPicker>();
        QVERIFY(picker);
        rig.shown.keepScreenshot(u"color_sheet"_qs);
        app::AppPanelLayer* layer = rig.shown.sheet();
        QTest::mouseClick(picker->swatch(u"#4c64b8"_qs), Qt::LeftButton);
        QVERIFY(layer->isFinished());
        // The colour of a free shape lies in the style's background entry, and the value is stored
        // exactly as the swatch names it.
        QVERIFY(freeStyle(rig.controller, 1)["background"]["hex"] == json::Json("#4c64b8"));
    }

    void aBuiltInPictureIsAppliedWithoutACredit() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        Rig rig;
        QTemporaryDir cache;
        QNetworkAccessManager network;
        assets::FolderAppAssetStore assets(test::builtAssetFolder());
        // Given the asset folder as a place to read from, since the built-in pictures lie there.
        images::ImageLoader loader(network, {test::builtAssetFolder()}, cache.path());
        // The sheet expects a search client, but this test stays with the built-in pictures, so
        // keys and addresses are left empty.
        platform::OnlinePhotoSearchClient photos(network, {}, {});
        CoverPresetPictureSource presets(assets);
        rig.services.photos = &photos;
        rig.services.images = &loader;
        rig.services.assets = &assets;
        rig.services.presets = &presets;
        auto* menu = new CoverBackgroundMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"picture"_qs);
        auto* sheet = rig.shown.sheetContent<image_picker::SharedImagePickerSheet>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->presetsLoaded());
        auto* grid = sheet->findChild<image_picker::PickerGrid*>(u"pickerPresetGrid"_qs);
        QVERIFY(grid && !grid->cells().isEmpty());
        rig.shown.keepScreenshot(u"picture_sheet"_qs);
        QTest::mouseClick(grid->cells().front(), Qt::LeftButton);
        // Checked without waiting: a built-in picture needs no download and no storing, and there
        // is no persist function here to call.
        QCOMPARE(rig.controller.undoCount(), 1);
        const CoverLayerModel& background = *rig.controller.page()->slot(CoverSlot::background);
        const json::Json& image = layerBase(background).style["image"];
        // The style's image is an object that holds the path under a second "image" key. A credit
        // would stand beside that path, and a built-in picture must have none.
        QVERIFY(image.is_object() && image["image"].is_string());
        QVERIFY(!image.contains("credit") && !image.contains("creditUrl"));
        // The sheet stays open for the next pick.
        QVERIFY(!rig.shown.sheet()->isFinished());
        // The sheet reads through the loader, the store and the other locals, which are destroyed
        // before the rig and its window. It therefore has to go while they still exist.
        closeSheet(rig.shown);
    }

    void anOnlinePhotoIsAppliedWithItsCredit() {
        Rig rig;
        test::LocalHttpServer server;
        const QString base = server.baseUrl().toString();
        // The base address is captured by value because the page has to contain full picture
        // addresses, and it is built when the request comes in.
        server.route(u"GET"_qs, u"/search/photos"_qs, [base](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{200, onePhotoPage(base), "application/json", {}};
        });
        server.route(u"GET"_qs, u"/img/0.png"_qs, [](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{200, smallPng(), "image/png", {}};
        });
        QTemporaryDir cache;
        QNetworkAccessManager network;
        assets::FolderAppAssetStore assets(test::builtAssetFolder());
        images::ImageLoader loader(network, {}, cache.path());
        // Both services are pointed at the local server, so a search stays on this machine. Only
        // the first has a key, and its tab is the one used below.
        platform::OnlinePhotoSearchClient photos(network, {u"ukey"_qs, QString()}, {server.baseUrl(), server.baseUrl()});
        CoverPresetPictureSource presets(assets);
        rig.services.photos = &photos;
        rig.services.images = &loader;
        rig.services.assets = &assets;
        rig.services.presets = &presets;
        QString storedType;
        // Takes the place of saving the downloaded photo. The fixed path it returns must end up in
        // the style, in place of the photo's web address.
        rig.services.persist = [&storedType](QByteArray, QString type) -> QCoro::Task<std::optional<QString>> {
            storedType = type;
            co_return QStringLiteral("/stored/photo.jpg");
        };
        auto* menu = new CoverBackgroundMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"picture"_qs);
        auto* sheet = rig.shown.sheetContent<image_picker::SharedImagePickerSheet>();
        QVERIFY(sheet);
        // The tab is opened before the search field is used, so that the search goes to this
        // service.
        QTest::mouseClick(sheet->findChild<QAbstractButton*>(u"pickerTab_unsplash"_qs), Qt::LeftButton);
        auto* field = sheet->findChild<QLineEdit*>(u"pickerSearchField"_qs);
        field->setText(u"sea"_qs);
        QTest::keyClick(field, Qt::Key_Return);
        // The answer comes through a real HTTP request, so it has to be waited for. The page made
        // by onePhotoPage() holds exactly one photo.
        QTRY_COMPARE(sheet->controller().results().size(), 1);
        auto* grid = sheet->findChild<image_picker::PickerGrid*>(u"pickerOnlineGrid"_qs);
        QTRY_VERIFY(grid && !grid->cells().isEmpty());
        QTest::mouseClick(grid->cells().front(), Qt::LeftButton);
        // Unlike a built-in picture, the photo is first fetched and stored, and the change follows
        // later. Once the undo step is there, the style below is final.
        QTRY_COMPARE(rig.controller.undoCount(), 1);
        const json::Json& image = layerBase(*rig.controller.page()->slot(CoverSlot::background)).style["image"];
        QVERIFY(image["image"] == json::Json("/stored/photo.jpg"));
        // The credit's address is the link from the search result, not the address of the picture.
        QVERIFY(image.contains("credit") && image["creditUrl"] == json::Json("https://photos.example/0"));
        QVERIFY(!rig.shown.sheet()->isFinished());
        closeSheet(rig.shown);
    }

    void theFontAndEffectsSheetsAndTheBanner() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        Rig rig;
        assets::FolderAppAssetStore assets(test::builtAssetFolder());
        appearance::AppFontCatalog catalog(assets);
        appearance::RuntimeFontLoader loader(catalog, assets);
        CoverFontService fonts(catalog, loader);
        rig.services.fonts = &fonts;
        // The font cards need the asset store and the font loader themselves, besides the service,
        // along with the language of their labels.
        rig.services.fontCards = {&assets, &loader, u"en"_qs};
        rig.controller.selectLayer(u"title"_qs);
        auto* menu = new CoverTextMenu(rig.services);
        rig.shown.place(menu);
        press(*menu, u"font"_qs);
        auto* fontSheet = rig.shown.sheetContent<CoverFontSwiperSheet>();
        QVERIFY(fontSheet);
        // The swiper is not there as soon as the sheet opens, because the catalogue has to be read
        // first.
        QTRY_VERIFY(fontSheet->swiper());
        rig.shown.keepScreenshot(u"font_sheet"_qs);
        // The system font is built in: the choice lands and the sheet closes at once.
        app::AppPanelLayer* layer = rig.shown.sheet();
        fontSheet->select(fontSheet->fonts().front().code);
        QVERIFY(layer->isFinished());
        // Waits until the old panel is gone, so that the next lookup cannot find it in place of
        // the sheet the next chip opens.
        QTRY_VERIFY(test::openPanel(rig.shown.window) == nullptr);
        press(*menu, u"effects"_qs);
        QVERIFY(rig.shown.sheetContent<CoverTextStyleSheet>());
        rig.shown.keepScreenshot(u"effects_sheet"_qs);
        rig.shown.sheet()->dismiss();
        QTRY_VERIFY(test::openPanel(rig.shown.window) == nullptr);
        press(*menu, u"color"_qs);
        QVERIFY(rig.shown.sheetContent<CoverColorPicker>());
        rig.shown.keepScreenshot(u"text_color_sheet"_qs);
        rig.shown.sheet()->dismiss();
        // The banner menu works on the banner layer, so the page gets one before the menu is
        // built.
        rig.controller.ensureBanner();
        auto* banner = new CoverBannerMenu(rig.services);
        rig.shown.place(banner);
        QCOMPARE(chipIds(*banner), (QStringList{"gallery", "custom", "color", "filter"}));
        rig.shown.keepScreenshot(u"banner_menu"_qs);
    }

    void aCancelledFileDialogChangesNothing() {
        Rig rig;
        // Its files are left unset, so the picker reports that the user cancelled.
        auto dialogs = std::make_shared<ChosenFiles>();
        const app::AppFilePicker files(dialogs);
        rig.services.files = &files;
        int stored = 0;
        rig.services.persist = [&stored](QByteArray, QString) -> QCoro::Task<std::optional<QString>> {
            ++stored;
            co_return QStringLiteral("/stored/a.png");
        };
        auto* menu = new CoverBackgroundMenu(rig.services);
        rig.shown.place(menu);
        // The menu is passed as a QPointer, which becomes null if the widget is deleted while the
        // dialog is open.
        test::run(pickCoverMenuImage(QPointer<QWidget>(menu), rig.services, true));
        QCOMPARE(stored, 0);
        QCOMPARE(rig.controller.undoCount(), 0);
        // Cancelling is no error: nothing is stored, no undo step is made, and no message appears.
        QVERIFY(rig.shown.toastTexts().isEmpty());
    }

    void aPickedPictureIsStoredThenApplied_data() {
        QTest::addColumn<bool>("stores");
        QTest::newRow("stored") << true;
        QTest::newRow("storing fails") << false;
    }
    void aPickedPictureIsStoredThenApplied() {
        QFETCH(bool, stores);
        Rig rig;
        QTemporaryDir folder;
        // The extension is in capitals on purpose, and the content is no real JPEG. The type
        // image/jpeg checked below can therefore come only from the name, whatever its case.
        QFile file(folder.filePath(u"own.JPG"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("jpeg bytes");
        // Closing writes the bytes out, so that the picker reads a complete file.
        file.close();
        auto dialogs = std::make_shared<ChosenFiles>();
        dialogs->files = QStringList{file.fileName()};
        const app::AppFilePicker files(dialogs);
        rig.services.files = &files;
        QString mimeType;
        rig.services.persist = [&mimeType, stores](QByteArray, QString type) -> QCoro::Task<std::optional<QString>> {
            mimeType = type;
            // An empty answer means that storing failed.
            if (!stores) co_return std::nullopt;
            co_return QStringLiteral("/stored/own.jpg");
        };
        auto* menu = new CoverBackgroundMenu(rig.services);
        rig.shown.place(menu);
        test::run(pickCoverMenuImage(QPointer<QWidget>(menu), rig.services, true));
        // Holds in both rows, because the type is handed over before it is known whether storing
        // works.
        QCOMPARE(mimeType, u"image/jpeg"_qs);
        if (stores) {
            QCOMPARE(rig.controller.undoCount(), 1);
            QVERIFY(rig.shown.toastTexts().isEmpty());
        } else {
            // The page is changed only after storing has succeeded, so a failure leaves no undo
            // step and no layer pointing at a missing picture.
            QCOMPARE(rig.controller.undoCount(), 0);
            // The message is made of two texts, the reason being put into the outer sentence as
            // its "error" value. Both are looked up by key, so the check does not depend on the
            // language in use.
            const QString expected = l10n::textOf(
                u"coverWorkPickImageFailed"_qs, {{u"error"_qs, l10n::textOf(u"coverWorkReadImageBytesFailed"_qs)}});
            QTRY_VERIFY(rig.shown.toastTexts().join(u'\n').contains(expected));
        }
    }
};

QUILLORY_TEST_CLASS(CoverLayerMenusTest)
#include "cover_layer_menus_test.moc"
