/*
 * Drives the novel template sheet in a real window, over either the asset folder of the build or a
 * store that fails on reading. SheetWindow builds the controller and the sheet, shows them and
 * returns once loading has ended, so a test can look at templates straight away. The tests then
 * switch kinds through the segmented control or choose a row, and read the outcome from the sheet,
 * the controller's draft and its undo count. Template kinds and titles are checked through free
 * functions, without a window.
 */
#include "test_registry.h"

#include "cover_catalog_fixtures.h"
#include "cover_menu_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/work/cover_novel_template_sheet.h"
#include "l10n/localized_text.h"
#include "shared/assets/app_asset_store.h"
#include "shared/panels/panel_segmented_control.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using namespace quillory;
using namespace quillory::cover;
using namespace cover_menu_fixture;

namespace cover_novel_template_sheet_test {

// A store whose every read fails.
class FailingAssets final : public assets::AppAssetStore {
public:
    // The co_return after the throw can't be reached, but it makes this function a coroutine. The
    // error is therefore kept in the task and rendered to whoever awaits it, as with a real failed
    // read, instead of being thrown out of the call itself.
    QCoro::Task<QByteArray> readBytes(QString assetPath) const override {
        throw assets::AssetError(assetPath, QStringLiteral("gone"));
        co_return {};
    }
};

// Members are destroyed in reverse order: shown takes its window and the sheet with it while
// controller still exists. Moving controller below shown would leave the sheet with a dead
// controller during teardown. The callback captures this, so the struct can't be relocated.
struct SheetWindow {
    explicit SheetWindow(std::shared_ptr<const CoverLegacyCatalog> catalog) : controller(menuDraft()) {
        sheet = new CoverNovelTemplateSheet(std::move(catalog), controller, [this] { ++chosen; });
        sheet->setFixedSize(600, 560);
        // The spy has to exist before place, which runs the event loop and may let loading finish
        // there. In that case isLoading is already false and the wait is skipped; waiting for a
        // second signal would use up the full 20 seconds.
        QSignalSpy loaded(sheet, &CoverNovelTemplateSheet::loaded);
        shown.place(sheet);
        if (sheet->isLoading()) loaded.wait(20000);
    }

    QStringList ids() const {
        QStringList found;
        for (int row = 0; row < sheet->templates().rowCount(); ++row) found << sheet->templates().item(row).id;
        return found;
    }

    CoverDesignerController controller;
    MenuWindow shown;
    CoverNovelTemplateSheet* sheet = nullptr;
    int chosen = 0;
};

}  // namespace cover_novel_template_sheet_test

using namespace cover_novel_template_sheet_test;

class CoverNovelTemplateSheetTest : public QObject {
    Q_OBJECT

    assets::FolderAppAssetStore shipped_{test::builtAssetFolder()};

    // A new catalogue for each call, so nothing one catalogue has loaded carries over to the next
    // test.
    std::shared_ptr<const CoverLegacyCatalog> shippedCatalog() {
        return std::make_shared<CoverLegacyCatalog>(shipped_);
    }

private Q_SLOTS:
    void itOpensOnTheImageTemplatesAndSwitchesToTheRest() {
        // Declared before the window, so the look is in force while the sheet is built and until
        // it is gone.
        const test::ScopedProductLook look;
        SheetWindow w(shippedCatalog());
        QCOMPARE(w.sheet->kind(), QStringLiteral("image"));
        QVERIFY(w.sheet->templates().rowCount() > 0);
        for (const QString& id : w.ids()) QVERIFY2(id.startsWith(u"image-"), qPrintable(id));
        // Previews arrive after the rows do. Both the PreviewRole check and the screenshot need
        // them finished.
        QTRY_COMPARE_WITH_TIMEOUT(w.sheet->templates().previewsPending(), 0, 20000);
        QVERIFY(!w.sheet->templates().data(w.sheet->templates().index(0), CoverNovelTemplateModel::PreviewRole).isNull());
        w.shown.keepScreenshot(u"novel-templates-image"_qs);
        QTest::mouseClick(w.sheet->kindChoice()->segment(1), Qt::LeftButton);
        QCOMPARE(w.sheet->kind(), QStringLiteral("vector"));
        QVERIFY(w.sheet->templates().rowCount() > 0);
        for (const QString& id : w.ids()) QVERIFY2(!id.startsWith(u"image-"), qPrintable(id));
        QTRY_COMPARE_WITH_TIMEOUT(w.sheet->templates().previewsPending(), 0, 20000);
        w.shown.keepScreenshot(u"novel-templates-vector"_qs);
    }

