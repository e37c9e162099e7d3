// Rhythm tree planning at the size of a long book. The seed of
// "territory-xianxia" planned over 2,000 chapters, each into a new work of
// the real database (SeedTerritoryAt2000Chapters); the slot plan of a beat
// over the snapshots of 2,000 chapters (SlotPlanOver2000Snapshots); the
// guarded write of 5 generated chapters at the end of the 2,000-chapter work
// with the 300-node tree of bench_rhythm_work.h, its last beat stretched to
// hold them (ApplyFiveChaptersIn2000); and each answer parser on an answer at
// its length limit, 8,000 units (4,000 for the chapter summaries), read to its
// last line (ParseChildAnswer, ParseChapterPlanAnswer, ParseChapterSummaryAnswer).
// The database goes to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_rhythm_work.h"
#include "bench_support.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "features/story/application/rhythm_chapter_generation_service.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::bench;
using quillory::test::run;

namespace {

// Uses a work space of its own, because each iteration adds a work that stays in the database.
void SeedTerritoryAt2000Chapters(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    RrbWork space(QStringLiteral("rhythm-planning-bench"));
    int works = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter gives each iteration a new work id, so a seed is not planned into a work
        // that already has a tree. Creating the work happens while the timer is paused.
        const QString workId = QStringLiteral("seed-%1").arg(++works);
        StoryWorkDraft draft{.id = workId, .title = QStringLiteral("Long book")};
        run(space.repository.createWork(std::move(draft)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(space.repository.designSeeds().createRhythmGraphSeed(
            QStringLiteral("territory-xianxia"), workId, 2000)));
    }
}
BENCHMARK(SeedTerritoryAt2000Chapters)->Unit(benchmark::kMillisecond);

// The last five chapters have no summary, the others have one. For 2,000 chapters these are
// numbers 1996 to 2000, so a plan over the end of the book meets both cases.
std::vector<RhythmChapterSnapshot> planningSnapshots(int count) {
    std::vector<RhythmChapterSnapshot> snapshots;
    snapshots.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        snapshots.push_back({.chapterId = QStringLiteral("c%1").arg(i),
                             .chapterNumber = i + 1,
                             .sortOrder = i,
                             .title = QStringLiteral("Chapter %1").arg(i + 1),
                             .summary = i < count - 5 ? QStringLiteral("Written.") : QString(),
                             .revision = 1,
                             .updatedAt = 1000,
                             .kind = QStringLiteral("chapter")});
    }
    return snapshots;
}

void SlotPlanOver2000Snapshots(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const std::vector<RhythmChapterSnapshot> snapshots = planningSnapshots(2000);
    // The sibling ends at 1990, right before the planned range of 1991 to 2005. That range mixes
    // three cases of five numbers each: 1991 to 1995 have a summary, 1996 to 2000 have a chapter
    // without one, and 2001 to 2005 have no chapter.
    const std::vector<RhythmChapterRange> siblings{{1901, 1990}};
    for (auto _ : state) {
        const RhythmChapterSlotPlan plan =
            buildRhythmChapterSlotPlan(snapshots, 1991, 2005, {1901, 2005}, siblings);
        benchmark::DoNotOptimize(plan.maxGenerateCount());
    }
}
BENCHMARK(SlotPlanOver2000Snapshots)->Unit(benchmark::kMicrosecond);

// The block must exist and its payload must hold startChapter as a number; a missing one would
// make get throw. The payload is read, changed and written back whole, so its other keys survive.
void planningStretch(RrbWork& space, const QString& blockId, int end) {
    const database::StoryBlock block = *run(space.repository.blocks().getBlock(blockId));
    json::Json payload = decodeStoredObject(block.payloadJson);
    payload["endChapter"] = end;
    // Kept in step with the new end, both ends counted: a start of 1901 and an end of 2005 give
    // 105.
    payload["chapterCount"] = end - payload["startChapter"].get<int>() + 1;
    run(space.repository.blocks().updateBlockRecord(blockId, payload, std::nullopt, std::nullopt,
                                                    std::nullopt));
}

