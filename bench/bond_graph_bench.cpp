// The bond graph through the real database, each case in a fresh work,
// timed by hand around the one call:
// - the default seed on a work with 500 characters and a 300-beat rhythm
//   tree (`SeedAmong500Characters`);
// on a bond graph of 30 lanes with 30 events each, linked to those beats:
// - a "relationship_review" apply that adds an event to a lane (`ReviewApply`);
// - `updateBondEvent` with its re-sort of the lane (`UpdateEvent`);
// - `reorderBondRelation` of the first lane to the end, 900 events
//   renumbered (`MoveLane`);
// - `deleteBondCharacterColumn` of a lane with 30 events (`DeleteLane`).

#include "bench_fresh_space.h"
#include "bench_support.h"
#include "temporary_story_repository.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>


#include <vector>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;
using json::Json;

namespace {

const QString kWorkId = QStringLiteral("w");
const QString kBondId = QStringLiteral("bond");
// With kEvents this gives 30 * 30 = 900 events. kEvents cannot go above 30 without changing the
// beat formula in laneGraph(): at j = 30 it would give 299 - 300 = -1, and there is no such beat.
constexpr int kLanes = 30;
constexpr int kEvents = 30;

// The space that each iteration builds anew. The constructor makes what all cases share: the work,
// one chapter with text, 500 characters and 300 beats. laneGraph() adds the bond graph for the
// cases that need one to exist already.
struct Bonds {
    quillory::test::TemporaryStoryRepository temporary{quillory::bench::benchFolder(QStringLiteral("bond_graph_bench"))};
    // References into temporary, which therefore has to be declared above them.
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    StoryRepository& repository = temporary.repository;
    QString chapterId;

