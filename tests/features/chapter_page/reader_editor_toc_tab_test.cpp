/*
 * Checks the editor drawer's table of contents: chapter numbers, row texts, selection, scrolling
 * to the open chapter, reloads and the empty state. Chapters are written through a real workspace
 * and database, the tab lists them asynchronously, and the tests read its rows back as child
 * widgets. Waiting therefore comes in two forms: on the tab's state for the first listing, and on
 * a signal spy for a later one, which must exist before the change is made. Scroll checks compare
 * the bar with a position worked out separately from the row height and viewport.
 */
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "data/database/app_database.h"
#include "features/chapter_page/presentation/reader_editor_toc_tab.h"
#include "l10n/app_localizations.h"
#include "l10n/word_count_format.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/shared_drawer_empty.h"
#include "shared/panels/shared_drawer_record_tile.h"

#include <QCoroSignal>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::chapter_page_test;
using library::ChapterNumberStyle;
using library::NouvraChapter;
using library::NouvraChapterKind;
using chapter_page::ReaderEditorDrawerColors;
using chapter_page::ReaderEditorTocTab;
using chapter_page::ReaderEditorTocTabParams;
using panels::SharedDrawerRecordTile;

namespace {

// Kept small so that twenty rows overflow the viewport; the alignment tests need a scroll range
// above zero.
constexpr int kTocTestWidth = 360;
constexpr int kTocTestHeight = 400;

const ReaderEditorDrawerColors kTocTestColors{.background = Qt::white,
                                              .fieldFill = Qt::lightGray,
                                              .text = Qt::black,
                                              .muted = Qt::gray,
                                              .accent = Qt::blue};

// Each call runs to its end before returning, so chapters are created in the order of the calls,
// and tests use that order as the row index. Without markdown no document is saved for the
// chapter.
QString tocAdd(EditorSpace& space, const QString& title, NouvraChapterKind kind = NouvraChapterKind::Chapter,
               const std::optional<QString>& markdown = std::nullopt) {
    const QString id = run(space.workspace->addChapter(title, QStringLiteral("w"), kind)).id;
    if (markdown) run(space.workspace->saveChapterMarkdownDocument(id, *markdown));
    return id;
}

// Twenty body chapters; their ids in order.
QStringList tocAddTwenty(EditorSpace& space) {
    QStringList ids;
    for (int i = 0; i < 20; ++i) ids << tocAdd(space, QStringLiteral("章%1").arg(i + 1));
    return ids;
}

// The callback keeps the raw pointer, so the list behind "selected" must outlive the tab. With
// null a tap is accepted and ignored.
ReaderEditorTocTabParams tocParams(EditorSpace& space, const QString& chapterId,
                                   QStringList* selected = nullptr) {
    return {.repository = space.workspace,
            .workId = QStringLiteral("w"),
            .chapterId = chapterId,
            .autoChapterNumbering = true,
            .chapterNumberStyle = ChapterNumberStyle::ChapterArabic,
            .colors = kTocTestColors,
            .languageCode = QStringLiteral("zh"),
            .selectChapter = [selected](QString id) {
                if (selected) selected->append(id);
            }};
}

// Tests use an index into this list as the chapter's position. A replaced row stays a child of its
// parent until its deferred deletion runs, so an unfiltered search after a reload could count old
// and new rows together.
QList<SharedDrawerRecordTile*> tocRows(const ReaderEditorTocTab& tab) {
    QList<SharedDrawerRecordTile*> rows =
        tab.findChildren<SharedDrawerRecordTile*>(QStringLiteral("reader-editor-toc-row"));
    // Rows waiting for deletion are no longer in the layout.
    rows.removeIf([](SharedDrawerRecordTile* row) {
        const QLayout* layout = row->parentWidget()->layout();
        return !layout || layout->indexOf(row) < 0;
    });
    return rows;
}

QStringList tocTitles(const ReaderEditorTocTab& tab) {
    QStringList titles;
    for (SharedDrawerRecordTile* row : tocRows(tab)) titles << row->titleLabel()->text();
    return titles;
}

// Tests that scroll or click call this before waiting, because the viewport height and scroll
// range depend on the tab's size. Those that read texts or state leave the tab hidden.
void tocShow(ReaderEditorTocTab& tab) {
    tab.resize(kTocTestWidth, kTocTestHeight);
    tab.show();
}

// The first listing may arrive before the constructor returns.
bool tocWaitLoaded(const ReaderEditorTocTab& tab) {
    // Polls the state because a spy attached after construction could miss a signal that was
    // already sent. A timeout returns false instead of failing, so callers wrap the call in
    // QVERIFY.
    const bool arrived = QTest::qWaitFor([&] { return tab.isLoaded(); }, 20000);
    // The alignment runs after the rows are laid out.
    QTest::qWait(20);
    return arrived;
}

// For listings after the first, where isLoaded() can't tell an old result from a new one. Create
// the spy once the first listing is in and before the reload; created later it could miss the
// signal, and created earlier it could already hold one.
bool tocWaitLoaded(const QSignalSpy& loaded) {
    const bool arrived = QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20000);
    // The alignment runs after the rows are laid out.
    QTest::qWait(20);
    return arrived;
}

