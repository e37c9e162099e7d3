// Story graphs and chapter analysis from the event loop:
// - the nodes of one chapter in a work of 3,000 chapters whose three graphs
//   hold 20,000 nodes (rhythm nodes with chapter ranges, relationship nodes,
//   world nodes naming chapters in their payload), beside another work of
//   10,000 nodes (`NodesForChapter`);
// - the analysis status of 2,000 chapters with 10,000 suggestions, 8,000 of
//   them chapter analyses (`AnalysisStatuses`);
// - in a bookshelf of 100 works of 2,000 chapters each, every work with 100
//   characters and a rhythm graph of 200 beats over its chapters, one work's
//   chapters in order (`ChaptersOfOneWorkAmong100`), its characters
//   (`CharactersOfOneWorkAmong100`) and the nodes of one of its chapters
//   (`NodesForChapterAmong100`).
// The database goes to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;

namespace {

// Times story lookups against three databases, each filled once on first use and kept until the
// program ends. The filling methods depend on each other's ids, so a work comes first, then its
// chapters, its graphs and last their nodes. Works go through the repository, while the other rows
// are inserted straight into the tables, which lets a fixture choose ids, hashes and times freely.
// A benchmark fetches its database before its loop, so filling stays outside the measured time,
// and inside the loop it calls the same repository the fixture was built with.
struct Library {
    // Declared first so that it is destroyed last: the repository, the store and this struct's
    // hold on the database are gone before the folder is deleted.
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("story-graphs-bench"))};
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The path is worked out when the store asks for it, through the captured `this`, so a Library
    // has to stay at one address for as long as the store lives.
    std::shared_ptr<ChapterDocumentFileStore> store = std::make_shared<ChapterDocumentFileStore>(
        [this] { return dir.filePath(QStringLiteral("nouvra_workspace")); });
    StoryRepository repository{db, store};

    Library() { quillory::bench::application(); }

    void createWork(const QString& id) {
        StoryWorkDraft draft{.id = id, .title = id};
        run(repository.createWork(std::move(draft)));
    }

    // Ids count from 0 but titles from 1: index 1500 of work "w" becomes "w-c1500", titled
    // "Chapter 1501", with hash "h1500". Other code builds the same ids and hashes by hand, so the
    // patterns must change together. Every tenth chapter, from index 0, has 50 words and the rest
    // 3000. No chapter file is written. A second call for the same work would repeat the ids.
    void chapters(const QString& workId, int count) {
        std::vector<database::StoryChaptersCompanion> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back({.id = QStringLiteral("%1-c%2").arg(workId).arg(i),
                            .workId = workId,
                            .title = QStringLiteral("Chapter %1").arg(i + 1),
                            .sortOrder = i,
                            .contentHash = QStringLiteral("h%1").arg(i),
                            .wordCount = i % 10 == 0 ? 50 : 3000,
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        run(db->insertAll(std::move(rows)));
    }

    void graph(const QString& id, const QString& workId, const QString& kind) {
        const database::StoryGraphsCompanion row{
            .id = id, .workId = workId, .kind = kind, .title = kind, .createdAt = 1000, .updatedAt = 1000};
        run(db->insert(row));
    }

    // `count` nodes of one graph, each with a block; `blockPayload` and
    // `nodePayload` give their JSON by index.
    template <class BlockPayload, class NodePayload>
    void nodes(const QString& graphId, const QString& workId, int count, const QString& type, BlockPayload blockPayload,
               NodePayload nodePayload) {
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        for (int i = 0; i < count; ++i) {
            // Built once and used in both rows, since this id is what ties a node to its block.
            const QString blockId = QStringLiteral("%1-b%2").arg(graphId).arg(i);
            blocks.push_back({.id = blockId,
                              .workId = workId,
                              .kind = type,
                              .title = QStringLiteral("Block %1").arg(i),
                              .summary = QStringLiteral("一段关于第%1个节点的摘要，写得不长也不短。").arg(i),
                              .payloadJson = blockPayload(i),
                              .createdAt = 1000 + i,
                              .updatedAt = 1000 + i});
            nodes.push_back({.id = QStringLiteral("%1-n%2").arg(graphId).arg(i),
                             .graphId = graphId,
                             .blockId = blockId,
                             .nodeType = type,
                             .label = QStringLiteral("Node %1").arg(i),
                             .payloadJson = nodePayload(i),
                             .sortOrder = i,
                             .createdAt = 1000 + i,
                             .updatedAt = 1000 + i});
        }
        // Blocks go in before the nodes that carry their ids, each table in one batch.
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
    }
};

// The chapter range sits in the block's payload, not in the node's, so finding a beat by chapter
// means reaching the block through the node.
QString rhythmBlock(const QString& graphId, int i) {
    // Ranges are three chapters long, start at 1 and wrap after 3000: i = 500 gives 1501 to 1503,
    // i = 999 gives 2998 to 3000, and i = 1000 starts again at 1.
    const int start = (i * 3) % 3000 + 1;
    return QStringLiteral("{\"level\":\"minor\",\"graphId\":\"%1\",\"startChapter\":%2,\"endChapter\":%3,"
                          "\"chapterCount\":3,\"plannedWordCount\":9000,\"order\":%4}")
        .arg(graphId)
        .arg(start)
        .arg(start + 2)
        .arg(i);
}

// The library is static because the benchmark runner may call a benchmark function several times
// while it settles on an iteration count; each call then finds the same filled database.
Library& graphLibrary() {
    static Library library;
    // The flag's value means nothing; initialising a static is what makes the lambda run exactly
    // once.
    static const bool filled = [] {
        library.createWork(QStringLiteral("w"));
        library.chapters(QStringLiteral("w"), 3000);
        library.graph(QStringLiteral("rhythm"), QStringLiteral("w"), QStringLiteral("rhythm_tree"));
        library.graph(QStringLiteral("bond"), QStringLiteral("w"), QStringLiteral("bond"));
        library.graph(QStringLiteral("world"), QStringLiteral("w"), QStringLiteral("world"));
        // With 2000 beats over 1000 distinct ranges, each range occurs twice: 1501 to 1503 belongs
        // to nodes 500 and 1500.
        library.nodes(
            QStringLiteral("rhythm"), QStringLiteral("w"), 2000, QStringLiteral("rhythm_minor"),
            [](int i) { return rhythmBlock(QStringLiteral("rhythm"), i); },
            [](int) { return QStringLiteral("{\"source\":\"block\",\"level\":\"minor\"}"); });
        // Neither payload of these nodes names a chapter or a range, so they add bulk to the work
        // without pointing at the chapter looked up.
        library.nodes(
            QStringLiteral("bond"), QStringLiteral("w"), 8000, QStringLiteral("bond_character"),
            [](int i) {
                return QStringLiteral("{\"characterName\":\"角色%1\",\"color\":\"#aa3300\",\"role\":\"core\"}").arg(i);
            },
            [](int i) { return QStringLiteral("{\"characterName\":\"角色%1\",\"roleTier\":\"supporting\"}").arg(i); });
        // Here the chapter is named by id in the node's own payload, unlike the beats. Chapter
        // "w-c1500" is named by nodes 1500, 4500 and 7500; chapters below index 1000 are named
        // four times, the others three.
        library.nodes(
            QStringLiteral("world"), QStringLiteral("w"), 10000, QStringLiteral("world_rule"),
            [](int) { return QStringLiteral("{\"category\":\"rule\",\"enabled\":true,\"content\":\"灵气复苏\"}"); },
            [](int i) { return QStringLiteral("{\"chapterId\":\"w-c%1\",\"category\":\"rule\"}").arg(i % 3000); });
        // This work's beats use the same chapter numbers as those of "w": 1501 to 1503 occurs ten
        // times here. A number alone therefore doesn't tell which work a beat belongs to.
        library.createWork(QStringLiteral("other"));
        library.chapters(QStringLiteral("other"), 1000);
        library.graph(QStringLiteral("other-rhythm"), QStringLiteral("other"), QStringLiteral("rhythm_tree"));
        library.nodes(
            QStringLiteral("other-rhythm"), QStringLiteral("other"), 10000, QStringLiteral("rhythm_minor"),
            [](int i) { return rhythmBlock(QStringLiteral("other-rhythm"), i); },
            [](int) { return QStringLiteral("{\"source\":\"block\",\"level\":\"minor\"}"); });
        return true;
    }();
    Q_UNUSED(filled);
    return library;
}

void NodesForChapter(benchmark::State& state) {
    // Reported beside the measured time for comparison; nothing here fails when it is exceeded.
    state.counters["target_time_ms"] = 100;
    Library& library = graphLibrary();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<database::StoryGraphNode> nodes =
            run(library.repository.graphs().listGraphNodesForChapter(QStringLiteral("w-c1500")));
        found = nodes.size();
        benchmark::DoNotOptimize(found);
    }
    // The size from the last iteration, so that a lookup which came back empty shows up as 0
    // rather than as a fast time.
    state.counters["nodes_found"] = double(found);
}
// Wall time, because the CPU time of this thread would leave out whatever it spends waiting for
// work done elsewhere.
BENCHMARK(NodesForChapter)->Unit(benchmark::kMillisecond)->UseRealTime();

