/*
 * Runs the loaders of CoverLegacyCatalog on JSON files and checks the items, defaults and errors
 * that come out. Most tests write their input with write or writeAll into a temporary folder,
 * which init replaces before each test and data row, and then load it through a store opened on
 * that folder. A file that has not been written is therefore missing, which the failure tests rely
 * on. The last test reads the built asset folder instead.
 */
#include "test_locations.h"
#include "cover_catalog_fixtures.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/cover/data/cover_legacy_catalog.h"
#include "shared/assets/app_asset_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using quillory::assets::AssetError;
using quillory::assets::FolderAppAssetStore;
using quillory::cover::CoverCatalogError;
using quillory::cover::CoverLegacyCatalog;
using quillory::cover::CoverLegacyCatalogItem;
using quillory::test::run;
namespace fx = cover_catalog_fixtures;

namespace {

// "id|name|preview", "-" for no preview.
QStringList describe(const QList<CoverLegacyCatalogItem>& items) {
    // Flattening each item to one line lets a whole result be compared at once, including its
    // order and any repeated entries.
    QStringList lines;
    for (const CoverLegacyCatalogItem& item : items) {
        lines << item.id + QLatin1Char('|') + item.name + QLatin1Char('|') +
                     item.previewAssetPath.value_or(QStringLiteral("-"));
    }
    return lines;
}

}  // namespace

class CoverLegacyCatalogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so files from one row are
    // never seen by the next. The folder comes first because the store is opened on its path.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        store_ = std::make_unique<FolderAppAssetStore>(folder_->path());
    }

    void mapsEntries_data() {
        // The loader column is a key for load(), not a file name.
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QStringList>("expected");
        // Preview paths are moved under the legacy folder: "assets/images/cover/a.png" becomes
        // "assets/cover/legacy/images/cover/a.png". Entries without usable fields are kept with
        // default id and name, so "picture|Picture|-" may occur several times.
        QTest::newRow("pictures") << "pictures"
                                  << QStringList{"a|A|assets/cover/legacy/images/cover/a.png", "picture|Picture|-",
                                                 "N|N|assets/cover/legacy/images/picture/n.png", "picture|Picture|-",
                                                 "picture|Picture|-",
                                                 "picture|Picture|assets/cover/legacy/images/extra.png"};
        QTest::newRow("gradients") << "gradients"
                                   << QStringList{"g1|Dusk|-", "Only|Only|-", "gradient|Gradient|-"};
        QTest::newRow("icons") << "icons" << QStringList{"star|star|-", "icon|icon|-"};
        QTest::newRow("layouts") << "layouts"
                                 << QStringList{"L1|L1|assets/cover/legacy/images/layout/l1.png", "layout|Layout|-"};
        QTest::newRow("novel layouts") << "novelLayouts"
                                       << QStringList{"n1|Classic|assets/anything/as-is.png", "n2|n2|-",
                                                      "novel-layout|Novel Layout|-"};
        // Both font lists end up in one result, so the order of the rows is part of the check.
        QTest::newRow("fonts, Chinese first")
            << "fonts"
            << QStringList{"kai|楷体|assets/cover/legacy/images/font/kai/font.svg",
                           "song|Font|assets/cover/legacy/images/font/song/p.svg", "hei|Font|-", "en-code|Font|-",
                           "Lora|Lora|-"};
    }
    void mapsEntries() {
        QFETCH(QString, loader);
        QFETCH(QStringList, expected);
        // Writes every list, although a row uses one loader, because the font loader needs two
        // files.
        writeAll();
        QCOMPARE(describe(load(loader)), expected);
    }

    void keepsTheRawEntry() {
        writeAll();
        const auto items = run(CoverLegacyCatalog(*store_).loadPictures());
        // raw keeps the entry as it was read: its preview still has the old path, while the mapped
        // item has the rewritten one.
        QCOMPARE(QString::fromStdString(items[0].raw.dump()),
                 QStringLiteral("{\"id\":\"a\",\"name\":\"A\",\"preview\":\"assets/images/cover/a.png\"}"));
        // The second item is reported as "picture|Picture|-", yet its raw object is empty:
        // defaults go into the item and are not written back to raw.
        QVERIFY(items[1].raw.is_object() && items[1].raw.empty());
    }

    void nonListIsEmpty_data() {
        QTest::addColumn<QByteArray>("content");
        // The list inside the object must not be picked up; only a top-level array counts.
        QTest::newRow("object") << QByteArray("{\"pictures\":[{\"id\":\"a\"}]}");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("empty list") << QByteArray("[]");
    }
    void nonListIsEmpty() {
        QFETCH(QByteArray, content);
        write(QStringLiteral("pictures.json"), content);
        // Valid JSON of the wrong kind gives an empty list, whereas JSON that can't be parsed
        // throws.
        QVERIFY(run(CoverLegacyCatalog(*store_).loadPictures()).isEmpty());
    }

    void unreadableFilesFail() {
        // The order matters: pictures.json does not exist yet, so this is the store's error. Once
        // the truncated file is written, the same call fails in parsing with the catalogue's own
        // error.
        QVERIFY_THROWS_EXCEPTION(AssetError, run(CoverLegacyCatalog(*store_).loadPictures()));
        write(QStringLiteral("pictures.json"), "[{\"id\":");
        QVERIFY_THROWS_EXCEPTION(CoverCatalogError, run(CoverLegacyCatalog(*store_).loadPictures()));
        // A missing second font list fails the whole font load.
        write(QStringLiteral("zhfonts.json"), fx::kChineseFonts);
        QVERIFY_THROWS_EXCEPTION(AssetError, run(CoverLegacyCatalog(*store_).loadFonts()));
    }

    void readsGradientPresets() {
        write(QStringLiteral("gradients_parsed.json"), fx::kGradientPresets);
        const auto presets = run(CoverLegacyCatalog(*store_).loadGradientPresets());
        QCOMPARE(presets.size(), 2);
        QCOMPARE(presets[0].type, QStringLiteral("linear"));
        QCOMPARE(presets[0].gradients[0].stops, (QList<double>{0.0, 1.0}));
        QCOMPARE(presets[0].gradients[0].angle, 45.0);
        // The first preset must leave both optional fields unset, which is not the same as set but
        // empty.
        QVERIFY(!presets[0].blendModes && !presets[0].rawData);
        QCOMPARE(presets[1].type, QStringLiteral("radial"));
        QCOMPARE(presets[1].blendModes, QStringList{QStringLiteral("multiply")});
        QCOMPARE(presets[1].gradients[0].colors, QStringList{QStringLiteral("#333")});
        QCOMPARE(presets[1].gradients[0].cy, 0.25);
        QCOMPARE(presets[1].gradients[0].direction, QStringLiteral("to top"));
        // rawData is tested first, since it is dereferenced right after.
        QVERIFY(presets[1].rawData && presets[1].rawData->contains("k"));
    }

    // Presets are strict where picture entries fall back to defaults. Each row has one fault, and
    // values are not converted: the stop "0" and the angle "9" are rejected because they are text.
    void brokenGradientPresetFailsTheLoad_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("id not text") << QByteArray("[{\"id\":1,\"gradients\":[]}]");
        QTest::newRow("no gradients") << QByteArray("[{\"id\":\"a\"}]");
        QTest::newRow("layer without type") << QByteArray("[{\"id\":\"a\",\"gradients\":[{\"colors\":[]}]}]");
        QTest::newRow("colour not text")
            << QByteArray("[{\"id\":\"a\",\"gradients\":[{\"gradientType\":\"linear\",\"colors\":[1]}]}]");
        QTest::newRow("stop not number")
            << QByteArray("[{\"id\":\"a\",\"gradients\":[{\"gradientType\":\"linear\",\"colors\":[],\"stops\":[\"0\"]}]}]");
        QTest::newRow("angle as text")
            << QByteArray("[{\"id\":\"a\",\"gradients\":[{\"gradientType\":\"linear\",\"colors\":[],\"angle\":\"9\"}]}]");
        QTest::newRow("raw data not object") << QByteArray("[{\"id\":\"a\",\"gradients\":[],\"rawData\":[]}]");
        // The object before the 3 has an id and a gradient list, so the row shows that one bad
        // element fails the whole load instead of being dropped.
        QTest::newRow("element not object") << QByteArray("[{\"id\":\"a\",\"gradients\":[]},3]");
    }
    void brokenGradientPresetFailsTheLoad() {
        QFETCH(QByteArray, content);
        write(QStringLiteral("gradients_parsed.json"), content);
        QVERIFY_THROWS_EXCEPTION(CoverCatalogError, run(CoverLegacyCatalog(*store_).loadGradientPresets()));
    }

    // Every shipped picture entry after the first names a preview that ships.
    void shippedPicturesHavePreviews() {
        const FolderAppAssetStore shipped(::quillory::test::builtAssetFolder());
        const auto items = run(CoverLegacyCatalog(shipped).loadPictures());
        // Keeps the loop from passing on a short or empty list; with seven items it checks six
        // previews.
        QVERIFY(items.size() >= 7);
        for (qsizetype i = 1; i < items.size(); ++i) {
            // Must come before the dereference below, and names the entry that has no preview.
            QVERIFY2(items[i].previewAssetPath, qPrintable(items[i].id));
            const QByteArray bytes = run(shipped.readBytes(*items[i].previewAssetPath));
            // Decoding the bytes proves that the file is a readable image, not merely that it
            // exists.
            QVERIFY2(!QImage::fromData(bytes).isNull(), qPrintable(*items[i].previewAssetPath));
        }
    }

