/*
 * Tests the chapter list of a work, the sheet that edits a chapter's title and summary, and the
 * relative time text. The list gets its chapters from a real repository and announces a delivery
 * through the chaptersShown signal; the tests add chapters, wait for the list, and then read back
 * ids, numbers and labels. A number belongs to a chapter's place in the work and not to its row,
 * so sorting and paging must not rebuild the numbering, which numberingBuilds makes visible. The
 * sheet takes a chapter and answers at most once, with trimmed texts.
 */
#include "test_registry.h"

#include "open_panel.h"

#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/library/presentation/library_chapter_meta_sheet.h"
#include "features/library/presentation/library_time_ago.h"
#include "features/library/presentation/library_work_chapter_list.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;

namespace chapter_list_test {

// One day in milliseconds, as qint64 so that a product such as 45 * kDay (3,888,000,000) does not
// overflow a 32-bit int.
constexpr qint64 kDay = 86'400'000;

struct ChapterListSpace {
    explicit ChapterListSpace(const QString& language = QStringLiteral("en")) : texts(language) {
        // The members are ready before this body runs, so the repository is already open when the
        // work is written. Its id w1 is the one the helpers below use.
        space.insertWork(QStringLiteral("w1"), 1000, QStringLiteral("draft"), QStringLiteral("user"),
                         QStringLiteral("long-novel"));
    }

    // Declared first, so the language is in force before the repository opens and stays until it
    // is gone.
    test::ScopedLanguage texts;
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};

    // Body chapters "C1" ... in one write; their ids in order.
    QStringList addChapters(int count) {
        QList<story::ImportedChapter> chapters;
        for (int index = 1; index <= count; ++index) chapters.append({QStringLiteral("C%1").arg(index), {}});
        QStringList ids;
        for (const NouvraChapter& chapter : test::run(workspace->addImportedChapters(QStringLiteral("w1"), chapters))) {
            ids << chapter.id;
        }
        return ids;
    }
    QString addChapter(const QString& title, NouvraChapterKind kind = NouvraChapterKind::Chapter) {
        return test::run(workspace->addChapter(title, QStringLiteral("w1"), kind)).id;
    }

    // Sets no callbacks. A test adds the ones it needs before the list is built, because what the
    // list offers depends on them.
    LibraryWorkChapterListInputs inputs() const {
        LibraryWorkChapterListInputs inputs;
        inputs.repository = workspace;
        inputs.workId = QStringLiteral("w1");
        return inputs;
    }
    // The list once its first list is laid out.
    static std::unique_ptr<LibraryWorkChapterList> shown(LibraryWorkChapterListInputs inputs) {
        auto list = std::make_unique<LibraryWorkChapterList>(std::move(inputs));
        list->resize(720, 600);
        list->show();
        // lastChapters is null until a first list has arrived. No event loop runs between this
        // check and the spy, so a delivery from the loop cannot slip through, while waiting for
        // one that had already come could use up the full 20 seconds. A timeout is not reported
        // here and shows up in the caller's checks.
        if (list->lastChapters() == nullptr) {
            QSignalSpy laidOut(list.get(), &LibraryWorkChapterList::chaptersShown);
            laidOut.wait(20000);
        }
        return list;
    }
};

QList<int> shownNumbers(const LibraryWorkChapterList& list) {
    QList<int> numbers;
    // The numbers follow the order on screen, so a descending list of three reads 3, 2, 1. A
    // preface gives 0.
    for (const QString& id : list.shownChapterIds()) numbers << list.displayNumberOf(id);
    return numbers;
}

// The load-more label, or nothing when all chapters show.
QString loadMoreText(const LibraryWorkChapterList& list) {
    auto* button = list.findChild<QPushButton*>(QStringLiteral("chapter-load-more"));
    // isVisibleTo asks whether the button would show once the list does, so the result does not
    // depend on the list's own window being shown. A missing and a hidden button both give an
    // empty text.
    return button != nullptr && button->isVisibleTo(&list) ? button->text() : QString();
}

QString countText(const LibraryWorkChapterList& list) {
    auto* label = list.findChild<QLabel*>(QStringLiteral("chapter-section-count"));
    return label != nullptr && label->isVisibleTo(&list) ? label->text() : QString();
}

}  // namespace chapter_list_test

using namespace chapter_list_test;

class LibraryWorkChapterListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A page holds 200 chapters. Descending from 450, the first page ends at 450 - 200 + 1 = 251
    // with 250 left, the second at 51 with 50 left, and the third takes the last 50, after which
    // no load-more button shows.
    void pagesOf450Chapters_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("loadMore");
        QTest::newRow("descending") << true << 0 << 450 << 251 << 200 << "Load more (250 left)";
        QTest::newRow("descending, one more page") << true << 1 << 450 << 51 << 400 << "Load more (50 left)";
        QTest::newRow("descending, all") << true << 2 << 450 << 1 << 450 << QString();
        QTest::newRow("ascending") << false << 0 << 1 << 200 << 200 << "Load more (250 left)";
    }
    void pagesOf450Chapters() {
        QFETCH(bool, descending);
        QFETCH(int, presses);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, shown);
        QFETCH(QString, loadMore);
        ChapterListSpace space;
        space.addChapters(450);
        LibraryWorkChapterListInputs inputs = space.inputs();
        inputs.preferDescendingSort = descending;
        std::unique_ptr<LibraryWorkChapterList> list = ChapterListSpace::shown(std::move(inputs));
        // A late change notice of the inserts may number once more; paging never does.
        const int buildsBeforePaging = list->numberingBuilds();
        for (int press = 0; press < presses; ++press) {
            // The rows are added within the click, so the checks below need no waiting. The button
            // is looked up on each press, so the loop does not rely on the same one staying alive.
            list->findChild<QPushButton*>(QStringLiteral("chapter-load-more"))->click();
        }
        const QList<int> numbers = shownNumbers(*list);
        QCOMPARE(numbers.size(), shown);
        QCOMPARE(numbers.first(), first);
        QCOMPARE(numbers.last(), last);
        QCOMPARE(loadMoreText(*list), loadMore);
        QCOMPARE(countText(*list), QStringLiteral("450 chapters"));
        QCOMPARE(list->numberingBuilds(), buildsBeforePaging);
    }

    void aNewChapterShowsOnTopOfAFullPage() {
        ChapterListSpace space;
        space.addChapters(200);
        LibraryWorkChapterListInputs inputs = space.inputs();
        inputs.preferDescendingSort = true;
        std::unique_ptr<LibraryWorkChapterList> list = ChapterListSpace::shown(std::move(inputs));
        // 200 chapters fill exactly one page, so nothing is left to load yet.
        QCOMPARE(loadMoreText(*list), QString());
        const int buildsBefore = list->numberingBuilds();
        // Connected after the first list, so it counts just the deliveries that follow
        // buildsBefore.
        QSignalSpy deliveries(list.get(), &LibraryWorkChapterList::chaptersShown);
        const QString added = space.addChapter(QStringLiteral("Fresh"));
        // The new chapter reaches the list through the event loop, so the test polls until it is
        // on top.
        QTRY_COMPARE(list->shownChapterIds().first(), added);
        QCOMPARE(list->shownChapterIds().size(), 200);
        QCOMPARE(list->shownChapterIds().first(), added);
        QCOMPARE(list->displayNumberOf(added), 201);
        // 201 chapters now share 200 rows: the new one takes the top with number 201 and chapter 1
        // drops off the end, which leaves 2 as the last number and one chapter to load.
        QCOMPARE(shownNumbers(*list).last(), 2);
        QCOMPARE(loadMoreText(*list), QStringLiteral("Load more (1 left)"));
        // One numbering per delivered list (a late change notice may deliver the same rows again).
        QVERIFY(deliveries.count() >= 1);
        QCOMPARE(list->numberingBuilds() - buildsBefore, int(deliveries.count()));
    }

    void aPrefaceHasNoNumberButCounts() {
        ChapterListSpace space;
        space.addChapter(QStringLiteral("Before"), NouvraChapterKind::Preface);
        space.addChapters(3);
        LibraryWorkChapterListInputs inputs = space.inputs();
        inputs.autoChapterNumbering = true;
        std::unique_ptr<LibraryWorkChapterList> list = ChapterListSpace::shown(std::move(inputs));
        // The preface holds 0 and the body chapters start at 1 after it, while the count label
        // includes all four.
        QCOMPARE(shownNumbers(*list), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(countText(*list), QStringLiteral("4 chapters"));
        QStringList titles;
        for (const QString& id : list->shownChapterIds()) {
            titles << list->findChild<QWidget*>(QStringLiteral("chapter-tile-") + id)->accessibleName();
        }
        // With automatic numbering a body chapter's name starts with its number; the preface keeps
        // its bare title.
        QCOMPARE(titles.first(), QStringLiteral("Before"));
        QVERIFY2(titles.at(1).startsWith(QStringLiteral("Chapter 1")), qPrintable(titles.at(1)));
    }

    // The tip names the order in force, not the one a click would bring: the list opens oldest
    // first. An empty text in the last two columns means that the count or the toggle is not
    // shown.
    void theHeaderFollowsTheGenreAndTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("multiChapter");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("toggleTip");
        QTest::newRow("one chapter") << "en" << true << 1 << "1 chapter" << "Oldest first";
        QTest::newRow("two chapters") << "en" << true << 2 << "2 chapters" << "Oldest first";
        QTest::newRow("Chinese") << "zh" << true << 1 << "共 1 章" << "正序排列";
        QTest::newRow("single-chapter genre") << "en" << false << 1 << QString() << QString();
    }
    void theHeaderFollowsTheGenreAndTheLanguage() {
        QFETCH(QString, language);
        QFETCH(bool, multiChapter);
        QFETCH(int, chapters);
        QFETCH(QString, count);
        QFETCH(QString, toggleTip);
        ChapterListSpace space(language);
        space.addChapters(chapters);
        LibraryWorkChapterListInputs inputs = space.inputs();
        inputs.multiChapter = multiChapter;
        std::unique_ptr<LibraryWorkChapterList> list = ChapterListSpace::shown(std::move(inputs));
        QCOMPARE(countText(*list), count);
        auto* toggle = list->findChild<QToolButton*>(QStringLiteral("chapter-sort-toggle"));
        // A missing toggle counts as an empty tip, which is what the single-chapter row expects.
        // Its one chapter is still listed.
        QCOMPARE(toggle != nullptr ? toggle->toolTip() : QString(), toggleTip);
        QCOMPARE(list->shownChapterIds().size(), chapters);
    }

    void theSortToggleReportsTheNewOrder() {
        ChapterListSpace space;
        space.addChapters(3);
        QList<bool> reported;
        LibraryWorkChapterListInputs inputs = space.inputs();
        inputs.onSortOrderChanged = [&reported](bool descending) { reported << descending; };
        std::unique_ptr<LibraryWorkChapterList> list = ChapterListSpace::shown(std::move(inputs));
        // A late change notice of the inserts may number once more; sorting never does.
        const int buildsBeforeSorting = list->numberingBuilds();
        auto* toggle = list->findChild<QToolButton*>(QStringLiteral("chapter-sort-toggle"));
        toggle->click();
        // The numbers stay with their chapters and only the rows turn round. The click is handled
        // at once, so no wait is needed.
        QCOMPARE(shownNumbers(*list), (QList<int>{3, 2, 1}));
        QCOMPARE(toggle->toolTip(), QStringLiteral("Newest first"));
        toggle->click();
        // The callback gets the new order, true for descending, so two clicks give true and then
        // false.
        QCOMPARE(reported, (QList<bool>{true, false}));
        QCOMPARE(shownNumbers(*list), (QList<int>{1, 2, 3}));
        QCOMPARE(list->numberingBuilds(), buildsBeforeSorting);
    }

    void tilesTapAndOfferTheActionsGiven() {
        ChapterListSpace space;
        const QString id = space.addChapters(1).first();
        QStringList calls;
        LibraryWorkChapterListInputs inputs = space.inputs();
        inputs.onTapChapter = [&calls](const NouvraChapter& chapter) { calls << QStringLiteral("tap ") + chapter.title; };
        inputs.onDeleteChapter = [&calls](const NouvraChapter& chapter) {
            calls << QStringLiteral("delete ") + chapter.title;
        };
        std::unique_ptr<LibraryWorkChapterList> list = ChapterListSpace::shown(std::move(inputs));
        auto* tile = list->findChild<QWidget*>(QStringLiteral("chapter-tile-") + id);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, tile->height() / 2));
        auto* actions = list->findChild<QToolButton*>(QStringLiteral("chapter-actions-") + id);
        QCOMPARE(actions->toolTip(), QStringLiteral("More"));
        actions->click();
        // click() has returned by now, so opening the menu does not block. The menu is found as a
        // child of its button.
        auto* menu = actions->findChild<QMenu*>();
        QVERIFY(menu != nullptr);
        QStringList entries;
        for (const QAction* entry : menu->actions()) entries << entry->objectName();
        // Of the two chapter actions only onDeleteChapter was set, so delete is the one entry; an
        // action without a callback is left out of the menu.
        QCOMPARE(entries, QStringList{QStringLiteral("delete")});
        menu->actions().first()->trigger();
        menu->close();
        QCOMPARE(calls, (QStringList{QStringLiteral("tap C1"), QStringLiteral("delete C1")}));
    }

    void theEmptyStateOffersTheActionsGiven_data() {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("import");
        QTest::newRow("both") << true << true;
        QTest::newRow("read-only") << false << false;
        QTest::newRow("import only") << false << true;
    }
    void theEmptyStateOffersTheActionsGiven() {
        QFETCH(bool, add);
        QFETCH(bool, import);
        ChapterListSpace space;
        int added = 0;
        LibraryWorkChapterListInputs inputs = space.inputs();
        if (add) inputs.onAddChapter = [&added] { ++added; };
        if (import) inputs.onImportDraft = [] {};
        std::unique_ptr<LibraryWorkChapterList> list = ChapterListSpace::shown(std::move(inputs));
        QVERIFY(list->findChild<QWidget*>(QStringLiteral("work-chapters-empty"))->isVisibleTo(list.get()));
        QCOMPARE(countText(*list), QString());
        auto* addButton = list->findChild<QPushButton*>(QStringLiteral("work-empty-add-chapter"));
        // A button exists exactly when its callback was given, so the read-only row has neither.
        QCOMPARE(addButton != nullptr, add);
        QCOMPARE(list->findChild<QPushButton*>(QStringLiteral("work-empty-import")) != nullptr, import);
        if (addButton != nullptr) {
            addButton->click();
            QCOMPARE(added, 1);
        }
    }

    // Times are cut down to whole units: two hours and 59 seconds still read as 2h. Thirty days
    // are still counted in days, while 45 days read as one month. A negative time puts the moment
    // in the future and reads as just now.
    void timeAgo_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59 s") << qint64(59'000) << "en" << "just now";
        QTest::newRow("59 s, zh") << qint64(59'000) << "zh" << "刚刚";
        QTest::newRow("2 h") << qint64(2 * 3'600'000 + 59'000) << "en" << "2h ago";
        QTest::newRow("2 h, zh") << qint64(2 * 3'600'000) << "zh" << "2小时前";
        QTest::newRow("30 days") << 30 * kDay << "en" << "30d ago";
        QTest::newRow("30 days, zh") << 30 * kDay << "zh" << "30天前";
        QTest::newRow("45 days") << 45 * kDay << "en" << "1mo ago";
        QTest::newRow("45 days, zh") << 45 * kDay << "zh" << "1个月前";
        QTest::newRow("future") << qint64(-3 * kDay) << "en" << "just now";
        QTest::newRow("future, zh") << qint64(-3 * kDay) << "zh" << "刚刚";
    }
    void timeAgo() {
        QFETCH(qint64, elapsed);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // A fixed now keeps the result independent of the real clock. Subtracting a negative
        // elapsed time gives a moment after now.
        const qint64 now = 1'750'000'000'000;
        QCOMPARE(libraryTimeAgo(now - elapsed, now, language), expected);
    }

    void aBlankTitleCannotBeSaved() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        int submits = 0;
        LibraryChapterMetaSheet sheet(NouvraChapter{.id = QStringLiteral("c1"), .title = QStringLiteral("   ")},
                                      [&submits](const LibraryChapterMetaResult&) { ++submits; });
        sheet.show();
        QVERIFY(!sheet.saveButton()->isEnabled());
        QCOMPARE(sheet.saveButton()->toolTip(), QStringLiteral("Save"));
        // Enter and a direct submit() do not go through the disabled button, so the blank title
        // has to be refused on those paths too.
        QTest::keyClick(sheet.titleField(), Qt::Key_Return);
        sheet.submit();
        QCOMPARE(submits, 0);
    }

    void aLongTitleStopsAt256() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        LibraryChapterMetaSheet sheet(NouvraChapter{.id = QStringLiteral("c1"), .title = QStringLiteral("Old")}, {});
        sheet.show();
        // The old title is selected, so typing replaces it; otherwise the field would begin with
        // Old. Of the 300 typed characters 256 stay.
        QVERIFY(sheet.titleField()->hasSelectedText());
        QTest::keyClicks(sheet.titleField(), QString(300, u'x'));
        QCOMPARE(sheet.titleField()->text(), QString(256, u'x'));
    }

    void theSheetAnswersOnceWithTrimmedTexts() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        QWidget window;
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        // A field takes the keyboard focus only in an active window, and the focus check below
        // depends on that.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        NouvraChapter chapter{.id = QStringLiteral("c1"), .title = QStringLiteral("Old"),
                              .summary = QStringLiteral("Before")};
        // The task is kept unfinished while the test types, and is run to its end once the sheet
        // has been submitted.
        QCoro::Task<std::optional<LibraryChapterMetaResult>> shown = showLibraryChapterMetaSheet(&window, chapter);
        app::AppPanelLayer* layer = nullptr;
        QTRY_VERIFY((layer = test::openPanel(window)) != nullptr);
        QCOMPARE(layer->options().title, QStringLiteral("Edit chapter"));
        QCOMPARE(layer->options().maxWidth, 640.0);
        auto* sheet = layer->findChild<LibraryChapterMetaSheet*>();
        QTRY_VERIFY(sheet->titleField()->hasFocus());
        QCOMPARE(sheet->titleField()->selectedText(), QStringLiteral("Old"));
        // Typing replaces the selected Old. The answer below has lost the outer spaces of this
        // title and the space and newline around the summary.
        QTest::keyClicks(sheet->titleField(), QStringLiteral("  Dawn "));
        sheet->summaryField()->setPlainText(QStringLiteral(" Light at sea.\n"));
        // Enter and the button together: one answer.
        QTest::keyClick(sheet->titleField(), Qt::Key_Return);
        sheet->submit();
        const std::optional<LibraryChapterMetaResult> result = test::run(std::move(shown));
        QCOMPARE(result, (LibraryChapterMetaResult{QStringLiteral("Dawn"), QStringLiteral("Light at sea.")}));
    }

    void doubleSubmitReachesTheActionOnce() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        QList<LibraryChapterMetaResult> results;
        LibraryChapterMetaSheet sheet(NouvraChapter{.id = QStringLiteral("c1"), .title = QStringLiteral(" Night ")},
                                      [&results](const LibraryChapterMetaResult& result) { results << result; });
        sheet.show();
        QTest::keyClick(sheet.titleField(), Qt::Key_Return);
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        QCOMPARE(results, (QList<LibraryChapterMetaResult>{{QStringLiteral("Night"), QString()}}));
        // The button is off after the first submit, so it can no longer be used to send a second
        // answer.
        QVERIFY(!sheet.saveButton()->isEnabled());
    }

    void screenshotOfAFewChapters() {
        ChapterListSpace space;
        const test::ScopedProductLook look;
        space.addChapter(QStringLiteral("Before the tide"), NouvraChapterKind::Preface);
        space.addChapter(QStringLiteral("The lamp-keeper"));
        space.addChapter(QStringLiteral("Cliff road at night, where the lamps burn on names nobody remembers"));
        // An empty title, so the picture also shows how an untitled chapter is named.
        space.addChapter(QString());
        LibraryWorkChapterListInputs inputs = space.inputs();
        inputs.autoChapterNumbering = true;
        inputs.preferDescendingSort = true;
        inputs.onEditChapter = [](const NouvraChapter&) {};
        inputs.onDeleteChapter = [](const NouvraChapter&) {};
        QWidget page;
        page.setProperty("appRole", QStringLiteral("page"));
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        // The list sits in a page here and is not made by shown(), so the wait for its chapters
        // follows below. The layout gives it to page, which destroys it.
        auto* list = new LibraryWorkChapterList(std::move(inputs));
        column->addWidget(list);
        column->addStretch(1);
        page.resize(720, 420);
        page.show();
        QTRY_COMPARE(list->shownChapterIds().size(), 4);
        // The page lays the grown list out on its next turn.
        QTRY_VERIFY(list->height() >= list->sizeHint().height());
        // Grabbed after both waits; a picture taken earlier could lack rows or cut them off.
        QVERIFY(page.grab().save(test::screenshotPath(QStringLiteral("library/work_chapter_list.png"))));
    }
};

QUILLORY_TEST_CLASS(LibraryWorkChapterListTest)
#include "library_work_chapter_list_test.moc"
