// The foreshadowing board over a book of about one million words (2,000
// chapters of about 2,500 characters) with 500 threads anchored in 300
// chapters and 200 reader underlines not yet imported: the first load, which
// imports them, and a reload (`BM_BoardLoad`: manual time is the first load,
// `first_p50_ms` and `reload_p50_ms` the medians of both); one status filter
// change until the page is painted again (`BM_FilterChange`); the plot events
// page over 2,000 event blocks from its creation to its first paint
// (`BM_EventsFirstPaint`). Run it from the real disk (`QUILLORY_BENCH_DIR`).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "bench_writing_stats.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/application/foreshadowing_board_loader.h"
#include "features/story_bible/presentation/foreshadowing_board_page.h"
#include "features/story_bible/presentation/library_events_page.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Builds a throwaway book in a temporary folder and times three paths over it. Each benchmark
// creates a BoardBenchBook, whose constructor stores the chapters; the two board benchmarks then
// call addThreads, which needs those chapters' ids. The load benchmark calls dropImports before
// each first load, so that every round has the same 200 underlines to import. The two page
// benchmarks turn the event loop until the page has loaded and then force a synchronous repaint.
// Making the book lies outside the timed loops.
constexpr int kBoardBenchChapters = 2000;
constexpr int kBoardBenchThreads = 500;
constexpr int kBoardBenchAnchoredChapters = 300;
// The underlined chapters are 1000 to 1199, clear of the anchored chapters 0 to 299. A value above
// 1000 would index past the 2,000 chapters.
constexpr int kBoardBenchUnderlines = 200;
// Event i points at chapter i, so this may not exceed kBoardBenchChapters.
constexpr int kBoardBenchEvents = 2000;
const QString kBoardBenchWork = QStringLiteral("w");

// Whole sentences are added until the text holds at least 2,500 UTF-16 units, so it ends a little
// over that. The same number gives the same text again, which lets excerptOf rebuild a chapter
// instead of reading it back.
QString chapterText(int number) {
    QString text;
    while (text.size() < 2500) {
        text += QStringLiteral("第%1章的雾从山谷里升起来，灯塔的光一明一暗，守灯人数着台阶往上走。").arg(number);
        text += QStringLiteral("\n\n");
    }
    return text;
}

// The start wraps at 2,000, so the excerpt ends at 2,017 at the latest and is a full 18 characters
// long. Thread 300 starts at 2100 % 2000 = 100. The chapter is the zero-based index its text was
// made from, one less than the number in its title.
QString excerptOf(int chapter, int thread) {
    return chapterText(chapter).mid((thread * 7) % 2000, 18);
}

