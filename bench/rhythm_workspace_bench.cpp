// The rhythm workspace over the 2,000-chapter work and 300-node tree of
// bench_rhythm_work.h: which beat owns each of the 2,000 chapters
// (BM_ChapterOwnership), the outline model's rows built for the whole tree
// with every chapter leaf (BM_OutlineModelRows), the workspace's first show
// to a laid-out map (BM_WorkspaceFirstShow), a stage toggled on the map with
// the outline, graph, layout and scene rebuilt (BM_StageToggle), and the
// largest beat's chapters opened on the map (BM_OpenBeatChapters): the first
// beat of stage s9 is widened to the whole stage, so it owns 100 chapters.

#include "bench_rhythm_work.h"

#include "features/story/application/rhythm_outline_chapters.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/presentation/rhythm_map_pane.h"
#include "features/story/presentation/rhythm_outline_model.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "shared/tree_canvas/tree_canvas_view.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// The stage's first beat spans the whole stage; its later beats overlap it, so
// the first owns all the stage's chapters.
void widenBeatToItsStage(bench::RrbWork& work, int stage) {
    // Stages count from 0 and chapters from 1, so stage 9 ends at chapter 10 * 100 = 1000. The
    // start is left as stored: the new count of 100 fits the range only because the first beat
    // begins where its stage does.
    const qint64 end = qint64(stage + 1) * bench::kRrbChaptersPerStage;
    quillory::test::run(work.db->execute(
        QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, '$.endChapter', ?, "
                       "'$.chapterCount', ?) WHERE id = ?"),
        {end, qint64(bench::kRrbChaptersPerStage), bench::rrbStageId(stage) + QStringLiteral("b0")}));
}

// Rows read once from a real database and then held in memory. The work that owns the database is
// local to the constructor and gone when it returns, so the benchmarks below run on these members
// alone.
struct WorkspaceBenchRows {
    WorkspaceBenchRows() {
        bench::widgetApplication();
        bench::RrbWork work(QStringLiteral("rhythm-workspace-bench"));
        // Has to come before the reads below: bundle, blocks and outline are taken once, and a
        // beat widened later would not show in them.
        widenBeatToItsStage(work, 9);
        bundle = std::make_shared<const story::StoryGraphBundle>(
            quillory::test::run(work.repository.graphs().getGraphBundle(bench::kRrbGraph)));
        blocks = std::make_shared<const std::vector<database::StoryBlock>>(
            quillory::test::run(work.repository.graphs().listGraphBlocks(bench::kRrbGraph)));
        row = quillory::test::run(work.repository.getWorkOrThrow(bench::kRrbWork));
        rows = quillory::test::run(work.repository.listChapters(bench::kRrbWork));
        // The outline takes its numbering from this object, so the chapters must be wrapped before
        // the outline is built.
        chapters = story::RhythmOutlineChapters(rows);
        outline = std::make_shared<const story::RhythmTreeOutline>(
            story::RhythmTreeOutline::fromData(*blocks, *bundle, row, chapters.numbering()));
    }
    // Makes a new set of inputs for each workspace. Bundle and blocks are shared through their
    // pointers, while the chapter rows are copied.
    story::RhythmTreeWorkspaceInputs inputs() const {
        story::RhythmTreeWorkspaceInputs made;
        made.graph.id = bench::kRrbGraph;
        made.graph.workId = bench::kRrbWork;
        made.bundle = bundle;
        made.blocks = blocks;
        made.work = row;
        // The loader captures its own copy, so it needs nothing from this object when the
        // workspace calls it. Where inputs() is called inside a timed loop, copying the 2,000 rows
        // is part of the measured time.
        const std::vector<database::StoryChapter> all = rows;
        made.loadChapters = [all]() -> QCoro::Task<std::vector<database::StoryChapter>> { co_return all; };
        return made;
    }
    std::shared_ptr<const story::StoryGraphBundle> bundle;
    std::shared_ptr<const std::vector<database::StoryBlock>> blocks;
    database::StoryWork row;
    std::vector<database::StoryChapter> rows;
    story::RhythmOutlineChapters chapters;
    std::shared_ptr<const story::RhythmTreeOutline> outline;
};

// Until the chapters are in and the map stands laid out.
void settleWorkspace(story::RhythmTreeWorkspace& workspace) {
    // processEvents() returns once nothing is pending and does not wait, so work that surfaces
    // only after one pass is picked up by a later one. The count is fixed; no condition is
    // checked.
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
    benchmark::DoNotOptimize(workspace.map()->canvas()->graph());
}

// Built on the first call and kept for the whole process, so repeated runs of a benchmark do not
// load the work again. Callers fetch it before their timed loop. The object is never deleted, so
// no destructor runs at exit.
WorkspaceBenchRows& workspaceBenchRows() {
    static WorkspaceBenchRows* rows = new WorkspaceBenchRows;
    return *rows;
}

