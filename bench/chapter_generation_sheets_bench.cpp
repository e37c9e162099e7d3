// The work behind the chapter prose and title sheets at the size of a long
// book: the checks of a 6,900-character draft against a 600-character next
// summary and 300 registered names (ProseChecks); the prose draft and the
// title draft prepared for a chapter in the middle of the 2,000-chapter work
// of bench_rhythm_work.h, with 300 characters (PrepareProseDraft,
// PrepareTitleDraft); the title parser on an 8,000-character reply
// (ParseTitleReply). Databases go to a temporary folder in the working
// folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_rhythm_work.h"
#include "features/ai/application/chapter_prose_generation_coordinator.h"
#include "features/ai/application/chapter_title_generation_coordinator.h"
#include "features/ai/application/chapter_title_suggestion_service.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/data/chapter_prose_draft_runner.h"
#include "features/ai/domain/chapter_prose_checks.h"
#include "features/ai/domain/chapter_title_candidate_parser.h"
#include "features/story/data/story_block_store.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::bench;
using quillory::test::run;

namespace {

const QString kCgbChapter = QStringLiteral("c1000");

QCoro::Task<std::optional<QString>> cgbNoToken() { co_return std::nullopt; }

// A text of the length from the phrase repeated.
QString cgbText(const QString& phrase, int length) {
    QString text;
    while (text.size() < length) text += phrase;
    return text.left(length);
}

RrbWork& cgbWork() {
    static RrbWork* work = [] {
        auto* made = new RrbWork(QStringLiteral("chapter-generation-bench"));
        for (int i = 0; i < 300; ++i) {
            json::Json payload = {{"aliases", json::Json::array({json::toUtf8(QStringLiteral("别名%1").arg(i))})}};
            run(made->repository.blocks().createBlock(story::StoryBlockDraft{
                .workId = kRrbWork, .kind = QStringLiteral("character"), .title = QStringLiteral("角色%1").arg(i),
                .payload = payload}));
        }
        run(made->repository.updateChapterOutline(kCgbChapter, cgbText(QStringLiteral("林舟雨夜出城，遇见师兄。"), 200),
                                                   QStringLiteral("第一千零一章 雨夜")));
        run(made->repository.saveChapterMarkdown(kCgbChapter, cgbText(QStringLiteral("林舟推门而出，雨落青石。\n\n"), 3000)));
        return made;
    }();
    return *work;
}

void ProseChecks(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const QString output = cgbText(QStringLiteral("韩立说道：“走吧。”林舟点头，雨落在青石上，角色12转身。"), 6900);
    const QString next = cgbText(QStringLiteral("师兄在山门外等候，留下一句话便消失在风雪中。"), 600);
    QStringList names;
    for (int i = 0; i < 300; ++i) names.append(QStringLiteral("角色%1").arg(i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChapterProseChecks::evaluate(QStringLiteral("林舟雨夜出城。"), names, next, 6000, output));
    }
}
BENCHMARK(ProseChecks)->Unit(benchmark::kMillisecond);

void PrepareProseDraft(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    RrbWork& work = cgbWork();
    const AiPromptConfigStore store(work.db);
    BackendChapterProseDraftRunner runner(QStringLiteral("https://127.0.0.1"), cgbNoToken, {}, QStringLiteral("standard"));
    ChapterProseGenerationCoordinator coordinator(work.repository, store, runner);
    for (auto _ : state) benchmark::DoNotOptimize(run(coordinator.prepare(kCgbChapter, kRrbWork)).contextBlocks.size());
    runner.dispose();
}
BENCHMARK(PrepareProseDraft)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrepareTitleDraft(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    RrbWork& work = cgbWork();
    const AiPromptConfigStore store(work.db);
    BackendAiService ai(QStringLiteral("https://127.0.0.1"), cgbNoToken);
    ChapterTitleSuggestionService suggestions(work.repository);
    ChapterTitleGenerationCoordinator coordinator(work.repository, store, ai, suggestions);
    for (auto _ : state) benchmark::DoNotOptimize(run(coordinator.prepare(kCgbChapter, kRrbWork)).contextBlocks.size());
    ai.dispose();
}
BENCHMARK(PrepareTitleDraft)->Unit(benchmark::kMillisecond)->UseRealTime();

void ParseTitleReply(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    QString reply;
    for (int i = 0; reply.size() < 8000; ++i) reply += QStringLiteral("%1. 《雨夜出城第%2回》\n").arg(i + 1).arg(i);
    reply = reply.left(8000);
    const ChapterTitleGenerationPreferences preferences;
    for (auto _ : state) benchmark::DoNotOptimize(ChapterTitleCandidateParser::parse(reply, preferences).size());
}
BENCHMARK(ParseTitleReply)->Unit(benchmark::kMicrosecond);

}  // namespace
