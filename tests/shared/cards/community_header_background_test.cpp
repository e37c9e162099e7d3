/*
 * Checks community header backgrounds in two stages: how a stored cover is read into a kind and a
 * value, and what the renderer then draws for each kind. The first tests compare values only,
 * covering parsing, preset ids, JSON, the preset tables and the monogram. The last one paints
 * through the helper painted, which builds a new renderer for each call, waits for its picture and
 * returns the pixels. Its pictures come from a local HTTP server, a temporary folder and the built
 * assets, so no outside network is needed.
 */
#include "local_http_server.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"
#include "test_registry.h"

#include "shared/assets/app_asset_store.h"
#include "shared/cards/card_theme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/community_header_background.h"
#include "shared/cards/community_header_background_renderer.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::cards;
using quillory::community::CommunityHeaderBackground;
using Kind = quillory::community::CommunityHeaderBackgroundKind;
using quillory::test::LocalHttpServer;

namespace community_header_background_test {

// One solid colour survives any scaling or cropping by the renderer, and PNG keeps it exactly, so
// a single pixel is enough to recognise the picture.
QByteArray pngOf(QColor colour) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A renderer of 320 x 80 drawn once its picture settled.
QImage painted(CommunityHeaderPictureSources sources, CommunityHeaderBackground background, const QString& title = {},
               std::optional<QString> coverUrl = std::nullopt, bool monogram = false, const QString& shot = {}) {
    CommunityHeaderBackgroundRenderer renderer(std::move(sources));
    renderer.resize(320, 80);
    renderer.setBackground(std::move(background), title, std::move(coverUrl), monogram);
    // Pictures load through the event loop, so grabbing at once could catch the fallback. If the
    // renderer doesn't settle within the default wait, a null image is returned.
    if (!QTest::qWaitFor([&] { return renderer.isSettled(); })) return {};
    // Only calls that pass a name leave a screenshot behind; the others just compare pixels.
    if (!shot.isEmpty()) quillory::test::saveProductScreenshot(renderer, QStringLiteral("cards/header_") + shot);
    return renderer.grab().toImage();
}

// Compares each channel separately and ignores alpha. With the default tolerance a red of 223
// matches 220, and 224 does not.
bool near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class CommunityHeaderBackgroundTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A preset id has the form preset:kind:value, and all three parts are needed. Once an id is
    // given it decides alone: a malformed one yields the theme even when a usable address stands
    // beside it. Blanks are trimmed round the source, the address and the value. The kind travels
    // as an int, so the enum needs no meta-type declaration here.
    void fromCommunityCover_data() {
        QTest::addColumn<QString>("coverId");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("custom in capitals with blanks") << "preset:gradient:gradient5" << "  CUSTOM " << ""
                                                        << int(Kind::Gradient) << "gradient5";
        QTest::newRow("default ignores all") << "preset:color:tint1" << "default" << "https://x/a.png"
                                             << int(Kind::Theme) << "";
        QTest::newRow("empty value") << "preset:color:" << "custom" << "" << int(Kind::Theme) << "";
        QTest::newRow("empty kind word") << "preset::tint1" << "custom" << "" << int(Kind::Theme) << "";
        QTest::newRow("no second colon") << "preset:tint1" << "custom" << "" << int(Kind::Theme) << "";
        QTest::newRow("other kind word") << "preset:pattern:p1" << "custom" << "" << int(Kind::Theme) << "";
        QTest::newRow("malformed preset beats an address") << "preset:color:" << "custom" << "https://x/a.png"
                                                           << int(Kind::Theme) << "";
        QTest::newRow("ftp address") << "" << "custom" << "ftp://x/a.png" << int(Kind::Theme) << "";
        QTest::newRow("https address") << "" << "custom" << " https://x/a.png " << int(Kind::OnlineImage)
                                       << "https://x/a.png";
        QTest::newRow("blanks round the name") << "preset:color:  tint2  " << "custom" << "" << int(Kind::Color)
                                               << "tint2";
        QTest::newRow("picture") << "preset:image:3" << "custom" << "" << int(Kind::BuiltInImage) << "3";
    }
    void fromCommunityCover() {
        QFETCH(QString, coverId);
        QFETCH(QString, source);
        QFETCH(QString, url);
        QFETCH(int, kind);
        QFETCH(QString, value);
        const auto background = CommunityHeaderBackground::fromCommunityCover(coverId, source, url);
        QCOMPARE(int(background.kind), kind);
        QCOMPARE(background.value, value);
    }

