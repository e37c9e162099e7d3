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
#include "bench_support.h"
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
using quillory::test::run;

namespace {

constexpr int kRrbChapters = 2000;
constexpr int kRrbStages = 20;
constexpr int kRrbChaptersPerStage = kRrbChapters / kRrbStages;
const QString kRrbWork = QStringLiteral("w");
const QString kRrbGraph = QStringLiteral("g");

// Beats per stage: 279 in all, stage 5 with 40 and stage 9 with 15.
int rrbBeatsOf(int stage) {
    if (stage == 5) return 40;
    if (stage == 9) return 15;
    return stage < 10 ? 13 : 12;
}

QString rrbStageId(int stage) { return QStringLiteral("s%1").arg(stage); }

struct RrbWork {
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("rhythm-range-bench"))};
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<ChapterDocumentFileStore> store = std::make_shared<ChapterDocumentFileStore>(
        [this] { return dir.filePath(QStringLiteral("nouvra_workspace")); });
    StoryRepository repository{db, store, std::make_shared<RhythmRangeMaintenance>(db)};
    RhythmTreeMutationService tree{db, repository};
    int inserted = 0;

    std::vector<database::StoryBlocksCompanion> blocks;
    std::vector<database::StoryGraphNodesCompanion> nodes;
    std::vector<database::StoryGraphEdgesCompanion> edges;

    RrbWork() {
        quillory::bench::application();
        StoryWorkDraft draft{.id = kRrbWork, .title = QStringLiteral("Long book")};
        run(repository.createWork(std::move(draft)));
        std::vector<database::StoryChaptersCompanion> chapters;
        for (int i = 0; i < kRrbChapters; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            chapters.push_back({.id = id,
                                .workId = kRrbWork,
                                .kind = QStringLiteral("chapter"),
                                .title = QStringLiteral("Chapter %1").arg(i + 1),
                                .sortOrder = i,
                                .contentPath = QStringLiteral("works/w/chapters/%1.md").arg(id),
                                .contentFormat = QStringLiteral("markdown"),
                                .contentHash = QStringLiteral("811c9dc5"),
                                .wordCount = 3000,
                                .createdAt = 1000,
                                .updatedAt = 1000});
        }
        run(db->insertAll(std::move(chapters)));
        const database::StoryGraphsCompanion graph{.id = kRrbGraph, .workId = kRrbWork,
                                                   .kind = QStringLiteral("rhythm_tree"),
                                                   .title = QStringLiteral("Rhythm"), .createdAt = 1000,
                                                   .updatedAt = 1000};
        run(db->insert(graph));
        addNode(QStringLiteral("book"), QStringLiteral("rhythm_book"), {}, 1, kRrbChapters, 0);
        for (int s = 0; s < kRrbStages; ++s) {
            const int first = s * kRrbChaptersPerStage + 1;
            addNode(rrbStageId(s), QStringLiteral("rhythm_major"), QStringLiteral("book"), first,
                    first + kRrbChaptersPerStage - 1, s);
            const int beats = rrbBeatsOf(s);
            int start = first;
            for (int b = 0; b < beats; ++b) {
                const int size = (kRrbChaptersPerStage * (b + 1)) / beats - (kRrbChaptersPerStage * b) / beats;
                addNode(QStringLiteral("%1b%2").arg(rrbStageId(s)).arg(b), QStringLiteral("rhythm_minor"),
                        rrbStageId(s), start, start + size - 1, b);
                start += size;
            }
        }
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
        run(db->insertAll(std::move(edges)));
    }

    void addNode(const QString& id, const QString& kind, const QString& parent, int start, int end, int order) {
        json::Json payload = json::Json::object();
        payload["level"] = json::toUtf8(kind.mid(7));
        payload["graphId"] = "g";
        if (!parent.isEmpty()) payload["parentBlockId"] = json::toUtf8(parent);
        payload["startChapter"] = start;
        payload["endChapter"] = end;
        payload["chapterCount"] = end - start + 1;
        payload["order"] = order;
        const qint64 created = 1000 + qint64(blocks.size());
        blocks.push_back({.id = id, .workId = kRrbWork, .kind = kind, .title = id,
                          .payloadJson = json::dumpCompactText(payload), .createdAt = created, .updatedAt = 1000});
        const qint64 sortOrder = kind == QStringLiteral("rhythm_book")    ? 0
                                 : kind == QStringLiteral("rhythm_major") ? order + 1
                                                                          : order + 1000;
        nodes.push_back({.id = QStringLiteral("n-") + id, .graphId = kRrbGraph, .blockId = id, .nodeType = kind,
                         .label = id, .payloadJson = QStringLiteral("{}"), .sortOrder = sortOrder,
                         .createdAt = created, .updatedAt = 1000});
        if (parent.isEmpty()) return;
        edges.push_back({.id = QStringLiteral("e-") + id, .graphId = kRrbGraph,
                         .fromNodeId = QStringLiteral("n-") + parent, .toNodeId = QStringLiteral("n-") + id,
                         .edgeType = kind == QStringLiteral("rhythm_major") ? QStringLiteral("book_to_major")
                                                                            : QStringLiteral("major_to_minor"),
                         .createdAt = 1000, .updatedAt = 1000});
    }

    // A body chapter stored before all others inside one transaction with
    // its range follow-up, as chapter generation places one.
    QCoro::Task<void> insertAtFront() {
        const QString id = QStringLiteral("front-%1").arg(++inserted);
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
};

void InsertChapterAtFront(benchmark::State& state) {
    static RrbWork work;
    for (auto _ : state) {
        run(work.insertAtFront());
    }
}
BENCHMARK(InsertChapterAtFront)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 40);
});

void AppendChapter(benchmark::State& state) {
    static RrbWork work;
    for (auto _ : state) {
        StoryChapterDraft draft{.title = QStringLiteral("New")};
        benchmark::DoNotOptimize(run(work.repository.addChapter(std::move(draft), kRrbWork)));
    }
}
BENCHMARK(AppendChapter)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 40); });

// Each run moves the stage that is first now to the end.
void MoveFirstStageToEnd(benchmark::State& state) {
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
    static RrbWork work;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(work.repository.reconcileRhythmRanges(kRrbWork)));
    }
}
BENCHMARK(ReconcileRanges)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 40); });

}  // namespace
