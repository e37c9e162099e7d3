// The rhythm range maintenance and the tree mutation service over the real
// database: a work of 2,000 chapters whose rhythm tree holds one book, 20
// stages of 100 chapters and 279 beats (300 nodes; one stage has 40 beats,
// one 15). A chapter inserted in front of all others, with every sort order
// shifted, every beat rewritten and the hulls recomputed in one transaction
// (InsertChapterAtFront); a chapter appended (AppendChapter); the first stage
// moved to the end, about 2,000 chapters renumbered (MoveFirstStageToEnd);
// a beat added to the 40-beat stage (CreateBeatInLargeStage), one beat's
// range set (UpdateBeatRange), the 15-beat stage deleted
// (DeleteStageWith15Beats) and a reconciliation (ReconcileRanges). The
// database goes to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another): a RAM-backed /tmp would hide the
// cost of fsync.

#include "bench_percentiles.h"
#include "bench_rhythm_work.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/rhythm_range_maintenance.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::bench;
using quillory::test::run;

namespace {

// A body chapter stored before all others inside one transaction with its
// range follow-up, as chapter generation places one.
QCoro::Task<void> rrbInsertAtFront(RrbWork& work) {
    const QString id = QStringLiteral("front-%1").arg(++work.inserted);
    database::AppDatabase* db = work.db.get();
    StoryRepository& repository = work.repository;
        auto insert = [&](database::Transaction& tx) -> QCoro::Task<void> {
            const database::TableChanges shifted{{QStringLiteral("story_chapters"), database::ChangeKind::Update}};
            co_await db->execute(
                QStringLiteral("UPDATE story_chapters SET sort_order = sort_order + 1 WHERE work_id = ?"),
                database::sqlArgs(kRrbWork), shifted, &tx);
            const database::StoryChaptersCompanion row{.id = id, .workId = kRrbWork, .title = id, .sortOrder = 0,
                                                       .createdAt = 1000, .updatedAt = 1000};
            co_await db->insert(row, &tx);
            co_await repository.syncRhythmRangeAfterChapterInsert(1, kRrbWork, &tx);
        };
        co_await db->transaction(insert);
}

void InsertChapterAtFront(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    state.counters["target_p95_time_ms"] = 250;
    static RrbWork work;
    for (auto _ : state) {
        run(rrbInsertAtFront(work));
    }
}
BENCHMARK(InsertChapterAtFront)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 40);
});

void AppendChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    static RrbWork work;
    for (auto _ : state) {
        StoryChapterDraft draft{.title = QStringLiteral("New")};
        benchmark::DoNotOptimize(run(work.repository.addChapter(std::move(draft), kRrbWork)));
    }
}
BENCHMARK(AppendChapter)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 40); });

// Each run moves the stage that is first now to the end.
void MoveFirstStageToEnd(benchmark::State& state) {
    state.counters["target_time_ms"] = 1000;
    static RrbWork work;
    static QStringList order = [] {
        QStringList ids;
        for (int s = 0; s < kRrbStages; ++s) ids << rrbStageId(s);
        return ids;
    }();
    for (auto _ : state) {
        order.move(0, order.size() - 1);
        run(work.repository.reorderRhythmSiblings(kRrbGraph, order, QStringLiteral("book")));
    }
}
BENCHMARK(MoveFirstStageToEnd)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 20);
});

// The stage grows by one beat a run, 40 to 59; its 100 chapters are split again.
void CreateBeatInLargeStage(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    static RrbWork work;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(work.tree.createChildNode(QStringLiteral("n-s5"))));
    }
}
BENCHMARK(CreateBeatInLargeStage)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 20);
});

// The third beat of the 40-beat stage between two ranges; its siblings give way.
void UpdateBeatRange(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    static RrbWork work;
    static int next = 0;
    for (auto _ : state) {
        next ^= 1;
        const int end = next != 0 ? 520 : 510;
        benchmark::DoNotOptimize(run(work.tree.updateNode(QStringLiteral("n-s5b2"), QStringLiteral("Beat"),
                                                          QStringLiteral("Summary"), std::nullopt, 506, end)));
    }
}
BENCHMARK(UpdateBeatRange)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 40); });

// A fresh work per run, so there is always the stage to delete.
void DeleteStageWith15Beats(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    RrbWork work;
    for (auto _ : state) {
        run(work.tree.deleteNode(QStringLiteral("n-s9")));
    }
}
BENCHMARK(DeleteStageWith15Beats)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 10);
});

// Every block read and nothing to widen.
void ReconcileRanges(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    static RrbWork work;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(work.repository.reconcileRhythmRanges(kRrbWork)));
    }
}
BENCHMARK(ReconcileRanges)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 40); });

}  // namespace