// The members are built from top to bottom out of the ones above them and destroyed in reverse, so
// the folder is removed last, after the database and the stores that work inside it. Moving a
// member above one it is built from breaks this.
struct BoardBenchBook {
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("foreshadowing-board"))};
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> files = std::make_shared<story::ChapterDocumentFileStore>(
        [root = dir.filePath(QStringLiteral("nouvra_workspace"))] { return root; });
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<reader::DatabaseReaderLocalStateRepository> readerState =
        std::make_shared<reader::DatabaseReaderLocalStateRepository>(db);
    std::shared_ptr<reader::ReaderStoryAnnotationStore> annotations =
        std::make_shared<reader::ReaderStoryAnnotationStore>(readerState);
    std::vector<database::StoryChapter> chapters;
    // The last thread made before any import.
    QString lastThreadId;

    // Without text the chapters are stored empty, which is enough where just their ids are needed.
    // The work row goes in first, because the chapters are added under its id.
    explicit BoardBenchBook(bool withText) {
        test::run(db->insert(database::StoryWorksCompanion{.id = kBoardBenchWork, .title = QStringLiteral("灯塔"),
                                                           .status = QStringLiteral("draft"),
                                                           .sourceType = QStringLiteral("user"), .createdAt = 1,
                                                           .updatedAt = 1}));
        std::vector<story::StoryChapterWithText> made;
        made.reserve(kBoardBenchChapters);
        for (int i = 0; i < kBoardBenchChapters; ++i) {
            made.push_back({QStringLiteral("第%1章").arg(i + 1), library::NouvraChapterKind::Chapter,
                            withText ? chapterText(i) : QString()});
        }
        // Later code takes chapters[i] for the chapter whose text was made from i, so the rows
        // have to come back in the order of made.
        chapters = test::run(story->addChaptersWithText(kBoardBenchWork, std::move(made)));
    }

    void addThreads() {
        std::vector<database::StoryBlocksCompanion> blocks;
        for (int i = 0; i < kBoardBenchThreads; ++i) {
            // 7 and 300 share no factor, so the first 300 threads reach each anchored chapter once
            // and the other 200 give some chapters a second thread. Thread 43 lands in chapter 301
            // % 300 = 1.
            const int chapter = (i * 7) % kBoardBenchAnchoredChapters;
            story::ForeshadowingEntry entry;
            entry.workId = kBoardBenchWork;
            entry.title = QStringLiteral("伏笔 %1").arg(i);
            entry.summary = QStringLiteral("第%1条伏笔：灯塔下埋着的东西").arg(i);
            const QString excerpt = excerptOf(chapter, i);
            // Every tenth thread, 50 in all, quotes a sentence that occurs in no generated
            // chapter, while its end offset keeps the length of the real excerpt.
            entry.plant = story::ForeshadowingAnchor{chapters[std::size_t(chapter)].id, 0, 0, excerpt.size(),
                                                     i % 10 == 0 ? QStringLiteral("改写过的句子") : excerpt};
            // The tests run in order, so thread 55, divisible by both 5 and 11, is paid off. That
            // makes 100 paid off, 36 abandoned and 364 planted.
            entry.status = i % 5 == 0 ? story::ForeshadowingStatus::PaidOff
                           : i % 11 == 0 ? story::ForeshadowingStatus::Abandoned
                                         : story::ForeshadowingStatus::Planted;
            entry.thread = QStringLiteral("线索 %1").arg(i % 40);
            // After the loop this holds the id of the last row inserted, thread-0499, which
            // dropImports uses as its boundary.
            lastThreadId = QStringLiteral("thread-%1").arg(i, 4, 10, QLatin1Char('0'));
            blocks.push_back({.id = lastThreadId,
                              .workId = kBoardBenchWork,
                              .kind = QStringLiteral("foreshadowing"),
                              .title = entry.title,
                              .summary = entry.summary,
                              .payloadJson = json::dumpCompactText(entry.toPayload()),
                              .createdAt = 1000 + i,
                              .updatedAt = 1000 + i});
        }
        database::AppDatabase* target = db.get();
        // The rows are captured by reference and moved out, so fill can run just once and blocks
        // must live until the transaction has ended.
        auto fill = [target, &blocks](database::Transaction& tx) { return target->insertAll(std::move(blocks), &tx); };
        test::run(db->transaction(fill));
        for (int i = 0; i < kBoardBenchUnderlines; ++i) {
            const database::StoryChapter& chapter = chapters[std::size_t(1000 + i)];
            reader::ReaderAnnotationSnapshot note;
            note.id = QStringLiteral("note-%1").arg(i);
            note.workId = kBoardBenchWork;
            note.chapterId = chapter.id;
            note.anchor.chapterId = chapter.id;
            note.anchor.selectionStart = 10;
            note.anchor.selectionEnd = 28;
            note.selectedText = excerptOf(1000 + i, i);
            note.body = QStringLiteral("读者划线 %1").arg(i);
            note.type = reader::ReaderAnnotationType::underline;
            note.createdAt = 5000 + i;
            note.updatedAt = 5000 + i;
            test::run(readerState->upsertAnnotation(note));
        }
    }

    // The threads the underlines became go again, so the next load imports them anew.
    void dropImports() {
        // Imports are written after the threads and so get higher rowids than the last one; the
        // kind test spares other blocks. It needs addThreads to have run: if no row has that id,
        // the subselect is null, the comparison matches nothing and no row is deleted.
        test::run(db->execute(QStringLiteral("DELETE FROM story_blocks WHERE kind = 'foreshadowing' AND rowid > "
                                             "(SELECT rowid FROM story_blocks WHERE id = ?)"),
                              database::sqlArgs(lastThreadId)));
    }

    // A new loader for each call keeps anything the loader itself holds from carrying over from
    // the first load to the reload. The repositories and the open database are shared by both.
    story_bible::ForeshadowingBoardData load() {
        story_bible::ForeshadowingBoardLoader loader(*story, annotations);
        return test::run(loader.load(kBoardBenchWork));
    }

    // Runs before the members are destroyed, so the database is closed by the time its folder is
    // deleted.
    ~BoardBenchBook() { db->close(); }
};

// Takes a copy, so sorting for the percentile leaves the caller's samples in the order they were
// measured.
double median(std::vector<double> values) { return bench::percentile(std::move(values), 0.5); }

