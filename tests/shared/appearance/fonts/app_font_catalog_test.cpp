/*
 * Checks the font catalogue: parsing its JSON, resolving families and labels, translating stored
 * ids, caching the loaded list, and the state of the shipped fonts with their preview pictures.
 * Most tests hand small documents or entries to the functions directly. The caching test swaps the
 * catalogue's content in a counting store, and the last test reads the built assets, so it depends
 * on them being there. Coroutines are driven to their end by quillory::test::run, which gives back
 * the result or lets the exception through.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "counting_asset_store.h"
#include "font_test_assets.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace quillory::appearance;
using quillory::appearance::test::assetFolder;
using quillory::appearance::test::kCatalog;
using quillory::test::CountingAssetStore;

namespace {

// Keeps order and duplicates, so callers can check both the sequence of entries and how often an
// id occurs.
QStringList idsOf(const QList<AppFontCatalogEntry>& entries) {
    QStringList ids;
    for (const AppFontCatalogEntry& entry : entries) {
        ids << entry.id;
    }
    return ids;
}

}  // namespace

class AppFontCatalogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesEntries_data() {
        // Rows wrap their text in QByteArray because Qt Test would store a bare literal as
        // QString, which does not fit this column.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty array") << QByteArray("[]") << QStringList();
        QTest::newRow("non-objects skipped")
            << QByteArray(R"([1, "x", null, [], {"id": "a"}])") << QStringList{u"a"_qs};
        // Dropping takes the JSON value false itself. null, 0 and the string "false" leave the
        // entry in, so b, c and d stay along with e, which has no such key.
        QTest::newRow("enabled false dropped")
            << QByteArray(
                   R"([{"id": "a", "enabled": false}, {"id": "b", "enabled": null}, {"id": "c", "enabled": 0},
                              {"id": "d", "enabled": "false"}, {"id": "e"}])")
            << QStringList{u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs};
        QTest::newRow("file order kept")
            << QByteArray(R"([{"id": "z"}, {"id": "a"}])") << QStringList{u"z"_qs, u"a"_qs};
        QTest::newRow("ids trimmed") << QByteArray(R"([{"id": " a\u3000"}])") << QStringList{u"a"_qs};
    }

    void parsesEntries() {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(AppFontCatalog::parse(document)), ids);
    }

    void readsEveryField() {
        // Two values are odd on purpose: isSystem is the number 1, and "extra" is a key whose
        // number must be tolerated. The same number under a known text key would refuse the
        // document.
        const QList<AppFontCatalogEntry> entries = AppFontCatalog::parse(R"([{
            "id": "kai", "name": " 楷 ", "englishName": "Kai", "family": "kai", "isSystem": 1,
            "asset": "assets/fonts/kai.ttf", "webAsset": "w", "downloadTtf": "t", "downloadWoff2": "w2",
            "previewSvg": "p.svg", "previewSvgZh": "zh.svg", "previewSvgEn": "en.svg", "extra": 5}])");
        // Has to come before front(), which is undefined on an empty list; a failing QCOMPARE
        // leaves the function.
        QCOMPARE(entries.size(), 1);
        const AppFontCatalogEntry& entry = entries.front();
        QCOMPARE(entry.name, u"楷"_qs);
        QCOMPARE(entry.englishName, u"Kai"_qs);
        // The number 1 does not count as true. Were it taken as such, resolvedFamily() below would
        // be absent.
        QCOMPARE(entry.isSystem, false);
        QCOMPARE(entry.asset, u"assets/fonts/kai.ttf"_qs);
        QCOMPARE(entry.previewSvgZh, u"zh.svg"_qs);
        QCOMPARE(entry.resolvedFamily(), std::optional(u"kai"_qs));
    }

    // The root must be an array, and a text key that is present must hold a string; null is
    // refused as well. A key that is left out is fine, as the entries with a lone id show.
    void refusesMalformedCatalogues_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("object") << QByteArray(R"({"id": "a"})");
        QTest::newRow("number as name") << QByteArray(R"([{"id": "a", "name": 3}])");
        QTest::newRow("null family") << QByteArray(R"([{"id": "a", "family": null}])");
        QTest::newRow("ignored key of wrong type") << QByteArray(R"([{"id": "a", "downloadTtf": false}])");
        // One bad entry refuses the whole document, even after a good one. That is stricter than
        // for elements which are no objects at all: those are skipped.
        QTest::newRow("bad entry after good ones") << QByteArray(R"([{"id": "a"}, {"id": ["b"]}])");
    }

    void refusesMalformedCatalogues() {
        QFETCH(QByteArray, document);
        QVERIFY_THROWS_EXCEPTION(FontCatalogError, AppFontCatalog::parse(document));
    }

    void resolvesFamiliesAndLabels_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("isSystem");
        QTest::addColumn<std::optional<QString>>("resolved");
        QTest::newRow("plain") << "kai" << false << std::optional(u"kai"_qs);
        // "none" is a reserved word for no family and must not reach the text engine as a font
        // name.
        QTest::newRow("none") << "none" << false << std::optional<QString>();
        QTest::newRow("empty") << "" << false << std::optional<QString>();
        // The system flag outweighs a usable family name.
        QTest::newRow("system") << "kai" << true << std::optional<QString>();
    }

    void resolvesFamiliesAndLabels() {
        QFETCH(QString, family);
        QFETCH(bool, isSystem);
        QFETCH(std::optional<QString>, resolved);
        const AppFontCatalogEntry entry{.id = u"x"_qs, .family = family, .isSystem = isSystem};
        QCOMPARE(entry.resolvedFamily(), resolved);
    }

    // The argument true asks for the English name, false for the local one. Whichever is empty is
    // replaced by the other, so a label stays readable when a catalogue entry carries one name.
    void displayLabelFallsBack() {
        const AppFontCatalogEntry noEnglish{.id = u"a"_qs, .name = u"楷体"_qs};
        QCOMPARE(noEnglish.displayLabel(true), u"楷体"_qs);
        const AppFontCatalogEntry noName{.id = u"b"_qs, .englishName = u"Kai"_qs};
        QCOMPARE(noName.displayLabel(false), u"Kai"_qs);
        const AppFontCatalogEntry both{.id = u"c"_qs, .name = u"楷体"_qs, .englishName = u"Kai"_qs};
        QCOMPARE(both.displayLabel(true), u"Kai"_qs);
        QCOMPARE(both.displayLabel(false), u"楷体"_qs);
    }

    // Each id is checked twice, as stored id and as family. The two part ways for system-default
    // and none, which stay valid ids but name no family.
    void normalizesIds_data() {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<std::optional<QString>>("normalized");
        QTest::addColumn<std::optional<QString>>("family");
        using Text = std::optional<QString>;
        QTest::newRow("absent") << Text() << Text() << Text();
        QTest::newRow("empty") << Text(u""_qs) << Text() << Text();
        QTest::newRow("blank") << Text(u" \u3000"_qs) << Text() << Text();
        QTest::newRow("system default") << Text(u"system-default"_qs) << Text(u"system-default"_qs) << Text();
        QTest::newRow("none") << Text(u"none"_qs) << Text(u"none"_qs) << Text();
        // Trimming comes before the alias lookup; with the blanks left on, the old file name would
        // not be found.
        QTest::newRow("handwriting file name")
            << Text(u"  QingSongShouxie1.ttf \t"_qs) << Text(u"qingsongshouxietiyi"_qs)
            << Text(u"qingsongshouxietiyi"_qs);
        // Aliases match by exact case. The lower case spelling is not known, so it passes through
        // unchanged, as any other id would.
        QTest::newRow("alias in lower case stays")
            << Text(u"qingsongshouxie1.ttf"_qs) << Text(u"qingsongshouxie1.ttf"_qs)
            << Text(u"qingsongshouxie1.ttf"_qs);
        QTest::newRow("old default") << Text(u"siyuansongti"_qs) << Text(u"lxgwwenkai"_qs)
                                     << Text(u"lxgwwenkai"_qs);
        QTest::newRow("medium weight")
            << Text(u"lxgwwenkaimedium"_qs) << Text(u"lxgwwenkai"_qs) << Text(u"lxgwwenkai"_qs);
        QTest::newRow("handwriting ti") << Text(u"QingSongShouXieTi1"_qs) << Text(u"qingsongshouxietiyi"_qs)
                                        << Text(u"qingsongshouxietiyi"_qs);
        QTest::newRow("catalogue id")
            << Text(u" dejavuserif"_qs) << Text(u"dejavuserif"_qs) << Text(u"dejavuserif"_qs);
    }

    void normalizesIds() {
        QFETCH(std::optional<QString>, id);
        QFETCH(std::optional<QString>, normalized);
        QFETCH(std::optional<QString>, family);
        QCOMPARE(AppFontCatalog::normalizeFontId(id), normalized);
        QCOMPARE(AppFontCatalog::normalizeFontFamily(id), family);
    }

    void displayNamesOfStoredIds_data() {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("system") << std::optional(u" system-default "_qs) << "Label"
                                << "System";
        // The old id is translated before the reserved names are compared, so a stored
        // siyuansongti shows the name of the application font and ignores the label.
        QTest::newRow("application font by old id") << std::optional(u"siyuansongti"_qs) << "Label"
                                                    << "WenKai";
        QTest::newRow("handwriting by file name") << std::optional(u"QingSongShouXieTi1.ttf"_qs) << ""
                                                  << "Hand";
        QTest::newRow("other with label") << std::optional(u"dejavuserif"_qs) << "  Serif "
                                          << "Serif";
        // A label of blanks counts as no label once trimmed, and the system name takes over.
        QTest::newRow("other without label") << std::optional(u"dejavuserif"_qs) << " "
                                             << "System";
        QTest::newRow("absent") << std::optional<QString>() << ""
                                << "System";
    }

    void displayNamesOfStoredIds() {
        QFETCH(std::optional<QString>, id);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        const ReservedFontNames names{u"System"_qs, u"WenKai"_qs, u"Hand"_qs};
        QCOMPARE(fontDisplayNameFor(id, fallback, names), expected);
    }

    void loadCachesOnlySuccess() {
        CountingAssetStore assets(assetFolder());
        // An object as root makes the parser throw, which stands for a failed load.
        assets.replace(kCatalog, "{}");
        AppFontCatalog catalog(assets);
        QVERIFY_THROWS_EXCEPTION(FontCatalogError, quillory::test::run(catalog.load()));
        QVERIFY_THROWS_EXCEPTION(FontCatalogError, quillory::test::run(catalog.load()));
        // Two failed loads cost two reads: a failure is not kept, so a later load can succeed once
        // the content is right.
        QCOMPARE(assets.reads(kCatalog), 2);

        assets.replace(kCatalog, R"([{"id": "a"}])");
        QCOMPARE(idsOf(quillory::test::run(catalog.load())), QStringList{u"a"_qs});
        // The changed content must go unseen, because the first good list is kept for the life of
        // the catalogue object.
        assets.replace(kCatalog, R"([{"id": "b"}])");
        QCOMPARE(idsOf(quillory::test::run(catalog.load())), QStringList{u"a"_qs});
        // Every answer from the cache is whole, not only the first.
        QCOMPARE(idsOf(quillory::test::run(catalog.load())), QStringList{u"a"_qs});
        // Two failures and one success were read; the two loads after the success came from the
        // cache.
        QCOMPARE(assets.reads(kCatalog), 3);
    }

    void shippedCatalogueHasItsFontsAndPreviews() {
        const quillory::assets::FolderAppAssetStore assets(assetFolder());
        AppFontCatalog catalog(assets);
        const QList<AppFontCatalogEntry> entries = quillory::test::run(catalog.load());
        const QStringList ids = idsOf(entries);
        QVERIFY(ids.contains(u"system-default"_qs));
        QVERIFY(ids.contains(u"lxgwwenkai"_qs));
        QVERIFY(ids.contains(u"qingsongshouxietiyi"_qs));
        for (const AppFontCatalogEntry& entry : entries) {
            // Ids are the keys by which fonts are stored and loaded, so a second entry with the
            // same id would be ambiguous.
            QCOMPARE(ids.count(entry.id), 1);
            // System entries have no family to register, so file and previews are not looked at.
            if (entry.isSystem) {
                QCOMPARE(entry.resolvedFamily(), std::nullopt);
                continue;
            }
            // A catalogue font is an application font only when its family is its id.
            QCOMPARE(entry.resolvedFamily(), std::optional(entry.id));
            QVERIFY2(QFile::exists(assets.filePathOf(entry.asset)), qPrintable(entry.asset));
            for (const QString& preview : {entry.previewSvg, entry.previewSvgZh, entry.previewSvgEn}) {
                // Previews are optional, but one that is named has to exist and draw.
                if (preview.isEmpty()) {
                    continue;
                }
                QFile file(assets.filePathOf(preview));
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(preview));
                const QByteArray svg = file.readAll();
                // Outlines only: the picture needs no font to be drawn.
                QVERIFY(svg.contains("<path"));
                QSvgRenderer renderer(svg);
                QVERIFY2(renderer.isValid(), qPrintable(preview));
                QImage picture(renderer.defaultSize(), QImage::Format_ARGB32);
                // A new QImage holds undefined pixels. White gives the ink count below a known
                // ground.
                picture.fill(Qt::white);
                QPainter painter(&picture);
                renderer.render(&painter);
                // Ends painting before the pixels are read and the picture is saved.
                painter.end();
                // A name is wider than high and leaves ink.
                QVERIFY(picture.width() > picture.height());
                qsizetype ink = 0;
                for (int y = 0; y < picture.height(); ++y) {
                    for (int x = 0; x < picture.width(); ++x) {
                        // Dark means a grey value below 128, so faint edge pixels are left out.
                        ink += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
                    }
                }
                // More than one pixel in twenty must be dark. A picture of 300 by 60 has 18000
                // pixels and needs more than 900. The width is widened before multiplying, so the
                // product is not formed in int.
                QVERIFY2(ink * 20 > qsizetype(picture.width()) * picture.height(), qPrintable(preview));
                // completeBaseName cuts at the last dot, so kai.zh.svg becomes preview-kai.zh.png.
                // Previews with equal base names in different folders would share one picture.
                const QString shot =
                    QDir(::quillory::test::buildPath(QStringLiteral("screenshots/appearance")))
                        .filePath(u"preview-"_qs + QFileInfo(preview).completeBaseName() + u".png"_qs);
                // QImage::save does not create folders.
                QVERIFY(QDir().mkpath(QFileInfo(shot).absolutePath()));
                QVERIFY(picture.save(shot));
            }
        }
    }
};

QUILLORY_TEST_CLASS(AppFontCatalogTest)
#include "app_font_catalog_test.moc"