// Times the ownership calculation alone, from an outline and chapters already in memory. The beats
// counter is the size of the last result's map, not a sum over the passes.
void BM_ChapterOwnership(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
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
    // One model serves all passes, so from the second pass on the time includes replacing the rows
    // of the pass before.
    story::RhythmOutlineModel model;
    for (auto _ : state) model.setOutline(rows.outline, rows.chapters);
    // Counts the children of the first top-level row, which is the book: 20 with the tree
    // described above.
    state.counters["stages"] = double(model.rowCount(model.index(0, 0)));
}
BENCHMARK(BM_OutlineModelRows)->Unit(benchmark::kMillisecond);

void BM_WorkspaceFirstShow(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    const WorkspaceBenchRows& rows = workspaceBenchRows();
    int cards = 0;
    for (auto _ : state) {
        // A new workspace for each pass, since a second show of the same one would find its map
        // already built. Inputs, construction, showing and settling are on the clock; hiding is
        // not.
        story::RhythmTreeWorkspace workspace(rows.inputs());
        workspace.resize(1280, 800);
        workspace.show();
        settleWorkspace(workspace);
        cards = workspace.map()->canvas()->graph()->nodeCount();
        state.PauseTiming();
        workspace.hide();
        state.ResumeTiming();
    }
    state.counters["cards"] = double(cards);
}
BENCHMARK(BM_WorkspaceFirstShow)->Unit(benchmark::kMillisecond);

void BM_StageToggle(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    const WorkspaceBenchRows& rows = workspaceBenchRows();
    // One workspace for all passes, settled before the loop so that the first load and layout stay
    // out of the toggle's time.
    story::RhythmTreeWorkspace workspace(rows.inputs());
    workspace.resize(1280, 800);
    workspace.show();
    settleWorkspace(workspace);
    // The 40-beat stage, opened and closed in turn.
    const QString stage = QStringLiteral("n-") + bench::rrbStageId(5);
    QString id = stage;
    // The map is toggled by the outline's own node id, which is looked up here from the title or
    // the graph node's id. Matching on the ending is enough among 20 stages: n-s5 ends with s5,
    // while n-s15 does not. Without a match the graph id above is used.
    for (const story::RhythmTreeOutlineNode& child : rows.outline->root().children) {
        if (child.title == bench::rrbStageId(5) || child.graphNode.id.endsWith(bench::rrbStageId(5))) id = child.id();
    }
    // Each pass flips the stage once, so the mean mixes opening and closing. Events are handled
    // inside the pass to bring queued rebuilding into the time. The cards counter shows the state
    // the last toggle left: after two passes the starting one, after three the other.
    for (auto _ : state) {
        workspace.map()->toggleCollapse(id);
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(workspace.map()->canvas()->graph()->nodeCount());
}
BENCHMARK(BM_StageToggle)->Unit(benchmark::kMillisecond);

void BM_OpenBeatChapters(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    const WorkspaceBenchRows& rows = workspaceBenchRows();
    story::RhythmTreeWorkspace workspace(rows.inputs());
    workspace.resize(1280, 800);
    workspace.show();
    settleWorkspace(workspace);
    // The beat owning the most chapters, in its expanded stage.
    const story::RhythmChapterOwnership ownership = story::RhythmChapterOwnership::of(*rows.outline, rows.chapters);
    QString beat;
    std::size_t most = 0;
    for (auto it = ownership.byBeat.cbegin(); it != ownership.byBeat.cend(); ++it) {
        // A strict comparison, so the first beat met wins a tie. After the widening this should be
        // the first beat of s9 with 100 chapters.
        if (it->size() > most) {
            most = it->size();
            beat = it.key();
        }
    }
    const std::vector<const story::RhythmTreeOutlineNode*> path = rows.outline->pathTo(beat);
    // The entry before the last on the path is the beat's parent: for book, stage, beat that is
    // index 3 - 2 = 1, the stage. The size is tested first because the subtraction is unsigned and
    // would wrap on a shorter path.
    if (path.size() >= 2) workspace.toggleOutlineEntry(path[path.size() - 2]->id(), true);
    int cards = 0;
    for (auto _ : state) {
        // Only this opening toggle is timed. The second toggle closes the beat again with the
        // clock stopped, so the next pass also starts from a closed beat; the cards must be
        // counted between the two.
        workspace.map()->toggleChapterExpansion(beat);
        state.PauseTiming();
        cards = workspace.map()->canvas()->graph()->nodeCount();
        workspace.map()->toggleChapterExpansion(beat);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["chapters"] = double(most);
    state.counters["cards"] = double(cards);
}
BENCHMARK(BM_OpenBeatChapters)->Unit(benchmark::kMillisecond);

}  // namespace
