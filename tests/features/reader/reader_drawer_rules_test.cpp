/*
 * Checks the rules behind the reader's drawer without showing a widget: chapter titles, bookmark
 * positions, progress and seeking, list centring, book search, search history and the list models.
 * Small books built by the helpers go straight into the rule functions, and the search coroutine
 * is driven to its end by test::run, with lambdas standing in for the text loader, the stop check
 * and the progress report. ReaderSearchHistory keeps its list in shared state, so its test reloads
 * that list from its own preference store first. The model test attaches a
 * QAbstractItemModelTester to each model before filling it.
 */
#include "test_registry.h"

#include "features/reader/application/reader_book_search.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_navigation_rules.h"
#include "features/reader/presentation/reader_drawer_models.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace quillory;
using namespace quillory::reader;

namespace readerdrawerrulestest {

// Passing false for loaded, with empty content, makes a chapter whose text a search has to fetch
// through its loader.
ReaderChapterSnapshot rulesChapter(QString id, QString title, QString content, bool loaded = true) {
    ReaderChapterSnapshot made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.content = std::move(content);
    made.contentLoaded = loaded;
    return made;
}

// Returned as a pointer to const, so what a test reads from the book after a search is what it put
// in.
std::shared_ptr<const ReaderBookSnapshot> rulesBook(std::vector<ReaderChapterSnapshot> chapters) {
    auto book = std::make_shared<ReaderBookSnapshot>();
    book->workId = QStringLiteral("w");
    book->chapters = std::move(chapters);
    return book;
}

// Runs a search that is never told to stop and returns the list from its last progress report,
// since each report overwrites the one before. The lambdas capture locals by reference, which
// holds because test::run returns only when the search has ended.
std::vector<ReaderSearchResult> rulesSearchAll(std::shared_ptr<const ReaderBookSnapshot> book, const QString& query,
                                          ReaderChapterTextLoader loader = {}) {
    std::vector<ReaderSearchResult> shown;
    test::run(searchReaderBook(book, query, loader, [] { return true; },
                               [&](const std::vector<ReaderSearchResult>& found) { shown = found; }));
    return shown;
}

}  // namespace readerdrawerrulestest

using namespace readerdrawerrulestest;

class ReaderDrawerRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contentsRowsAreTitledByTheChapterRule_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("displayTitle");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QString>("expected");
        // The index counts from 0, so index 2 is headed 第3章.
        QTest::newRow("numbered") << 2 << u"Rain"_qs << QString() << false << u"第3章 Rain"_qs;
        // A title that already carries a chapter number gets no second one; index 9 would
        // otherwise add 第10章 in front of 第十章.
        QTest::newRow("already numbered") << 9 << u"第十章 雨"_qs << QString() << false << u"第十章 雨"_qs;
        // A special chapter is shown by its trimmed title alone, without a number.
        QTest::newRow("special") << 0 << u" 序 "_qs << QString() << true << u"序"_qs;
        QTest::newRow("display title") << 4 << u"Rain"_qs << u"  卷一 雨夜 "_qs << false << u"卷一 雨夜"_qs;
        // A display title of spaces counts as none, so the numbered title is used again.
        QTest::newRow("blank display title") << 0 << u"Rain"_qs << u"   "_qs << false << u"第1章 Rain"_qs;
    }
    void contentsRowsAreTitledByTheChapterRule() {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, displayTitle);
        QFETCH(bool, special);
        QFETCH(QString, expected);
        ReaderChapterSnapshot made = rulesChapter(QStringLiteral("c"), title, {});
        // Tests for null, not for empty: the rows without a display title leave the field unset,
        // while the row of spaces is set and so reaches the rule.
        if (!displayTitle.isNull()) made.displayTitle = displayTitle;
        made.isSpecialChapter = special;
        QCOMPARE(formatDrawerChapterTitle(index, made), expected);
    }

    void aBookmarkOpensAtItsLocatorElseItsRoundedOffset_data() {
        QTest::addColumn<double>("scrollOffset");
        QTest::addColumn<bool>("withLocator");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("41.6") << 41.6 << false << qint64(42);
        // 2.5 tells the rounding modes apart: half away from zero gives 3, half to even would give
        // 2.
        QTest::newRow("half away from zero") << 2.5 << false << qint64(3);
        QTest::newRow("locator wins") << 41.6 << true << qint64(7);
    }
    void aBookmarkOpensAtItsLocatorElseItsRoundedOffset() {
        QFETCH(double, scrollOffset);
        QFETCH(bool, withLocator);
        QFETCH(qint64, expected);
        ReaderBookmarkSnapshot bookmark;
        bookmark.scrollOffset = scrollOffset;
        // The locator starts at 7, far from the rounded 42, so the result shows which of the two
        // was used.
        if (withLocator) bookmark.locator = ReaderTextLocator{QStringLiteral("c"), 7, 8};
        QCOMPARE(readerBookmarkPosition(bookmark), expected);
    }

    void theReadingControlsLabelAndSeek_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("target");
        const QString suffix = ReaderCopy::pageSuffix();
        const QString prefix = ReaderCopy::remainingPrefix();
        // The target is the progress times the last page index, rounded: 0.5 * 9 = 4.5 gives page
        // 5 counted from 0, which the label shows as 6 of 10.
        QTest::newRow("ten pages, half way") << 0.5 << int(ReaderProgressMode::chapterPage) << 10
                                             << u"6/10 "_qs + suffix << 5;
        QTest::newRow("one page") << 0.7 << int(ReaderProgressMode::chapterPage) << 1 << u"1/1 "_qs + suffix << 0;
        // 12.5 percent rounds up to 13, while the target is 0.125 * 9 = 1.125, so page 1.
        QTest::newRow("percentage") << 0.125 << int(ReaderProgressMode::percentage) << 10 << u"13%"_qs << 1;
        // 0.25 * 9 = 2.25 gives page 2 from 0; the page being read counts as remaining, so 10 - 2
        // = 8.
        QTest::newRow("remaining") << 0.25 << int(ReaderProgressMode::remainingPages) << 10
                                   << prefix + u" 8 "_qs + suffix << 2;
        // A page count of 0 is treated like a single page, so one page remains and the target
        // stays at 0.
        QTest::newRow("no pages") << 0.0 << int(ReaderProgressMode::remainingPages) << 0
                                  << prefix + u" 1 "_qs + suffix << 0;
    }
    void theReadingControlsLabelAndSeek() {
        QFETCH(double, progress);
        QFETCH(int, mode);
        QFETCH(int, pages);
        QFETCH(QString, label);
        QFETCH(int, target);
        QCOMPARE(readerDraftProgressLabel(progress, ReaderProgressMode(mode), pages), label);
        QCOMPARE(readerSeekTargetPage(progress, pages), target);
    }

    void progressIsThePageOverTheLastPage() {
        // A single page has no last index to divide by, so its progress is 0 whatever the page.
        // With 7 pages, page 3 is 3 / 6 = 0.5.
        QCOMPARE(readerChapterProgress(0, 1), 0.0);
        QCOMPARE(readerChapterProgress(3, 1), 0.0);
        QCOMPARE(readerChapterProgress(3, 7), 0.5);
        // Progress outside 0 to 1 is held at the ends before it becomes a page.
        QCOMPARE(readerSeekTargetPage(1.7, 10), 9);
        QCOMPARE(readerSeekTargetPage(-1, 10), 0);
    }

    void theCurrentContentsRowIsCentredWithinTheListEnds() {
        // A row is 56 pixels high, so centring in 400 pixels subtracts (400 - 56) / 2 = 172. Row 0
        // would land at -172 and is held at 0.
        QCOMPARE(readerTocCenteredOffset(0, 400, 0), 0);
        // Three rows take 168 pixels, so the greatest offset passed in is negative, -232; the
        // result must still be 0.
        QCOMPARE(readerTocCenteredOffset(1, 400, 3 * 56 - 400), 0);
        // Row 1,500 of 2,000 in a 600 px view: 84,000 - 272.
        QCOMPARE(readerTocCenteredOffset(1500, 600, 2000 * 56 - 600), 1500 * 56 - 272);
        // Centring the last row would need 111,944 - 272 = 111,672, beyond the end of the list at
        // 111,400.
        QCOMPARE(readerTocCenteredOffset(1999, 600, 2000 * 56 - 600), 2000 * 56 - 600);
    }

    void hitsDoNotOverlapAndCarrySnippetsAndLocators() {
        std::vector<ReaderSearchResult> results;
        // The search goes on after the end of a hit, so "aaaa" holds "aa" at 0 and 2 but not at 1.
        // End offsets are exclusive: 2 + 2 = 4.
        appendReaderSearchHits(0, QStringLiteral("c"), QStringLiteral("aaaa"), QStringLiteral("aa"), results);
        QCOMPARE(results.size(), std::size_t(2));
        QCOMPARE(results[0].locator.startOffset, qint64(0));
        QCOMPARE(results[1].locator.startOffset, qint64(2));
        QCOMPARE(results[1].locator.endOffset, qint64(4));
        QCOMPARE(results[1].locator.quote, u"aa"_qs);
        // The dots stand on both sides even when the snippet is the entire text.
        QCOMPARE(results[0].snippet, u"...aaaa..."_qs);

        // Hits are appended to the vector, so it is emptied between the cases.
        results.clear();
        const QString text = QStringLiteral("Rain fell") + QString(40, QLatin1Char('x'));
        appendReaderSearchHits(3, QStringLiteral("c"), text, QStringLiteral("Rain"), results);
        QCOMPARE(results.size(), std::size_t(1));
        QCOMPARE(results[0].chapterIndex, 3);
        // The snippet runs 30 characters past the hit: the 4 of "Rain" and 30 more make 34 of the
        // 49. Nothing stands before the hit, so it starts at 0.
        QCOMPARE(results[0].snippet, u"..."_qs + text.left(34) + u"..."_qs);

        results.clear();
        // Matching is case-sensitive: "Rain" at offset 5 is not a hit for "rain".
        appendReaderSearchHits(0, QStringLiteral("c"), QStringLiteral("rain Rain"), QStringLiteral("rain"), results);
        QCOMPARE(results.size(), std::size_t(1));
    }

    void sixtyHitsListFiftyAllInTheFirstChapter() {
        // The first chapter alone has more hits than the limit, so the hit in the second must not
        // appear.
        const auto book = rulesBook({rulesChapter(QStringLiteral("a"), QStringLiteral("A"), QString(60, QChar(u'雨'))),
                                  rulesChapter(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("雨"))});
        const std::vector<ReaderSearchResult> results = rulesSearchAll(book, QStringLiteral("雨"));
        QCOMPARE(results.size(), std::size_t(kReaderSearchResultLimit));
        QVERIFY(std::all_of(results.begin(), results.end(), [](const auto& r) { return r.chapterIndex == 0; }));
    }

    // The mend: an unopened chapter is searched in its stored text, not its title.
    void aHitInANeverOpenedChapterIsFound() {
        const auto book = rulesBook({rulesChapter(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("晴")),
                                  rulesChapter(QStringLiteral("b"), QStringLiteral("B"), {}, false)});
        QStringList asked;
        // The parameters are taken by value so that they live in the coroutine's own frame. The
        // capture belongs to the loader object, which outlives the run.
        const ReaderChapterTextLoader loader = [&asked](QString chapterId, QString) -> QCoro::Task<QString> {
            asked << chapterId;
            co_return QStringLiteral("夜里下起了雨。");
        };
        const std::vector<ReaderSearchResult> results = rulesSearchAll(book, QStringLiteral("雨"), loader);
        // The first chapter's text is in the book already, so the loader is asked for the second
        // only.
        QCOMPARE(asked, QStringList{u"b"_qs});
        QCOMPARE(results.size(), std::size_t(1));
        QCOMPARE(results[0].chapterIndex, 1);
        QCOMPARE(results[0].locator.chapterId, u"b"_qs);
        // The fetched text serves this search alone; the book's snapshot is not marked as loaded.
        QVERIFY(!book->chapters[1].contentLoaded);
    }

    void aStoppedRunReadsNoFurtherChapter() {
        const auto book = rulesBook({rulesChapter(QStringLiteral("a"), QStringLiteral("A"), {}, false),
                                  rulesChapter(QStringLiteral("b"), QStringLiteral("B"), {}, false)});
        int reads = 0;
        bool wanted = true;
        const ReaderChapterTextLoader loader = [&](QString, QString) -> QCoro::Task<QString> {
            ++reads;
            // The search becomes unwanted while the first chapter is being read. The text it then
            // receives does hold a hit, so a report would show that the stop check after the read
            // was skipped.
            wanted = false;
            co_return QStringLiteral("雨");
        };
        bool progressed = false;
        const bool finished = test::run(searchReaderBook(book, QStringLiteral("雨"), loader, [&] { return wanted; },
                                                         [&](const auto&) { progressed = true; }));
        QVERIFY(!finished);
        QCOMPARE(reads, 1);
        QVERIFY(!progressed);
    }

    void theHistoryKeepsTenNewestFirstWithoutDuplicates() {
        platform::MemoryPreferenceStore preferences;
        QStringList stored;
        // Fourteen stored entries, q0 to q13, are cut to the first ten, q0 to q9, on reload.
        for (int i = 0; i < 14; ++i) stored << QStringLiteral("q%1").arg(i);
        preferences.writeStringList(ReaderSearchHistory::kHistoryKey, stored);
        ReaderSearchHistory::reload(preferences);
        QCOMPARE(ReaderSearchHistory::shared(), stored.mid(0, 10));
        // Recording a known query moves it to the front, so the list still has ten entries and
        // ends with q9.
        ReaderSearchHistory::record(&preferences, QStringLiteral("q5"));
        QCOMPARE(ReaderSearchHistory::shared().first(), u"q5"_qs);
        QCOMPARE(ReaderSearchHistory::shared().count(u"q5"_qs), 1);
        // A new query pushes out the oldest, q9; the list written to the store is the trimmed one.
        ReaderSearchHistory::record(&preferences, QStringLiteral("new"));
        QCOMPARE(ReaderSearchHistory::shared().size(), 10);
        QVERIFY(!ReaderSearchHistory::shared().contains(u"q9"_qs));
        QCOMPARE(preferences.readStringList(ReaderSearchHistory::kHistoryKey), ReaderSearchHistory::shared());

        // A stored query of spaces is read back as no query.
        preferences.writeString(ReaderSearchHistory::lastQueryKey(u"w"_qs), u"   "_qs);
        QCOMPARE(ReaderSearchHistory::lastQueryKey(u"w"_qs), u"reader_search_last_query_v1:w"_qs);
        QVERIFY(ReaderSearchHistory::lastQuery(preferences, u"w"_qs).isEmpty());
    }

    void theFourModelsHoldTheirContracts() {
        const auto book = rulesBook({rulesChapter(QStringLiteral("a"), QStringLiteral("Rain"), QStringLiteral("雨")),
                                  rulesChapter(QStringLiteral("b"), QStringLiteral("第二章 雪"), QStringLiteral("雪"))});
        ReaderTocModel toc;
        // In QtTest mode a broken model contract fails this test. The tester checks as the model
        // signals, so it has to be attached before the first change.
        QAbstractItemModelTester tocTester(&toc, QAbstractItemModelTester::FailureReportingMode::QtTest);
        toc.setBook(book, 1);
        // The same book again with another current chapter: the selection has to move from row 1
        // to row 0.
        toc.setBook(book, 0);
        QCOMPARE(toc.rowCount(), 2);
        QCOMPARE(toc.index(0).data().toString(), u"第1章 Rain"_qs);
        QVERIFY(toc.index(0).data(readerDrawerSelectedRole).toBool());
        QVERIFY(!toc.index(1).data(readerDrawerSelectedRole).toBool());

        const ReaderAvailableChapters available = readerAvailableChapters(*book);
        ReaderBookmarkSnapshot kept;
        kept.chapterId = QStringLiteral("a");
        kept.chapterTitle = QStringLiteral("Rain");
        kept.scrollOffset = 41.6;
        // Differs from the kept bookmark only in a chapter id the book does not hold, so it can be
        // removed but not opened.
        ReaderBookmarkSnapshot orphan = kept;
        orphan.chapterId = QStringLiteral("gone");
        ReaderBookmarksModel bookmarks;
        QAbstractItemModelTester bookmarkTester(&bookmarks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        bookmarks.setBookmarks({kept, orphan}, available);
        QCOMPARE(bookmarks.index(0).data(readerDrawerMetaRole).toString(), ReaderCopy::position() + u" 42"_qs);
        QVERIFY(bookmarks.index(0).data(readerDrawerOpenableRole).toBool());
        QCOMPARE(bookmarks.index(1).data(readerDrawerMetaRole).toString(), ReaderCopy::chapterUnavailable());
        QVERIFY(!bookmarks.index(1).data(readerDrawerOpenableRole).toBool());
        QVERIFY(bookmarks.index(1).data(readerDrawerRemovableRole).toBool());

        ReaderAnnotationSnapshot note;
        note.chapterId = QStringLiteral("a");
        note.chapterTitle = QStringLiteral("Rain");
        note.selectedText = QStringLiteral("雨");
        note.type = ReaderAnnotationType::thought;
        ReaderAnnotationSnapshot lost = note;
        lost.chapterId = QStringLiteral("gone");
        // This annotation is an underline with the body 伏笔 and gets the badge 伏; the one above, a
        // thought without a body, gets 灵 and an empty snippet.
        lost.body = QStringLiteral("伏笔");
        lost.type = ReaderAnnotationType::underline;
        ReaderAnnotationsModel annotations;
        QAbstractItemModelTester annotationTester(&annotations, QAbstractItemModelTester::FailureReportingMode::QtTest);
        annotations.setAnnotations({note, lost}, available);
        QCOMPARE(annotations.index(0).data(readerDrawerBadgeTextRole).toString(), u"灵"_qs);
        QVERIFY(annotations.index(0).data(readerDrawerSnippetRole).toString().isEmpty());
        QCOMPARE(annotations.index(0).data(readerDrawerMetaRole).toString(), u"Rain"_qs);
        QCOMPARE(annotations.index(1).data(readerDrawerMetaRole).toString(),
                 u"Rain · "_qs + ReaderCopy::chapterUnavailable());
        QCOMPARE(annotations.index(1).data(readerDrawerBadgeTextRole).toString(), u"伏"_qs);
        QVERIFY(!annotations.index(1).data(readerDrawerOpenableRole).toBool());

        ReaderSearchResultsModel results;
        QAbstractItemModelTester resultTester(&results, QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<ReaderSearchResult> found;
        appendReaderSearchHits(1, QStringLiteral("b"), QStringLiteral("雪雪"), QStringLiteral("雪"), found);
        // Added after the hits of chapter 1 on purpose of order: the model lists the groups by
        // chapter, not as the hits came in.
        appendReaderSearchHits(0, QStringLiteral("a"), QStringLiteral("雪"), QStringLiteral("雪"), found);
        results.setResults(found, book);
        // Two headings and three hits: row 0 heads chapter 0 with its hit at row 1, row 2 heads
        // chapter 1 with hits at rows 3 and 4. A heading has no result behind it.
        QCOMPARE(results.rowCount(), 5);
        QCOMPARE(results.index(0).data().toString(), u"Rain (1)"_qs);
        QCOMPARE(results.index(2).data().toString(), u"第二章 雪 (2)"_qs);
        QVERIFY(!results.resultAt(2).has_value());
        QCOMPARE(results.resultAt(3)->chapterIndex, 1);
    }
};

QUILLORY_TEST_CLASS(ReaderDrawerRulesTest)
#include "reader_drawer_rules_test.moc"
