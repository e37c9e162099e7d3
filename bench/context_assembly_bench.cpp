// The context of one AI request about a chapter, for chapter 1,990 of a
// generated work of 2,000 chapters (about 2,500 Chinese characters each, 300
// characters with aliases and mention counts, 500 world entries of which 20
// are writing norms, a bond graph of 200 characters and 2,000 events, a
// rhythm tree of 20 stages and 200 beats, 300 outline suggestions) in a
// SQLite file: the continueWriting configuration (`AssembleContinueWriting`)
// and the analyzeChapter configuration in analysis mode
// (`AssembleAnalyzeChapter`), each as p50 and p95 with the statements per
// assembly; the token estimate over one million UTF-16 units
// (`EstimateTokensMillionUnits`); the mention markers of a 150,000-character
// chapter of 3,000 paragraphs with 1,000 marks (`ParseMarksOfLongChapter`).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "features/ai/application/context_assembler.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/mention_markers.h"
#include "features/ai/domain/token_estimate.h"
#include "generated_story_work.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace {

constexpr int kFocusChapter = 1'989;

struct LargeWorkBench {
    test::TemporaryStoryRepository temporary{bench::benchFolder(QStringLiteral("context-assembly"))};
    test::GeneratedWork work;

    LargeWorkBench() {
        bench::application();
        test::GeneratedWorkShape shape;
        shape.chapters = 2'000;
        shape.chapterChars = 2'500;
        shape.characters = 300;
        shape.worldEntries = 480;
        shape.writingNorms = 20;
        shape.factions = 30;
        shape.bondCharacters = 200;
        shape.bondEvents = 2'000;
        shape.rhythmStages = 20;
        shape.beatsPerStage = 10;
        shape.outlineSuggestions = 300;
        shape.foreshadowings = 40;
        work = test::generateStoryWork(temporary.repository, shape);
    }
};

LargeWorkBench& largeWork() {
    static LargeWorkBench bench;
    return bench;
}

void assembleFocusChapter(benchmark::State& state, const QString& action, bool analysisMode) {
    LargeWorkBench& large = largeWork();
    const ContinuePromptConfig config = AiAssistContextRecipe::defaultsFor(action).toPromptConfig();
    const QString chapterId = large.work.chapterIds.at(kFocusChapter);
    for (auto _ : state) {
        const qint64 before = large.temporary.db->statementCount();
        ContextAssembler assembler(large.temporary.repository);
        const AssembledContext context =
            run(assembler.assembleWithReport(large.work.workId, chapterId, config, analysisMode));
        state.counters["statements"] = double(large.temporary.db->statementCount() - before);
        state.counters["blocks"] = double(context.blocks.size());
        state.counters["tokens"] = context.totalTokens;
    }
}

void AssembleContinueWriting(benchmark::State& state) {
    state.counters["target_time_ms"] = 250;
    assembleFocusChapter(state, QStringLiteral("continueWriting"), false);
}
BENCHMARK(AssembleContinueWriting)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 30); });

void AssembleAnalyzeChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 250;
    assembleFocusChapter(state, QStringLiteral("analyzeChapter"), true);
}
BENCHMARK(AssembleAnalyzeChapter)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 30); });

void EstimateTokensMillionUnits(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const QString piece = QStringLiteral("他推开门，The night was cold. 夜色如墨，灯火3盏。\n");
    QString text;
    while (text.size() < 1'000'000) text += piece;
    text.truncate(1'000'000);
    for (auto _ : state) benchmark::DoNotOptimize(estimateTokens(text));
}
BENCHMARK(EstimateTokensMillionUnits)->Unit(benchmark::kMillisecond);

void ParseMarksOfLongChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    QString text;
    for (int paragraph = 0; paragraph < 3'000; ++paragraph) {
        text += QString(44, u'夜');
        if (paragraph % 3 == 0) text += paragraph % 2 == 0 ? QStringLiteral("，@林远。") : QStringLiteral("，#青锋剑。");
        else text += QStringLiteral("　风起了。");
        text += QStringLiteral("\n\n");
    }
    for (auto _ : state) {
        const MentionMarkers markers = MentionMarkers::parse(text);
        benchmark::DoNotOptimize(markers.cleanedText.size());
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(ParseMarksOfLongChapter)->Unit(benchmark::kMillisecond);

}  // namespace