// A database of its own, since it uses the work id "w" and the chapter ids "w-c0" onwards again,
// with other rows behind them.
Library& analysisLibrary() {
    static Library library;
    static const bool filled = [] {
        library.createWork(QStringLiteral("w"));
        library.chapters(QStringLiteral("w"), 2000);
        std::vector<database::StorySuggestionsCompanion> rows;
        for (int i = 0; i < 10000; ++i) {
            // Five rounds over the 2000 chapters: chapter 7 gets suggestions 7, 2007, 4007, 6007
            // and 8007. The first three carry "h7", the hash its row holds, and the last two,
            // which are newer by `createdAt`, carry "old".
            const int chapter = i % 2000;
            // As 2000 is a multiple of 5, the kind depends on the chapter alone. Chapters 4, 9, 14
            // and so on, 400 in all, have five extracts and no analysis; each of the other 1600
            // has five analyses.
            const bool analysis = i % 5 != 4;
            // Older suggestions match the current text; the newest are for an earlier one.
            rows.push_back({.id = QStringLiteral("s%1").arg(i),
                            .workId = QStringLiteral("w"),
                            .chapterId = QStringLiteral("w-c%1").arg(chapter),
                            .kind = analysis ? QStringLiteral("ai_analyzeChapter") : QStringLiteral("character_extract"),
                            .targetType = QStringLiteral("chapter"),
                            .status = QStringLiteral("proposed"),
                            .promptJson = QStringLiteral("{\"prompt\":\"【MVP_ANALYZER:v3】分析本章\",\"subType\":\"chapter_meta\"}"),
                            .payloadJson = QStringLiteral("{\"mode\":\"chapter_meta\",\"summary\":\"本章讲述了主角的成长。\"}"),
                            .contextHash = i < 6000 ? QStringLiteral("h%1").arg(chapter) : QStringLiteral("old"),
                            .createdAt = 1000 + i,
                            .updatedAt = 1000 + i});
        }
        run(library.db->insertAll(std::move(rows)));
        return true;
    }();
    Q_UNUSED(filled);
    return library;
}