    // Only colours, gradients and built-in pictures with a value have a preset id. An empty string
    // in the last column stands for having none.
    void presetIdRoundTrips_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("presetId");
        QTest::newRow("color") << int(Kind::Color) << "tint2" << "preset:color:tint2";
        QTest::newRow("gradient") << int(Kind::Gradient) << "gradient7" << "preset:gradient:gradient7";
        QTest::newRow("picture") << int(Kind::BuiltInImage) << "6" << "preset:image:6";
        QTest::newRow("online") << int(Kind::OnlineImage) << "https://x/a.png" << "";
        QTest::newRow("local") << int(Kind::LocalImage) << "/tmp/a.png" << "";
        QTest::newRow("theme") << int(Kind::Theme) << "" << "";
        QTest::newRow("empty colour") << int(Kind::Color) << "" << "";
    }
    void presetIdRoundTrips() {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, presetId);
        const CommunityHeaderBackground background{Kind(kind), value};
        const std::optional<QString> id = background.communityCoverPresetId();
        QCOMPARE(id.value_or(QString()), presetId);
        // Where an id exists, reading it back has to give the same background, so the writer and
        // the parser can't drift apart unnoticed.
        if (id) QCOMPARE(CommunityHeaderBackground::fromCommunityCover(id, QStringLiteral("custom"), {}), background);
    }

    void jsonEqualityAndHash() {
        const CommunityHeaderBackground tint{Kind::Color, QStringLiteral("tint1")};
        QCOMPARE(QString::fromStdString(tint.toJson().dump()), QStringLiteral("{\"kind\":\"color\",\"value\":\"tint1\"}"));
        // A default background is the theme, and its JSON leaves the value out instead of writing
        // an empty one.
        QCOMPARE(QString::fromStdString(CommunityHeaderBackground{}.toJson().dump()),
                 QStringLiteral("{\"kind\":\"theme\"}"));
        QCOMPARE(tint, (CommunityHeaderBackground{Kind::Color, QStringLiteral("tint1")}));
        QVERIFY(tint != (CommunityHeaderBackground{Kind::Gradient, QStringLiteral("tint1")}));
        // Equal backgrounds must have equal hashes, or they could not be found again as keys in a
        // QHash.
        QCOMPARE(qHash(tint), qHash(CommunityHeaderBackground{Kind::Color, QStringLiteral("tint1")}));
    }

    // Names run from tint1 to tint9 and are case-sensitive, so tint0, tint10 and Tint1 find
    // nothing. The light colours listed are opaque, while the dark one is translucent: alpha 4d is
    // 77 of 255, about 30 percent.
    void presetTables_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("colour");
        QTest::newRow("tint1 light") << "tint1" << false << "#ffe8e0ff";
        QTest::newRow("tint5 dark") << "tint5" << true << "#4dc59a1a";
        QTest::newRow("tint9 light") << "tint9" << false << "#ffe1fbff";
        QTest::newRow("tint10") << "tint10" << false << "";
        QTest::newRow("tint0") << "tint0" << false << "";
        QTest::newRow("Tint1") << "Tint1" << false << "";
    }
    void presetTables() {
        QFETCH(QString, name);
        QFETCH(bool, dark);
        QFETCH(QString, colour);
        const std::optional<QColor> tint = quillory::community::communityHeaderTintColor(name, dark);
        // A missing tint becomes a null QString, which Qt treats as equal to the empty text in the
        // table.
        QCOMPARE(tint ? tint->name(QColor::HexArgb) : QString(), colour);
    }

    // Gradient points are given relative to the centre, with y growing downwards: gradient2 runs
    // straight from the top, (0, -1), to the bottom, (0, 1). The name after the last known one,
    // gradient8, finds nothing.
    void gradientsAndPaths() {
        const auto seventh = quillory::community::communityHeaderGradientFor(QStringLiteral("gradient7"));
        QVERIFY(seventh);
        QCOMPARE(seventh->stops.size(), 3);
        QCOMPARE(seventh->stops.at(1).second, QColor::fromRgba(0xFFDECCE2));
        QCOMPARE(seventh->from, QPointF(0.62, -0.79));
        const auto second = quillory::community::communityHeaderGradientFor(QStringLiteral("gradient2"));
        QVERIFY(second);
        QCOMPARE(second->from, QPointF(0, -1));
        QCOMPARE(second->to, QPointF(0, 1));
        QVERIFY(!quillory::community::communityHeaderGradientFor(QStringLiteral("gradient8")));
        // A bare number is put into the name of a bundled file, while a value that is already an
        // asset path comes back unchanged.
        QCOMPARE(quillory::community::communityHeaderBuiltInImagePath(QStringLiteral("3")),
                 QStringLiteral("assets/images/built_in_cover_images/m_cover_image_3.webp"));
        QCOMPARE(quillory::community::communityHeaderBuiltInImagePath(QStringLiteral("assets/x/y.png")),
                 QStringLiteral("assets/x/y.png"));
    }

    // The monogram is the first two characters as a reader sees them, not two QChars. The book
    // emoji takes two QChars and the accented e is a letter with a combining mark, so both of
    // those results are three QChars long. Cutting by length would drop the second character. A
    // shorter title is used whole.
    void monogramCountsGraphemes_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("monogram");
        QTest::newRow("one") << "书" << "书";
        QTest::newRow("three") << "青云书院" << "青云";
        QTest::newRow("emoji first") << "📚读书会" << "📚读";
        QTest::newRow("combined") << "e\u0301cole" << "e\u0301c";
        QTest::newRow("empty") << "" << "";
    }
    void monogramCountsGraphemes() {
        QFETCH(QString, title);
        QFETCH(QString, monogram);
        QCOMPARE(communityHeaderMonogram(title), monogram);
    }

    void paintsEachKind() {
        const quillory::test::ScopedProductLook look;
        LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/red.png"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{200, pngOf(QColor(220, 20, 20)), "image/png"};
        });
        QNetworkAccessManager network;
        // The loader gets no folders to read from, which the test of the address in capitals
        // further down depends on.
        quillory::images::ImageLoader loader(network, {}, QString());
        const auto assets = std::make_shared<quillory::assets::FolderAppAssetStore>(quillory::test::builtAssetFolder());
        const CommunityHeaderPictureSources sources{&loader, assets};
        const QString red = server.baseUrl().toString() + QStringLiteral("/red.png");
        const QColor slate = QColor::fromRgba(quillory::community::kCommunityHeaderFallbackFill);
        const QPoint middle(160, 40);

        // The tint below is compared with its light variant, so the run stops here if the look is
        // dark.
        QVERIFY(!cardTheme().scheme().isDark());
        const QImage tint = painted(sources, {Kind::Color, QStringLiteral("tint3")}, {}, {}, false, "color");
        QVERIFY(near(tint.pixelColor(middle), *quillory::community::communityHeaderTintColor("tint3", false)));
        // There is no tint12, so the flat fallback fill is drawn.
        QVERIFY(near(painted(sources, {Kind::Color, QStringLiteral("tint12")}).pixelColor(middle), slate));

        // Sampled on the first and last pixel rows, where the gradient is close to its end colours
        // but may not match them exactly, hence the wider tolerance of 8.
        const QImage gradient = painted(sources, {Kind::Gradient, QStringLiteral("gradient6")}, {}, {}, false, "gradient");
        QVERIFY(near(gradient.pixelColor(160, 0), QColor(0x03, 0x6F, 0xFA), 8));
        QVERIFY(near(gradient.pixelColor(160, 79), QColor(0x00, 0xB8, 0xE5), 8));
        // An unknown gradient gets a dark gradient of its own, unlike an unknown tint, which gets
        // the flat fill.
        const QImage unknown = painted(sources, {Kind::Gradient, QStringLiteral("nope")});
        QVERIFY(near(unknown.pixelColor(160, 0), QColor(0x33, 0x41, 0x55), 8));
        QVERIFY(near(unknown.pixelColor(160, 79), QColor(0x0F, 0x17, 0x2A), 8));

        const QImage builtIn = painted(sources, {Kind::BuiltInImage, QStringLiteral("3")}, {}, {}, false, "built_in");
        // The picture's own colours aren't known here, so it only has to differ from the fallback,
        // by more than 1 in some channel.
        QVERIFY(!near(builtIn.pixelColor(middle), slate, 1));
        QVERIFY(near(painted(sources, {Kind::BuiltInImage, QStringLiteral("99")}).pixelColor(middle), slate));

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("pick.png"));
        QImage green(40, 20, QImage::Format_RGB32);
        green.fill(QColor(20, 200, 40));
        QVERIFY(green.save(file));
        QVERIFY(near(painted(sources, {Kind::LocalImage, file}, {}, {}, false, "local").pixelColor(middle),
                     QColor(20, 200, 40)));
        // A missing file still has to settle, and then shows the fallback fill.
        QVERIFY(near(painted(sources, {Kind::LocalImage, file + QStringLiteral(".missing")}).pixelColor(middle), slate));

        QVERIFY(near(painted(sources, {Kind::OnlineImage, red}, {}, {}, false, "online").pixelColor(middle),
                     QColor(220, 20, 20)));
        // An address in capitals is no web address: read as a file outside the loader's folders, refused.
        QVERIFY(near(painted(sources, {Kind::OnlineImage, red.toUpper()}).pixelColor(middle), slate));

        // The default art: the academy's own cover under the shade, else the gradient and the monogram.
        const QImage covered = painted(sources, {}, QStringLiteral("青云"), red, true, "theme_cover");
        // Near the top the red cover still shows strongly through the shade. The shade grows
        // darker downwards, so row 78 must be less red than row 2.
        const QColor shaded = covered.pixelColor(160, 2);
        QVERIFY(shaded.red() > 150 && shaded.green() < 40);
        QVERIFY(covered.pixelColor(160, 78).red() < shaded.red());
        // A local path is not accepted as the academy's cover, so this draws the same gradient as
        // having no cover at all. It serves as the picture without letters.
        const QImage plain = painted(sources, {}, QStringLiteral("青云"), QStringLiteral("/tmp/a.png"), false);
        const QImage lettered = painted(sources, {}, QStringLiteral("青云"), std::nullopt, true, "theme_monogram");
        // The corner lies clear of the letters, so equal pixels there show the same gradient
        // beneath. The images as a whole must still differ, and the monogram is what makes the
        // difference.
        QCOMPARE(plain.pixelColor(4, 4), lettered.pixelColor(4, 4));
        QVERIFY(plain != lettered);
    }
};

}  // namespace community_header_background_test

using community_header_background_test::CommunityHeaderBackgroundTest;
// The macro is given the bare class name, so the using declaration above has to bring the class
// out of its namespace first.
QUILLORY_TEST_CLASS(CommunityHeaderBackgroundTest)
#include "community_header_background_test.moc"
