// The prompt of one AI request from 20 context blocks of 3,000 Chinese
// characters each: `compose` of continueWriting with world rules, writing
// norms and request options (`ComposeContinueWriting`); the worst-case
// `enforce`, a budget no prompt meets, so 12 blocks are dropped and the
// prompt is composed 13 times (`EnforceTwelveDrops`); the context manifest
// of those blocks with a 100,000-character selection (`BuildManifest`).

#include "features/ai/domain/ai_context_manifest.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "features/ai/domain/prompt_budget_enforcer.h"
#include "features/ai/domain/prompt_composer.h"
#include "features/ai/domain/token_estimate.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace quillory::ai;

namespace {

// Chinese prose with its punctuation, cut to `length` code units.
QString benchProse(int seed, qsizetype length) {
    // Each copy of this 28-character sentence is preceded by the seed, so blocks with different
    // seeds have different text. With seed 0 a copy takes 29 units: 104 copies make 3,016, which
    // are then cut to 3,000. All characters are single UTF-16 units, so the cut can't split one.
    static const QString sentence = QStringLiteral("林舟推开门，雪落满肩，远处传来钟声，他停下脚步回头望去。");
    QString text;
    text.reserve(length + sentence.size());
    while (text.size() < length) text += QString::number(seed) + sentence;
    text.truncate(length);
    return text;
}

// The twenty blocks an assembly of a rich chapter keeps, highest priority first.
const std::vector<ContextBlock>& benchBlocks() {
    // Built on the first call and shared by the benchmarks afterwards. They take the reference
    // before their timed loops, so building it is never measured.
    static const std::vector<ContextBlock> blocks = [] {
        // The order matters: a key's position sets both its priority and the seed of its text.
        const std::array<QString, 20> keys = {
            contextkey::workInfo,          contextkey::currentChapter,     contextkey::currentChapterFulltext,
            contextkey::outlineTargets,    contextkey::chapterSummaries,   contextkey::prevChapterTail,
            contextkey::chapterFulltext,   contextkey::chapterPrompt,      contextkey::writingNorms,
            contextkey::unresolvedForeshadowing, contextkey::character,   contextkey::rhythm,
            contextkey::bondEvent,         contextkey::faction,            contextkey::nextChapterSummary,
            contextkey::powerStage,        contextkey::worldRule,          QStringLiteral("extra1"),
            QStringLiteral("extra2"),      QStringLiteral("extra3")};
        std::vector<ContextBlock> built;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ContextBlock block = ContextBlock::of(keys[i]);
            // Set after the block is made from its key, so it overrides any default the key
            // brings. The budget case depends on blocks that may be dropped.
            block.required = false;
            // Priorities fall from 100 for the first key to 81 for the twentieth, with no ties, so
            // the order of dropping does not hang on how equal ones are sorted.
            block.priority = 100 - static_cast<int>(i);
            block = block.withEstimatedContent(benchProse(static_cast<int>(i), 3'000), 5);
            built.push_back(block);
        }
        return built;
    }();
    return blocks;
}

PromptComposerInputs benchInputs() {
    PromptComposerInputs inputs;
    AiWritingRequestOptions options;
    options.type = AiFunctionType::continueWriting;
    options.length = AiWritingApproximateCharsIntent{500};
    options.focusIds = {QStringLiteral("plot")};
    inputs.writingOptions = options;
    inputs.userInput = QStringLiteral("让林舟先开口。");
    return inputs;
}

void ComposeContinueWriting(benchmark::State& state) {
    state.counters["target_time_ms"] = 2;
    const std::vector<ContextBlock>& blocks = benchBlocks();
    const PromptComposerInputs inputs = benchInputs();
    const PromptComposer composer;
    qsizetype units = 0;
    for (auto _ : state) {
        std::vector<ChatMessage> messages = composer.compose(blocks, true, AiFunctionType::continueWriting, inputs, true);
        // Both messages are indexed without a check, so compose has to return at least two for
        // these inputs. The sum counts UTF-16 code units, not tokens, and is the same on every
        // pass because the inputs don't change.
        units = messages[0].content.size() + messages[1].content.size();
        benchmark::DoNotOptimize(messages);
    }
    state.counters["prompt_units"] = static_cast<double>(units);
}
BENCHMARK(ComposeContinueWriting)->Unit(benchmark::kMillisecond);

void EnforceTwelveDrops(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    const std::vector<ContextBlock>& blocks = benchBlocks();
    const PromptComposerInputs inputs = benchInputs();
    std::size_t kept = 0;
    for (auto _ : state) {
        // The shared blocks are const and the result comes back separately, so every pass starts
        // from all twenty. With twelve dropped, the `kept` counter reads 8; another number means
        // that a different amount of work was timed.
        PromptBudgetResult result = promptBudgetEnforcer.enforce(blocks, 1, AiFunctionType::continueWriting, inputs);
        kept = result.blocks.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(EnforceTwelveDrops)->Unit(benchmark::kMillisecond);

void BuildManifest(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const std::vector<ContextBlock>& blocks = benchBlocks();
    const ContinuePromptConfig& config = ContinuePromptConfig::generalFallback();
    // Made once outside the loop, so only the manifest is timed. Seed 99 is used by none of the
    // blocks, whose seeds run from 0 to 19, so the selection never repeats a block's text.
    const std::optional<QString> selection = benchProse(99, 100'000);
    for (auto _ : state) {
        AiContextManifest manifest = AiContextManifestBuilder::build(blocks, config, selection, AiFunctionType::polish,
                                                                     QStringLiteral("更紧凑些"));
        benchmark::DoNotOptimize(manifest);
    }
}
BENCHMARK(BuildManifest)->Unit(benchmark::kMillisecond);

}  // namespace
