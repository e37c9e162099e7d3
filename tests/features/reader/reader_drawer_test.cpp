/*
 * Drives the reader's drawer, its search tab and the reading controls sheet as a user would,
 * mostly inside a whole reader page. DrawerReader builds that page over in-memory stores and a
 * three-chapter source, waits until it is reading, and gives the tests a loader they can count and
 * hold back. A test then opens a drawer tab, activates a row, types or clicks, and checks the
 * page's controller, the models and the stores. The drawer slides and searches run asynchronously,
 * so outcomes are polled with the QTRY macros. Three tests build the drawer, the tab or the sheet
 * alone, where the page would only be in the way.
 */
#include "test_registry.h"

#include "product_look.h"

#include "core/spawn_logged.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_navigation_rules.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_drawer.h"
#include "features/reader/presentation/reader_drawer_search_tab.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_reading_controls_sheet.h"
#include "features/reader/presentation/reader_slide_drawer.h"
#include "platform/preferences/preference_store.h"
#include "shared/panels/shared_drawer_tab_scaffold.h"
#include "shell/app_panel.h"
#include "task_runner.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace readerdrawertest {

// Carries only a signal. A loader that waits for it stays suspended until the test emits it, which
// fixes the moment when a chapter's text arrives.
class DrawerHold : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