    // The chapter comes before the rhythm tree, which would ask for a range sync.
    Bonds() {
        quillory::bench::application();
        StoryWorkDraft work{.id = kWorkId, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        StoryChapterDraft chapterDraft{.title = QStringLiteral("第一章")};
        chapterId = run(repository.addChapter(std::move(chapterDraft), kWorkId)).id;
        // Gives the chapter real text, whose stored hash BM_ReviewApply later reads back as the
        // version of its evidence.
        run(repository.saveChapterMarkdown(chapterId, QStringLiteral("两人和解。")));
        std::vector<database::StoryBlocksCompanion> blocks;
        // All 500 have the same role tier. laneGraph() uses the first 30, ch0 to ch29, as the
        // characters of its lanes.
        for (int i = 0; i < 500; ++i) {
            blocks.push_back({.id = QStringLiteral("ch%1").arg(i), .workId = kWorkId, .kind = QStringLiteral("character"),
                              .title = QStringLiteral("角色%1").arg(i), .summary = QString(),
                              .payloadJson = QStringLiteral(R"({"roleTier":"secondary_lead"})"),
                              .sourceType = QStringLiteral("manual"), .createdAt = 1000, .updatedAt = 1000});
        }
        run(db->insertAll(std::move(blocks)));
        run(db->insert(database::StoryGraphsCompanion{.id = QStringLiteral("rhythm"), .workId = kWorkId,
                                                      .kind = QStringLiteral("rhythm_tree"),
                                                      .title = QStringLiteral("Rhythm"), .createdAt = 1000,
                                                      .updatedAt = 1000}));
        std::vector<database::StoryGraphNodesCompanion> beats;
        // The beats are bare graph nodes with no blocks, stages or edges. Their sort order equals
        // the number in their id, so beat9 comes before beat299.
        for (int i = 0; i < 300; ++i) {
            beats.push_back({.id = QStringLiteral("beat%1").arg(i), .graphId = QStringLiteral("rhythm"),
                             .nodeType = QStringLiteral("rhythm_minor"), .label = QStringLiteral("节拍%1").arg(i),
                             .payloadJson = QStringLiteral("{}"), .sortOrder = i, .createdAt = 1000, .updatedAt = 1000});
        }
        run(db->insertAll(std::move(beats)));
    }

    // 30 lanes (characters ch0..ch29) of 30 events each, in reverse beat order.
    void laneGraph() {
        // The payload names the rhythm graph made in the constructor, and the events below name
        // the same graph beside their beat.
        run(db->insert(database::StoryGraphsCompanion{.id = kBondId, .workId = kWorkId, .kind = QStringLiteral("bond"),
                                                      .title = QStringLiteral("人物关系"),
                                                      .payloadJson = QStringLiteral(R"({"schemaVersion":1,"rhythmGraphId":"rhythm"})"),
                                                      .createdAt = 1000, .updatedAt = 1000}));
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        std::vector<database::StoryGraphEdgesCompanion> edges;
        // Queues a block and a node with the same payload; the block's id is the node's with "b-"
        // in front.
        const auto add = [&](const QString& id, const QString& type, const QString& payload, qint64 order) {
            blocks.push_back({.id = QStringLiteral("b-") + id, .workId = kWorkId, .kind = type, .title = id,
                              .summary = QString(), .payloadJson = payload, .sourceType = QStringLiteral("manual"),
                              .createdAt = 1000, .updatedAt = 1000});
            nodes.push_back({.id = id, .graphId = kBondId, .blockId = QStringLiteral("b-") + id, .nodeType = type,
                             .label = id, .payloadJson = payload, .sortOrder = order, .createdAt = 1000,
                             .updatedAt = 1000});
        };
        // Named after its target: the lanes and the events have one incoming edge each, and the
        // hero has none, so the ids do not clash.
        const auto edge = [&](const QString& from, const QString& to, const QString& type) {
            edges.push_back({.id = QStringLiteral("e-") + to, .graphId = kBondId, .fromNodeId = from, .toNodeId = to,
                             .edgeType = type, .label = QString(), .payloadJson = QStringLiteral("{}"),
                             .createdAt = 1000, .updatedAt = 1000});
        };
        add(QStringLiteral("hero"), QStringLiteral("bond_protagonist"), QStringLiteral("{}"), 0);
        for (int i = 0; i < kLanes; ++i) {
            const QString lane = QStringLiteral("lane%1").arg(i);
            // Lanes take the orders 2 to 31, after the hero's 0.
            add(lane, QStringLiteral("bond_character"),
                QStringLiteral(R"({"characterBlockId":"ch%1","roleTier":"secondary_lead"})").arg(i), i + 2);
            edge(QStringLiteral("hero"), lane, QStringLiteral("has_character"));
            for (int j = 0; j < kEvents; ++j) {
                const QString event = QStringLiteral("ev%1-%2").arg(i).arg(j);
                // Beats fall as j rises: event 0 of a lane is on beat299, event 1 on beat289 and
                // event 29 on beat9. The sort order rises meanwhile, in a block of a hundred for
                // each lane: lane0 has 201 to 230 and lane29 has 3101 to 3130. The stored order is
                // thus the opposite of the beat order, which gives a re-sort by beat real work.
                add(event, QStringLiteral("bond_event"),
                    QStringLiteral(R"({"characterGraphNodeId":"%1","rhythmNodeId":"beat%2","rhythmGraphId":"rhythm","description":""})")
                        .arg(lane).arg(299 - j * 10),
                    (i + 2) * 100 + j + 1);
                edge(lane, event, QStringLiteral("has_event"));
            }
        }
        // Same order as the references between the rows: nodes name blocks, edges name nodes.
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
        run(db->insertAll(std::move(edges)));
    }
};

// Runs without laneGraph(), so the seed finds no bond graph in the work. The setup returns 0 only
// because timeInFreshSpace() stores its result in a variable, which cannot be void. The call is a
// coroutine that drops the seed's result, and its return type is spelled out because a coroutine's
// cannot be deduced.
void BM_SeedAmong500Characters(benchmark::State& state) {
    // Shown as a counter next to the measured time, for comparison by the reader; nothing here
    // fails when the time is above it.
    state.counters["target_time_ms"] = 100;
    bench::timeInFreshSpace<Bonds>(state, [](Bonds&) { return 0; },
             [](Bonds& bonds, int) -> QCoro::Task<void> {
                 co_await bonds.repository.bonds().createBondGraphSeed(std::nullopt, kWorkId);
             });
}
// Manual time is required, since timeInFreshSpace() reports through SetIterationTime() and wall
// time would include building the database. The count is fixed because the library would otherwise
// pick one from the short timed part alone, while each iteration also pays for the long untimed
// setup.
BENCHMARK(BM_SeedAmong500Characters)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Creating and accepting the suggestion belong to the setup, so the figure holds the apply alone.
// The setup returns the suggestion's id, which is what the timed call receives.
void BM_ReviewApply(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    bench::timeInFreshSpace<Bonds>(
        state,
        [](Bonds& bonds) {
            bonds.laneGraph();
            const QString chapter = bonds.chapterId;
            // Read from the stored chapter and used both in the evidence and as the draft's source
            // hash, so the suggestion refers to the text as it was saved.
            const QString hash = run(bonds.repository.getChapterOrThrow(chapter)).contentHash.value_or(QString());
            Json payload = Json::object();
            payload["mode"] = "relationship_review";
            payload["characterGraphNodeId"] = "lane15";
            payload["title"] = "和解";
            payload["summary"] = "两人和解";
            payload["relationshipType"] = "师徒";
            payload["currentState"] = "信任";
            // No event of lane15 is on this beat, as its beats all end in 9. In beat order the new
            // event belongs between beat149 and beat159, in the middle of the lane and not at an
            // end.
            payload["rhythmNodeId"] = "beat150";
            payload["evidence"] = {{"sourceId", chapter.toStdString()}, {"sourceVersion", hash.toStdString()}};
            StorySuggestionDraft draft{.workId = kWorkId, .chapterId = chapter,
                                       .kind = QStringLiteral("ai_analyzeChapter"),
                                       .targetType = QStringLiteral("bond_event"), .payload = payload,
                                       .sourceContentHash = hash};
            const QString id = run(bonds.repository.suggestions().createSuggestion(std::move(draft))).id;
            run(bonds.repository.suggestions().acceptSuggestion(id));
            return id;
        },
        [](Bonds& bonds, const QString& id) { return bonds.repository.suggestions().applySuggestion(id); });
}
BENCHMARK(BM_ReviewApply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdateEvent(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    bench::timeInFreshSpace<Bonds>(state, [](Bonds& bonds) { bonds.laneGraph(); return 0; },
             [](Bonds& bonds, int) {
                 // The fourth event of lane7, which starts on beat269 with sort order (7 + 2) *
                 // 100 + 3 + 1 = 904.
                 return bonds.repository.bonds().updateBondEvent(QStringLiteral("新的说明"), QStringLiteral("ev7-3"),
                                                                 Json::object(), QStringLiteral("新标题"));
             });
}
BENCHMARK(BM_UpdateEvent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveLane(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    // kLanes is one past the last lane's index, 29. Moving the first lane there shifts the other
    // 29 forward by one, so no lane keeps its place and the events of all of them are affected.
    bench::timeInFreshSpace<Bonds>(state, [](Bonds& bonds) { bonds.laneGraph(); return 0; },
             [](Bonds& bonds, int) { return bonds.repository.bonds().reorderBondRelation(QStringLiteral("lane0"), kLanes); });
}
BENCHMARK(BM_MoveLane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteLane(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    // Lane12 has twelve lanes before it and seventeen after it. The deletion uses the lane up, so
    // the case depends on the graph being built again for each iteration.
    bench::timeInFreshSpace<Bonds>(state, [](Bonds& bonds) { bonds.laneGraph(); return 0; },
             [](Bonds& bonds, int) { return bonds.repository.bonds().deleteBondCharacterColumn(QStringLiteral("lane12")); });
}
BENCHMARK(BM_DeleteLane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
