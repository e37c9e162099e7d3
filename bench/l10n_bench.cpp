// The text tables: reading and decoding both languages' files, and look-ups
// with arguments through the accessor and by name.

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <benchmark/benchmark.h>

using namespace quillory::l10n;

namespace {

const QString kAssets = QStringLiteral(QUILLORY_SOURCE_DIR "/assets");

void LoadBothTables(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    for (auto _ : state) {
        QuilloryAssetLoader loader(kAssets);  // a new loader reads the files again
        const TextTable english = loader.load(QStringLiteral("en"));
        const TextTable chinese = loader.load(QStringLiteral("zh"));
        benchmark::DoNotOptimize(english.size() + chinese.size());
    }
}
BENCHMARK(LoadBothTables)->Unit(benchmark::kMillisecond);

// 100,000 look-ups with two arguments per iteration.
void LookUpsWithArguments(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::platform::MemoryPreferenceStore preferences;
    LocalizationScope scope(preferences, QuilloryAssetLoader(kAssets), LocaleTag::parse(QStringLiteral("zh_CN")));
    scope.install();
    scope.initialize();
    const bool byName = state.range(0) == 1;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            QString text = byName
                               ? textOf(QStringLiteral("libraryWorkProgressChapters"),
                                        {{QStringLiteral("current"), QString::number(i)},
                                         {QStringLiteral("total"), QStringLiteral("100")}})
                               : AppLocalizations::of().libraryWorkProgressChapters(i, 100);
            benchmark::DoNotOptimize(text);
        }
    }
    // Seconds per look-up ("1.2u" is 1.2 µs).
    state.counters["per_lookup"] = benchmark::Counter(100000.0 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LookUpsWithArguments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
