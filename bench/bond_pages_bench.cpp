// The events page of one relationship lane through the real database: a
// bond graph of 30 lanes with 30 events each, plus the measured lane with
// 200 events, all with change and description lines:
// - the page from its creation to its first paint (`LaneEventsFirstPaint`);
// - an add whose edit page saves at once, followed by the page's reload
//   (`AddEventWithReload`); the added event is removed untimed.
// Run it from the real disk (`QUILLORY_BENCH_DIR`).

#include "bench_support.h"
#include "temporary_story_repository.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story_bible/presentation/library_bond_event_list.h"
#include "features/story_bible/presentation/library_bond_events_page.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <vector>

using namespace quillory;
using quillory::test::run;

namespace {

// Fills a temporary database with a bond graph, then times an events page that reads one lane of
// it. BondPagesGraph owns the repository, and inputs() lends it to the page, so the graph has to
// outlive the page. Both benchmarks start work on the page, process events until it stops loading,
// and repaint it. They then check the row count with the clock paused, so a list of the wrong
// length ends as an error instead of a time.
const QString kBondPagesWork = QStringLiteral("w");
const QString kBondPagesGraph = QStringLiteral("bond");
const QString kMeasuredLane = QStringLiteral("lane-measured");
constexpr int kBondPagesLanes = 30;
constexpr int kBondPagesLaneEvents = 30;
constexpr int kMeasuredLaneEvents = 200;

struct BondPagesGraph {
    // Declared ahead of `db`, which refers into it: members are initialized in declaration order.
    quillory::test::TemporaryStoryRepository temporary{quillory::bench::benchFolder(QStringLiteral("bond_pages_bench"))};
    std::shared_ptr<database::AppDatabase>& db = temporary.db;

    BondPagesGraph() {
        // Neither benchmark creates an application itself, and a QWidget needs one, so the graph
        // has to be constructed before any window.
        bench::widgetApplication();
        story::StoryWorkDraft work{.id = kBondPagesWork, .title = QStringLiteral("Book")};
        run(temporary.repository.createWork(std::move(work)));
        run(db->insert(database::StoryGraphsCompanion{.id = kBondPagesGraph, .workId = kBondPagesWork,
                                                      .kind = QStringLiteral("bond"),
                                                      .title = QStringLiteral("人物关系"), .createdAt = 1000,
                                                      .updatedAt = 1000}));
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        std::vector<database::StoryGraphEdgesCompanion> edges;
        // Queues one block and one node that share title and payload. The node finds its block
        // through the `b-` prefix: node `lane0-ev4` points to block `b-lane0-ev4`.
        const auto add = [&](const QString& id, const QString& type, const QString& payload, qint64 order) {
            blocks.push_back({.id = QStringLiteral("b-") + id, .workId = kBondPagesWork, .kind = type, .title = id,
                              .summary = QString(), .payloadJson = payload, .sourceType = QStringLiteral("manual"),
                              .createdAt = 1000, .updatedAt = 1000});
            nodes.push_back({.id = id, .graphId = kBondPagesGraph, .blockId = QStringLiteral("b-") + id,
                             .nodeType = type, .label = id, .payloadJson = payload, .sortOrder = order,
                             .createdAt = 1000, .updatedAt = 1000});
        };
        // Sort orders come from the lane's index. Lane 0 gets 2 and its events 2001 to 2030; the
        // measured lane, index 30, gets 32 and its events 32001 to 32200. Ranges of different
        // lanes stay apart while a lane has at most 1000 events.
        const auto lane = [&](const QString& laneId, int index, int events) {
            add(laneId, QStringLiteral("bond_character"),
                QStringLiteral(R"({"characterBlockId":"ch%1","roleTier":"secondary_lead"})").arg(index), index + 2);
            for (int j = 0; j < events; ++j) {
                const QString event = laneId + QStringLiteral("-ev%1").arg(j);
                // Each arg() call fills the lowest marker left, so the calls must follow the order
                // %1, %2, %3. Every third event is `ai`: 67 of the measured lane's 200.
                add(event, QStringLiteral("bond_event"),
                    QStringLiteral(R"({"characterGraphNodeId":"%1","relationshipChange":"疏远 → 信任","description":"雪夜渡口，两人第%2次交谈，旧事被一点点说开。","origin":"%3"})")
                        .arg(laneId)
                        .arg(j)
                        .arg(j % 3 == 0 ? QStringLiteral("ai") : QStringLiteral("manual")),
                    (index + 2) * 1000 + j + 1);
                // The lane is recorded twice for an event, in this edge and in the payload's
                // `characterGraphNodeId`; both must name the same node.
                edges.push_back({.id = QStringLiteral("e-") + event, .graphId = kBondPagesGraph, .fromNodeId = laneId,
                                 .toNodeId = event, .edgeType = QStringLiteral("has_event"), .label = QString(),
                                 .payloadJson = QStringLiteral("{}"), .createdAt = 1000, .updatedAt = 1000});
            }
        };
        for (int i = 0; i < kBondPagesLanes; ++i) lane(QStringLiteral("lane%1").arg(i), i, kBondPagesLaneEvents);
        lane(kMeasuredLane, kBondPagesLanes, kMeasuredLaneEvents);
        // Nodes name blocks and edges name nodes, so in this order a batch refers only to rows
        // already written. The totals are 1131 blocks, 1131 nodes and 1100 edges.
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
        run(db->insertAll(std::move(edges)));
    }