void BM_BoardLoad(benchmark::State& state) {
    state.counters["target_first_p50_ms"] = 800;
    state.counters["target_reload_p50_ms"] = 400;
    bench::widgetApplication();
    BoardBenchBook book(true);
    book.addThreads();
    std::vector<double> first;
    std::vector<double> reload;
    for (auto _ : state) {
        book.dropImports();
        // Started after dropImports, so the deletion is not part of the first load's time.
        QElapsedTimer clock;
        clock.start();
        const story_bible::ForeshadowingBoardData imported = book.load();
        first.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const story_bible::ForeshadowingBoardData again = book.load();
        reload.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Manual time is given in seconds and the samples are in milliseconds, hence the division
        // by 1,000.
        state.SetIterationTime(first.back() / 1e3);
        // The first load must import all 200 underlines, the second none, and the board must then
        // list 500 + 200 = 700 entries. Otherwise the two times would not stand for an importing
        // and a plain load.
        if (imported.importedCount != kBoardBenchUnderlines || again.importedCount != 0 ||
            int(again.entries.size()) != kBoardBenchThreads + kBoardBenchUnderlines) {
            state.SkipWithError("the load did not import the underlines once");
        }
        state.counters["stale"] = double(again.staleEntryIds.size());
        state.counters["findings"] = double(again.findings.size());
    }
    state.counters["first_p50_ms"] = median(first);
    state.counters["reload_p50_ms"] = median(reload);
}
BENCHMARK(BM_BoardLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_FilterChange(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    bench::widgetApplication();
    BoardBenchBook book(true);
    book.addThreads();
    QWidget window;
    window.resize(1280, 900);
    story_bible::ForeshadowingBoardPageInputs inputs;
    inputs.repository = book.story;
    inputs.annotations = book.annotations;
    inputs.preferences = std::make_shared<platform::MemoryPreferenceStore>();
    inputs.workId = kBoardBenchWork;
    // The window owns the page. It is declared after the book, so both widgets are gone before the
    // book closes its database.
    auto* page = new story_bible::ForeshadowingBoardPage(std::move(inputs), &window);
    page->resize(window.size());
    window.show();
    while (page->state().loading) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    // Two filters take turns, so each timed call differs from the one before it; setting the same
    // filter again could leave nothing to do.
    const story_bible::ForeshadowingBoardFilter filters[] = {story_bible::ForeshadowingBoardFilter::Unresolved,
                                                              story_bible::ForeshadowingBoardFilter::All};
    int round = 0;
    for (auto _ : state) {
        page->setFilter(filters[round++ % 2]);
        // repaint() paints before it returns, whereas update() would just queue the painting for a
        // later turn of the event loop, outside the measured step.
        page->repaint();
    }
    // Round 19, the last of the 20, sets the All filter, so this counts the rows of the unfiltered
    // list.
    state.counters["rows"] = page->threads()->rowCount();
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EventsFirstPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    bench::widgetApplication();
    BoardBenchBook book(false);
    std::vector<database::StoryBlocksCompanion> events;
    for (int i = 0; i < kBoardBenchEvents; ++i) {
        events.push_back(
            {.id = QStringLiteral("event-%1").arg(i),
             .workId = kBoardBenchWork,
             .chapterId = i % 50 == 0 ? std::optional<QString>() : std::optional<QString>(book.chapters[std::size_t(i)].id),
             .kind = QStringLiteral("event"),
             .title = QStringLiteral("事件 %1").arg(i),
             .summary = QStringLiteral("守灯人在第%1章发现了一封旧信，信上的字迹已经模糊。").arg(i),
             .payloadJson = QStringLiteral("{\"participantNames\":[\"林晚\",\"守灯人\"],\"consequence\":\"旧信被收起\"}"),
             .sourceType = QStringLiteral("ai"),
             .createdAt = 1000 + i,
             .updatedAt = 1000 + i});
    }
    database::AppDatabase* target = book.db.get();
    auto fill = [target, &events](database::Transaction& tx) { return target->insertAll(std::move(events), &tx); };
    test::run(book.db->transaction(fill));
    // Created once, with its startup prune waited for below, so that the prune does not run into
    // the first measured page.
    auto workspace = std::make_shared<story::StoryWorkspaceRepository>(book.db, nullptr, book.story, book.files,
                                                                       bench::memoryWritingStats());
    while (workspace->startupPruneRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (auto _ : state) {
        // Each round opens a new window and page over the same workspace, so the page's creation
        // is measured every time.
        auto window = std::make_unique<QWidget>();
        window->resize(640, 900);
        auto* page = new story_bible::LibraryEventsPage(workspace, kBoardBenchWork, true, window.get());
        page->resize(window->size());
        window->show();
        while (page->isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        page->repaint();
        state.PauseTiming();
        // Has to come before the reset, which deletes the page along with its window.
        if (page->events()->rowCount() != kBoardBenchEvents) state.SkipWithError("not every event listed");
        window.reset();
        // Handles events left over from the closed window while the timer is paused, so they are
        // not charged to the next round.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Wall-clock time is used because the loading loop may sleep while it waits for events, and CPU
// time would leave that out.
BENCHMARK(BM_EventsFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