void AnalysisStatuses(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    Library& library = analysisLibrary();
    // The ids are put together before the loop, so only the status query is timed.
    QStringList ids;
    for (int i = 0; i < 2000; ++i) {
        ids << QStringLiteral("w-c%1").arg(i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(library.repository.analysisStatuses().getChapterAnalysisStatuses(ids)));
    }
}
BENCHMARK(AnalysisStatuses)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kShelfWorks = 100;
constexpr int kShelfChapters = 2000;
// Must be one of "work-0" to "work-99", the names the shelf is filled with; otherwise the lookups
// below would be asking for a work that was never created.
const QString kShelfWork = QStringLiteral("work-57");

// In all 200,000 chapters, 20,000 graph nodes and 30,000 blocks, of which a single work owns one
// hundredth. All three shelf benchmarks only read, so they can share it in any order.
Library& bookshelf() {
    static Library library;
    static const bool filled = [] {
        for (int w = 0; w < kShelfWorks; ++w) {
            const QString work = QStringLiteral("work-%1").arg(w);
            library.createWork(work);
            library.chapters(work, kShelfChapters);
            const QString rhythm = work + QStringLiteral("-rhythm");
            library.graph(rhythm, work, QStringLiteral("rhythm_tree"));
            // Beats of ten chapters each: every chapter lies in one.
            library.nodes(
                rhythm, work, kShelfChapters / 10, QStringLiteral("rhythm_minor"),
                [&rhythm](int i) {
                    // Beat 0 covers chapters 1 to 10, beat 100 covers 1001 to 1010 and beat 199
                    // ends at 2000, so the ranges neither overlap nor leave a gap.
                    return QStringLiteral("{\"level\":\"minor\",\"graphId\":\"%1\",\"startChapter\":%2,"
                                          "\"endChapter\":%3,\"chapterCount\":10,\"order\":%4}")
                        .arg(rhythm)
                        .arg(i * 10 + 1)
                        .arg(i * 10 + 10)
                        .arg(i);
                },
                [](int) { return QStringLiteral("{\"source\":\"block\",\"level\":\"minor\"}"); });
            // Characters are blocks without a graph node. They share the block table with the
            // work's 200 beats and differ from them by `kind`.
            std::vector<database::StoryBlocksCompanion> characters;
            for (int i = 0; i < 100; ++i) {
                characters.push_back({.id = QStringLiteral("%1-character-%2").arg(work).arg(i),
                                      .workId = work,
                                      .kind = QStringLiteral("character"),
                                      .title = QStringLiteral("角色%1").arg(i),
                                      .summary = QStringLiteral("一个在第%1章登场的人物。").arg(i),
                                      .payloadJson = QStringLiteral("{\"name\":\"角色%1\",\"roleTier\":\"supporting\"}").arg(i),
                                      .createdAt = 1000 + i,
                                      .updatedAt = 1000 + i});
            }
            run(library.db->insertAll(std::move(characters)));
        }
        return true;
    }();
    Q_UNUSED(filled);
    return library;
}