QString drawerChapterText(int index) {
    QStringList paragraphs;
    for (int i = 0; i < 12; ++i) {
        // Each paragraph holds 屋檐 once, so a search for it finds 12 hits in a chapter. Tests rely
        // on that count.
        paragraphs << QStringLiteral("雨落在第%1章的屋檐上，长街尽头的茶馆里，掌柜的正低头拨着算盘，伙计把门板一块块卸下。").arg(index + 1);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

// Three chapters; the last one's text comes through the page's loader.
class DrawerSource final : public ReaderContentSource {
public:
    // Nothing is awaited here, so the book is ready as soon as the task runs.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("雨巷");
        book.initialChapterId = initialChapterId;
        const QStringList titles{u"Rain"_qs, u"第二章 巷口"_qs, u"夜归"_qs};
        for (int i = 0; i < 3; ++i) {
            ReaderChapterSnapshot chapter;
            // The digit after the letter is the chapter's index; the page's loader reads it back
            // from the id to pick the text.
            chapter.id = QStringLiteral("c%1").arg(i);
            chapter.title = titles[i];
            chapter.content = i < 2 ? drawerChapterText(i) : QString();
            chapter.contentLoaded = i < 2;
            book.chapters.push_back(chapter);
        }
        co_return book;
    }
};

ReaderBookmarkSnapshot drawerBookmark(QString chapterId, QString title, double offset) {
    ReaderBookmarkSnapshot bookmark;
    // Built from the chapter id before that string is moved away below. The id is unique only
    // while a test keeps one bookmark for each chapter. No locator is set, so the place comes from
    // the scroll offset.
    bookmark.id = QStringLiteral("b-") + chapterId;
    bookmark.workId = QStringLiteral("w");
    bookmark.chapterId = std::move(chapterId);
    bookmark.chapterTitle = std::move(title);
    bookmark.scrollOffset = offset;
    return bookmark;
}

ReaderAnnotationSnapshot drawerAnnotation(QString chapterId, QString text, QString body, ReaderAnnotationType type) {
    ReaderAnnotationSnapshot annotation;
    // Uses the text before it is moved from below. The chapter id is needed twice, so it is
    // copied, not moved.
    annotation.id = QStringLiteral("a-") + text;
    annotation.workId = QStringLiteral("w");
    annotation.chapterId = chapterId;
    annotation.chapterTitle = QStringLiteral("第1章 Rain");
    annotation.anchor.chapterId = chapterId;
    annotation.selectedText = std::move(text);
    annotation.body = std::move(body);
    annotation.type = type;
    return annotation;
}

// A reader page in its own window with the state behind it. The loader captures this, so an
// instance must stay where it was built. The window owns the page and is declared after the
// stores, the hold and the counter; members go in reverse order, so the page is destroyed while
// all of these still exist.
struct DrawerReader {
    explicit DrawerReader(QSize size, std::function<void(ReaderLocalStateRepository&)> seed = {}) {
        inputs.source = std::make_shared<DrawerSource>();
        inputs.store = store;
        inputs.workId = QStringLiteral("w");
        inputs.chapterId = QStringLiteral("c0");
        inputs.loadChapterContent = [this](QString chapterId, QString) -> QCoro::Task<QString> {
            ++loads;
            // Without a hold the text comes back at once. With one, each call waits by itself, and
            // a single released() resumes them all.
            if (hold) co_await qCoro(hold.get(), &DrawerHold::released);
            // The sentence with 月亮门 is added here only, so a hit for it proves that the text came
            // through the loader and not from the book.
            co_return drawerChapterText(chapterId.mid(1).toInt()) + QStringLiteral("\n\n月亮门后藏着一封信。");
        };
        // The store is filled before the page exists, so the marks are there when the page first
        // reads them.
        if (seed) seed(*store);
        ReaderPageDependencies dependencies;
        dependencies.preferences = preferences;
        window.resize(size);
        page = new ReaderPage(inputs, dependencies, &window);
        page->resize(size);
        window.show();
        // Tests start from an open chapter, so the first load gets up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(page->controller().screenState(), ReaderScreenState::reading, 5000);
        ReaderStyleState style = page->controller().styleState();
        // Fixed theme, with no custom font and no background picture, so that the screenshots do
        // not depend on the default style.
        style.themePreset = ReaderThemePreset::warmPaper;
        style.customFontFamily = std::nullopt;
        style.backgroundImagePath = std::nullopt;
        page->controller().style().updateState(style);
    }

    ReaderDrawer& drawer() const { return *page->drawer(); }
    // Null while no panel is up; tests use this to see a sheet open and close.
    app::AppPanelLayer* layer() const { return window.findChild<app::AppPanelLayer*>(); }

    std::shared_ptr<MemoryReaderLocalStateRepository> store = std::make_shared<MemoryReaderLocalStateRepository>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::unique_ptr<DrawerHold> hold;
    int loads = 0;
    ReaderPageInputs inputs;
    QWidget window;
    ReaderPage* page = nullptr;
};

// Leaves two bookmarks and three annotations. One of each belongs to the chapter "gone", which the
// source never returns, so those rows stand for a chapter that was deleted after it was marked.
void seedDrawerMarks(ReaderLocalStateRepository& store) {
    run(store.upsertBookmark(drawerBookmark(u"c0"_qs, u"第1章 Rain"_qs, 41.6)));
    run(store.upsertBookmark(drawerBookmark(u"gone"_qs, u"删去的一章"_qs, 12)));
    run(store.upsertAnnotation(drawerAnnotation(u"c0"_qs, u"长街尽头的茶馆"_qs, u"伏笔：茶馆里的人后来再没出现。"_qs,
                                            ReaderAnnotationType::note)));
    run(store.upsertAnnotation(drawerAnnotation(u"c0"_qs, u"掌柜的正低头拨着算盘"_qs, {}, ReaderAnnotationType::highlight)));
    ReaderAnnotationSnapshot lost = drawerAnnotation(u"gone"_qs, u"门板"_qs, {}, ReaderAnnotationType::underline);
    // The helper gives every annotation the title of the first chapter; this one needs its own, as
    // it is shown beside the notice that the chapter is unavailable.
    lost.chapterTitle = QStringLiteral("删去的一章");
    run(store.upsertAnnotation(lost));
}

// The chapters have no text: only the number of rows matters for the scrolling of the contents.
ReaderBookSnapshot drawerLongBook(int chapters) {
    ReaderBookSnapshot book;
    book.workId = QStringLiteral("long");
    for (int i = 0; i < chapters; ++i) {
        ReaderChapterSnapshot chapter;
        chapter.id = QStringLiteral("c%1").arg(i);
        chapter.title = QStringLiteral("雨");
        book.chapters.push_back(chapter);
    }
    return book;
}

}  // namespace readerdrawertest

