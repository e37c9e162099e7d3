// The measures that run over a whole chapter on every autosave.

#include "features/story/domain/mixed_language_word_count.h"
#include "features/story/domain/story_text_length.h"
#include "core/fnv_hash.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QString>

namespace {

// One million UTF-16 units of mixed Chinese and English prose.
const QString& millionUnits() {
    // The lambda runs once, on the first call. Each benchmark takes the reference before its loop,
    // so building the text is not timed.
    static const QString text = [] {
        const QString pieces[] = {QStringLiteral("天地玄黄，宇宙洪荒。"), QStringLiteral("Hello world, don't stop. "),
                                  QStringLiteral("e-mail 3.14 "), QStringLiteral("\n\n"),
                                  QStringLiteral("他说：“走吧。”")};
        // The fixed seed yields the same order of pieces on every run, so figures from different
        // runs measure the same text.
        QRandomGenerator random(7);
        QString result;
        // The last append starts below 1,000,000 units and the longest piece has 25, so the text
        // stops at 1,000,024 at most and stays within this reserve.
        result.reserve(1'000'100);
        while (result.size() < 1'000'000) {
            result.append(pieces[random.bounded(5)]);
        }
        // Drops the overshoot, perhaps in mid-piece. No piece holds a surrogate pair, so the cut
        // cannot split a character.
        result.truncate(1'000'000);
        return result;
    }();
    return text;
}

void countMixedLanguageWordsOnAMillionUnits(benchmark::State& state) {
    state.counters["target_time_ms"] = 15;
    const QString& text = millionUnits();
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillory::story::countMixedLanguageWords(text));
    }
    // One item is one UTF-16 unit, so the reported rate is units per second.
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(countMixedLanguageWordsOnAMillionUnits)->Unit(benchmark::kMillisecond);

void contentHashOnAMillionUnits(benchmark::State& state) {
    state.counters["target_time_ms"] = 3;
    const QString& text = millionUnits();
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillory::fnv::contentHash(text));
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(contentHashOnAMillionUnits)->Unit(benchmark::kMillisecond);

void writingUnitsOnAMillionUnits(benchmark::State& state) {
    const QString& text = millionUnits();
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillory::story::StoryTextLength::count(text));
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(writingUnitsOnAMillionUnits)->Unit(benchmark::kMillisecond);

}  // namespace
