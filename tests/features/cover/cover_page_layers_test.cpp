/*
 * Checks how cover pages are painted by writing a cover as JSON, capturing it as a picture and
 * reading single pixels. The data tables hold a JSON style next to the points to probe, and the
 * helpers wrap that style into a full page, render it and compare colours with some tolerance.
 * Colour list parsing and the collection of picture paths are tested directly, without rendering.
 * Without a design size the page is 300 x 400, and the probe coordinates throughout rely on that.
 */
#include "test_registry.h"

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_page_layers.h"
#include "features/cover/presentation/cover_static_preview.h"

#include <QTest>

using namespace quillory;
using namespace quillory::cover;

namespace cover_page_layers_test {

// PNG keeps pixels exactly, so any colour difference comes from the painting and not from the
// encoding.
QImage capturedPage(const QString& json) {
    return QImage::fromData(CoverStaticPreview::capturePngBytes(CoverLegacyJsonAdapter::fromJsonString(json)));
}

// The tolerance is inclusive and applies to each channel separately, alpha too. It absorbs
// rounding in blends and the small step a gradient has already made at the outermost pixel.
bool closeTo(const QColor& actual, const QColor& expected, int tolerance = 4) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

// "x,y=#rrggbb;..." probes on a captured page.
void checkProbes(const QImage& page, const QString& probes) {
    // A probe must have both halves, since the parts are indexed without a check. The first
    // mismatch ends the function, so later probes of that row go unreported.
    for (const QString& probe : probes.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = probe.split(u'=');
        const QStringList at = parts[0].split(u',');
        const QColor actual = page.pixelColor(at[0].toInt(), at[1].toInt());
        QVERIFY2(closeTo(actual, QColor(parts[1])),
                 qPrintable(probe + QStringLiteral(" got ") + actual.name(QColor::HexArgb)));
    }
}

// One layer centred on a black 300 x 400 page.
QString onBlackPage(const QString& layer) {
    // The layer text lands inside a JSON array, so it may also be several objects joined by
    // commas.
    return QStringLiteral("{\"currentCover\":{\"background\":{\"style\":{\"color\":{\"hex\":\"#000000\"}}},\"bgItems\":[") +
           layer + QStringLiteral("]}}");
}

}  // namespace cover_page_layers_test

using namespace cover_page_layers_test;

class CoverPageLayersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An entry that can't be read still yields a colour, the grey #ff888888, so the list keeps its
    // length. Channels wrap: 300 becomes 300 - 256 = 44, which is 2c. Alpha is capped at one
    // instead, and 0.5 gives 128, which is 80. A space straight after the bracket makes the entry
    // unreadable, while spaces after commas are fine.
    void colourLists_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rgba alpha") << "\"rgba(255, 0, 0, 0.5)\"" << "#80ff0000";
        QTest::newRow("channels modulo 256") << "\"rgb(300,0,0)\"" << "#ff2c0000";
        QTest::newRow("space before a channel") << "\"rgb( 1,2,3)\"" << "#ff888888";
        QTest::newRow("alpha above one") << "\"rgba(0,0,0,3)\"" << "#ff000000";
        QTest::newRow("alpha not a number") << "\"rgba(0,0,255,1.2.3)\"" << "#ff0000ff";
        QTest::newRow("inside other text") << "\"top rgb(1,2,3) 40%\"" << "#ff010203";
        // Eight digits are read with alpha first here, unlike in gradient text, where the same
        // colour is cut to six digits.
        QTest::newRow("hash colour") << "\"#80ff0000\"" << "#80ff0000";
        QTest::newRow("bad hash colour") << "\"#zzzzzz\"" << "#ff888888";
        QTest::newRow("a word") << "\"red\"" << "#ff888888";
        QTest::newRow("a number") << "12" << "#ff888888";
    }
    void colourLists() {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        // The entry is pasted in as raw JSON, so the quotes in the table decide whether it is a
        // string or a number.
        const QList<QColor> colours = parseCoverColorList(*json::parse(QStringLiteral("[") + entry + u']'));
        QCOMPARE(colours.size(), 1);
        QCOMPARE(colours.front().name(QColor::HexArgb), expected);
    }

    void gradients_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("probes");
        // A gradient needs two colours. A layer with fewer is passed over and the text is tried
        // next.
        QTest::newRow("one-colour layer falls through to the text")
            << "{\"gradientLayers\":[{\"colors\":[\"#ff0000\"]}],\"gradient\":{\"text\":\"linear-gradient(#0000ff, #00ff00)\"}}"
            << "150,0=#0000ff;150,399=#00ff00";
        // With no usable gradient in either place, the plain background colour fills the page.
        QTest::newRow("one colour in the text gives none")
            << "{\"color\":{\"hex\":\"#336699\"},\"gradient\":{\"text\":\"linear-gradient(#0000ff)\"}}"
            << "150,0=#336699;150,399=#336699;0,200=#336699";
        // Hash colours are collected before rgba ones, whatever their order in the text, so red is
        // at the top. The bottom is half-transparent black over white: 255 x 0.5 gives 127, or 7f.
        QTest::newRow("hash colours come before rgba")
            << "{\"color\":{\"hex\":\"#ffffff\"},\"gradient\":{\"text\":\"linear-gradient(rgba(0, 0, 0, 0.5), #ff0000)\"}}"
            << "150,0=#ff0000;150,399=#7f7f7f";
        QTest::newRow("eight hex digits read as six, opaque")
            << "{\"gradient\":{\"css\":\"linear-gradient(#80ff0000, #0000ff)\"}}" << "150,0=#80ff00;150,399=#0000ff";
        // The centre is taken from the percentages: 20 % of 300 is 60 and 30 % of 400 is 120.
        QTest::newRow("radial text centred at its position")
            << "{\"gradient\":{\"text\":\"radial-gradient(circle at 20% 30%, #ff0000, #0000ff)\"}}"
            << "60,120=#ff0000;299,399=#0000ff";
        // cx and cy are fractions of the page: 0.8 x 300 = 240 and 0.1 x 400 = 40.
        QTest::newRow("radial layer")
            << "{\"gradientLayers\":[{\"gradientType\":\"radial\",\"cx\":0.8,\"cy\":0.1,\"colors\":[\"#00ff00\",\"#000000\"]}]}"
            << "240,40=#00ff00;0,399=#000000";
        // toTop puts the first colour at the bottom. Had the angle of 0 been used, the colours
        // would run sideways.
        QTest::newRow("direction beats angle")
            << "{\"gradientLayers\":[{\"colors\":[\"#ff0000\",\"#0000ff\"],\"direction\":\"toTop\",\"angle\":0}]}"
            << "150,399=#ff0000;150,0=#0000ff";
        // The two probes at y = 200 have the same mixed colour, which shows that nothing changes
        // across the width.
        QTest::newRow("90 degrees runs top to bottom")
            << "{\"gradientLayers\":[{\"colors\":[\"#ff0000\",\"#0000ff\"],\"angle\":90}]}"
            << "150,0=#ff0000;150,399=#0000ff;0,200=#7f0080;299,200=#7f0080";
        // The angle is a string here, so it counts as absent and the default direction applies.
        QTest::newRow("no angle runs left to right")
            << "{\"gradientLayers\":[{\"colors\":[\"#ff0000\",\"#0000ff\"],\"angle\":\"90\"}]}"
            << "0,200=#ff0000;299,200=#0000ff";
        // Two stops can't place three colours, so they are ignored and the colours sit at 0, 0.5
        // and 1. That puts pure green at y = 200.
        QTest::newRow("stops of another length spread evenly")
            << "{\"gradientLayers\":[{\"colors\":[\"#ff0000\",\"#00ff00\",\"#0000ff\"],\"stops\":[0,0.1],\"direction\":\"toBottom\"}]}"
            << "150,200=#00ff00";
        // Red holds up to the first stop at 0.5, so y = 100, a quarter of the way down, is still
        // unmixed.
        QTest::newRow("stops placing the colours")
            << "{\"gradientLayers\":[{\"colors\":[\"#ff0000\",\"#0000ff\"],\"stops\":[0.5,1],\"direction\":\"toBottom\"}]}"
            << "150,100=#ff0000";
    }
    void gradients() {
        QFETCH(QString, style);
        QFETCH(QString, probes);
        checkProbes(capturedPage(QStringLiteral("{\"currentCover\":{\"background\":{\"style\":") + style +
                                 QStringLiteral("}}}")),
                    probes);
    }

    void shapes_data() {
        // Probes are offsets from the page centre (150, 200); R is 56, so the
        // default box is 123.2 x 67.2.
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QString>("outside");
        // Half the box is 61.6 x 33.6. The point 60,32 lies within that yet counts as outside,
        // because the corners are rounded.
        QTest::newRow("rect") << "{\"shape\":\"rect\"}" << "0,0;40,20" << "64,0;60,32";
        QTest::newRow("no shape is a rect") << "{}" << "0,0;40,20" << "64,0;60,32";
        QTest::newRow("unknown shape is a rect") << "{\"shape\":\"blob\"}" << "0,0;40,20" << "64,0;60,32";
        // The circle takes its radius from the box width, 61.6, and not from the height, so 58 is
        // inside and 64 is outside.
        QTest::newRow("circle") << "{\"shape\":\"circle\"}" << "0,0;58,0" << "0,64;50,50";
        QTest::newRow("ellipse") << "{\"shape\":\"ellipse\"}" << "58,0;0,31" << "0,36;50,25";
        QTest::newRow("ring") << "{\"shape\":\"ring\"}" << "47,0;0,-40" << "0,0;0,64";
        QTest::newRow("thin ring strokes 0.14 R")
            << "{\"shape\":\"ring\",\"extra\":{\"radiusRate\":0.05}}" << "57,0;-57,0" << "51,0;0,0";
        QTest::newRow("icon") << "{\"shape\":\"icon\"}" << "38,-38;-42,0" << "47,0;44,44";
        QTest::newRow("star") << "{\"shape\":\"star\"}" << "0,-55;0,0" << "0,40;30,-30";
        // A corner points up: 58 above the centre is filled, while to the side the flat edge comes
        // before 57.
        QTest::newRow("hexagon") << "{\"shape\":\"regularPolygon\"}" << "50,0;0,-58" << "57,0;40,-45";
        QTest::newRow("line") << "{\"shape\":\"line\"}" << "0,0;55,3" << "0,8;64,0";
        // The point -41,-41 is about 58 from the centre, the same distance as the filled points,
        // so it proves that the upper left quarter is left open. The wedge leaves out the same
        // quarter.
        QTest::newRow("arc") << "{\"shape\":\"arc\"}" << "58,0;0,58;-58,0" << "0,0;-41,-41";
        QTest::newRow("wedge") << "{\"shape\":\"wedge\"}" << "20,20;-20,20;20,-20" << "-20,-20;0,64";
        // Width 40 means radius 20, which the probes at 18 and 22 enclose.
        QTest::newRow("sized by extra") << "{\"shape\":\"circle\",\"extra\":{\"width\":40}}" << "0,18" << "0,22";
        QTest::newRow("number as text reads as absent")
            << "{\"shape\":\"circle\",\"extra\":{\"width\":\"40\"}}" << "0,58" << "0,64";
    }
    void shapes() {
        QFETCH(QString, style);
        QFETCH(QString, inside);
        QFETCH(QString, outside);
        json::Json styleJson = *json::parse(style);
        // A red fill is put into each style so the shape stands out from black by its red channel
        // alone. The table rows then need to describe just the geometry.
        styleJson["background"] = {{"hex", "#ff0000"}};
        const QImage page = capturedPage(onBlackPage(QStringLiteral("{\"layout\":{\"transform\":{\"x\":0,\"y\":0}},\"style\":") +
                                                     json::toQString(styleJson.dump()) + u'}'));
        const auto probe = [&page](const QString& point) {
            const QStringList at = point.split(u',');
            return page.pixelColor(150 + at[0].toInt(), 200 + at[1].toInt());
        };
        for (const QString& point : inside.split(u';')) {
            // The limits of 200 and 40 leave a gap, so a blended edge pixel passes neither as
            // inside nor as outside. Probes have to keep clear of the outline.
            QVERIFY2(probe(point).red() > 200, qPrintable(QStringLiteral("inside ") + point));
        }
        for (const QString& point : outside.split(u';')) {
            QVERIFY2(probe(point).red() < 40, qPrintable(QStringLiteral("outside ") + point));
        }
    }

    void shapeColourAndLetter() {
        const QImage icon = capturedPage(onBlackPage(
            "{\"style\":{\"shape\":\"icon\",\"opacity\":0.5,\"background\":{\"hex\":\"#00ff00\"},\"extra\":{\"icon\":\"quill\"}}}"));
        // Half the green over black, and a white letter in the middle of the box.
        QVERIFY(closeTo(icon.pixelColor(150 - 38, 200 - 30), QColor(0, 128, 0)));
        // The fill can't be counted by mistake, as (0, 128, 0) has a grey value of 64. A count
        // above 30 also shows that the opacity of 0.5 doesn't dim the letter, since white at half
        // strength over this fill would stay under 200.
        int white = 0;
        for (int y = 180; y < 220; ++y) {
            for (int x = 130; x < 170; ++x) white += qGray(icon.pixel(x, y)) > 200 ? 1 : 0;
        }
        QVERIFY(white > 30);

        // Without a background colour the shape is white, and a quarter of 255 is 64.
        const QImage uncoloured = capturedPage(onBlackPage("{\"style\":{\"shape\":\"circle\",\"opacity\":0.25}}"));
        QVERIFY(closeTo(uncoloured.pixelColor(150, 200), QColor(64, 64, 64)));

        // An empty icon name draws no letter, so the middle shows the bare fill.
        const QImage empty = capturedPage(onBlackPage("{\"style\":{\"shape\":\"icon\",\"background\":{\"hex\":\"#ff0000\"},\"extra\":{\"icon\":\"\"}}}"));
        QCOMPARE(empty.pixelColor(150, 200).name(), QStringLiteral("#ff0000"));
        QCOMPARE(empty.pixelColor(145, 195).name(), QStringLiteral("#ff0000"));
    }

    void aShapeIsPlacedAndCutAtThePageEdge() {
        // Transforms are fractions of the page counted from its centre. The circle goes to 150 +
        // 0.25 x 300 = 225 and 200 - 0.25 x 400 = 100. The rect is centred on x = 300, the right
        // edge, and reaches from 238.4 to 361.6.
        const QImage page = capturedPage(
            onBlackPage("{\"layout\":{\"transform\":{\"x\":0.25,\"y\":-0.25}},\"style\":{\"shape\":\"circle\"}},"
                        "{\"layout\":{\"transform\":{\"x\":0.5,\"y\":0}},\"style\":{\"shape\":\"rect\",\"background\":{\"hex\":\"#0000ff\"}}}"));
        QCOMPARE(page.pixelColor(225, 100).name(), QStringLiteral("#ffffff"));
        QCOMPARE(page.pixelColor(225 + 58, 100).name(), QStringLiteral("#ffffff"));
        QCOMPARE(page.pixelColor(150, 200).name(), QStringLiteral("#000000"));
        // Half of the rect lies past the right edge; the page shows the half inside.
        QCOMPARE(page.pixelColor(299, 200).name(), QStringLiteral("#0000ff"));
        QCOMPARE(page.size(), QSize(300, 400));
    }

    void aPictureLayerWithoutPathShowsThePlaceholder() {
        const QImage page = capturedPage(onBlackPage("{\"image\":\"\",\"layout\":{\"transform\":{\"x\":0,\"y\":0}}}"));
        // 0.66 W x 0.26 H = 198 x 104, white at 35 % over black.
        QVERIFY(closeTo(page.pixelColor(150, 200), QColor(89, 89, 89), 2));
        QVERIFY(closeTo(page.pixelColor(150 + 97, 200), QColor(89, 89, 89), 2));
        QVERIFY(closeTo(page.pixelColor(150, 200 - 51), QColor(89, 89, 89), 2));
        // The half width is 99 and the half height 52, so 97 and 51 are still inside while 101 and
        // 54 are past the edge.
        QCOMPARE(page.pixelColor(150 + 101, 200).name(), QStringLiteral("#000000"));
        QCOMPARE(page.pixelColor(150, 200 + 54).name(), QStringLiteral("#000000"));
        // The corners are rounded with radius 20.
        QCOMPARE(page.pixelColor(150 + 98, 200 + 51).name(), QStringLiteral("#000000"));
    }

    void picturePathsOfAPage() {
        const CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(QStringLiteral(
            "{\"currentCover\":{\"background\":{\"layout\":{\"show\":false},\"style\":{\"image\":{\"image\":\"bg.png\"}}},"
            "\"bgItems\":[{\"image\":\"a.png\"},{\"image\":{\"image\":\"b.png\"}},{\"style\":{\"image\":{\"image\":\"bg.png\"}}},"
            "{\"image\":{\"image\":\"\"}}],\"banner\":{\"image\":\"c.png\",\"layout\":{\"show\":false}},"
            "\"title\":{\"text\":\"t\",\"style\":{\"image\":{\"image\":\"title.png\"}}}}}"));
        // Order is background, items, banner. Hidden layers are listed too, bg.png appears once
        // although two layers name it, empty paths are left out, and the picture in the title's
        // style is not collected.
        QCOMPARE(coverPageImagePaths(*draft.currentPage()),
                 QStringList({"bg.png", "a.png", "b.png", "c.png"}));
    }
};

QUILLORY_TEST_CLASS(CoverPageLayersTest)
#include "cover_page_layers_test.moc"
