// World entries added on the design graph page over the real database: the
// generated work (2,000 chapters, 300 characters, 40 bond lanes, 500 bond
// events) whose world graph holds 500 entries, 100 organisations in 30
// regions, shown at 1280 x 800. From the entry form's submit of a new
// organisation in a region until its block, node and region edge are written,
// the bundle is read again and the world view has been painted
// (`WorldEntryAddToRepaint`, p50 and p95). The database goes to a temporary
// folder in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "data/database/app_database.h"
#include "features/library/presentation/design_world_graph_view.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/world_graph_store.h"
#include "features/story_bible/presentation/world_entry_form_sheet.h"
#include "generated_story_work.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_panel.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

using namespace quillory;
using quillory::test::run;

namespace {

constexpr int kRegions = 30;
constexpr int kFactions = 100;
constexpr int kEntries = 500;

struct WorldEditingBench {
    test::TemporaryStoryRepository temporary{bench::benchFolder(QStringLiteral("graph-world-editing"))};
    test::GeneratedWork work;
    QString graphId;
    QString regionId;

    WorldEditingBench() {
        bench::widgetApplication();
        test::GeneratedWorkShape shape;
        shape.chapters = 2'000;
        shape.characters = 300;
        shape.bondCharacters = 40;
        shape.bondEvents = 500;
        work = test::generateStoryWork(temporary.repository, shape);
        graphId = work.workId + QStringLiteral("-world");
        fillWorld();
    }

    // Regions, organisations each in a region, and entries of the other categories.
    void fillWorld() {
        story::StoryRepository& stories = temporary.repository;
        auto fill = [&](database::Transaction& tx) -> QCoro::Task<void> {
            static const std::array<const char*, 4> others{"rule", "item", "technique", "growth"};
            QStringList regions;
            for (int i = 0; i < kEntries; ++i) {
                const char* category = i < kRegions ? "region" : i < kRegions + kFactions ? "faction" : others[i % 4];
                json::Json payload = json::Json::object();
                payload["category"] = category;
                payload["enabled"] = true;
                payload["content"] = "潮水退去时露出沉船。";
                payload["summary"] = "潮水退去时露出沉船。";
                payload["sourceType"] = "user";
                const story::WorldEntryDraft draft{.workId = work.workId,
                                                   .graphId = graphId,
                                                   .title = QStringLiteral("设定条目%1").arg(i + 1),
                                                   .content = QStringLiteral("潮水退去时露出沉船。"),
                                                   .payload = std::move(payload),
                                                   .sourceType = QStringLiteral("manual"),
                                                   .sortOrder = i + 1};
                const database::StoryGraphNode node = co_await stories.worlds().createWorldEntry(draft, tx);
                if (i < kRegions) {
                    regions << node.id;
                } else if (i < kRegions + kFactions) {
                    story::StoryGraphEdgeDraft edge{.graphId = graphId,
                                                    .fromNodeId = regions.at(i % kRegions),
                                                    .toNodeId = node.id,
                                                    .edgeType = QStringLiteral("contains")};
                    co_await stories.graphs().createGraphEdge(std::move(edge), &tx);
                }
            }
            regionId = regions.front();
        };
        run(stories.database().transaction(fill));
    }

    library::LibraryGraphDetailBodyInputs inputs() {
        library::LibraryGraphDetailBodyInputs made;
        // The repository lives as long as the bench: an alias without an owner.
        made.repository = std::shared_ptr<story::StoryRepository>(std::shared_ptr<void>(), &temporary.repository);
        made.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        made.workId = work.workId;
        made.graphId = graphId;
        made.showMessage = [](const QString&) { return app::ToastHandle(); };
        return made;
    }
};

WorldEditingBench& bench() {
    static WorldEditingBench* made = new WorldEditingBench;
    return *made;
}

// The topmost sheet that is not closing, or null.
app::AppPanelLayer* openPanel(const QWidget& window) {
    app::AppPanelLayer* found = nullptr;
    for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
        if (!layer->isFinished()) found = layer;
    }
    return found;
}

bool waitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void WorldEntryAddToRepaint(benchmark::State& state) {
    WorldEditingBench& world = bench();
    library::LibraryGraphDetailBody body(world.inputs());
    body.resize(1280, 800);
    body.show();
    if (!waitFor([&body] { return body.worldView() != nullptr; }, 30'000)) {
        state.SkipWithError("the world did not show");
        return;
    }
    static int round = 0;
    for (auto _ : state) {
        const std::shared_ptr<const story::StoryGraphBundle> before = body.bundle();
        database::StoryGraphNode region;
        for (const database::StoryGraphNode& node : before->nodes) {
            if (node.id == world.regionId) region = node;
        }
        QCoro::Task<void> adding = body.addWorldRule(story::WorldEntryCategory::faction, region);
        story_bible::WorldEntryFormSheet* form = nullptr;
        if (!waitFor([&] {
                app::AppPanelLayer* layer = openPanel(*body.window());
                return (form = layer ? layer->findChild<story_bible::WorldEntryFormSheet*>() : nullptr) != nullptr;
            }, 10'000)) {
            state.SkipWithError("the form did not open");
            return;
        }
        form->findChild<QLineEdit*>(QStringLiteral("world-entry-form-title"))->setText(QStringLiteral("盐商会%1").arg(++round));
        form->findChild<QPlainTextEdit*>(QStringLiteral("world-entry-form-content"))
            ->setPlainText(QStringLiteral("握着盐引与船契的商会。"));
        QElapsedTimer elapsed;
        elapsed.start();
        form->submit();
        run(std::move(adding));
        if (!waitFor([&] { return body.bundle() != before && body.bundle()->nodes.size() == before->nodes.size() + 1; },
                     10'000)) {
            state.SkipWithError("the entry did not show");
            return;
        }
        const QPixmap painted = body.worldView()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        // The form's panel goes before the next round opens another.
        waitFor([&body] { return openPanel(*body.window()) == nullptr; }, 10'000);
    }
    state.counters["entries"] = double(body.bundle()->nodes.size());
}
// As withPercentiles, on the time from the submit only.
BENCHMARK(WorldEntryAddToRepaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return quillory::bench::percentile(v, 0.50); })
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return quillory::bench::percentile(v, 0.95); })
    ->ReportAggregatesOnly(true);

}  // namespace
