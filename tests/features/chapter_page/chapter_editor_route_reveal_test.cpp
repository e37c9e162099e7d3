/*
 * Opens chapter pages through a PageSpace fixture with a search query or a bookmark id in the
 * arguments, then checks what the editor has selected. Page time is moved on by hand in steps of
 * 100 ms, so waits of seconds pass quickly. Arguments and stored reader state are set up before
 * the page opens; a later change goes in through setArguments. A counting wrapper around the
 * reader state shows whether such a change loads bookmarks or annotations again.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"

#include "core/shared_completion.h"
#include "platform/editor/editor_state.h"

using namespace quillory;
using namespace quillory::chapter_page_test;

namespace {

// Gives path and offsets as text, such as "[0] 3..4" for one character at offset 3. The path is
// that of the start alone. The page must already have content and an editor state, since neither
// is checked here.
QString routeRevealSelection(const chapter_page::LibraryChapterEditorPage& page) {
    const std::optional<editor::Selection> selection = page.content()->state().editorState()->selection();
    if (!selection) return QStringLiteral("none");
    return editor::paths::toText(selection->start.path) +
           QStringLiteral(" %1..%2").arg(selection->start.offset).arg(selection->end.offset);
}

// Moves the page's time on until the selection is the expected one, or a
// few seconds of page time have passed.
bool routeRevealSettlesAt(PageSpace& fixture, const QString& expected) {
    // 40 steps of 100 ms make 4 s of page time, longer than the page waits for a late body, so a
    // false result is not just a look taken too early.
    for (int step = 0; step < 40; ++step) {
        // The order matters: routeRevealSelection dereferences both content and editor state, so
        // the call is skipped while either is missing.
        if (fixture.page->content() && fixture.page->content()->state().editorState() &&
            routeRevealSelection(*fixture.page) == expected) {
            return true;
        }
        fixture.space.time.advance(100);
        // advance moves the page's time only; qWait runs the real event loop, so queued work can
        // act on the new time before the next look.
        QTest::qWait(5);
    }
    return false;
}

// Counts the loads, to show what a route change reloads.
class CountingReaderState final : public reader::ReaderLocalStateRepository {
public:
    explicit CountingReaderState(std::shared_ptr<reader::ReaderLocalStateRepository> inner) : inner_(std::move(inner)) {}
    QCoro::Task<std::optional<reader::ReaderStyleState>> loadStyle() override { return inner_->loadStyle(); }
    QCoro::Task<void> saveStyle(reader::ReaderStyleState style) override { return inner_->saveStyle(style); }
    QCoro::Task<std::optional<reader::ReaderProgressSnapshot>> loadProgress(QString workId) override {
        return inner_->loadProgress(workId);
    }
    QCoro::Task<void> saveProgress(reader::ReaderProgressSnapshot progress) override {
        return inner_->saveProgress(progress);
    }
    QCoro::Task<std::vector<reader::ReaderBookmarkSnapshot>> loadBookmarks(QString workId) override {
        // Counted when the load is asked for, not when its task ends, so a count of 1 does not
        // prove that the data has arrived.
        ++bookmarkLoads;
        return inner_->loadBookmarks(workId);
    }
    QCoro::Task<void> upsertBookmark(reader::ReaderBookmarkSnapshot bookmark) override {
        return inner_->upsertBookmark(bookmark);
    }
    QCoro::Task<void> removeBookmark(QString id, QString workId) override { return inner_->removeBookmark(id, workId); }
    QCoro::Task<std::vector<reader::ReaderAnnotationSnapshot>> loadAnnotations(QString workId) override {
        ++annotationLoads;
        return inner_->loadAnnotations(workId);
    }
    QCoro::Task<void> upsertAnnotation(reader::ReaderAnnotationSnapshot annotation) override {
        return inner_->upsertAnnotation(annotation);
    }
    QCoro::Task<void> removeAnnotation(QString id, QString workId) override {
        return inner_->removeAnnotation(id, workId);
    }

    int bookmarkLoads = 0;
    int annotationLoads = 0;

private:
    std::shared_ptr<reader::ReaderLocalStateRepository> inner_;
};

}  // namespace

class ChapterEditorRouteRevealTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theRoutesSearchHitIsShown_data() {
        QTest::addColumn<std::optional<qint64>>("offset");
        QTest::addColumn<QString>("expected");
        // In 雪落。雪停。 the query 雪 stands at offsets 0 and 3, so offset 3 picks the second hit and
        // gives 3..4. At offset 1 stands 落, where no hit starts, so the first hit is taken.
        QTest::newRow("the second by its offset") << std::optional<qint64>(3) << "[0] 3..4";
        // "12a" reaches the page as no offset at all.
        QTest::newRow("no offset: the first") << std::optional<qint64>() << "[0] 0..1";
        QTest::newRow("a stale offset: the first") << std::optional<qint64>(1) << "[0] 0..1";
        QTest::newRow("a negative offset: the first") << std::optional<qint64>(-3) << "[0] 0..1";
    }
    void theRoutesSearchHitIsShown() {
        QFETCH(std::optional<qint64>, offset);
        QFETCH(QString, expected);
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("雪落。雪停。"));
        chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(id);
        arguments.initialSearchQuery = QStringLiteral("雪");
        arguments.initialSearchOffset = offset;
        fixture.open(arguments);
        QVERIFY(fixture.waitForEditor());
        QVERIFY2(routeRevealSettlesAt(fixture, expected), qPrintable(routeRevealSelection(*fixture.page)));
    }

    void aBookmarkOfAnotherChapterDoesNothing() {
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("雪落。\n\n雪停。"));
        const QString other = fixture.space.addChapter(QStringLiteral("二"), QStringLiteral("风起。"));
        run(fixture.readerState->upsertBookmark({.id = QStringLiteral("b"), .workId = QStringLiteral("w"),
                                                 .chapterId = other, .chapterTitle = QStringLiteral("二"),
                                                 .scrollOffset = 1, .createdAt = 1}));
        chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(id);
        arguments.initialBookmarkId = QStringLiteral("b");
        fixture.open(arguments);
        QVERIFY(fixture.waitForEditor());
        const QString before = routeRevealSelection(*fixture.page);
        // 3 s is past the 2.4 s for which a reveal waits, so a delayed jump would have come due by
        // now.
        fixture.space.time.advance(3000);
        QCOMPARE(routeRevealSelection(*fixture.page), before);
    }

    void anotherSearchOnTheSameChapterReloadsNothingElse() {
        PageSpace fixture;
        const auto counting = std::make_shared<CountingReaderState>(fixture.readerState);
        fixture.readerState = counting;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("雪落。风停。"));
        fixture.open(fixture.arguments(id));
        QVERIFY(fixture.waitForEditor());
        // Both first loads must be counted before the arguments change; otherwise a late first
        // load could hide or imitate a reload.
        QTRY_VERIFY(counting->annotationLoads == 1 && counting->bookmarkLoads == 1);

        chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(id);
        arguments.initialSearchQuery = QStringLiteral("风");
        fixture.page->setArguments(arguments);
        QVERIFY(routeRevealSettlesAt(fixture, QStringLiteral("[0] 3..4")));
        QCOMPARE(counting->annotationLoads, 1);
        QCOMPARE(counting->bookmarkLoads, 1);
    }

    // The body may come late (a restore holds it back): it is waited for about 2.4 s.
    void aLateBodyIsWaitedForAWhile_data() {
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<bool>("revealed");
        // 1500 ms is 15 steps and ends inside the wait; 2500 ms is 25 steps and ends just after
        // it.
        QTest::newRow("1.5 s") << 1500 << true;
        QTest::newRow("2.5 s") << 2500 << false;
    }
    void aLateBodyIsWaitedForAWhile() {
        QFETCH(int, lateMs);
        QFETCH(bool, revealed);
        PageSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("一"), QStringLiteral("雪落。风停。"));
        SharedCompletion release;
        // The restore stays open until release is finished and holds the body back meanwhile. The
        // lambda refers to release by reference, so release is declared first and outlives the
        // task.
        QCoro::Task<void> restore = fixture.registry->restoreClosedWork(
            QStringLiteral("w"), [&]() -> QCoro::Task<void> { co_await release.wait(); });
        chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(id);
        arguments.initialSearchQuery = QStringLiteral("风");
        fixture.open(arguments);
        QVERIFY(!fixture.page->content());
        for (int passed = 0; passed < lateMs; passed += 100) {
            fixture.space.time.advance(100);
            QCoreApplication::processEvents();
        }
        release.finish();
        QTRY_VERIFY(restore.isReady());
        QVERIFY(fixture.waitForEditor());
        // In the 2.5 s row the helper uses up its whole 4 s and returns false, which also shows
        // that the hit is not revealed afterwards.
        QCOMPARE(routeRevealSettlesAt(fixture, QStringLiteral("[0] 3..4")), revealed);
    }
};

QUILLORY_TEST_CLASS(ChapterEditorRouteRevealTest)
#include "chapter_editor_route_reveal_test.moc"
