/*
 * Exercises the side drawer of a chapter page, from its pure layout rules up to whole pages. Two
 * table-driven tests call the free placement functions and the tab index mapping directly. The
 * others build a PageSpace, add chapters before opening the page, then open the drawer through the
 * page and look at which kind of drawer appeared. Navigation is judged by the locations the
 * fixture's navigator recorded. Search tests must move the fixture's manual time themselves, since
 * typing alone does not bring a delayed search to its results.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"
#include "screenshots.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/chapter_page/presentation/reader_editor_drawer_panel.h"
#include "features/chapter_page/presentation/reader_editor_modal_drawer.h"
#include "features/chapter_page/presentation/reader_editor_search_tab.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/panels/shared_drawer_record_tile.h"
#include "shared/panels/shared_drawer_tab_scaffold.h"

#include <QLineEdit>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ReaderEditorDrawerPanel;

namespace {

// Turns desktop mode off, because a desktop page opens no drawer itself, and the modal and docked
// tests would then find neither.
chapter_page::LibraryChapterEditorPageArguments drawerPageArguments(PageSpace& fixture, const QString& chapterId) {
    chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(chapterId);
    arguments.desktopMode = false;
    return arguments;
}

}  // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, whose column names the QFETCH calls must match. Page tests build their own PageSpace, so
// chapters, pin state and recorded locations do not carry over.
class ChapterEditorDrawerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With the contents tab hidden, the tabs after it move down by one, so 3 becomes 2 and 1
    // becomes 0. Index 0 has nothing before it and stays 0 instead of turning into -1. With
    // contents shown the index passes through unchanged.
    void theTabIndexSkipsAHiddenContentsTab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("contents");
        QTest::addColumn<int>("effective");
        QTest::newRow("search without contents") << 3 << false << 2;
        QTest::newRow("bookmarks without contents") << 1 << false << 0;
        QTest::newRow("contents without contents") << 0 << false << 0;
        QTest::newRow("search with contents") << 3 << true << 3;
    }
    void theTabIndexSkipsAHiddenContentsTab() {
        QFETCH(int, tab);
        QFETCH(bool, contents);
        QFETCH(int, effective);
        QCOMPARE(ReaderEditorDrawerPanel::effectiveTabIndex(tab, contents), effective);
    }

    // Docking needs both the pin and a page at least 900 wide; 900 and 899 hold the two sides of
    // that edge. The modal width depends on the page width alone: 360 where there is room, and 352
    // on a 400 wide page, which leaves 48 of the page uncovered.
    void placementFollowsThePageWidth_data() {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("docks");
        QTest::addColumn<int>("modalWidth");
        QTest::newRow("pinned and wide") << true << 900 << true << 360;
        QTest::newRow("pinned but narrow") << true << 899 << false << 360;
        QTest::newRow("not pinned") << false << 1400 << false << 360;
        QTest::newRow("small screen") << true << 400 << false << 352;
    }
    void placementFollowsThePageWidth() {
        QFETCH(bool, pinned);
        QFETCH(int, width);
        QFETCH(bool, docks);
        QFETCH(int, modalWidth);
        QCOMPARE(chapter_page::readerEditorDrawerDocks(pinned, width), docks);
        QCOMPARE(chapter_page::readerEditorModalDrawerWidth(width), modalWidth);
    }

    void theDesktopInfoPanelOpensOnBookmarks() {
        PageSpace fixture;
        desktop::DesktopWritingModeController controller;
        // The controller is attached to the window before the page opens, so that the page can
        // find it and register as owner of the chapter tools.
        desktop::DesktopWritingModeController::provide(&fixture.window, &controller);
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(fixture.arguments(id));
        // Ownership may arrive only after events have run, so this waits. The panel is asked for
        // only once the page is the owner.
        QTRY_COMPARE(controller.chapterToolsOwner(), fixture.page.data());
        // Built without a parent, so the unique_ptr is what deletes the panel.
        std::unique_ptr<QWidget> built(controller.buildChapterInfoPanel(nullptr));
        auto* panel = qobject_cast<ReaderEditorDrawerPanel*>(built.get());
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->objectName(), QStringLiteral("reader-editor-drawer-true-1"));
        QCOMPARE(panel->scaffold()->count(), 3);
        QCOMPARE(panel->currentTab(), int(chapter_page::kDrawerBookmarksTab));
        // The desktop page has no drawer of its own.
        fixture.page->openReaderEditorDrawer(chapter_page::kDrawerSearchTab);
        QVERIFY(!fixture.page->modalDrawer());
        QVERIFY(!fixture.page->dockedDrawer());
    }

    void aNarrowPageOpensTheDrawerModally() {
        PageSpace fixture;
        fixture.window.resize(400, 700);
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.space.addChapter(QStringLiteral("二"), QStringLiteral("承"));
        fixture.open(drawerPageArguments(fixture, id));
        QVERIFY(fixture.waitForEditor());
        // The page starts unpinned, so one toggle pins it. Pinning matters here: it shows that the
        // 400 wide page still gets the modal drawer because of its width, not for want of a pin.
        fixture.page->toggleDrawerMode();
        QVERIFY(fixture.page->isDrawerPinned());
        fixture.page->openReaderEditorDrawer(chapter_page::kDrawerContentsTab);
        QVERIFY(!fixture.page->dockedDrawer());
        chapter_page::ReaderEditorModalDrawer* drawer = fixture.page->modalDrawer();
        QVERIFY(drawer != nullptr);
        QCOMPARE(drawer->panel()->width(), 352);

        // Tapping the open chapter closes the drawer and opens that chapter again.
        panels::SharedDrawerRecordTile* row = nullptr;
        // The rows come in after the drawer opens, so the lookup is repeated until one exists.
        // findChild returns a single match although two chapters are listed; the location checked
        // below shows that it was the row of the first chapter.
        QTRY_VERIFY((row = drawer->findChild<panels::SharedDrawerRecordTile*>(
                         QStringLiteral("reader-editor-toc-row"))) != nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(!fixture.page->modalDrawer());
        QCOMPARE(fixture.navigator.locations, QStringList{QStringLiteral("/library/work/w/chapter/") + id});
    }

    void aWidePinnedPageDocksTheDrawer() {
        PageSpace fixture;
        fixture.window.resize(1200, 700);
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        fixture.open(drawerPageArguments(fixture, id));
        QVERIFY(fixture.waitForEditor());
        fixture.page->toggleDrawerMode();
        fixture.page->openReaderEditorDrawer(chapter_page::kDrawerContentsTab);
        QVERIFY(!fixture.page->modalDrawer());
        // A QPointer turns null when its panel is deleted, which is how the tab change below is
        // shown to destroy the old panel rather than hide it.
        const QPointer<ReaderEditorDrawerPanel> docked = fixture.page->dockedDrawer();
        QVERIFY(docked);
        QCOMPARE(docked->width(), chapter_page::kReaderEditorDrawerWidth);
        // The same tab keeps the panel; another one makes a new panel on it.
        fixture.page->openReaderEditorDrawer(chapter_page::kDrawerContentsTab);
        QCOMPARE(fixture.page->dockedDrawer(), docked.data());
        fixture.page->openReaderEditorDrawer(chapter_page::kDrawerSearchTab);
        // Checked without waiting, so the old panel has to be gone by the time the call returns.
        QVERIFY(!docked);
        QCOMPARE(fixture.page->dockedDrawer()->currentTab(), int(chapter_page::kDrawerSearchTab));
        // Unpinned, it goes.
        fixture.page->toggleDrawerMode();
        QVERIFY(!fixture.page->dockedDrawer());
    }

    void aResultInAnotherChapterOpensItAtTheHit() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        const QString other = fixture.space.addChapter(QStringLiteral("二"), QStringLiteral("雪落。雪停。"));
        fixture.open(drawerPageArguments(fixture, id));
        QVERIFY(fixture.waitForEditor());
        fixture.page->openReaderEditorDrawer(chapter_page::kDrawerSearchTab);
        auto* tab = fixture.page->modalDrawer()->findChild<chapter_page::ReaderEditorSearchTab*>();
        QVERIFY(tab != nullptr);
        tab->field()->setText(QStringLiteral("雪"));
        // Each try first moves manual time by 250 ms, so the delay after typing runs out without
        // real waiting. Both hits lie in the second chapter, as the first holds only 起.
        QTRY_VERIFY((fixture.space.time.advance(250), tab->results().size() == 2));
        run(tab->openSearchResult(tab->results()[1]));
        // In 雪落。雪停。 the second 雪 sits at index 3, hence the offset, and %E9%9B%AA is 雪
        // percent-encoded as UTF-8. A single arg call replaces only the lowest numbered marker,
        // %1, so the %9 inside %9B survives; a second arg call would overwrite it.
        QCOMPARE(fixture.navigator.locations,
                 QStringList{QStringLiteral("/library/work/w/chapter/%1?editorSearch=%E9%9B%AA&editorSearchOffset=3")
                                 .arg(other)});
        QTRY_VERIFY(!fixture.page->modalDrawer());
    }

    void theEmbeddedPanelSearchesTheWork() {
        test::ScopedProductLook look;
        // The product's Chinese texts, as a new install shows them.
        platform::MemoryPreferenceStore preferences;
        // The language has to be stored before initialize reads it, and the texts installed before
        // any widget is built, so that the panel is created with Chinese labels.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("zh"));
        l10n::LocalizationScope texts(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        texts.initialize();
        texts.install();
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("风起"), QStringLiteral("他推开门，雪已经积了很厚。"));
        fixture.space.addChapter(QStringLiteral("夜行"), QStringLiteral("雪夜里只有灯。\n\n她踩着雪走过桥。"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        // Declared after the fixture, so it is destroyed first and takes the embedded panel with
        // it while the page still exists.
        QWidget host;
        host.resize(360, 640);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        ReaderEditorDrawerPanel* panel =
            fixture.page->buildReaderEditorDrawer(true, chapter_page::kDrawerSearchTab, false, &host);
        layout->addWidget(panel);
        host.show();
        auto* tab = panel->findChild<chapter_page::ReaderEditorSearchTab*>();
        tab->field()->setText(QStringLiteral("雪"));
        // One hit in the first chapter and two in the second make three. Waiting for the search to
        // end as well keeps a busy state out of the picture.
        QTRY_VERIFY((fixture.space.time.advance(250), tab->results().size() == 3 && !tab->isSearching()));
        QCoreApplication::processEvents();
        // The picture is only written, not compared; the test fails here if it cannot be saved.
        const QString path = test::screenshotPath(QStringLiteral("library/drawer-embedded-search.png"));
        QVERIFY(host.grab().save(path));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file, and
// its meta-object code can compile only where the class is visible.
QUILLORY_TEST_CLASS(ChapterEditorDrawerTest)
#include "chapter_editor_drawer_test.moc"
