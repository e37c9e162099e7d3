/*
 * Exercises the cover designer's colour, gradient and font pickers, from text parsing and painting
 * up to clicks on live widgets. The first tests call plain functions and compare packed colours or
 * pixels, with no widget needed. The later ones build a picker around a callback that appends to a
 * local list, place it in a menu window and read that list after each choice. Gradient and font
 * data come through a counting asset store, so those tests let reads finish before their local
 * store goes out of scope.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "counting_asset_store.h"
#include "cover_menu_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/cover/application/cover_font_service.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/designer/menus/cover_color_picker.h"
#include "features/cover/presentation/designer/menus/cover_font_swiper_sheet.h"
#include "features/cover/presentation/designer/menus/cover_gradient_grid.h"
#include "features/cover/presentation/designer/menus/cover_gradient_painting.h"
#include "features/cover/presentation/designer/menus/cover_text_menu_sheets.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

using namespace quillory;
using namespace quillory::cover;
using namespace cover_menu_fixture;

namespace cover_pickers_test {

// Listed out of the expected order on purpose. Neither file order nor name order gives the result
// theFontSwiperOrderAndChoices expects: by name Q would precede W, and 甲 would come after the
// Latin letters.
const QByteArray kSwiperFontCatalog = R"([
  {"id": "zeta", "name": "Zeta", "englishName": "Zeta", "family": "zeta", "asset": ""},
  {"id": "qingsong", "name": "Q", "englishName": "Q", "family": "qingsongshouxietiyi", "asset": ""},
  {"id": "system-default", "name": "甲系统", "englishName": "System", "family": "none", "isSystem": true},
  {"id": "alpha", "name": "Alpha", "englishName": "Alpha", "family": "alpha", "asset": ""},
  {"id": "wenkai", "name": "W", "englishName": "W", "family": "lxgwwenkai", "asset": ""}
])";

// The gradient should have been built for a rectangle of this size at the origin, or the sampled
// point falls elsewhere on it. The image starts transparent because a new QImage holds undefined
// pixels, and the painter ends before the pixel is read.
QRgb pixelOf(const QGradient& gradient, const QSize& size, QPoint at) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return image.pixel(at);
}

// Stops, direction, angle and centre keep their defaults, so a test sets just the field whose
// effect it checks.
GradientLayerData layerOf(QStringList colors) {
    GradientLayerData layer;
    layer.gradientType = QStringLiteral("linear");
    layer.colors = std::move(colors);
    return layer;
}

}  // namespace cover_pickers_test

using namespace cover_pickers_test;

// Qt Test runs the private slots as separate tests; a slot named with the suffix _data supplies
// the rows for the slot without it.
class CoverPickersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colourTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("six digits") << "#1f1a17" << QColor(0x1f, 0x1a, 0x17, 255);
        QTest::newRow("eight digits take alpha first") << "#80112233" << QColor(0x11, 0x22, 0x33, 0x80);
        // The expected value is 0x000ffabc read as alpha, red, green, blue: "ff" put before "abc"
        // makes one short number, leaving alpha at 00 and red at 0f. The usual doubling to aabbcc
        // does not happen.
        QTest::newRow("three digits are transparent") << "#abc" << QColor(0x0f, 0xfa, 0xbc, 0);
        // 0.5 * 255 is 127.5, which rounds up to 128.
        QTest::newRow("rgba half alpha") << "rgba(255, 0, 0, 0.5)" << QColor(255, 0, 0, 128);
        // 300 is 0x12C; its low byte 0x2C is 44. The channel wraps and is not clamped to 255.
        QTest::newRow("red 300 keeps its low byte") << "rgb(300,0,0)" << QColor(44, 0, 0, 255);
        // The escape takes exactly four hexadecimal digits, so the 2 after it is the green value
        // and not part of the character.
        QTest::newRow("an ideographic space after a comma") << QString::fromUtf8("rgb(1,\u30002,3)") << QColor(1, 2, 3);
        // Blanks are accepted after a comma but not here, so the whole text falls back to the grey
        // #888888.
        QTest::newRow("a blank after the bracket") << "rgb( 1,2,3)" << QColor(0x88, 0x88, 0x88);
        QTest::newRow("no hexadecimal after the hash") << "#zz" << QColor(0x88, 0x88, 0x88);
    }
    void colourTexts() {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // Compares packed 8-bit channels, since QColor stores 16 bits per channel and its own
        // equality could fail on a difference too small to matter, as with the half alpha.
        QCOMPARE(coverPickerColor(text).rgba(), colour.rgba());
    }

    void gradientsOfOneLayer() {
        const QSize size(100, 100);
        // Two colours with three stops are spread evenly.
        GradientLayerData layer = layerOf({QStringLiteral("#ff0000"), QStringLiteral("#0000ff")});
        // The count does not match the two colours, so this list is dropped. Had it been used, the
        // second colour would sit at 0.9 and not at the 1.0 checked below.
        layer.stops = QList<double>{0.0, 0.9, 1.0};
        std::optional<QGradient> gradient = coverGradientFromLayer(layer, QRectF(QPointF(0, 0), size));
        QVERIFY(gradient);
        QCOMPARE(gradient->stops().size(), 2);
        QCOMPARE(gradient->stops().at(1).first, 1.0);
        // "toRight" wins over an angle.
        layer.stops.reset();
        layer.direction = QStringLiteral("toRight");
        layer.angle = 90;
        gradient = coverGradientFromLayer(layer, QRectF(QPointF(0, 0), size));
        // At x = 2 the pixel centre is 2.5% along, so red is about 249; x = 97 mirrors that for
        // blue. A gradient running down the page would give about half of each colour at both
        // points.
        QVERIFY(qRed(pixelOf(*gradient, size, {2, 50})) > 240);
        QVERIFY(qBlue(pixelOf(*gradient, size, {97, 50})) > 240);
        // Radial about cx and cy.
        GradientLayerData radial = layerOf({QStringLiteral("#ffffff"), QStringLiteral("#000000")});
        radial.gradientType = QStringLiteral("radial");
        radial.cx = 0.25;
        radial.cy = 0.75;
        gradient = coverGradientFromLayer(radial, QRectF(QPointF(0, 0), size));
        // The fractions scale with the rectangle: 0.25 * 100 is 25 and 0.75 * 100 is 75. The
        // radius checked next is half of the 100-pixel side.
        QCOMPARE(static_cast<const QRadialGradient&>(*gradient).center(), QPointF(25, 75));
        QCOMPARE(static_cast<const QRadialGradient&>(*gradient).radius(), 50.0);
        // One colour is no gradient.
        QVERIFY(!coverGradientFromLayer(layerOf({QStringLiteral("#ffffff")}), QRectF(0, 0, 10, 10)));
    }

    void cellsOfPresets() {
        const QSize size(40, 40);
        const auto paint = [&size](const GradientPreset& preset) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            CoverGradientCell::paintPreset(painter, preset, QRectF(QPointF(0, 0), size), 0);
            return image;
        };
        GradientPreset composite;
        composite.type = QStringLiteral("composite");
        // Equal colours at both ends make the result independent of direction, so one sample in
        // the middle is enough.
        composite.gradients = {layerOf({QStringLiteral("#00ff00"), QStringLiteral("#00ff00")})};
        QCOMPARE(qGreen(paint(composite).pixel(20, 20)), 255);
        // The type is left unset here. The layer's green is then ignored and the cell paints its
        // fallback gradient.
        GradientPreset single;
        single.gradients = {layerOf({QStringLiteral("#00ff00")})};
        const QImage fallback = paint(single);
        // Red climbs from 0x5A (90) to 0xDD (221) over 40 pixels, about 3.3 a pixel. An end pixel
        // is sampled half a pixel inside the edge, about 1.6 off, hence the tolerance of 3.
        QVERIFY(qAbs(qRed(fallback.pixel(0, 20)) - 0x5A) <= 3 && qBlue(fallback.pixel(0, 20)) >= 0xF7);
        QVERIFY(qAbs(qRed(fallback.pixel(39, 20)) - 0xDD) <= 3);
    }

    void theColourPickerStartsAndTakesASwatch() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage chinese(u"zh"_qs);
        // Declared before the window, so it is destroyed after it and the callback's reference
        // stays valid as long as the window exists.
        QStringList reported;
        MenuWindow shown;
        auto* picker = new CoverColorPicker([&reported](const QString& text) { reported << text; }, panelColors());
        shown.place(picker);
        QCOMPARE(picker->height(), CoverColorPicker::kHeight);
        QCOMPARE(picker->field()->text(), u"#cc2929"_qs);
        QCOMPARE(CoverColorPicker::kPresetSwatches.size(), 18);
        shown.keepScreenshot(u"color_picker"_qs);
        QTest::mouseClick(picker->swatch(u"#d97f54"_qs), Qt::LeftButton);
        QCOMPARE(reported, QStringList{u"#d97f54"_qs});
        QCOMPARE(picker->field()->text(), u"#d97f54"_qs);
        // For #d97f54 the hue is 60 * (127 - 84) / (217 - 84), about 19.4 degrees, or 0.054 as a
        // fraction of the circle; 20 / 360 is 0.056, within the tolerance.
        QVERIFY(qAbs(picker->hue() - 20.0 / 360) < 0.01);
        // Moving a slider changes the colour and reports nothing.
        picker->slider(2)->slider()->setValue(500);
        QCOMPARE(reported.size(), 1);
        QVERIFY(picker->field()->text() != u"#d97f54"_qs);
        // Confirm hands over the field as it stands.
        picker->field()->setText(u"not a colour"_qs);
        // The text is passed on unparsed, so whoever receives it must cope with text that is no
        // colour.
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        QCOMPARE(reported.last(), u"not a colour"_qs);
    }

    void theGradientGridShowsThePaletteWithoutWaiting() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage chinese(u"zh"_qs);
        test::CountingAssetStore assets(test::builtAssetFolder());
        QStringList colours;
        MenuWindow shown;
        auto* grid = new CoverGradientGrid(std::make_shared<CoverLegacyCatalog>(assets), {},
                                           [&colours](const QString& text) { colours << text; });
        // The presets arrive on a later turn; until then the ring stands in for them.
        QVERIFY(!grid->presetsLoaded());
        // The grid is not on screen yet, so isVisible() would be false whatever its state;
        // isVisibleTo() asks whether the ring would show once the grid does.
        QVERIFY(grid->loadingIndicator()->isVisibleTo(grid));
        shown.place(grid);
        // The solid palette does not depend on the presets, so its cells can be counted and
        // clicked without a wait.
        grid->chooseSegment(u"solid"_qs);
        QCOMPARE(grid->shownCells().size(), 48);
        QTest::mouseClick(grid->shownCells().at(8), Qt::LeftButton);
        QCOMPARE(colours, QStringList{u"#e57373"_qs});
        shown.keepScreenshot(u"gradient_solid"_qs);
        grid->chooseSegment(u"radial"_qs);
        QTRY_VERIFY(grid->presetsLoaded());
        // Without this check an empty segment would pass the loop below without comparing
        // anything.
        QVERIFY(!grid->shownCells().isEmpty());
        for (QWidget* cell : grid->shownCells()) {
            QCOMPARE(qobject_cast<CoverGradientCell*>(cell)->preset().type, u"radial"_qs);
        }
        QTRY_COMPARE(assets.readsUnderWay(), 0);
    }

    void theFontSwiperOrderAndChoices() {
        test::CountingAssetStore assets(test::builtAssetFolder());
        // Must come before the font catalogue is built, so that no read can pick up the real list.
        assets.replace(QString::fromLatin1(appearance::kFontCatalogAsset), kSwiperFontCatalog);
        appearance::AppFontCatalog catalog(assets);
        appearance::RuntimeFontLoader loader(catalog, assets);
        CoverFontService fonts(catalog, loader);
        QStringList chosen;
        MenuWindow shown;
        auto* sheet = new CoverFontSwiperSheet(fonts, {&assets, &loader, u"zh"_qs}, std::nullopt,
                                               [&chosen](const CoverFontItem& font) { chosen << font.id; },
                                               panelColors());
        shown.place(sheet);
        // The fonts may be listed while the window is exposed: waited for as a state.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->fonts().isEmpty(), 30000);
        QStringList order;
        for (const CoverFontItem& font : sheet->fonts()) order << font.id;
        // The system font leads, wenkai and qingsong follow in a fixed order, and the remaining
        // two come by name.
        QCOMPARE(order, (QStringList{"system-default", "wenkai", "qingsong", "alpha", "zeta"}));
        QVERIFY(sheet->swiper());
        // The system font answers at once.
        sheet->select(sheet->fonts().front().code);
        // Compared without a wait, so the callback must run inside select() itself.
        QCOMPARE(chosen, QStringList{u"system-default"_qs});
        // A font that cannot load is reported all the same.
        sheet->select(sheet->fonts().at(3).code);
        QTRY_COMPARE(chosen.size(), 2);
        QCOMPARE(chosen.last(), u"alpha"_qs);
        // A failed load must clear the loading mark too, not just a successful one.
        QVERIFY(!sheet->loadingCode());
        QTRY_COMPARE(assets.readsUnderWay(), 0);
    }
};

QUILLORY_TEST_CLASS(CoverPickersTest)
#include "cover_pickers_test.moc"
