// The workspace repository from the event loop: permanently deleting a work
// of 3,000 chapters (each with its file), 10,000 blocks and 5,000 graph nodes
// with 5,000 edges, beside another work of the same size that stays; and one
// re-run of the active-works stream over 500 works. Files and the database go
// to a temporary folder in the working folder (QUILLORY_BENCH_DIR to choose
// another).

#include "bench_support.h"
#include "bench_writing_stats.h"
#include "data/database/app_database.h"
#include "data/database/live_query.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;

namespace {

// Sets up a throwaway library on disk, with the database, the file store and the repositories over
// one temporary folder, and times calls on its workspace repository. Each benchmark makes its own
// library and fills it through `run`, which drives a task to its end before the next step. The
// stream benchmark also needs the event loop, since its runs finish there. Members are built in
// the order written and destroyed in reverse, so the folder must stay first: the others take their
// paths from it.
struct Library {
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("workspace-repository-bench"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The path function keeps `this` and reads `root` when it is called, so a library must stay at
    // the address where it was built.
    std::shared_ptr<ChapterDocumentFileStore> store =
        std::make_shared<ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<StoryRepository> story = std::make_shared<StoryRepository>(db, store);
    std::unique_ptr<StoryWorkspaceRepository> workspace;

    Library() {
        quillory::bench::application();
        workspace = std::make_unique<StoryWorkspaceRepository>(db, nullptr, story, store,
                                                               quillory::bench::memoryWritingStats());
        // The prune started with the repository has to end here, or it would overlap the fills and
        // the timed calls. Waiting for events keeps the loop from spinning.
        while (workspace->startupPruneRunning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    void insertWork(const QString& id, qint64 updatedAt) {
        const database::StoryWorksCompanion row{
            .id = id, .title = QStringLiteral("Work ") + id, .createdAt = updatedAt, .updatedAt = updatedAt};
        run(db->insert(row));
    }

    // The work's rows in one transaction, and one small file per chapter.
    void fillLargeWork(const QString& w) {
        // The work row goes in ahead of the transaction below, so the chapters, blocks and graph
        // have a work to point at.
        insertWork(w, 1000);
        std::vector<database::StoryChaptersCompanion> chapters;
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        std::vector<database::StoryGraphEdgesCompanion> edges;
        const QString graph = w + QStringLiteral("-graph");
        // Opening a file for writing does not create its folder, so the folder is made before the
        // first chapter.
        QDir().mkpath(root + QStringLiteral("/works/") + w + QStringLiteral("/chapters"));
        for (int i = 0; i < 3000; ++i) {
            const QString id = QStringLiteral("%1-c%2").arg(w).arg(i);
            // The row holds a path relative to the root, such as works/goes/chapters/goes-c0.md,
            // while the file is written at the absolute path the store resolves for the same id.
            chapters.push_back({.id = id,
                                .workId = w,
                                .title = QStringLiteral("Chapter %1").arg(i + 1),
                                .sortOrder = i,
                                .contentPath = QStringLiteral("works/%1/chapters/%2.md").arg(w, id),
                                .contentFormat = QStringLiteral("markdown"),
                                .wordCount = 3000,
                                .createdAt = 1000,
                                .updatedAt = 1000});
            QFile file(store->resolveRef(id, ChapterContentFormat::Markdown, w).absolutePath);
            file.open(QIODevice::WriteOnly);
            file.write("第一段。\n\n第二段。\n");
        }
        // The blocks go round the chapters: 10,000 over 3,000 gives chapters 0 to 999 four blocks
        // each and the others three.
        for (int i = 0; i < 10000; ++i) {
            blocks.push_back({.id = QStringLiteral("%1-b%2").arg(w).arg(i),
                              .workId = w,
                              .chapterId = QStringLiteral("%1-c%2").arg(w).arg(i % 3000),
                              .kind = QStringLiteral("character"),
                              .createdAt = 1000,
                              .updatedAt = 1000});
        }
        for (int i = 0; i < 5000; ++i) {
            nodes.push_back({.id = QStringLiteral("%1-n%2").arg(w).arg(i),
                             .graphId = graph,
                             .blockId = QStringLiteral("%1-b%2").arg(w).arg(i),
                             .nodeType = QStringLiteral("character"),
                             .label = QStringLiteral("Node"),
                             .createdAt = 1000,
                             .updatedAt = 1000});
            // The edges form one ring: node 0 points to node 1, and node 4999 wraps round to node
            // 0, so each node has one edge in and one out.
            edges.push_back({.id = QStringLiteral("%1-e%2").arg(w).arg(i),
                             .graphId = graph,
                             .fromNodeId = QStringLiteral("%1-n%2").arg(w).arg(i),
                             .toNodeId = QStringLiteral("%1-n%2").arg(w).arg((i + 1) % 5000),
                             .edgeType = QStringLiteral("bond"),
                             .createdAt = 1000,
                             .updatedAt = 1000});
        }
        database::AppDatabase& database = *db;
        // The coroutine reads its captures through this lambda object, which therefore has to
        // outlive it; `run` below returns only when the transaction is over. The rows are moved
        // out, so the lambda can serve one transaction only.
        auto fill = [&](database::Transaction& tx) -> QCoro::Task<void> {
            const database::StoryGraphsCompanion graphRow{.id = graph,
                                                          .workId = w,
                                                          .kind = QStringLiteral("bond"),
                                                          .title = QStringLiteral("Bonds"),
                                                          .createdAt = 1000,
                                                          .updatedAt = 1000};
            // Parents go before the rows that name them: the graph before its nodes, the chapters
            // before their blocks, the nodes before their edges.
            co_await database.insert(graphRow, &tx);
            co_await database.insertAll(std::move(chapters), &tx);
            co_await database.insertAll(std::move(blocks), &tx);
            co_await database.insertAll(std::move(nodes), &tx);
            co_await database.insertAll(std::move(edges), &tx);
        };
        run(database.transaction(fill));
    }
};

void PermanentlyDeleteLargeWork(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    Library library;
    library.fillLargeWork(QStringLiteral("stays"));
    for (auto _ : state) {
        state.PauseTiming();
        // The deleted work is filled again with the same ids in each round, with the clock
        // stopped, so that only the deletion is measured.
        library.fillLargeWork(QStringLiteral("goes"));
        state.ResumeTiming();
        run(library.workspace->permanentlyDeleteWork(QStringLiteral("goes")));
    }
}
// Wall time also counts waiting and work on other threads, which the CPU time of this thread would
// miss. The fixed count limits how often the costly fill is repeated.
BENCHMARK(PermanentlyDeleteLargeWork)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void RerunActiveWorksStream(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    Library library;
    for (int i = 0; i < 500; ++i) {
        library.insertWork(QStringLiteral("w%1").arg(i), 1000 + i);
    }
    auto stream = library.workspace->watchActiveWorks();
    QEventLoop loop;
    QObject::connect(stream.get(), &database::LiveQueryBase::updated, &loop, &QEventLoop::quit);
    // Until a run that started after `before` runs has ended and none is due.
    auto settle = [&](int before) {
        // The state is tested before the loop is entered, because a quit sent while the loop is
        // not running has no effect.
        while (stream->completedRuns() <= before || stream->isRunning()) {
            loop.exec();
        }
    };
    settle(0);
    // Let the inserts' own change notifications run their refreshes first.
    QCoreApplication::processEvents();
    // One less than the present count makes this wait only for a run in progress: with 3 runs
    // completed, 3 <= 2 is false and only `isRunning` can hold it.
    settle(stream->completedRuns() - 1);
    for (auto _ : state) {
        // The count is read before the refresh, so the new run is recognised even if it ends
        // quickly.
        const int before = stream->completedRuns();
        stream->refresh();
        settle(before);
    }
    if (stream->error() || !stream->value() || stream->value()->size() != 500) {
        state.SkipWithError("the stream did not list the 500 works");
    }
}
BENCHMARK(RerunActiveWorksStream)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
