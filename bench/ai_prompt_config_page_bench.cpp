// The AI settings page over a settings table holding all nine stored recipes:
// from its creation to the first paint of its loaded groups, one source switch
// applied and drawn, one press of a selection-window stepper applied and the
// editor tab drawn, one drag step of the title-length slider to its repaint,
// and a Save of the six rows awaited.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "data/database/app_database.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/presentation/ai_prompt_config_page.h"
#include "features/ai/presentation/ai_recipe_source_cards.h"
#include "features/ai/presentation/ai_selection_window_card.h"
#include "features/ai/presentation/ai_settings_group_view.h"
#include "features/ai/presentation/ai_title_settings_cards.h"
#include "shared/controls/app_range_slider.h"
#include "shared/controls/switch.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QToolButton>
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

// The database file with the nine recipes and a window to show the page in, one a
// benchmark: kept in a static, the window would outlive the application and crash the exit.
struct ConfigPageBench {
    int application = (quillory::bench::widgetApplication(), 0);  // made first: the window needs it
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

void LoadToFirstPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    ConfigPageBench bench;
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
    state.counters["target_time_ms"] = 16;
    ConfigPageBench bench;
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

void WindowStepperApplied(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    ConfigPageBench bench;
    AiPromptConfigPage* page = bench.openPage();
    page->selectGroup(2);
    page->groupView(2)->selectAction(4);
    while (page->groupView(2)->isFading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bench.window.repaint();
    QWidget* tab = page->groupView(2)->currentContent();
    auto* card = tab->findChild<quillory::ai::AiSelectionWindowCard*>(QStringLiteral("ai-selection-window-card"));
    bool up = true;
    for (auto _ : state) {
        // Up and down by turns, so the window stays inside its range.
        quillory::ai::AiCountStepper* stepper = card->beforeRow()->stepper();
        (up ? stepper->plusButton() : stepper->minusButton())->click();
        up = !up;
        tab->repaint();
    }
    delete page;
}
BENCHMARK(WindowStepperApplied)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 200);
});

void TitleSliderDragRepaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    ConfigPageBench bench;
    AiPromptConfigPage* page = bench.openPage();
    page->selectGroup(4);
    bench.window.repaint();
    quillory::controls::AppRangeSlider* slider =
        page->findChild<quillory::ai::AiTitlePreferencesCard*>(QStringLiteral("ai-title-prefs-card"))->lengthSlider();
    const QPointF end = slider->thumbCentre(quillory::controls::AppRangeSlider::Thumb::End);
    const QPointF start = slider->thumbCentre(quillory::controls::AppRangeSlider::Thumb::Start);
    // Between the two thumbs' first positions, one stop either way.
    const double step = (end.x() - start.x()) / slider->steps();
    QMouseEvent press(QEvent::MouseButtonPress, end, slider->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
    bool inward = true;
    for (auto _ : state) {
        const QPointF at(end.x() - (inward ? step : 0), end.y());
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
        inward = !inward;
        slider->repaint();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, end, slider->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);
    delete page;
}
BENCHMARK(TitleSliderDragRepaint)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 200);
});

void SaveSixRows(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    ConfigPageBench bench;
    AiPromptConfigPage* page = bench.openPage();
    for (auto _ : state) QCoro::waitFor(page->saveAll());
    delete page;
}
BENCHMARK(SaveSixRows)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 100);
});

}  // namespace
