// The rhythm workspace's outline over the 2,000-chapter work and 300-node
// tree of bench_rhythm_work.h: which beat owns each of the 2,000 chapters
// (BM_ChapterOwnership), and the outline model's rows built for the whole
// tree with every chapter leaf (BM_OutlineModelRows).

#include "bench_rhythm_work.h"

#include "features/story/application/rhythm_outline_chapters.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/presentation/rhythm_outline_model.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

struct WorkspaceBenchRows {
    WorkspaceBenchRows() {
        bench::RrbWork work(QStringLiteral("rhythm-workspace-bench"));
        const story::StoryGraphBundle bundle = quillory::test::run(work.repository.graphs().getGraphBundle(bench::kRrbGraph));
        const std::vector<database::StoryBlock> blocks =
            quillory::test::run(work.repository.graphs().listGraphBlocks(bench::kRrbGraph));
        const database::StoryWork row = quillory::test::run(work.repository.getWorkOrThrow(bench::kRrbWork));
        chapters = story::RhythmOutlineChapters(quillory::test::run(work.repository.listChapters(bench::kRrbWork)));
        outline = std::make_shared<const story::RhythmTreeOutline>(
            story::RhythmTreeOutline::fromData(blocks, bundle, row, chapters.numbering()));
    }
    story::RhythmOutlineChapters chapters;
    std::shared_ptr<const story::RhythmTreeOutline> outline;
};

WorkspaceBenchRows& workspaceBenchRows() {
    static WorkspaceBenchRows* rows = new WorkspaceBenchRows;
    return *rows;
}

void BM_ChapterOwnership(benchmark::State& state) {
    const WorkspaceBenchRows& rows = workspaceBenchRows();
    std::size_t owned = 0;
    for (auto _ : state) {
        const story::RhythmChapterOwnership ownership = story::RhythmChapterOwnership::of(*rows.outline, rows.chapters);
        owned = std::size_t(ownership.byBeat.size());
        benchmark::DoNotOptimize(ownership);
    }
    state.counters["beats"] = double(owned);
    state.counters["chapters"] = double(rows.chapters.body().size());
}
BENCHMARK(BM_ChapterOwnership)->Unit(benchmark::kMillisecond);

void BM_OutlineModelRows(benchmark::State& state) {
    const WorkspaceBenchRows& rows = workspaceBenchRows();
    story::RhythmOutlineModel model;
    for (auto _ : state) model.setOutline(rows.outline, rows.chapters);
    state.counters["stages"] = double(model.rowCount(model.index(0, 0)));
}
BENCHMARK(BM_OutlineModelRows)->Unit(benchmark::kMillisecond);

}  // namespace
