/*
 * Runs the cover font service on a small catalogue of three fonts, planted in the asset store in
 * place of the real one. Store, catalogue, loader and service are built anew for a test, each from
 * the ones before it, and taken down in reverse. The tests call initialize() themselves, so the
 * state before it can be checked too. Shared loads are proved by the store's read counts and by
 * the change signals, not just by the families returned.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "counting_asset_store.h"
#include "features/cover/application/cover_font_service.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillory;
using cover::CoverFontItem;
using cover::CoverFontLoadState;
using cover::CoverFontService;

namespace cover_font_service_test {

const QString kCatalogAsset = QString::fromLatin1(appearance::kFontCatalogAsset);
// Has to match the "asset" of the dejavuserif entry below, because reads are counted by path. The
// font file itself is not replaced and comes from the built asset folder.
const QString kSerifFile = u"assets/fonts/DejaVuSerif.ttf"_qs;

// The order counts: initializeBuildsTheItemTableOnce() reads the items by index. Each entry covers
// one case: a system font whose family "none" becomes no family, a font with a real file, and a
// font whose empty name falls back to the English one and whose empty asset makes a load fail.
const QByteArray kFontCatalog = R"([
  {"id": "system-default", "name": "系统默认", "englishName": "System", "family": "none", "isSystem": true,
   "previewSvg": "assets/p/system.svg"},
  {"id": "dejavuserif", "name": "DejaVu 衬线", "englishName": "DejaVu Serif", "family": "dejavuserif",
   "asset": "assets/fonts/DejaVuSerif.ttf"},
  {"id": "no-asset", "name": "", "englishName": "Nowhere", "family": "nowhere", "asset": ""}
])";

// Both requests are started before the first co_await, so the second arrives while the first load
// is under way. Awaiting the first before making the second would test the already loaded case
// instead. The id is taken by value so that it lives in the coroutine's frame.
QCoro::Task<QList<std::optional<QString>>> askTwice(CoverFontService& fonts, QString id) {
    QCoro::Task<std::optional<QString>> first = fonts.getOrLoadFontFamily(id);
    QCoro::Task<std::optional<QString>> second = fonts.getOrLoadFontFamily(id);
    QList<std::optional<QString>> families;
    families << co_await first;
    families << co_await second;
    co_return families;
}

}  // namespace cover_font_service_test

using namespace cover_font_service_test;

class CoverFontServiceTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::CountingAssetStore> assets_;
    std::unique_ptr<appearance::AppFontCatalog> catalog_;
    std::unique_ptr<appearance::RuntimeFontLoader> loader_;
    std::unique_ptr<CoverFontService> fonts_;

    // Looks the item up afresh on each call, so it gives the state at that moment. An unknown id
    // gives a default item, which makes a comparison fail without reading an empty optional.
    CoverFontItem font(const QString& id) const { return fonts_->getFont(id).value_or(CoverFontItem{}); }

private Q_SLOTS:
    void init() {
        assets_ = std::make_unique<test::CountingAssetStore>(test::builtAssetFolder());
        assets_->replace(kCatalogAsset, kFontCatalog);
        catalog_ = std::make_unique<appearance::AppFontCatalog>(*assets_);
        loader_ = std::make_unique<appearance::RuntimeFontLoader>(*catalog_, *assets_);
        fonts_ = std::make_unique<CoverFontService>(*catalog_, *loader_);
    }

    void cleanup() {
        fonts_.reset();
        loader_.reset();
        catalog_.reset();
        // Reads may still be running after the service is gone. This turns the event loop until
        // they end, so that none outlives the store.
        QTRY_COMPARE(assets_->readsUnderWay(), 0);
        assets_.reset();
    }

    void theFirstServiceIsTheSharedOne() {
        QCOMPARE(CoverFontService::shared(), fonts_.get());
        CoverFontService second(*catalog_, *loader_);
        QCOMPARE(CoverFontService::shared(), fonts_.get());
        // The second service is still alive here, yet shared() becomes null: it does not move up
        // into the place of the first.
        fonts_.reset();
        QCOMPARE(CoverFontService::shared(), nullptr);
    }

    void beforeInitializeEveryLookupIsNone() {
        QVERIFY(fonts_->fonts().isEmpty());
        QVERIFY(!fonts_->getFont(u"dejavuserif"_qs));
        QVERIFY(!fonts_->getFontByCode(u"system-default"_qs));
        QCOMPARE(test::run(fonts_->getOrLoadFontFamily(u"dejavuserif"_qs)), std::nullopt);
    }

    void initializeBuildsTheItemTableOnce() {
        QSignalSpy changes(fonts_.get(), &CoverFontService::changed);
        test::run(fonts_->initialize());
        test::run(fonts_->initialize());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(assets_->reads(kCatalogAsset), 1);

        // The system font is loaded from the start, while the serif font is cached but idle:
        // having the file and having loaded it are separate facts. The code of an item comes from
        // its family, except for the system font, whose code is its id.
        const QList<CoverFontItem> items = fonts_->fonts();
        QCOMPARE(items.size(), 3);
        const CoverFontItem& system = items[0];
        QCOMPARE(system.id, u"system-default"_qs);
        QCOMPARE(system.code, u"system-default"_qs);
        QVERIFY(system.isSystem && system.isCached);
        QCOMPARE(system.loadState, CoverFontLoadState::loaded);
        QCOMPARE(system.fontFamily, std::nullopt);
        QCOMPARE(system.assetPath, std::nullopt);
        QCOMPARE(system.previewSvg, u"assets/p/system.svg"_qs);
        const CoverFontItem& serif = items[1];
        QCOMPARE(serif.code, u"dejavuserif"_qs);
        QCOMPARE(serif.assetPath, std::optional<QString>(kSerifFile));
        QVERIFY(serif.isCached);
        QCOMPARE(serif.loadState, CoverFontLoadState::idle);
        QCOMPARE(serif.fontFamily, std::optional<QString>(u"dejavuserif"_qs));
        QVERIFY(!items[2].isCached);
        QCOMPARE(items[2].source, cover::CoverFontSource::builtin);
    }

    void fontsAreFoundByCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::newRow("system-default") << u"system-default"_qs << u"system-default"_qs;
        // An empty code and "none" both mean the system font, so a cover without a font choice
        // still finds an item. An unknown code is not sent there: it finds nothing, written here
        // as an empty id.
        QTest::newRow("empty") << QString() << u"system-default"_qs;
        QTest::newRow("none") << u"none"_qs << u"system-default"_qs;
        QTest::newRow("a code, trimmed") << u" dejavuserif "_qs << u"dejavuserif"_qs;
        QTest::newRow("no such code") << u"comic"_qs << QString();
    }
    void fontsAreFoundByCode() {
        QFETCH(QString, code);
        QFETCH(QString, id);
        test::run(fonts_->initialize());
        const std::optional<CoverFontItem> found = fonts_->getFontByCode(code);
        QCOMPARE(found ? found->id : QString(), id);
    }

    void displayLabelPrefersTheEnglishNameWhenAsked() {
        test::run(fonts_->initialize());
        QCOMPARE(font(u"dejavuserif"_qs).displayLabel(true), u"DejaVu Serif"_qs);
        QCOMPARE(font(u"dejavuserif"_qs).displayLabel(false), u"DejaVu 衬线"_qs);
        // This entry's own name is empty, so the English name is shown although it was not asked
        // for.
        QCOMPARE(font(u"no-asset"_qs).displayLabel(false), u"Nowhere"_qs);
    }

    void twoRequestsShareOneLoad() {
        test::run(fonts_->initialize());
        QList<CoverFontLoadState> states;
        // Connected after initialize(), so the signal of that call is not recorded. The slot reads
        // the table itself, which proves that the new state is in place before the signal goes
        // out.
        connect(fonts_.get(), &CoverFontService::changed, this,
                [this, &states] { states << font(u"dejavuserif"_qs).loadState; });
        const QList<std::optional<QString>> families = test::run(askTwice(*fonts_, u"dejavuserif"_qs));
        QCOMPARE(families, (QList<std::optional<QString>>{u"dejavuserif"_qs, u"dejavuserif"_qs}));
        QCOMPARE(assets_->reads(kSerifFile), 1);
        QCOMPARE(states, (QList<CoverFontLoadState>{CoverFontLoadState::loading, CoverFontLoadState::loaded}));
        QVERIFY(font(u"dejavuserif"_qs).isCached);
        // Loaded: answered at once, without another load.
        QCOMPARE(test::run(fonts_->getOrLoadFontFamily(u"dejavuserif"_qs)), std::optional<QString>(u"dejavuserif"_qs));
        QCOMPARE(states.size(), 2);
    }

    void theSystemFontGivesNoneAndStaysLoaded() {
        test::run(fonts_->initialize());
        // No family is the right answer for the system font and also the answer to a failed load.
        // The load state tells the two apart: loaded here, failed in the next test.
        QCOMPARE(test::run(fonts_->getOrLoadFontFamily(u"system-default"_qs)), std::nullopt);
        QCOMPARE(font(u"system-default"_qs).loadState, CoverFontLoadState::loaded);
        QVERIFY(font(u"system-default"_qs).isCached);
        QCOMPARE(test::run(fonts_->getOrLoadFontFamilyByCode(u"none"_qs)), std::nullopt);
    }

    void aFontWithoutAnAssetFailsEachTime() {
        test::run(fonts_->initialize());
        QCOMPARE(test::run(fonts_->getOrLoadFontFamily(u"no-asset"_qs)), std::nullopt);
        QCOMPARE(font(u"no-asset"_qs).loadState, CoverFontLoadState::failed);
        // The code "nowhere" is the family of the entry with id "no-asset", so both calls reach
        // the same item. The earlier failure does not change the answer.
        QCOMPARE(test::run(fonts_->getOrLoadFontFamilyByCode(u"nowhere"_qs)), std::nullopt);
        QCOMPARE(font(u"no-asset"_qs).loadState, CoverFontLoadState::failed);
        QCOMPARE(test::run(fonts_->getOrLoadFontFamily(u"unknown"_qs)), std::nullopt);
    }

    void aCatalogueFailureReachesTheCaller() {
        // Replacing the asset after init() still takes effect, because the catalogue is not read
        // before initialize().
        assets_->replace(kCatalogAsset, QByteArray("{not json"));
        QVERIFY_THROWS_EXCEPTION(appearance::FontCatalogError, test::run(fonts_->initialize()));
        QVERIFY(!fonts_->isInitialized());
        QVERIFY(fonts_->fonts().isEmpty());
    }
};

QUILLORY_TEST_CLASS(CoverFontServiceTest)
#include "cover_font_service_test.moc"
