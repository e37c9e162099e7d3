// The context configuration read before every AI request: the settings
// table holds all nine stored recipes, and each run reads and decodes the
// stored map, lays it over the defaults and resolves one action's recipe.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "data/database/app_database.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/continue_prompt_config.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using quillory::ai::AiAssistContextRecipe;
using quillory::ai::AiOrderedMap;
using quillory::ai::AiPromptConfigStore;
using quillory::ai::AiSelectionContextWindow;
using quillory::ai::ContinuePromptConfig;
using quillory::database::AppDatabase;

namespace {

// Built once for all repetitions: the database file with the nine recipes.
struct PromptConfigBenchTable {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    AiPromptConfigStore store{db};

    PromptConfigBenchTable() {
        // Every recipe stored, each with a window so the stored form is the full one.
        const AiOrderedMap<AiAssistContextRecipe> defaults = AiPromptConfigStore::defaultAssistRecipes();
        AiOrderedMap<AiAssistContextRecipe> recipes;
        for (const auto& [key, recipe] : defaults.entries()) {
            recipes.set(key, recipe.copyWith({.selectionWindow = AiSelectionContextWindow{1200, 300}}));
        }
        QCoro::waitFor(store.saveAssistRecipes(recipes));
    }
};

void LoadPromptConfigForAction(benchmark::State& state) {
    state.counters["target_time_ms"] = 2;
    quillory::bench::application();
    static PromptConfigBenchTable table;
    for (auto _ : state) {
        const ContinuePromptConfig config =
            QCoro::waitFor(table.store.loadPromptConfigForAction(QStringLiteral("expand")));
        benchmark::DoNotOptimize(config.tokenBudget);
    }
}
BENCHMARK(LoadPromptConfigForAction)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 300);
});

}  // namespace