using namespace readerdrawertest;

class ReaderDrawerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { quillory::test::applyProductLook(); }
    // The search history is shared by all instances and outlives each test. Clearing it before
    // each test and each data row keeps one test's queries out of the next one's list.
    void init() { ReaderSearchHistory::shared().clear(); }

    void aChosenChapterClosesTheSlidingDrawerAndOpensIt() {
        DrawerReader reader(QSize(540, 720));
        reader.page->showToc();
        QVERIFY(reader.page->slideDrawer() != nullptr);
        QTRY_VERIFY(reader.drawer().isVisible());
        QCOMPARE(reader.drawer().currentTab(), ReaderDrawerTab::contents);
        // At a window width of 540 the drawer slides over the page, 420 pixels wide, which leaves
        // 120 beside it.
        QCOMPARE(reader.drawer().width(), 420);
        QCOMPARE(reader.drawer().contentsModel().index(0).data().toString(), u"第1章 Rain"_qs);
        QCOMPARE(reader.drawer().contentsModel().index(1).data().toString(), u"第二章 巷口"_qs);
        reader.drawer().activateContentsRow(1);
        // The slide drawer is gone only after it has closed, so its pointer is polled rather than
        // read once.
        QTRY_VERIFY(reader.page->slideDrawer() == nullptr);
        QTRY_COMPARE(reader.page->controller().chapterIndex(), 1);
        QVERIFY(!reader.drawer().isVisible());
    }

    void aClickBesideOrEscapeClosesTheSlidingDrawer_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("click beside") << false;
        QTest::newRow("escape") << true;
    }
    void aClickBesideOrEscapeClosesTheSlidingDrawer() {
        QFETCH(bool, escape);
        DrawerReader reader(QSize(540, 720));
        reader.page->showToc();
        ReaderSlideDrawer* slide = reader.page->slideDrawer();
        // x reaches 0 when the drawer is fully in. Clicking or pressing a key before that would
        // act on a drawer still moving.
        QTRY_COMPARE(reader.drawer().x(), 0);
        if (escape) {
            QTest::keyClick(slide, Qt::Key_Escape);
        } else {
            // x = 500 lies right of the 420 pixels of the drawer and inside the window of 540.
            QTest::mouseClick(slide, Qt::LeftButton, {}, QPoint(500, 300));
        }
        QTRY_VERIFY(reader.page->slideDrawer() == nullptr);
        QCOMPARE(reader.page->controller().chapterIndex(), 0);
    }

    void bookmarksOpenRemoveAndStayInertForAMissingChapter() {
        DrawerReader reader(QSize(540, 720), seedDrawerMarks);
        // The marks arrive after the chapter has opened; the mark on c0 shows that they are in.
        QTRY_VERIFY(reader.page->controller().chapterBookmarked());
        reader.page->openDrawer(ReaderDrawerTab::bookmarks);
        QTRY_VERIFY(reader.drawer().bookmarksView()->isVisible());
        QTRY_COMPARE(reader.drawer().x(), 0);
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_drawer_bookmarks"_qs).isEmpty());
        const ReaderBookmarksModel& model = reader.drawer().bookmarksModel();
        QCOMPARE(model.rowCount(), 2);
        // The order of the two rows is not assumed: whichever is the orphan, 1 - orphan is the
        // other.
        const int orphan = model.bookmarkAt(0).chapterId == u"gone"_qs ? 0 : 1;
        QCOMPARE(model.index(orphan).data(readerDrawerMetaRole).toString(), ReaderCopy::chapterUnavailable());
        // Activating a row whose chapter does not exist does nothing, so the drawer stays open.
        reader.drawer().activateBookmarkRow(orphan);
        QVERIFY(reader.page->slideDrawer() != nullptr);

        // Removing the current chapter's bookmark keeps the drawer and clears the mark.
        reader.drawer().removeBookmarkRow(1 - orphan);
        QTRY_VERIFY(!reader.page->controller().chapterBookmarked());
        QTRY_COMPARE(reader.drawer().bookmarksModel().rowCount(), 1);
        QVERIFY(reader.page->slideDrawer() != nullptr);
        // The missing chapter's bookmark still deletes.
        reader.drawer().removeBookmarkRow(0);
        QTRY_COMPARE(reader.drawer().bookmarksModel().rowCount(), 0);
        QTRY_VERIFY(reader.drawer().findChild<QWidget*>(u"reader-drawer-bookmarks-empty"_qs)->isVisible());
        // Reads the store itself, to see that both removals were saved and not only taken out of
        // the list.
        QVERIFY(run(reader.store->loadBookmarks(u"w"_qs)).empty());
    }

    void aBookmarkWithoutLocatorOpensAtItsRoundedOffset() {
        DrawerReader reader(QSize(540, 720), [](ReaderLocalStateRepository& store) {
            run(store.upsertBookmark(drawerBookmark(u"c1"_qs, u"第二章 巷口"_qs, 41.6)));
        });
        reader.page->openDrawer(ReaderDrawerTab::bookmarks);
        QTRY_COMPARE(reader.drawer().bookmarksModel().rowCount(), 1);
        QCOMPARE(reader.drawer().bookmarksModel().index(0).data(readerDrawerMetaRole).toString(),
                 ReaderCopy::position() + u" 42"_qs);
        reader.drawer().activateBookmarkRow(0);
        QTRY_VERIFY(reader.page->slideDrawer() == nullptr);
        QTRY_COMPARE(reader.page->controller().chapterIndex(), 1);
        // The offset 41.6 is rounded to 42 for opening as well as for the label, so the reader
        // lands at the place the row names.
        QCOMPARE(reader.page->controller().startOffset(), std::optional<qint64>(42));
    }

    void annotationsShowTheirBadgesAndAMissingChapterIsInert() {
        DrawerReader reader(QSize(540, 720), seedDrawerMarks);
        reader.page->showAnnotations();
        QTRY_VERIFY(reader.drawer().annotationsView()->isVisible());
        QTRY_COMPARE(reader.drawer().x(), 0);
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_drawer_annotations"_qs).isEmpty());
        const ReaderAnnotationsModel& model = reader.drawer().annotationsModel();
        QCOMPARE(model.rowCount(), 3);
        int lost = -1;
        // Finds the row by its chapter, as the test does not fix the order of the annotations.
        for (int row = 0; row < 3; ++row) {
            if (model.annotationAt(row).chapterId == u"gone"_qs) lost = row;
        }
        QCOMPARE(model.index(lost).data(readerDrawerMetaRole).toString(),
                 u"删去的一章 · "_qs + ReaderCopy::chapterUnavailable());
        reader.drawer().activateAnnotationRow(lost);
        QVERIFY(reader.page->slideDrawer() != nullptr);
        // Takes the first row that is not the lost one: row 1 if the lost one is at 0, otherwise
        // row 0. Either of the two others belongs to the open chapter.
        reader.drawer().activateAnnotationRow(lost == 0 ? 1 : 0);
        QTRY_VERIFY(reader.page->slideDrawer() == nullptr);
        // Even within the open chapter the annotation has to give the page a place to go to.
        QVERIFY(reader.page->controller().startOffset().has_value());
    }

    void theDockedDrawerStandsBesideThePageFrom900_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("docks");
        // One pixel below the width where docking starts, so the same toggle must not dock here.
        QTest::newRow("899") << 899 << false;
        QTest::newRow("1280") << 1280 << true;
    }
    void theDockedDrawerStandsBesideThePageFrom900() {
        QFETCH(int, width);
        QFETCH(bool, docks);
        DrawerReader reader(QSize(width, 720));
        reader.page->toggleDrawerMode();
        QCOMPARE(reader.page->drawerDocks(), docks);
        auto* reading = reader.page->findChild<QWidget*>(u"reader-reading"_qs);
        if (!docks) {
            QVERIFY(!reader.drawer().isVisible());
            // The page keeps its full width when the drawer does not dock, and the contents still
            // open as a sliding drawer.
            QCOMPARE(reading->x(), 0);
            reader.page->showToc();
            QVERIFY(reader.page->slideDrawer() != nullptr);
            return;
        }
        QTRY_VERIFY(reader.drawer().isVisible());
        QCOMPARE(reader.drawer().geometry(), QRect(0, 0, 280, 720));
        // The drawer takes 280 pixels and one more separates it from the page, so at 1280 the page
        // starts at 281 and is 999 wide.
        QCOMPARE(reading->geometry(), QRect(281, 0, width - 281, 720));
        QVERIFY(reader.drawer().pinButton()->isVisible());
        reader.page->showToc();
        // A docked drawer is visible already, so asking for the contents must not slide a second
        // one in.
        QVERIFY(reader.page->slideDrawer() == nullptr);
        reader.page->controller().toggleChrome();
        // Waits until the top bar is fully shown, so that the screenshot does not catch it half
        // way.
        QTRY_COMPARE(reader.page->chrome().topBar()->shownProgress(), 1.0);
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_drawer_docked_contents"_qs).isEmpty());
        // A chosen chapter keeps the docked drawer.
        reader.drawer().activateContentsRow(1);
        QTRY_COMPARE(reader.page->controller().chapterIndex(), 1);
        QVERIFY(reader.drawer().isVisible());
        QTRY_VERIFY(reader.drawer().contentsModel().index(1).data(readerDrawerSelectedRole).toBool());
        // The pin button undocks, which hides the drawer instead of turning it into a sliding one
        // that is open.
        reader.drawer().pinButton()->click();
        QVERIFY(!reader.page->drawerDocks());
        QTRY_VERIFY(!reader.drawer().isVisible());
    }

    void theContentsCentreTheCurrentChapterOncePerChange_data() {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<int>("current");
        QTest::newRow("three chapters") << 3 << 0;
        QTest::newRow("long book") << 400 << 200;
    }
    void theContentsCentreTheCurrentChapterOncePerChange() {
        QFETCH(int, chapters);
        QFETCH(int, current);
        // Built without a page, so the inputs and their changes are entirely the test's own.
        ReaderDrawer drawer({}, {});
        ReaderDrawerInputs inputs;
        inputs.book = std::make_shared<const ReaderBookSnapshot>(drawerLongBook(chapters));
        inputs.chapterIndex = current;
        drawer.setInputs(inputs);
        drawer.resize(280, 600);
        drawer.show();
        QListView* list = drawer.contentsView();
        QScrollBar* bar = list->verticalScrollBar();
        // Both sides are evaluated again at each poll, so the expected offset follows the list
        // while its height and scroll range are still settling.
        QTRY_COMPARE(bar->value(), readerTocCenteredOffset(current, list->viewport()->height(), bar->maximum()));
        if (chapters == 3) {
            // Row 0 cannot be centred, so the list stays at the top.
            QCOMPARE(bar->value(), 0);
            return;
        }
        QVERIFY(bar->value() > 0);
        // The reader's own scrolling stays until the chapter changes.
        bar->setValue(0);
        // The same chapter is set again after scrolling to the top by hand. The short wait gives a
        // delayed centring time to run, so that an unwanted jump would be seen.
        drawer.setInputs(inputs);
        QTest::qWait(20);
        QCOMPARE(bar->value(), 0);
        // Ten rows further on is a new chapter, so the list is centred again even though it was
        // scrolled by hand.
        inputs.chapterIndex = current + 10;
        drawer.setInputs(inputs);
        QTRY_COMPARE(bar->value(), readerTocCenteredOffset(current + 10, list->viewport()->height(), bar->maximum()));
    }

    void typingSearchesEveryChangeAndAnUnopenedChapterIsFound() {
        DrawerReader reader(QSize(540, 720));
        reader.page->openDrawer(ReaderDrawerTab::search);
        ReaderDrawerSearchTab* tab = reader.drawer().searchTab();
        QTRY_VERIFY(tab->field()->isVisible());
        QTest::keyClicks(tab->field(), u"abc"_qs);
        // Every keystroke starts a search and is recorded, so three keys leave three entries,
        // newest first.
        QCOMPARE(ReaderSearchHistory::shared().mid(0, 3), (QStringList{u"abc"_qs, u"ab"_qs, u"a"_qs}));
        QTRY_VERIFY(!tab->isRunning());
        QVERIFY(tab->findChild<QWidget*>(u"reader-drawer-search-not-found"_qs)->isVisible());

        // setText() changes the field once, so this makes one search, unlike the typed letters
        // above.
        tab->field()->setText(u"月亮门"_qs);
        QTRY_VERIFY(!tab->isRunning());
        QCOMPARE(tab->resultsModel().results().size(), std::size_t(1));
        // The hit lies in chapter 2, which has not been opened; its text reached the search
        // through the loader.
        QCOMPARE(tab->resultsModel().results()[0].chapterIndex, 2);
        QCOMPARE(reader.preferences->readString(u"reader_search_last_query_v1:w"_qs), std::optional(u"月亮门"_qs));
        tab->field()->setText(u"屋檐"_qs);
        QTRY_VERIFY(!tab->isRunning());
        // Waits for the drawer to finish sliding in before the picture is taken.
        QTRY_COMPARE(reader.drawer().x(), 0);
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_drawer_search_results"_qs).isEmpty());
        // Row 0 is the heading of the first chapter, with the 12 hits of its 12 paragraphs.
        QCOMPARE(tab->resultsModel().index(0).data().toString(), u"Rain (12)"_qs);

        // Only spaces: cleared, the last query forgotten, the history kept.
        const QStringList history = ReaderSearchHistory::shared();
        tab->field()->setText(u"   "_qs);
        // Checked without waiting: spaces start no run, so query and results are emptied at once.
        QVERIFY(tab->query().isEmpty());
        QVERIFY(tab->resultsModel().results().empty());
        QVERIFY(!reader.preferences->readString(u"reader_search_last_query_v1:w"_qs).has_value());
        QCOMPARE(ReaderSearchHistory::shared(), history);

        // A hit opens its chapter at the hit, highlighted.
        tab->field()->setText(u"月亮门"_qs);
        QTRY_VERIFY(!tab->isRunning());
        // Row 0 is the chapter's heading, so the only hit is at row 1.
        tab->openRow(1);
        QTRY_VERIFY(reader.page->slideDrawer() == nullptr);
        QTRY_COMPARE(reader.page->controller().chapterIndex(), 2);
        QTRY_VERIFY(reader.page->controller().searchHighlight().has_value());
        QCOMPARE(reader.page->controller().searchHighlight()->quote, u"月亮门"_qs);
    }

    void aNewerQueryStopsTheOlderRun() {
        DrawerReader reader(QSize(540, 720));
        // Set after the page has opened, so only the loads made from now on are held.
        reader.hold = std::make_unique<DrawerHold>();
        reader.page->openDrawer(ReaderDrawerTab::search);
        ReaderDrawerSearchTab* tab = reader.drawer().searchTab();
        QSignalSpy runs(tab, &ReaderDrawerSearchTab::runFinished);
        // Loads made so far are not counted; the test looks at the two that follow.
        const int before = reader.loads;
        tab->field()->setText(u"月亮门"_qs);
        tab->field()->setText(u"屋檐"_qs);
        // The first two chapters have their text in the book, so each run goes through them and
        // stops at the loader for the third. Two more loads mean that both runs are waiting there,
        // the older one already replaced.
        QTRY_VERIFY(reader.loads >= before + 2);
        // One signal resumes both runs. The older must end as not finished and leave the list to
        // the newer.
        Q_EMIT reader.hold->released();
        QTRY_COMPARE(runs.size(), 2);
        // The flag in runFinished tells whether the run went to its end: false for the replaced
        // run, true for the latest.
        QCOMPARE(runs.at(0).at(0).toBool(), false);
        QCOMPARE(runs.at(1).at(0).toBool(), true);
        QCOMPARE(tab->query(), u"屋檐"_qs);
        QVERIFY(std::all_of(tab->resultsModel().results().begin(), tab->resultsModel().results().end(),
                            [](const ReaderSearchResult& r) { return r.locator.quote == u"屋檐"_qs; }));
    }

    void theTabStartsWithTheStoredHistoryAndLastQuery_data() {
        QTest::addColumn<QString>("lastQuery");
        QTest::addColumn<QString>("expectedQuery");
        // The stored query is trimmed before it runs and before it enters the history.
        QTest::newRow("a remembered query runs") << u" 屋檐 "_qs << u"屋檐"_qs;
        QTest::newRow("spaces start nothing") << u"   "_qs << QString();
    }
    void theTabStartsWithTheStoredHistoryAndLastQuery() {
        QFETCH(QString, lastQuery);
        QFETCH(QString, expectedQuery);
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        QStringList stored;
        // Four more than the history keeps, so the list is cut to ten on loading.
        for (int i = 0; i < 14; ++i) stored << QStringLiteral("旧%1").arg(i);
        preferences->writeStringList(ReaderSearchHistory::kHistoryKey, stored);
        preferences->writeString(ReaderSearchHistory::lastQueryKey(u"w"_qs), lastQuery);
        ReaderDrawerSearchTabParams params;
        auto book = std::make_shared<ReaderBookSnapshot>();
        book->workId = QStringLiteral("w");
        ReaderChapterSnapshot chapter;
        chapter.id = QStringLiteral("c0");
        chapter.title = QStringLiteral("Rain");
        chapter.content = drawerChapterText(0);
        // The one chapter is marked as loaded, so the remembered query can run without a loader in
        // the params.
        chapter.contentLoaded = true;
        book->chapters.push_back(chapter);
        params.book = book;
        params.preferences = preferences;
        // 3 hours, 25 minutes and 9 seconds, or 12,309 seconds; the 9 are there to be dropped by
        // the duration text.
        params.totalReadingSeconds = [] { return qint64(3 * 3600 + 25 * 60 + 9); };
        ReaderDrawerSearchTab tab(params);
        QSignalSpy started(&tab, &ReaderDrawerSearchTab::started);
        // The tab reads its history, last query and reading time before it reports started; the
        // checks below depend on waiting for that.
        QTRY_COMPARE(started.size(), 1);
        QCOMPARE(tab.query(), expectedQuery);
        QCOMPARE(tab.totalSeconds(), qint64(3 * 3600 + 25 * 60 + 9));
        QCOMPARE(formatReaderDuration(tab.totalSeconds()), ReaderCopy::formatHours(3, 25));
        // 3,599 seconds is one short of an hour and stays 59 minutes, because seconds are cut off
        // and not rounded.
        QCOMPARE(formatReaderDuration(59 * 60 + 59), ReaderCopy::formatMinutes(59));
        if (expectedQuery.isEmpty()) {
            QCOMPARE(ReaderSearchHistory::shared(), stored.mid(0, 10));
            QCOMPARE(tab.findChildren<QWidget*>(u"reader-drawer-search-history-entry"_qs).size(), 10);
        } else {
            // The remembered query is recorded as it runs: it goes to the front and one stored
            // entry drops out, so the size stays at ten.
            QCOMPARE(ReaderSearchHistory::shared().first(), expectedQuery);
            QCOMPARE(ReaderSearchHistory::shared().size(), 10);
        }
    }

    void theReadingControlsSeekOnReleaseAndStepChapters() {
        DrawerReader reader(QSize(540, 720));
        // Spawned instead of run to its end, so that the test goes on while the sheet is up.
        spawnLogged(reader.page->showReadingControls(), u"[test] "_qs);
        ReaderReadingControlsSheet* sheet = nullptr;
        // Polls until the layer exists and holds a sheet, and keeps the pointer from the poll that
        // succeeded. The layer is tested first, as it is null until the panel opens.
        QTRY_VERIFY(reader.layer() != nullptr &&
                    (sheet = reader.layer()->findChild<ReaderReadingControlsSheet*>()) != nullptr);
        // Chapter 0 has no chapter before it, so only the way forward is enabled.
        QVERIFY(!sheet->previousButton()->isEnabled());
        QVERIFY(sheet->nextButton()->isEnabled());
        QVERIFY(!quillory::test::saveProductScreenshot(reader.window, u"reader_reading_controls"_qs).isEmpty());
        const int pages = reader.page->controller().pageCount();
        const int counter = reader.page->jumpCounter();
        // Moving changes the draft alone; the page jumps once, on release, so dragging through a
        // chapter does not turn every page on the way.
        sheet->moveDraft(1.0);
        QCOMPARE(reader.page->jumpCounter(), counter);
        sheet->release();
        QCOMPARE(reader.page->jumpCounter(), counter + 1);
        // Full progress is the last page counted from 0; max() covers a page count of 0.
        QCOMPARE(reader.page->jumpTarget(), std::max(0, pages - 1));
        sheet->nextButton()->click();
        // Stepping to another chapter closes the panel and takes the sheet with it, so the pointer
        // has to be fetched again for the next one.
        QTRY_VERIFY(reader.layer() == nullptr);
        QTRY_COMPARE(reader.page->controller().chapterIndex(), 1);
        reader.page->controller().goToChapter(2);
        QTRY_COMPARE(reader.page->controller().chapterIndex(), 2);
        // The last chapter's text comes through the loader, so its index can change before it is
        // ready to read.
        QTRY_COMPARE(reader.page->controller().screenState(), ReaderScreenState::reading);
        spawnLogged(reader.page->showReadingControls(), u"[test] "_qs);
        QTRY_VERIFY(reader.layer() != nullptr &&
                    (sheet = reader.layer()->findChild<ReaderReadingControlsSheet*>()) != nullptr);
        QVERIFY(!sheet->nextButton()->isEnabled());
        sheet->previousButton()->click();
        QTRY_COMPARE(reader.page->controller().chapterIndex(), 1);
    }

    void theSheetLabelsTheDraftAndSeeksItsFinalValue() {
        // Starts outside the range of progress, so -1 means that seek has not been called.
        double sought = -1;
        ReaderReadingControlsParams params;
        params.progress = 1.4;
        params.mode = ReaderProgressMode::chapterPage;
        params.pageCount = 10;
        params.seek = [&sought](double value) { sought = value; };
        ReaderReadingControlsSheet sheet(params);
        // A progress of 1.4 is held at 1.0 when the sheet opens.
        QCOMPARE(sheet.draftProgress(), 1.0);
        sheet.moveDraft(0.5);
        // 0.5 of ten pages is 0.5 * 9 = 4.5, rounded to page 5 from 0 and shown as page 6; the
        // seek target below is the same page.
        QCOMPARE(sheet.progressLabel()->text(), u"6/10 "_qs + ReaderCopy::pageSuffix());
        QCOMPARE(sought, -1.0);
        sheet.release();
        QCOMPARE(sought, 0.5);
        QCOMPARE(readerSeekTargetPage(sought, 10), 5);
        // The params name no chapter on either side, so both step buttons are disabled.
        QVERIFY(!sheet.previousButton()->isEnabled());
        QVERIFY(!sheet.nextButton()->isEnabled());
    }
};

QUILLORY_TEST_CLASS(ReaderDrawerTest)
#include "reader_drawer_test.moc"