    // The page shares the repository that the graph owns.
    story_bible::LibraryBondEventsPageInputs inputs() {
        story_bible::LibraryBondEventsPageInputs made;
        // The aliasing constructor with an empty owner gives a pointer that counts no references
        // and deletes nothing; `temporary` remains the sole owner.
        made.repository = std::shared_ptr<story::StoryRepository>(std::shared_ptr<void>(), &temporary.repository);
        made.workId = kBondPagesWork;
        made.graphId = kBondPagesGraph;
        made.laneId = kMeasuredLane;
        return made;
    }
};

// Has no time limit: the 5 ms bounds one round of event processing, not the whole wait. It returns
// at once if loading has not begun.
void waitLoaded(const story_bible::LibraryBondEventsPage& page) {
    while (page.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_LaneEventsFirstPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    BondPagesGraph graph;
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(640, 900);
        // The window owns the page, so `window.reset()` deletes both and `page` dangles from there
        // on.
        auto* page = new story_bible::LibraryBondEventsPage(graph.inputs(), window.get());
        page->resize(window->size());
        window->show();
        waitLoaded(*page);
        // repaint() paints before it returns, where update() would only queue the painting and
        // leave it out of the time.
        page->repaint();
        state.PauseTiming();
        if (page->events()->rowCount() != kMeasuredLaneEvents) state.SkipWithError("not every event listed");
        window.reset();
        // Handles events left over from the deleted window while the clock is still paused, so the
        // next iteration does not pay for them.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaneEventsFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_AddEventWithReload(benchmark::State& state) {
    state.counters["target_time_ms"] = 80;
    BondPagesGraph graph;
    std::vector<QString> added;
    story_bible::LibraryBondEventsPageInputs inputs = graph.inputs();
    // `added` is captured by reference and declared before the window that owns the page, so it is
    // destroyed after both.
    inputs.openEventEdit = [&added](QString eventId) -> QCoro::Task<bool> {
        added.push_back(eventId);
        co_return true;
    };
    QWidget window;
    window.resize(640, 900);
    auto* page = new story_bible::LibraryBondEventsPage(std::move(inputs), &window);
    page->resize(window.size());
    window.show();
    waitLoaded(*page);
    for (auto _ : state) {
        // The loop below compares against this size because the page may not be loading yet right
        // after addEvent(); testing isLoading() alone could end the wait before the event exists.
        const std::size_t before = added.size();
        page->addEvent();
        // The add completes with its reload started; then the reload itself.
        while (added.size() == before || page->isLoading()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        page->repaint();
        state.PauseTiming();
        if (page->events()->rowCount() != kMeasuredLaneEvents + 1) state.SkipWithError("the new event is not listed");
        // Brings the lane back to 200 events, which the check for 201 relies on in the next
        // iteration. `added` keeps the old id, since the wait above only needs the list to grow.
        run(graph.temporary.repository.graphs().deleteGraphNode(added.back()));
        page->reload();
        waitLoaded(*page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddEventWithReload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