// Until released, the transaction it holds keeps every other database call waiting.
class TocDatabaseHold : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void released();
};

// Suspends inside the transaction's body, so the transaction stays open until the signal comes.
// The hold is passed by pointer and must outlive the wait.
QCoro::Task<void> tocAwaitRelease(TocDatabaseHold* hold, database::Transaction&) {
    co_await qCoro(hold, &TocDatabaseHold::released);
}

// The coroutine frame keeps its own copy of the shared pointer, so the database stays alive while
// the transaction is suspended. bind_front fixes the hold and leaves the transaction as the one
// argument still to be supplied.
QCoro::Task<void> tocHoldDatabase(std::shared_ptr<database::AppDatabase> db, TocDatabaseHold* hold) {
    QCoro::Task<void> holding = db->transaction(std::bind_front(&tocAwaitRelease, hold));
    co_await holding;
}

// Puts the row's top half the spare viewport height below the viewport's top, then clamps to the
// bar's range. If rows were 60 high and the viewport 400, index 10 would give 600 - 170 = 430,
// index 0 would give -170 and become 0, and index 19 would give 970 and be cut to the maximum of
// 1200 - 400 = 800.
int tocExpectedScroll(const ReaderEditorTocTab& tab, int index) {
    const int viewport = tab.scrollArea()->viewport()->height();
    const int target =
        index * ReaderEditorTocTab::kRowExtent - std::max((viewport - ReaderEditorTocTab::kRowExtent) / 2, 0);
    return std::clamp(target, 0, tab.scrollArea()->verticalScrollBar()->maximum());
}

}  // namespace

class ReaderEditorTocTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawerColorsComeFromThePalette_data() {
        QTest::addColumn<reader::ReaderThemePreset>("preset");
        QTest::newRow("classic light") << reader::ReaderThemePreset::classicLight;
        QTest::newRow("night voyage") << reader::ReaderThemePreset::nightVoyage;
        QTest::newRow("warm paper") << reader::ReaderThemePreset::warmPaper;
    }
    void drawerColorsComeFromThePalette() {
        QFETCH(reader::ReaderThemePreset, preset);
        const reader::ReaderThemePalette palette = reader::ReaderThemePalette::fromPreset(preset);
        const ReaderEditorDrawerColors colors = ReaderEditorDrawerColors::fromPalette(palette);
        QCOMPARE(colors.background, palette.surface);
        // rgb() leaves the alpha out, so this compares the colour channels alone; the transparency
        // is checked separately below.
        QCOMPARE(colors.fieldFill.rgb(), palette.divider.rgb());
        // QColor keeps alpha in limited precision, so 0.32 may not come back exactly.
        QVERIFY(qAbs(colors.fieldFill.alphaF() - 0.32) < 0.001);
        QCOMPARE(colors.text, palette.text);
        QCOMPARE(colors.muted, palette.secondaryText);
        QCOMPARE(colors.accent, palette.accent);
        const panels::SharedDrawerColors shared = colors.shared();
        QCOMPARE(shared, (panels::SharedDrawerColors{palette.text, palette.secondaryText, palette.accent}));
    }

    // Chapters in sort order; "P" preface, "A" appendix, "C" body chapter.
    void displayNumbers_data() {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("number");
        // A number counts the body chapters up to and including the index. In "CAC" the last
        // chapter is the third entry but gets 2, since the appendix takes no number. Zero stands
        // for a chapter without a number.
        QTest::newRow("preface") << "PCC" << 0 << 0;
        QTest::newRow("first body chapter after preface") << "PCC" << 1 << 1;
        QTest::newRow("second body chapter") << "PCC" << 2 << 2;
        QTest::newRow("appendix") << "CAC" << 1 << 0;
        QTest::newRow("after an appendix") << "CAC" << 2 << 2;
        // Indexes outside the list, on either side, give 0 as well, so a chapter that isn't found
        // reads as unnumbered.
        QTest::newRow("before the list") << "CC" << -1 << 0;
        QTest::newRow("past the list") << "CC" << 2 << 0;
        QTest::newRow("empty list") << "" << 0 << 0;
    }
    void displayNumbers() {
        QFETCH(QString, kinds);
        QFETCH(int, index);
        QFETCH(int, number);
        std::vector<NouvraChapter> chapters;
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            const NouvraChapterKind kind = kinds[i] == u'P'   ? NouvraChapterKind::Preface
                                           : kinds[i] == u'A' ? NouvraChapterKind::Appendix
                                                              : NouvraChapterKind::Chapter;
            // Gaps in the sort order do not use numbers up.
            chapters.push_back({.id = QStringLiteral("c%1").arg(i),
                                .workId = QStringLiteral("w"),
                                .sortOrder = i * 3,
                                .kind = kind});
        }
        QCOMPARE(chapter_page::resolveDisplayChapterNumber(chapters, index), number);
    }

    // The preface keeps its bare title in each row of the table and doesn't shift the others: the
    // chapter after it is number 1. The language changes the number's wording but not the stored
    // title.
    void rowsShowNumberedTitlesAndWordCounts_data() {
        QTest::addColumn<bool>("numbering");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("numbering on")
            << true << "zh"
            << QStringList{QStringLiteral("序"), QStringLiteral("第1章 出发"), QStringLiteral("第2章 归来")};
        QTest::newRow("numbering on, English")
            << true << "en"
            << QStringList{QStringLiteral("序"), QStringLiteral("Chapter 1 出发"),
                           QStringLiteral("Chapter 2 归来")};
        QTest::newRow("numbering off")
            << false << "zh"
            << QStringList{QStringLiteral("序"), QStringLiteral("出发"), QStringLiteral("归来")};
    }
    void rowsShowNumberedTitlesAndWordCounts() {
        QFETCH(bool, numbering);
        QFETCH(QString, language);
        QFETCH(QStringList, titles);
        EditorSpace space;
        tocAdd(space, QStringLiteral("序"), NouvraChapterKind::Preface, QStringLiteral("很久以前。"));
        const QString open = tocAdd(space, QStringLiteral("出发"), NouvraChapterKind::Chapter,
                                    QStringLiteral("他推开门，走进了雨里。"));
        // Added without text, so the count of a chapter with no saved document is compared too.
        tocAdd(space, QStringLiteral("归来"));
        ReaderEditorTocTabParams params = tocParams(space, open);
        params.autoChapterNumbering = numbering;
        params.languageCode = language;
        ReaderEditorTocTab tab(params);
        QVERIFY(tocWaitLoaded(tab));
        QCOMPARE(tocTitles(tab), titles);
        const QList<SharedDrawerRecordTile*> rows = tocRows(tab);
        // Makes sure that at least one count is real; otherwise the loop below could pass with
        // zeros throughout.
        QVERIFY(tab.chapters()[1].wordCount > 0);
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY(rows[i]->metaLabel());
            // The expected text comes from the same formatter with the tab's language, so this
            // checks which count and language the row uses, not the wording itself.
            QCOMPARE(rows[i]->metaLabel()->text(),
                     l10n::formatWordCountStandalone(tab.chapters()[std::size_t(i)].wordCount, language));
            QCOMPARE(rows[i]->height(), ReaderEditorTocTab::kRowExtent);
        }
    }

    void theOpenChapterIsSelectedAndEveryRowSelects_data() {
        QTest::addColumn<int>("tapped");
        QTest::newRow("the open chapter") << 1;
        QTest::newRow("another chapter") << 2;
        QTest::newRow("the first chapter") << 0;
    }
    void theOpenChapterIsSelectedAndEveryRowSelects() {
        QFETCH(int, tapped);
        EditorSpace space;
        // Braced initialisers are evaluated from left to right, so the chapters are created in
        // reading order. Arguments of an ordinary function call would not guarantee that.
        const QStringList ids{tocAdd(space, QStringLiteral("一")), tocAdd(space, QStringLiteral("二")),
                              tocAdd(space, QStringLiteral("三"))};
        QStringList selected;
        ReaderEditorTocTab tab(tocParams(space, ids[1], &selected));
        tocShow(tab);
        QVERIFY(tocWaitLoaded(tab));
        const QList<SharedDrawerRecordTile*> rows = tocRows(tab);
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < rows.size(); ++i) {
            // The second chapter is the open one; the check mark must exist on its row and be
            // absent from the others, not merely hidden.
            const bool open = i == 1;
            QCOMPARE(rows[i]->isSelected(), open);
            QCOMPARE(rows[i]->findChild<QLabel*>(QStringLiteral("reader-editor-toc-check")) != nullptr, open);
        }
        QTest::mouseClick(rows[tapped], Qt::LeftButton);
        // Comparing the whole list also proves that the tap reported exactly one id. The open
        // chapter's row reports like the others, so the tab doesn't filter out a tap on the
        // current chapter.
        QCOMPARE(selected, QStringList{ids[tapped]});
    }

    // Rows 0 and 19 can't be centred, because the scroll range ends first; they cover the two
    // clamps in tocExpectedScroll().
    void theOpenChapterSitsNearTheMiddle_data() {
        QTest::addColumn<int>("open");
        QTest::newRow("middle of the list") << 10;
        QTest::newRow("first, kept at the top") << 0;
        QTest::newRow("last, kept at the end") << 19;
    }
    void theOpenChapterSitsNearTheMiddle() {
        QFETCH(int, open);
        EditorSpace space;
        const QStringList ids = tocAddTwenty(space);
        ReaderEditorTocTab tab(tocParams(space, ids[open]));
        tocShow(tab);
        QVERIFY(tocWaitLoaded(tab));
        QScrollBar* bar = tab.scrollArea()->verticalScrollBar();
        // Holds only if the rows fill the content with no spacing or margins between them, which
        // the index times row height formula in tocExpectedScroll() relies on.
        QCOMPARE(bar->maximum(),
                 20 * ReaderEditorTocTab::kRowExtent - tab.scrollArea()->viewport()->height());
        QTRY_COMPARE(bar->value(), tocExpectedScroll(tab, open));
        const SharedDrawerRecordTile* row = tocRows(tab)[open];
        const int centre = row->mapTo(tab.scrollArea()->viewport(), row->rect().center()).y();
        // One pixel is allowed because halving the viewport, the spare height and the row each
        // rounds to whole pixels. The end rows are excluded, as clamping moves them off the
        // middle; the next check requires only that they are visible.
        if (open == 10) QVERIFY(qAbs(centre - tab.scrollArea()->viewport()->height() / 2) <= 1);
        QVERIFY(tab.scrollArea()->viewport()->rect().contains(QPoint(10, centre)));
    }

    // The list is scrolled to the top by hand before the change.
    void realignsOnlyForAnotherChapterOrLength_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("realigns");
        QTest::newRow("reload, same chapter and count") << "reload" << false;
        QTest::newRow("same params again") << "same params" << false;
        QTest::newRow("a chapter more") << "add chapter" << true;
        QTest::newRow("a chapter fewer") << "delete chapter" << true;
        QTest::newRow("another chapter opened") << "other chapter" << true;
    }
    void realignsOnlyForAnotherChapterOrLength() {
        QFETCH(QString, change);
        QFETCH(bool, realigns);
        EditorSpace space;
        const QStringList ids = tocAddTwenty(space);
        ReaderEditorTocTab tab(tocParams(space, ids[10]));
        tocShow(tab);
        QVERIFY(tocWaitLoaded(tab));
        QScrollBar* bar = tab.scrollArea()->verticalScrollBar();
        QTRY_COMPARE(bar->value(), tocExpectedScroll(tab, 10));
        // Stands in for a reader who scrolled away. The aligned position for row 10 lies further
        // down, so a later alignment can be told apart from none.
        bar->setValue(0);

        QSignalSpy loaded(&tab, &ReaderEditorTocTab::loaded);
        int open = 10;
        if (change == u"reload") {
            tab.reload();
        } else if (change == u"same params") {
            // Equal values, though the callback is a new object. The wait below still expects a
            // listing from this call, so what is tested is that the listing leaves the scroll
            // position alone.
            tab.setParams(tocParams(space, ids[10]));
        } else if (change == u"add chapter") {
            tocAdd(space, QStringLiteral("新章"));
            tab.reload();
        } else if (change == u"delete chapter") {
            // Removing the first chapter moves the open one from index 10 to 9. It is still the
            // same chapter, so the realignment here comes from the changed length.
            run(space.workspace->deleteChapter(ids[0]));
            open = 9;
            tab.reload();
        } else {
            open = 15;
            tab.setParams(tocParams(space, ids[15]));
        }
        QVERIFY(tocWaitLoaded(loaded));
        if (realigns) {
            QTRY_COMPARE(bar->value(), tocExpectedScroll(tab, open));
            // Guards the case itself: an expected position of 0 would match the value set by hand
            // and prove nothing.
            QVERIFY(bar->value() > 0);
        } else {
            // Nothing signals that an alignment did not happen, so the test gives a late one time
            // to run before looking.
            QTest::qWait(50);
            QCOMPARE(bar->value(), 0);
        }
    }

    void aLaterListingKeepsThePreviousRows() {
        EditorSpace space;
        const QString first = tocAdd(space, QStringLiteral("一"));
        tocAdd(space, QStringLiteral("二"));
        ReaderEditorTocTab tab(tocParams(space, first));
        QVERIFY(tocWaitLoaded(tab));
        // Must come before the hold, since this write needs the database that the hold keeps busy.
        tocAdd(space, QStringLiteral("三"));
        TocDatabaseHold hold;
        // The hold is taken before reload(), so the listing has to queue behind the open
        // transaction. The third chapter is already stored, yet the tab must go on showing two.
        QCoro::Task<void> holding = tocHoldDatabase(space.db, &hold);
        QSignalSpy loaded(&tab, &ReaderEditorTocTab::loaded);
        tab.reload();
        // Lets pending work run, which gives a tab that clears its rows early the chance to be
        // caught. It also lets the holding coroutine reach its wait; a release sent before that
        // would be lost.
        QTest::qWait(20);
        QVERIFY(loaded.isEmpty());
        QCOMPARE(tocRows(tab).size(), 2);
        QCOMPARE(int(tab.chapters().size()), 2);
        Q_EMIT hold.released();
        QVERIFY(tocWaitLoaded(loaded));
        QCOMPARE(tocRows(tab).size(), 3);
        // Finishes the holding task while the hold and the database still exist.
        run(std::move(holding));
    }

    void showsTheEmptyStateWithoutChapters_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no chapters") << "none";
        QTest::newRow("listing fails") << "fails";
        QTest::newRow("no repository") << "no repository";
    }
    // A failed listing and a missing repository must still end in the loaded state, or
    // tocWaitLoaded() would time out. They look the same to the user as a work without chapters.
    void showsTheEmptyStateWithoutChapters() {
        QFETCH(QString, situation);
        EditorSpace space;
        ReaderEditorTocTabParams params = tocParams(space, QStringLiteral("c"));
        if (situation == u"fails") {
            params.chapterId = tocAdd(space, QStringLiteral("一"));
            // A chapter exists at this point, so the empty state can't come from an empty work;
            // dropping the table makes the listing query itself fail.
            run(space.db->execute(QStringLiteral("DROP TABLE story_chapters")));
        } else if (situation == u"no repository") {
            params.repository = nullptr;
        }
        ReaderEditorTocTab tab(params);
        // Empty until the first list arrives.
        QVERIFY(tab.findChild<panels::SharedDrawerEmpty*>(QStringLiteral("reader-editor-toc-empty")));
        QVERIFY(tocWaitLoaded(tab));
        QVERIFY(tocRows(tab).isEmpty());
        const QList<panels::SharedDrawerEmpty*> empty =
            tab.findChildren<panels::SharedDrawerEmpty*>(QStringLiteral("reader-editor-toc-empty"));
        QVERIFY(!empty.isEmpty());
        // The last match is taken because an earlier empty widget may still be a child while it
        // waits for deletion.
        QCOMPARE(empty.back()->messageLabel()->text(), l10n::AppLocalizations::of().writerNoChapters());
    }

    void screenshot() {
        test::ScopedProductLook look;
        EditorSpace space;
        tocAdd(space, QStringLiteral("序章 雾港"), NouvraChapterKind::Preface,
               QStringLiteral("雾从海上来，港口的灯一盏盏亮起。"));
        const QStringList titles{QStringLiteral("灯塔守夜人"),
                                 QStringLiteral("潮汐之下"),
                                 QStringLiteral("失踪的信"),
                                 QStringLiteral("旧码头的约定"),
                                 QStringLiteral("雨夜来客"),
                                 QStringLiteral("一个很长很长的章节标题，长到一行放不下，只能用省略号结束"),
                                 QStringLiteral("回声"),
                                 QStringLiteral("黎明之前")};
        QStringList ids;
        for (int i = 0; i < titles.size(); ++i) {
            // Lengths grow from 40 characters by 173 a chapter, up to 40 + 7 * 173 = 1251, so the
            // picture shows word counts of different widths.
            ids << tocAdd(space, titles[i], NouvraChapterKind::Chapter, QString(40 + i * 173, u'字'));
        }
        const reader::ReaderThemePalette palette =
            reader::ReaderThemePalette::fromColorScheme(appearance::AppTheme::current()->scheme());
        // ids leaves the preface out, so ids[4] is the sixth row of the tab.
        ReaderEditorTocTabParams params = tocParams(space, ids[4]);
        params.colors = ReaderEditorDrawerColors::fromPalette(palette);
        QWidget drawer;
        drawer.setAutoFillBackground(true);
        QPalette background = drawer.palette();
        background.setColor(QPalette::Window, params.colors.background);
        drawer.setPalette(background);
        auto* column = new QVBoxLayout(&drawer);
        column->setContentsMargins(0, 0, 0, 0);
        auto* tab = new ReaderEditorTocTab(params, &drawer);
        column->addWidget(tab);
        drawer.resize(kTocTestWidth, kTocTestHeight + 120);
        drawer.show();
        QVERIFY(tocWaitLoaded(*tab));
        // Waits for the alignment, so the picture shows the scrolled list and not its first
        // layout.
        QTRY_VERIFY(tab->scrollArea()->verticalScrollBar()->value() > 0);
        QVERIFY(drawer.grab().save(test::screenshotPath(QStringLiteral("library/drawer-contents-tab.png"))));
    }
};

// Both QObject classes are declared in this source file, one of them in an unnamed namespace, so
// the moc output has to be included here, where those classes are visible.
QUILLORY_TEST_CLASS(ReaderEditorTocTabTest)
#include "reader_editor_toc_tab_test.moc"