void ChaptersOfOneWorkAmong100(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    Library& library = bookshelf();
    std::size_t found = 0;
    for (auto _ : state) {
        found = run(library.repository.listChapters(kShelfWork)).size();
        benchmark::DoNotOptimize(found);
    }
    // The shelf gives each work 2000 chapters, which is the count to expect here.
    state.counters["chapters_found"] = double(found);
}
BENCHMARK(ChaptersOfOneWorkAmong100)->Unit(benchmark::kMillisecond)->UseRealTime();

void CharactersOfOneWorkAmong100(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    Library& library = bookshelf();
    std::size_t found = 0;
    for (auto _ : state) {
        found = run(library.repository.characters().listCharacterBlocks(kShelfWork)).size();
        benchmark::DoNotOptimize(found);
    }
    // The fixture puts 100 blocks of kind "character" in this work.
    state.counters["blocks_found"] = double(found);
}
BENCHMARK(CharactersOfOneWorkAmong100)->Unit(benchmark::kMillisecond)->UseRealTime();

void NodesForChapterAmong100(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    Library& library = bookshelf();
    std::size_t found = 0;
    for (auto _ : state) {
        // Chapter index 1000 lies in a single beat, and the graphs of the shelf hold no other kind
        // of node.
        found = run(library.repository.graphs().listGraphNodesForChapter(kShelfWork + QStringLiteral("-c1000"))).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["nodes_found"] = double(found);
}
BENCHMARK(NodesForChapterAmong100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
