// The AI settings page over a settings table holding all nine stored recipes:
// from its creation to the first paint of its loaded groups, one source switch
// applied and drawn, and a Save of the six rows awaited.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "data/database/app_database.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/presentation/ai_prompt_config_page.h"
#include "features/ai/presentation/ai_recipe_source_cards.h"
#include "shared/controls/switch.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using quillory::ai::AiAssistContextRecipe;
using quillory::ai::AiOrderedMap;
using quillory::ai::AiPromptConfigPage;
using quillory::ai::AiPromptConfigStore;
using quillory::ai::AiRecipeSourcesCard;
using quillory::ai::AiSelectionContextWindow;
using quillory::database::AppDatabase;

namespace {

// Built once: the database file with the nine recipes and a window to show the page in.
struct ConfigPageBench {
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("ai-prompt-config-page"))};
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    std::shared_ptr<AiPromptConfigStore> store = std::make_shared<AiPromptConfigStore>(db);
    QWidget window;

    ConfigPageBench() {
        AiOrderedMap<AiAssistContextRecipe> recipes;
        for (const auto& [key, recipe] : AiPromptConfigStore::defaultAssistRecipes().entries()) {
            recipes.set(key, recipe.copyWith({.selectionWindow = AiSelectionContextWindow{1200, 300}}));
        }
        QCoro::waitFor(store->saveAssistRecipes(recipes));
        new QVBoxLayout(&window);
        window.resize(1280, 720);
        window.show();
    }

    // Shown and loaded, painted once.
    AiPromptConfigPage* openPage() {
        auto* page = new AiPromptConfigPage(store, nullptr, {}, &window);
        window.layout()->addWidget(page);
        while (page->isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.repaint();
        return page;
    }
};

ConfigPageBench& configPageBench() {
    quillory::bench::widgetApplication();
    static ConfigPageBench bench;
    return bench;
}

void LoadToFirstPaint(benchmark::State& state) {
    ConfigPageBench& bench = configPageBench();
    for (auto _ : state) {
        AiPromptConfigPage* page = bench.openPage();
        state.PauseTiming();
        delete page;
        state.ResumeTiming();
    }
}
BENCHMARK(LoadToFirstPaint)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 50);
});

void SourceToggleApplied(benchmark::State& state) {
    ConfigPageBench& bench = configPageBench();
    AiPromptConfigPage* page = bench.openPage();
    page->selectGroup(1);
    bench.window.repaint();
    QAbstractButton* toggle = page->findChild<AiRecipeSourcesCard*>(QStringLiteral("ai-chapter-analysis-context-card"))
                                  ->row(QStringLiteral("character"))
                                  ->toggle();
    for (auto _ : state) {
        toggle->click();
        bench.window.repaint();
    }
    delete page;
}
BENCHMARK(SourceToggleApplied)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 200);
});

void SaveSixRows(benchmark::State& state) {
    ConfigPageBench& bench = configPageBench();
    AiPromptConfigPage* page = bench.openPage();
    for (auto _ : state) QCoro::waitFor(page->saveAll());
    delete page;
}
BENCHMARK(SaveSixRows)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 100);
});

}  // namespace