    // Just the exact text "image" gives the image kind. A missing field, another word or a number
    // falls back to vector without an error.
    void theKindOfATemplate_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("kind");
        QTest::newRow("image") << R"({"templateKind":"image"})" << "image";
        QTest::newRow("missing") << "{}" << "vector";
        QTest::newRow("another text") << R"({"templateKind":"photo"})" << "vector";
        QTest::newRow("not a text") << R"({"templateKind":1})" << "vector";
    }
    void theKindOfATemplate() {
        QFETCH(QString, raw);
        QFETCH(QString, kind);
        CoverLegacyCatalogItem item;
        item.raw = json::Json::parse(raw.toStdString());
        QCOMPARE(coverTemplateKindOf(item), kind);
    }

    // In English the whole name is looked up first, so a table name may contain a dot itself. For
    // a name starting with 图片· the prefix becomes "Image · " and the rest is translated by itself,
    // staying as it is when unknown: 图片·别的 gives "Image · 别的". A region such as en_GB counts as
    // English, and Chinese names pass through unchanged.
    void templateTitles_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en: a table name") << "en" << "玄门孤月" << "Mystic Moon";
        QTest::newRow("en: a name with a dot") << "en" << "通用极简·浅" << "Minimal · Light";
        QTest::newRow("en: an image name") << "en" << "图片·冷峻剑主" << "Image · Cold Blade";
        QTest::newRow("en: an image name outside") << "en" << "图片·别的" << "Image · 别的";
        QTest::newRow("en: outside the table") << "en" << "别的" << "别的";
        QTest::newRow("en_GB") << "en_GB" << "历史书卷" << "Historical";
        QTest::newRow("zh: unchanged") << "zh" << "图片·冷峻剑主" << "图片·冷峻剑主";
        QTest::newRow("zh: a table name") << "zh" << "深空坐标" << "深空坐标";
    }
    void templateTitles() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(coverTemplateTitle(language, name), shown);
    }

    void applyingThenUndoingRestoresTheDesign() {
        SheetWindow w(shippedCatalog());
        const CoverDesignDraft before = w.controller.draft();
        w.sheet->choose(0);
        QCOMPARE(w.chosen, 1);
        QVERIFY(w.controller.draft() != before);
        // A template changes many parts of the page but must count as one step, so that a single
        // undo brings back the whole earlier draft.
        QCOMPARE(w.controller.undoCount(), 1);
        // The cover's own texts stay.
        const auto text = [](const CoverDesignDraft& draft, CoverSlot slot) {
            return std::get<CoverTextItem>(*draft.currentPage()->slot(slot)).text;
        };
        QCOMPARE(text(w.controller.draft(), CoverSlot::title), QStringLiteral("雪夜"));
        w.controller.undo();
        QCOMPARE(w.controller.draft(), before);
    }

    void aFailingCatalogueSaysSoAndTheKindsStillSwitch() {
        const test::ScopedLanguage english(u"en"_qs);
        // Static, so the store outlives the catalogue and whatever still refers to it when the
        // test returns.
        static FailingAssets failing;
        SheetWindow w(std::make_shared<CoverLegacyCatalog>(failing));
        QVERIFY(!w.sheet->isLoading());
        QVERIFY(w.sheet->failure()->isVisible());
        // Filling in an empty error leaves the fixed words of the message, which lets the check
        // ignore the detail that follows them.
        QVERIFY2(w.sheet->failure()->text().startsWith(l10n::textOf(u"coverWorkLoadFailed"_qs, {{u"error"_qs, QString()}})),
                 qPrintable(w.sheet->failure()->text()));
        QTest::mouseClick(w.sheet->kindChoice()->segment(1), Qt::LeftButton);
        QCOMPARE(w.sheet->kind(), QStringLiteral("vector"));
        QCOMPARE(w.sheet->kindChoice()->selectedIndex(), 1);
        QVERIFY(w.sheet->failure()->isVisible());
    }
};

QUILLORY_TEST_CLASS(CoverNovelTemplateSheetTest)
#include "cover_novel_template_sheet_test.moc"
