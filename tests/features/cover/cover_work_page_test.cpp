/*
 * Follows the cover of a work through loading, editing, saving and exporting, and through the
 * sheets that open over the page. A test adds the work, may store a design or a loose file, and
 * only then opens the page, since opening is what reads them. Results are checked on the page's
 * state, controller and widgets and also on what reached the database and the cover folder. run()
 * drives a coroutine to its end, whereas tests that look at a moment in between keep the task or
 * wait on a signal or condition.
 */
#include "test_registry.h"

#include "cover_work_page_fixture.h"
#include "held_database.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "features/cover/application/cover_designer_layers.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "features/cover/presentation/designer/cover_designer_canvas.h"
#include "features/cover/presentation/work/cover_novel_template_sheet.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "shell/png_device_export.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QToolButton>

using namespace quillory;
using namespace quillory::cover;
using cover_work_page_fixture::CoverWorkPageSpace;
using quillory::test::run;

namespace cover_work_page_test {

// The id also ends up in the name of the exported picture, cover_w.png, which the export test
// expects.
const QString kPageWork = QStringLiteral("w");

QString designWith(const QString& title, const QString& author) {
    // The factory takes the author before the title, the reverse of this helper's own parameters.
    return CoverLegacyJsonAdapter::toJsonString(CoverDefaultDraftFactory::create(author, title));
}

// Stores a cover under the id "c1" as if an earlier session had saved it. The design text goes in
// unparsed, so a test can also store broken JSON, and the picture bytes are no real image. The
// "by" entry lets a later test see whether a save keeps metadata it did not write.
void storeDesign(CoverWorkPageSpace& s, const QString& designJson) {
    run(s.covers.workspace->saveWorkCover(QStringLiteral("c1"), designJson, QByteArray("png"), QByteArray("png"),
                                          kPageWork, json::Json{{"by", "another writer"}}));
}

// The background keeps its picture path two levels down in its style, unlike the image layers
// slotPicture reads. The slot must be filled, and a style without a picture gives an empty string.
QString backgroundPicture(const CoverPageModel& page) {
    const json::Json& style = layerBase(*page.slot(CoverSlot::background)).style;
    return style.contains("image") && style["image"].contains("image")
               ? QString::fromStdString(style["image"]["image"].get<std::string>())
               : QString();
}

// Gives an empty string when the slot holds another kind of layer or its image is not text. The
// slot itself must hold a layer, because it is dereferenced first.
QString slotPicture(const CoverPageModel& page, CoverSlot slot) {
    const auto* image = std::get_if<CoverImageItem>(&*page.slot(slot));
    return image != nullptr && image->image.is_string() ? QString::fromStdString(image->image.get<std::string>())
                                                        : QString();
}

// A file that cannot be opened reads like an empty one, so comparing with non-empty bytes fails in
// both cases.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList toastTexts(CoverWorkPageSpace& s) { return s.shown.toastTexts(); }

}  // namespace cover_work_page_test

using namespace cover_work_page_test;

class CoverWorkPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode points Qt's standard paths at separate test folders, so a run leaves the user's
    // own data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aWorkWithoutCoverShowsTheDefaultWithItsTitleAndAuthor_data() {
        QTest::addColumn<QString>("workAuthor");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("shown");
        // The author is chosen in steps: a real name on the work wins, a placeholder gives way to
        // the account name, and with neither the localized anonymous name is shown.
        QTest::newRow("the work's author") << "林岚" << "账号名" << "林岚";
        QTest::newRow("a placeholder: the account") << "匿名" << "账号名" << "账号名";
        QTest::newRow("Anonymous: the account") << "Anonymous" << "账号名" << "账号名";
        // The empty expectation is a marker: the test body replaces it with the localized text,
        // which can only be looked up once the language is set.
        QTest::newRow("a guest: the anonymous name") << "" << "" << "";
    }
    void aWorkWithoutCoverShowsTheDefaultWithItsTitleAndAuthor() {
        QFETCH(QString, workAuthor);
        QFETCH(QString, account);
        QFETCH(QString, shown);
        const test::ScopedLanguage chinese(u"zh"_qs);
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), workAuthor);
        s.accountName = account;
        QVERIFY(s.open(kPageWork));
        QCOMPARE(s.slotText(CoverSlot::title), QStringLiteral("雪夜"));
        QCOMPARE(s.slotText(CoverSlot::author),
                 shown.isEmpty() ? l10n::textOf(u"userAnonymousDisplayName"_qs) : shown);
        // Showing the default design stores nothing, so there is no cover id to edit yet.
        QVERIFY(!s.page->state().editingCoverId);
        // The number in the canvas name is its generation, which the settings test expects to rise
        // to 1.
        QCOMPARE(s.page->canvas()->objectName(), QStringLiteral("cover-canvas-0"));
    }

    void aMissingWorkSaysSo() {
        CoverWorkPageSpace s;
        QVERIFY(s.open(u"gone"_qs));
        // The page still gets a controller for a missing work. What is left out is the workbench,
        // with the notice shown in its place.
        QVERIFY(s.page->controller() != nullptr);
        QVERIFY(s.shown.window.findChild<QWidget*>(u"cover-work-not-found"_qs)->isVisible());
        QVERIFY(s.shown.window.findChild<QWidget*>(u"cover-workbench"_qs) == nullptr);
    }

    void savingStoresTheCoverAndPointsTheWorkAtItsThumbnail() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        // The spy is made before the click, or a signal sent during the click would be missed.
        QSignalSpy finished(s.page.data(), &CoverWorkPage::saveFinished);
        QTest::mouseClick(s.shown.window.findChild<QToolButton*>(u"cover-save-btn"_qs), Qt::LeftButton);
        // Answers at hand can end the save inside the click.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 20000);
        QCOMPARE(finished.first().first().toBool(), true);
        const std::optional<database::StoryWorkCover> row = run(s.covers.workspace->getWorkCoverIndex(kPageWork));
        QVERIFY(row.has_value());
        // The page adopts the id the cover was stored under, so its next save starts from that
        // cover.
        QCOMPARE(row->coverId, *s.page->state().editingCoverId);
        // The row holds paths relative to the cover root, while the work's coverUri below is
        // absolute.
        const QString root = s.covers.space.root + u'/';
        // The thumbnail is half the picture on both sides, so both keep the ratio of 2 to 3.
        QCOMPARE(QImage(root + *row->imagePath).size(), QSize(512, 768));
        QCOMPARE(QImage(root + *row->thumbnailPath).size(), QSize(256, 384));
        const std::optional<library::NouvraWork> work = run(s.covers.workspace->getWork(kPageWork));
        QCOMPARE(work->coverUri, root + *row->thumbnailPath);
        const QString design = run(s.covers.workspace->readWorkCoverDesignJson(kPageWork)).value_or(QString());
        // Only an indented dump has a line break, two spaces and a quote in a row, so this tells
        // it from compact JSON.
        QVERIFY2(design.contains(u"\n  \""), "indented JSON");
        const json::Json metadata = s.covers.metadata(kPageWork);
        QCOMPARE(metadata.value("source", std::string()), std::string("manual"));
        QCOMPARE(metadata.value("coverSource", std::string()), std::string("manual"));
        QCOMPARE(metadata.value("title", std::string()), std::string("雪夜"));
        QVERIFY(metadata.contains("updatedAt"));
        QVERIFY(toastTexts(s).contains(l10n::textOf(u"coverPageSaved"_qs)));
    }

    void aStoredDesignFollowsTheWork_data() {
        QTest::addColumn<QString>("workAuthor");
        QTest::addColumn<QString>("storedAuthor");
        QTest::addColumn<QString>("shown");
        // A placeholder on the work never replaces a real stored author. A real author on the work
        // does, and when both are placeholders the account name is used.
        QTest::newRow("a real stored author stays while the work says 匿名") << "匿名" << "真名" << "真名";
        QTest::newRow("and while it says Anonymous") << "Anonymous" << "真名" << "真名";
        QTest::newRow("the work's real author wins") << "林岚" << "真名" << "林岚";
        QTest::newRow("a stored placeholder takes the account") << "匿名" << "匿名" << "账号名";
    }
    void aStoredDesignFollowsTheWork() {
        QFETCH(QString, workAuthor);
        QFETCH(QString, storedAuthor);
        QFETCH(QString, shown);
        CoverWorkPageSpace s;
        s.accountName = QStringLiteral("账号名");
        s.covers.addWork(kPageWork, QStringLiteral("一个长得多的新标题"), workAuthor);
        storeDesign(s, designWith(QStringLiteral("旧题"), storedAuthor));
        QVERIFY(s.open(kPageWork));
        QCOMPARE(s.slotText(CoverSlot::title), QStringLiteral("一个长得多的新标题"));
        const json::Json& style = layerBase(*s.current().slot(CoverSlot::title)).style;
        // The same design is built again outside the page to learn the font size it was stored
        // with, since opening the page has already refitted the title.
        const CoverDesignDraft stored = CoverLegacyJsonAdapter::fromJsonString(designWith(u"旧题"_qs, storedAuthor));
        const std::optional<double> preferred =
            coverDesignerStyleNumber(layerBase(*stored.currentPage()->slot(CoverSlot::title)).style, "fontSize");
        // The stored size is only a preference: the longer title is fitted again to the cover's
        // bounds. Height is passed before width.
        const double refitted = CoverDefaultDraftFactory::calcTitleFontSizeForBounds(
            QStringLiteral("一个长得多的新标题"), preferred, CoverSpec::kHeight, CoverSpec::kWidth);
        QCOMPARE(style["fontSize"].get<double>(), refitted);
        QCOMPARE(s.slotText(CoverSlot::author), shown);
        QCOMPARE(s.page->state().editingCoverId, std::optional<QString>(u"c1"_qs));
    }

    void aStoredTextThatIsNotADesignShowsTheDefaultAndWritesNothing() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        // The JSON breaks off after the key, so it cannot be parsed and the page has to fall back
        // to the default design.
        storeDesign(s, QStringLiteral("{\"currentCover\": "));
        QVERIFY(s.open(kPageWork));
        QCOMPARE(s.slotText(CoverSlot::title), QStringLiteral("雪夜"));
        QCOMPARE(s.slotText(CoverSlot::author), QStringLiteral("林岚"));
        // Gives a write started by the load time to reach the database, so the checks below would
        // notice it.
        QTest::qWait(50);
        QCOMPARE(s.covers.coverId(kPageWork), QStringLiteral("c1"));
        QCOMPARE(run(s.covers.workspace->readWorkCoverDesignJson(kPageWork)), std::optional<QString>(u"{\"currentCover\": "_qs));
    }

    void aBackgroundFileOfTheCoverShowsAtOnce() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        storeDesign(s, designWith(QStringLiteral("雪夜"), QStringLiteral("林岚")));
        const QByteArray bytes = QByteArrayLiteral("left behind");
        // The file is saved for cover c1 but the stored design does not mention it, so the page
        // can only find it by looking through the cover's files.
        const CoverAssetRef ref = s.covers.covers->saveBinaryAsset(bytes, u"c1"_qs, CoverAssetKind::BackgroundImage, kPageWork);
        QVERIFY(s.open(kPageWork));
        QCOMPARE(backgroundPicture(s.current()), ref.absolutePath);
        // The cache returns the raw bytes, so this also works with content that is not a picture.
        QCOMPARE(CoverSessionImageCache::get(ref.absolutePath), std::optional<QByteArray>(bytes));
        // Nothing changed on disk, and the picture is no step to undo.
        QVERIFY(!s.controller().canUndo());
    }

    void twoSavesInARowTakeFreshIdsAndKeepOtherWritersMetadata() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        storeDesign(s, designWith(QStringLiteral("雪夜"), QStringLiteral("林岚")));
        QVERIFY(s.open(kPageWork));
        run(s.page->saveCover());
        const QString first = s.covers.coverId(kPageWork);
        QVERIFY2(first.startsWith(u"c1_"), qPrintable(first));
        // This entry is written between the two saves, behind the page's back. The second save
        // must merge into the stored metadata, because writing back what the page loaded earlier
        // would lose it.
        run(s.covers.workspace->mergeWorkCoverMetadata(kPageWork, json::Json{{"kept", "yes"}}));
        run(s.page->saveCover(json::Json{{"note", "patched"}}));
        const QString second = s.covers.coverId(kPageWork);
        // A save never reuses the id before it: "c1" becomes one name starting with "c1_" and then
        // another.
        QVERIFY2(second.startsWith(u"c1_") && second != first, qPrintable(second));
        const json::Json metadata = s.covers.metadata(kPageWork);
        QCOMPARE(metadata.value("kept", std::string()), std::string("yes"));
        // Three sources have to survive together: the entry stored before the page opened, the one
        // merged between the saves and the patch given to the second save.
        QCOMPARE(metadata.value("by", std::string()), std::string("another writer"));
        QCOMPARE(metadata.value("note", std::string()), std::string("patched"));
    }

    void eachPictureKeepsItsOwnFile() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        const std::optional<QString> background = run(s.page->persistImageBytes(QByteArrayLiteral("background")));
        QVERIFY(background);
        s.controller().applyBackgroundImage(*background);
        const std::optional<QString> banner = run(s.page->persistImageBytes(QByteArrayLiteral("banner")));
        // Both pictures come through the same call, so the second needs a path of its own or it
        // would overwrite the background.
        QVERIFY(banner && *banner != *background);
        QVERIFY(banner->endsWith(u"_bg.png"));
        s.controller().ensureBanner();
        // updateLayerImage takes no layer, so the banner must exist and be the current menu before
        // the call.
        s.controller().setCurrentMenu(u"banner"_qs);
        s.controller().updateLayerImage(*banner);
        QCOMPARE(fileBytes(*background), QByteArrayLiteral("background"));
        QCOMPARE(CoverSessionImageCache::get(*banner), std::optional<QByteArray>(QByteArrayLiteral("banner")));
        run(s.page->saveCover());
        QVERIFY(s.open(kPageWork));
        // After the save and reopening, the bytes are compared rather than the paths, which leaves
        // the save free to move the files.
        QCOMPARE(fileBytes(backgroundPicture(s.current())), QByteArrayLiteral("background"));
        QCOMPARE(fileBytes(slotPicture(s.current(), CoverSlot::banner)), QByteArrayLiteral("banner"));
    }

    void withoutCoverFilesNoPictureIsStored() {
        CoverWorkPageSpace s(false);
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        // Without cover files the answer is an empty optional and no exception, unlike saveCover,
        // which throws in the same setup.
        QCOMPARE(run(s.page->persistImageBytes(QByteArrayLiteral("x"))), std::optional<QString>());
    }

    void aSaveRunsOnceAndBlocksTheExport() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        QSignalSpy finished(s.page.data(), &CoverWorkPage::saveFinished);
        // Holding the database keeps the save from finishing, so the state in the middle of it can
        // be checked at leisure.
        test::HeldDatabase held(*s.covers.space.db);
        // The task is kept and not run: the call itself already sets the saving state, and the
        // rest continues once the database is free.
        QCoro::Task<void> saving = s.page->saveCover();
        QVERIFY(s.page->state().saving);
        QVERIFY(!s.page->exportAction()->isEnabled());
        QVERIFY(!s.shown.window.findChild<QToolButton*>(u"cover-save-btn"_qs)->isEnabled());
        QVERIFY(s.shown.window.findChild<QWidget*>(u"cover-save-progress"_qs)->isVisible());
        // A second save during the first returns at once and sends no signal. If it waited for the
        // first, this run would hang, as the database is still held.
        run(s.page->saveCover());
        QVERIFY(finished.isEmpty());
        held.release();
        QTRY_VERIFY_WITH_TIMEOUT(saving.isReady(), 20000);
        // Two calls end in one signal, which shows the second was dropped and not queued.
        QCOMPARE(finished.size(), 1);
        QVERIFY(s.page->exportAction()->isEnabled());
        QVERIFY(s.shown.window.findChild<QToolButton*>(u"cover-save-btn"_qs)->isEnabled());
    }

    void aFailedSaveSaysSoAndBringsTheButtonBack() {
        const test::ScopedLanguage english(u"en"_qs);
        CoverWorkPageSpace s(false);
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        // The failure reaches the caller as an exception and the user as a toast, and the page has
        // to leave its saving state before the exception gets out.
        QVERIFY_THROWS_EXCEPTION(std::exception, run(s.page->saveCover()));
        QVERIFY(!s.page->state().saving);
        QVERIFY(s.page->exportAction()->isEnabled());
        QVERIFY(s.shown.window.findChild<QToolButton*>(u"cover-save-btn"_qs)->isEnabled());
        QVERIFY(toastTexts(s).contains(l10n::textOf(
            u"coverPageSaveFailed"_qs, {{u"error"_qs, u"CoverStorage unavailable on this platform"_qs}})));
        QCOMPARE(s.covers.coverId(kPageWork), QString());
    }

    void exportingHandsThePictureToTheGallery_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("stored") << true;
        QTest::newRow("refused") << false;
    }
    void exportingHandsThePictureToTheGallery() {
        QFETCH(bool, succeeds);
        const test::ScopedLanguage english(u"en"_qs);
        CoverWorkPageSpace s;
        // The gallery is replaced before open(), because the page receives its services when it is
        // built and would keep the earlier one.
        s.gallery = std::make_shared<test::FakePictureGallerySaver>(QVariantMap{{u"isSuccess"_qs, succeeds}});
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        run(s.page->exportPreview());
        QCOMPARE(s.gallery->handed.size(), 1);
        QVERIFY(s.gallery->handed.first().endsWith(u"/cover_w.png"));
        const QImage picture(s.gallery->handed.first());
        // The export has its own size of 600 by 800, a ratio of 3 to 4, and is not the stored
        // picture of 512 by 768.
        QCOMPARE(picture.size(), QSize(600, 800));
        // The success text names the size of the file handed over, so that file must still be
        // readable after the export has ended.
        const QString expected =
            succeeds ? l10n::textOf(u"coverPageExported"_qs, {{u"bytes"_qs, QString::number(fileBytes(s.gallery->handed.first()).size())}})
                     : l10n::textOf(u"coverWorkExportFailed"_qs, {{u"error"_qs, QString::fromUtf8(app::kGallerySaveFailedMessage)}});
        QVERIFY2(toastTexts(s).contains(expected), qPrintable(toastTexts(s).join(u" | ")));
    }

    void theSettingsRoundTripRebuildsTheCanvasAndKeepsTheDesign() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        // Makes one undo step, so the test can see whether rebuilding the canvas adds a step or
        // loses this one.
        s.controller().applySolidColor(u"#2f9c7a"_qs);
        const CoverDesignDraft before = s.controller().draft();
        QPointer<CoverDesignerCanvas> old = s.page->canvas();
        run(s.page->openQuickSettings());
        QCOMPARE(s.settingsOpened, 1);
        QCOMPARE(s.page->state().canvasGeneration, 1);
        QCOMPARE(s.page->canvas()->objectName(), QStringLiteral("cover-canvas-1"));
        // The page already has its new canvas while the old one may be deleted later by the event
        // loop, so this waits for the guarded pointer to clear.
        QTRY_VERIFY(old.isNull());
        QCOMPARE(s.controller().draft(), before);
        QCOMPARE(s.controller().undoCount(), 1);
    }

    void theEffectsSheetWorksOnTheTitleAndGivesTheMenuBack_data() {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("its close button") << true;
        QTest::newRow("a dismissal") << false;
    }
    void theEffectsSheetWorksOnTheTitleAndGivesTheMenuBack() {
        QFETCH(bool, byClose);
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        // Starts on a menu other than title, or giving the menu back could not be told from
        // leaving it alone.
        s.controller().setCurrentMenu(u"author"_qs);
        s.page->showQuickTextStyleSheet();
        QCOMPARE(s.controller().currentMenu(), QStringLiteral("title"));
        // The layer may be deleted once it closes, so it is held through a guarded pointer.
        const QPointer<app::AppPanelLayer> sheet = s.shown.sheet();
        QVERIFY(sheet != nullptr);
        if (byClose) {
            sheet->finish(std::nullopt);
        } else {
            QVERIFY(sheet->dismiss());
        }
        // The menu comes back only after the sheet's end has been handled, which may take a turn
        // of the event loop, whichever way it was closed.
        QTRY_COMPARE(s.controller().currentMenu(), QStringLiteral("author"));
    }

    void aTemplateFromTheQuickBarIsOneStepAndClosesTheSheet() {
        CoverWorkPageSpace s;
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        s.page->setMode(u"quick"_qs);
        QTest::mouseClick(s.shown.window.findChild<QAbstractButton*>(u"cover-quick-template"_qs), Qt::LeftButton);
        const QPointer<app::AppPanelLayer> sheet = s.shown.sheet();
        QVERIFY(sheet != nullptr);
        CoverNovelTemplateSheet* templates = sheet->findChild<CoverNovelTemplateSheet*>();
        QVERIFY(templates != nullptr);
        QCOMPARE(templates->parentWidget()->height(), CoverWorkPage::kTemplateSheetHeight);
        // The templates load in the background, and choosing by index needs the list to be there.
        QTRY_VERIFY_WITH_TIMEOUT(!templates->isLoading(), 20000);
        templates->choose(0);
        QCOMPARE(s.controller().undoCount(), 1);
        // The sheet may be finished but still alive or already deleted, and either one counts as
        // closed.
        QTRY_VERIFY(sheet.isNull() || sheet->isFinished());
    }

    void theModesSwapTheToolAreaAndTheDock() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(u"en"_qs);
        CoverWorkPageSpace s;
        s.shown.window.resize(1100, 760);
        s.covers.addWork(kPageWork, QStringLiteral("雪夜"), QStringLiteral("林岚"));
        QVERIFY(s.open(kPageWork));
        QCOMPARE(s.page->state().mode, QStringLiteral("refine"));
        QVERIFY(s.shown.window.findChild<QWidget*>(u"cover-bottom-dock"_qs)->isVisible());
        QVERIFY(s.shown.window.findChild<QWidget*>(u"cover-inline-property-panel"_qs) != nullptr);
        // A layer is selected before the switch so the end of the test can show that changing the
        // mode keeps the selection.
        s.controller().selectLayer(u"title"_qs);
        QTest::mouseClick(s.shown.window.findChild<QWidget*>(u"cover-mode-quick"_qs), Qt::LeftButton);
        QCOMPARE(s.page->state().mode, QStringLiteral("quick"));
        // The dock is hidden and not removed, so it can still be found by name in quick mode.
        QVERIFY(!s.shown.window.findChild<QWidget*>(u"cover-bottom-dock"_qs)->isVisible());
        QTRY_VERIFY(s.shown.window.findChild<QWidget*>(u"cover-quick-action-bar"_qs) != nullptr);
        QCOMPARE(s.controller().selectedLayerId(), std::optional<QString>(u"title"_qs));
        test::saveProductScreenshot(s.shown.window, u"cover/work/quick-mode"_qs);
    }
};

QUILLORY_TEST_CLASS(CoverWorkPageTest)
#include "cover_work_page_test.moc"