private:
    // Replaces the file if it is already there. The content is flushed when file goes out of
    // scope, so a loader called after this returns sees all of it.
    void write(const QString& fileName, const QByteArray& content) {
        const QString path = folder_->filePath(QStringLiteral("cover/legacy/data/") + fileName);
        // QFile does not create missing folders, and the temporary folder starts out empty.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writeAll() {
        write(QStringLiteral("pictures.json"), fx::kPictures);
        write(QStringLiteral("gradientcss.json"), fx::kGradients);
        write(QStringLiteral("icons.json"), fx::kIcons);
        write(QStringLiteral("layouts.json"), fx::kLayouts);
        write(QStringLiteral("novel-layouts.json"), fx::kNovelLayouts);
        write(QStringLiteral("zhfonts.json"), fx::kChineseFonts);
        write(QStringLiteral("gfonts.json"), fx::kOtherFonts);
    }

    // Any key not matched above the last line loads the fonts, so a misspelt key shows up as a
    // wrong result rather than as an unknown loader. The items are returned by value and outlive
    // the local catalogue.
    QList<CoverLegacyCatalogItem> load(const QString& loader) {
        const CoverLegacyCatalog catalogue(*store_);
        if (loader == QLatin1String("pictures")) return run(catalogue.loadPictures());
        if (loader == QLatin1String("gradients")) return run(catalogue.loadGradients());
        if (loader == QLatin1String("icons")) return run(catalogue.loadIcons());
        if (loader == QLatin1String("layouts")) return run(catalogue.loadLayouts());
        if (loader == QLatin1String("novelLayouts")) return run(catalogue.loadNovelLayouts());
        return run(catalogue.loadFonts());
    }

    // Declared before store_, so at the end the store is destroyed first and the folder is removed
    // after it.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<FolderAppAssetStore> store_;
};

QUILLORY_TEST_CLASS(CoverLegacyCatalogTest)
#include "cover_legacy_catalog_test.moc"