void ApplyFiveChaptersIn2000(benchmark::State& state) {
    state.counters["target_time_ms"] = 500;
    RrbWork space(QStringLiteral("rhythm-planning-bench"));
    const QString lastStage = rrbStageId(kRrbStages - 1);
    const QString lastBeat = QStringLiteral("%1b%2").arg(lastStage).arg(rrbBeatsOf(kRrbStages - 1) - 1);
    // The book and the stage are widened along with the beat, since otherwise the beat would reach
    // beyond its parents. The five numbers after the last chapter are the room for the new ones.
    for (const QString& id : {QStringLiteral("book"), lastStage, lastBeat})
        planningStretch(space, id, kRrbChapters + 5);
    // Read after the stretching, so that the outline carries the new ranges.
    const StoryGraphBundle bundle = run(space.repository.graphs().getGraphBundle(kRrbGraph));
    const std::vector<database::StoryBlock> blocks =
        run(space.repository.graphs().listGraphBlocks(kRrbGraph));
    const RhythmTreeOutline outline =
        RhythmTreeOutline::fromData(blocks, bundle, run(space.repository.getWorkOrThrow(kRrbWork)));
    // beat and stage refer into the outline, which therefore has to live until the loop is done.
    // Node ids are the block ids behind "n-".
    const RhythmTreeOutlineNode& beat = *outline.node(QStringLiteral("n-") + lastBeat);
    const RhythmTreeOutlineNode& stage = *outline.node(QStringLiteral("n-") + lastStage);
    const database::StoryBlock beatBlock = *run(space.repository.blocks().getBlock(lastBeat));
    RhythmChapterGenerationService generation(space.repository);
    for (auto _ : state) {
        state.PauseTiming();
        // Read anew for each iteration, because the previous one created chapters and deleted them
        // again. The plan has to describe the rows as they are now.
        std::vector<RhythmChapterSnapshot> snapshots;
        for (const database::StoryChapter& chapter : run(space.repository.listChapters(kRrbWork))) {
            snapshots.push_back(rhythmChapterSnapshotOf(chapter));
        }
        const RhythmChapterSlotPlan plan = buildRhythmChapterSlotPlanFor(snapshots, beat, stage);
        std::vector<RhythmChapterGenerationSelection> selections;
        for (const RhythmChapterSlot& slot : plan.generatableSlots()) {
            // A generatable slot need not be a missing one, so the status is checked: only numbers
            // without a chapter are chosen, which makes the write create rows.
            if (slot.status != RhythmChapterSlotStatus::missing) continue;
            selections.push_back({slot,
                                  {slot.chapterNumber, QStringLiteral("New %1").arg(slot.chapterNumber),
                                   QStringLiteral("Planned turn.")}});
        }
        // Only the call of apply is timed; snapshots, plan and selections are prepared before it,
        // and the check and the deletion come after it.
        state.ResumeTiming();
        const RhythmChapterGenerationResult result =
            run(generation.apply(beat, plan, stage, selections, beatBlock, kRrbWork));
        state.PauseTiming();
        if (result.createdCount != 5) state.SkipWithError("the write created no five chapters");
        for (const database::StoryChapter& chapter : run(space.repository.listChapters(kRrbWork))) {
            // The chapters of the work take the sortOrders below kRrbChapters, so anything from
            // there on was just created. Deleting it frees the five numbers for the next
            // iteration.
            if (chapter.sortOrder >= kRrbChapters) run(space.repository.deleteChapter(chapter.id));
        }
        state.ResumeTiming();
    }
}
BENCHMARK(ApplyFiveChaptersIn2000)->Unit(benchmark::kMillisecond);

// Valid lines, the last one's summary running to the limit, so the parser
// reads everything before it refuses the length of that summary.
QString planningAnswer(const QString& head, int lines, qsizetype limit) {
    // Example: five lines of "第%1段｜概要" take 6 units each and 4 line breaks, 34 units in all, so
    // the last line is filled with 7,966 more to reach 8,000. The limit must not be smaller than
    // the lines themselves.
    QStringList rows;
    for (int i = 1; i < lines; ++i) rows << head.arg(i);
    QString answer = rows.join(u'\n') + u'\n' + head.arg(lines);
    answer += QString(limit - answer.size(), u'长');
    return answer;
}

// The answer is built once by the caller, so its making is not timed, but throwing and catching
// the exception is. Exceptions of other types are not caught and leave the benchmark.
template <class Parse>
void planningParse(benchmark::State& state, const QString& answer, Parse parse) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(parse(answer));
        } catch (const RhythmAiFormatError&) {
            // Expected: the last line is too long.
        }
    }
}

void ParseChildAnswer(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    planningParse(state, planningAnswer(QStringLiteral("第%1段｜概要"), 5, 8000),
                  [](const QString& text) { return parseRhythmAiChildBatchCandidates(text, 5).size(); });
}
BENCHMARK(ParseChildAnswer)->Unit(benchmark::kMicrosecond);

void ParseChapterPlanAnswer(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    // The targets carry the numbers 1 to 5 that planningAnswer puts at the start of its lines, so
    // the lines before the last one match a requested chapter.
    const std::vector<RhythmChapterGenerationTarget> targets{{1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}};
    planningParse(
        state, planningAnswer(QStringLiteral("%1｜标题%1｜概要"), 5, 8000),
        [&](const QString& text) { return parseRhythmChapterGenerationCandidates(text, targets).size(); });
}
BENCHMARK(ParseChapterPlanAnswer)->Unit(benchmark::kMicrosecond);

void ParseChapterSummaryAnswer(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    // Three lines for the three requested numbers, of 4 units each: with the line breaks that
    // makes 14, and 3,986 units of filling follow.
    planningParse(state, planningAnswer(QStringLiteral("%1｜概要"), 3, 4000), [](const QString& text) {
        return parseRhythmChapterOutlineCandidates(text, {1, 2, 3}).size();
    });
}
BENCHMARK(ParseChapterSummaryAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
