// Story suggestions through the real database and chapter file on disk:
// - one chapter analysis applied: in a work of 2,000 chapters (about 2,500
//   characters each, rows only; the analysed one a 150,000-character file),
//   500 characters and 200 world entries with their world-graph nodes, 60
//   suggestions of the analysis accepted and applied one by one (chapter_meta,
//   10 character creates and 10 updates, 5 foreshadowing creates, 5
//   world-rule creates and 5 updates, 24 read-only notes), each
//   under the chapter lock with the staleness test (`ApplyChapterAnalysis`,
//   the 60 in all, counter `p95_ms` per suggestion);
// - `listStorySuggestions` over 10,000 rows of one work (`List10000`);
// - `repairStuckAcceptedSuggestions` over 10,000 stuck rows (`Repair10000`);
// - the rhythm outline modes on a work of 2,000 chapters: a first outline of
//   20 stages and 280 beats, every chapter with a fresh card (`Bootstrap2000`);
//   in a tree of 301 nodes (a book, 20 stages of 100 chapters, 14 beats of 5
//   chapters each at the start of their stage) an outline beat
//   (`OutlineBeatIn300`), an arc segment in a stage's free chapters
//   (`ArcSegmentIn300`), a merge of 5 beats (`Merge5In300`) and a split
//   moving 10 beats (`Split10In300`).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "temporary_story_repository.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "core/fnv_hash.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;
using json::Json;

namespace {

const QString kWorkId = QStringLiteral("w");
// The one chapter with real text. chapters() creates it, and the analysis, the outline beat and
// the stored suggestion rows refer to it by this id.
const QString kAnalysed = QStringLiteral("c-analysed");

// A work in a temporary repository that starts empty. Each benchmark makes its own and fills in
// the parts it needs, so no state passes from one benchmark to another. chapters() comes first:
// the other parts read its rows or name the analysed chapter.
struct Book {
    // Must stay the first member, since the two references below are bound to its fields.
    quillory::test::TemporaryStoryRepository temporary{quillory::bench::benchFolder(QStringLiteral("suggestion_apply_bench"))};
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    StoryRepository& repository = temporary.repository;
    int round = 0;
    // Rows gathered by outlineRow() until outlineTree() writes them in bulk.
    std::vector<database::StoryBlocksCompanion> outlineBlocks;
    std::vector<database::StoryGraphNodesCompanion> outlineNodes;
    std::vector<database::StoryGraphEdgesCompanion> outlineEdges;

    Book() {
        quillory::bench::application();
        StoryWorkDraft work{.id = kWorkId, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
    }

    // Inserts the rows straight into the table, which is far quicker than creating thousands of
    // chapters through the repository and leaves all but one without text.
    void chapters(int count) {
        std::vector<database::StoryChaptersCompanion> rows;
        for (int i = 0; i < count; ++i) {
            // The analysed chapter takes the middle place: index 1000 of 2,000, index 5 of 10. The
            // plain id of that index, "c1000" or "c5", therefore does not exist.
            rows.push_back({.id = i == count / 2 ? kAnalysed : QStringLiteral("c%1").arg(i),
                            .workId = kWorkId,
                            .title = QStringLiteral("Chapter %1").arg(i + 1),
                            .sortOrder = i,
                            .contentHash = QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')),
                            .wordCount = 2500,
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        run(db->insertAll(std::move(rows)));
        QString text;
        while (text.size() < 150'000) text += QStringLiteral("林默走到港口，望着远处的灯塔，心里想着那封没有寄出的信。");
        // Goes through the repository so that the file on disk and the chapter's row belong
        // together; the row must already be there. Code that needs the hash afterwards reads it
        // from the row and does not assume the value set above.
        run(repository.saveChapterMarkdown(kAnalysed, text));
    }

    // Fills the tables the analysis works against. The graph is inserted before the nodes that
    // name it, and the blocks before the nodes that point at them.
    void storyBlocks() {
        const database::StoryGraphsCompanion world{.id = QStringLiteral("world"), .workId = kWorkId,
                                                   .kind = QStringLiteral("world"), .title = QStringLiteral("世界观"),
                                                   .createdAt = 1000, .updatedAt = 1000};
        run(db->insert(world));
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        // Ids run from "ch0" to "ch499". analysis() updates "ch0" to "ch9", so those must exist.
        // Characters get no graph node here, unlike the world rules below.
        for (int i = 0; i < 500; ++i) {
            blocks.push_back({.id = QStringLiteral("ch%1").arg(i), .workId = kWorkId, .kind = QStringLiteral("character"),
                              .title = QStringLiteral("角色%1").arg(i), .summary = QStringLiteral("一个配角"),
                              .payloadJson = QStringLiteral(R"({"roleTier":"supporting","tags":["港口"]})"),
                              .sourceType = QStringLiteral("accepted_suggestion"), .createdAt = 1000, .updatedAt = 1000});
        }
        // Ids run from "wr0" to "wr199", each with one node in the world graph. analysis() updates
        // "wr0" to "wr4".
        for (int i = 0; i < 200; ++i) {
            const QString id = QStringLiteral("wr%1").arg(i);
            blocks.push_back({.id = id, .workId = kWorkId, .kind = QStringLiteral("world_rule"),
                              .title = QStringLiteral("设定%1").arg(i), .summary = QStringLiteral("港口的潮汐每天两次。"),
                              .payloadJson = QStringLiteral(R"({"category":"rule"})"),
                              .sourceType = QStringLiteral("accepted_suggestion"), .createdAt = 1000, .updatedAt = 1000});
            nodes.push_back({.id = QStringLiteral("n%1").arg(i), .graphId = QStringLiteral("world"), .blockId = id,
                             .nodeType = QStringLiteral("world_rule"), .label = QStringLiteral("设定%1").arg(i),
                             .sortOrder = i, .createdAt = 1000, .updatedAt = 1000});
        }
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
    }

    // The 60 suggestions of one analysis; titles and summaries new in every round.
    std::vector<QString> analysis() {
        // Counts up before the texts are made, so the first analysis is round 1. Without a new
        // number the second iteration would create blocks with titles that are already in the
        // work.
        ++round;
        std::vector<Json> payloads;
        Json meta = Json::parse(R"({"mode":"chapter_meta","summary":"港口一夜","function":"turn","openThreads":["信"]})");
        payloads.push_back(meta);
        // text("新角色", 3) in round 2 gives "新角色2-3". The stem is put in first, so it must not
        // contain a % marker of its own, or the numbers would land in the wrong place.
        const auto text = [&](const char* stem, int i) { return QStringLiteral("%1%2-%3").arg(QString::fromUtf8(stem)).arg(round).arg(i).toStdString(); };
        // Creates and updates alternate, so neither kind is applied as one block. This loop adds
        // 20 payloads to the one above, and the next loop adds four kinds of five, which makes 41.
        for (int i = 0; i < 10; ++i) {
            Json create = Json::parse(R"({"mode":"character_block_create","blockKind":"character","payload":{"job":"渔夫"}})");
            create["title"] = text("新角色", i);
            payloads.push_back(create);
            Json update = Json::parse(R"({"mode":"character_block_update","blockKind":"character","payload":{"tags":["勇敢"]}})");
            update["summary"] = text("更新", i);
            // Carried inside the payload for now; the loop that creates the suggestions moves it
            // into the draft's own field.
            update["targetId"] = QStringLiteral("ch%1").arg(i).toStdString();
            payloads.push_back(update);
        }
        for (int i = 0; i < 5; ++i) {
            // The title is the same in all five and in every round; the summary is what tells
            // these apart.
            Json plant = Json::parse(R"({"mode":"block_create","blockKind":"foreshadowing","title":"信"})");
            plant["summary"] = text("没有寄出的信", i);
            payloads.push_back(plant);
            Json rule = Json::parse(R"({"mode":"block_create","blockKind":"world_rule"})");
            rule["title"] = text("潮汐", i);
            rule["summary"] = "潮汐每天两次。";
            payloads.push_back(rule);
            Json ruleUpdate = Json::parse(R"({"mode":"block_update","blockKind":"world_rule"})");
            ruleUpdate["summary"] = text("潮汐变了", i);
            ruleUpdate["targetId"] = QStringLiteral("wr%1").arg(i).toStdString();
            payloads.push_back(ruleUpdate);
            // Five of these and the 19 assessments that fill the list from 41 to 60 make up the 24
            // read-only notes.
            Json note = Json::parse(R"({"mode":"chapter_analysis_review_note","note":"节奏偏慢"})");
            payloads.push_back(note);
        }
        while (payloads.size() < 60) payloads.push_back(Json::parse(R"({"mode":"rhythm_assessment"})"));
        // Read from the row at this moment and given to all 60 drafts, so they count as made from
        // the current text and pass the staleness test.
        const QString hash = run(repository.getChapterOrThrow(kAnalysed)).contentHash.value();
        std::vector<QString> ids;
        for (Json& payload : payloads) {
            std::optional<QString> targetId;
            // A target belongs to the draft and not to the payload, so it is taken out before the
            // payload is stored. Creates and notes have none and keep an empty target.
            if (payload.contains("targetId")) {
                targetId = json::toQString(payload["targetId"].get<std::string>());
                payload.erase("targetId");
            }
            // A test for the beginning of the mode: "character_block_update" matches,
            // "block_update" and "chapter_meta" do not and are given the target type "block".
            const bool character = payload["mode"].get<std::string>().rfind("character_", 0) == 0;
            StorySuggestionDraft draft{.workId = kWorkId, .chapterId = kAnalysed, .kind = QStringLiteral("ai_analyzeChapter"),
                                       .targetType = character ? QStringLiteral("character") : QStringLiteral("block"),
                                       .targetId = targetId, .payload = payload, .sourceContentHash = hash};
            ids.push_back(run(repository.suggestions().createSuggestion(std::move(draft))).id);
        }
        return ids;
    }

    // A fresh card for every chapter.
    void cards() {
        // Has to run after chapters(), because saving the analysed chapter's text comes after its
        // row was first written.
        std::vector<database::StoryChapterCardsCompanion> rows;
        for (const database::StoryChapter& chapter : run(repository.listChapters(kWorkId))) {
            rows.push_back({.chapterId = chapter.id, .workId = kWorkId, .contentHash = chapter.contentHash.value(),
                            .updatedAt = 1000});
        }
        run(db->insertAll(std::move(rows)));
    }

    // Creates and accepts a suggestion and leaves it ready to apply. The rhythm benchmarks call it
    // from their untimed part, so their figures hold the apply alone.
    QString acceptedSuggestion(Json payload, const QString& kind = QStringLiteral("ai_arc_segmentation"),
                               const std::optional<QString>& chapterId = std::nullopt) {
        std::optional<QString> hash;
        // A suggestion about the whole outline names no chapter and so has no source hash to
        // compare.
        if (chapterId) hash = run(repository.getChapterOrThrow(*chapterId)).contentHash;
        StorySuggestionDraft draft{.workId = kWorkId, .chapterId = chapterId, .kind = kind,
                                   .targetType = QStringLiteral("graph"), .payload = std::move(payload),
                                   .sourceContentHash = hash};
        const QString id = run(repository.suggestions().createSuggestion(std::move(draft))).id;
        run(repository.suggestions().acceptSuggestion(id));
        return id;
    }

    // 20 stages of 14 beats over every chapter, in storage numbers.
    Json bootstrap() {
        const std::vector<database::StoryChapter> rows = run(repository.listChapters(kWorkId));
        Json hashes = Json::object();
        // The payload lists the hash of each chapter it covers as it stands now, so it has to be
        // built after the last change to the chapters.
        for (const database::StoryChapter& chapter : rows) hashes[chapter.id.toStdString()] = chapter.contentHash->toStdString();
        Json stages = Json::array();
        const int beatsInAll = 280;
        for (int stage = 0; stage < 20; ++stage) {
            Json beats = Json::array();
            // Beats are numbered through the whole book, not from 0 in each stage: stage 1 takes
            // beats 14 to 27.
            for (int beat = stage * 14; beat < (stage + 1) * 14; ++beat) {
                // Multiplying before dividing spreads the remainder over the beats. With 2,000
                // chapters, beat 0 takes indexes 0 to 6 and beat 1 takes 7 to 13, while beat 6
                // takes 42 to 49, eight chapters instead of seven. Each beat starts right after
                // the one before it and the last ends at index 1999, so there is no gap and no
                // overlap. At least 280 chapters are needed for every beat to have one.
                const int first = beat * int(rows.size()) / beatsInAll;
                const int last = (beat + 1) * int(rows.size()) / beatsInAll - 1;
                Json ids = Json::array();
                for (int i = first; i <= last; ++i) ids.push_back(rows[i].id.toStdString());
                // The chapter numbers start at 1 while the row indexes start at 0; the first beat
                // is 1 to 7.
                beats.push_back({{"startChapter", first + 1}, {"endChapter", last + 1}, {"chapterIds", ids},
                                 {"title", "小节奏"}, {"summary", "一段情节"}});
            }
            stages.push_back({{"title", "阶段"}, {"beats", beats}});
        }
        return {{"mode", "rhythm_bootstrap_create"}, {"stages", stages}, {"chapterHashes", hashes}};
    }

    // Node "n-<id>" of block "<id>", with the edge from its parent.
    void outlineRow(const QString& id, const QString& kind, const QString& parent, int start, int end, int order) {
        // The level follows from the kind, and anything that is neither stage nor book counts as a
        // beat. The parent is recorded twice, here by its block id and below by an edge between
        // the nodes, and the two must agree.
        Json payload = {{"level", kind == QStringLiteral("rhythm_major") ? "major" : kind == QStringLiteral("rhythm_book") ? "book" : "minor"},
                        {"graphId", "rhythm"}, {"startChapter", start}, {"endChapter", end}};
        if (!parent.isEmpty()) payload["parentBlockId"] = parent.toStdString();
        outlineBlocks.push_back({.id = id, .workId = kWorkId, .kind = kind, .title = id, .payloadJson = json::dumpCompactText(payload),
                                 .createdAt = 1000, .updatedAt = 1000});
        // The merge and split benchmarks build these node ids by hand, such as "n-s3b2" for beat 2
        // of stage 3, so the pattern must not change here alone.
        outlineNodes.push_back({.id = QStringLiteral("n-") + id, .graphId = QStringLiteral("rhythm"), .blockId = id,
                                .nodeType = kind, .label = id, .sortOrder = order, .createdAt = 1000, .updatedAt = 1000});
        // The book is the root and has no edge, which leaves 300 edges for 301 nodes.
        if (parent.isEmpty()) return;
        outlineEdges.push_back({.id = QStringLiteral("e-") + id, .graphId = QStringLiteral("rhythm"),
                                .fromNodeId = QStringLiteral("n-") + parent, .toNodeId = QStringLiteral("n-") + id,
                                .edgeType = kind == QStringLiteral("rhythm_major") ? QStringLiteral("book_to_major") : QStringLiteral("major_to_minor"),
                                .createdAt = 1000, .updatedAt = 1000});
    }
    // A book, 20 stages of 100 chapters and 14 beats of 5 chapters at the start of each.
    void outlineTree() {
        // The graph row goes in first, since every node and edge names it.
        const database::StoryGraphsCompanion graph{.id = QStringLiteral("rhythm"), .workId = kWorkId,
                                                   .kind = QStringLiteral("rhythm_tree"), .title = QStringLiteral("故事大纲"),
                                                   .createdAt = 1000, .updatedAt = 1000};
        run(db->insert(graph));
        outlineRow(QStringLiteral("book"), QStringLiteral("rhythm_book"), {}, 1, 2000, 0);
        // One running number across the tree, so a stage is followed by its own beats and then by
        // the next stage.
        int order = 1;
        for (int stage = 0; stage < 20; ++stage) {
            const QString stageId = QStringLiteral("s%1").arg(stage);
            // Stage 3 covers chapters 301 to 400.
            outlineRow(stageId, QStringLiteral("rhythm_major"), QStringLiteral("book"), stage * 100 + 1, stage * 100 + 100, order++);
            for (int beat = 0; beat < 14; ++beat) {
                // Beat 2 of stage 3 covers chapters 311 to 315. Fourteen beats use the first 70
                // chapters of a stage, and the last 30 stay free for BM_ArcSegmentIn300.
                const int start = stage * 100 + beat * 5 + 1;
                outlineRow(QStringLiteral("s%1b%2").arg(stage).arg(beat), QStringLiteral("rhythm_minor"), stageId, start, start + 4, order++);
            }
        }
        // Blocks, then the nodes that point at them, then the edges between the nodes. The buffers
        // are moved from here, so the tree is meant to be built once per book.
        run(db->insertAll(std::move(outlineBlocks)));
        run(db->insertAll(std::move(outlineNodes)));
        run(db->insertAll(std::move(outlineEdges)));
    }

    // Writes rows that are accepted but were never applied, the state the repair looks for.
    // Inserting them directly avoids 10,000 passes through the suggestion store.
    void suggestionRows(int count) {
        std::vector<database::StorySuggestionsCompanion> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back({.id = QStringLiteral("s%1").arg(i), .workId = kWorkId, .chapterId = kAnalysed,
                            .kind = QStringLiteral("ai_analyzeChapter"), .targetType = QStringLiteral("block"),
                            .status = QStringLiteral("accepted"),
                            .payloadJson = QStringLiteral(R"({"mode":"block_create","blockKind":"event","title":"事件","summary":"港口的一夜"})"),
                            .contextHash = QStringLiteral("0badc0de"), .createdAt = 1000 + i, .updatedAt = 1000 + i});
        }
        run(db->insertAll(std::move(rows)));
    }
};

void BM_ApplyChapterAnalysis(benchmark::State& state) {
    state.counters["target_time_ms"] = 1500;
    state.counters["target_p95_ms"] = 40;
    Book book;
    book.chapters(2000);
    book.storyBlocks();
    std::vector<double> perSuggestion;
    for (auto _ : state) {
        // Every iteration needs new suggestions, because the previous ones have been applied.
        // Creating them lies before the timer and is not counted.
        const std::vector<QString> ids = book.analysis();
        QElapsedTimer all;
        all.start();
        for (const QString& id : ids) {
            // Covers accepting and applying together, since both happen for each suggestion the
            // author takes. Over five iterations this collects 300 samples for the percentiles.
            QElapsedTimer one;
            one.start();
            run(book.repository.suggestions().acceptSuggestion(id));
            run(book.repository.suggestions().applySuggestion(id));
            perSuggestion.push_back(double(one.nsecsElapsed()) / 1e6);
        }
        // Manual time is given in seconds, while the samples above are in milliseconds.
        state.SetIterationTime(double(all.nsecsElapsed()) / 1e9);
    }
    state.counters["p95_ms"] = quillory::bench::percentile(perSuggestion, 0.95);
    state.counters["p50_ms"] = quillory::bench::percentile(perSuggestion, 0.50);
}
// The fixed count also limits the untimed work, as each iteration first creates 60 suggestions.
BENCHMARK(BM_ApplyChapterAnalysis)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_List10000(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    Book book;
    // A few chapters are enough, because all the suggestion rows refer to the analysed one.
    book.chapters(10);
    book.suggestionRows(10'000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(book.repository.suggestions().listStorySuggestions(kWorkId)));
    }
}
BENCHMARK(BM_List10000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Repair10000(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    Book book;
    book.chapters(10);
    book.suggestionRows(10'000);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts every row back to stuck, untimed. The repair changes the rows it finds, so without
        // this the later iterations would have nothing to repair. No condition is needed, since
        // the database holds a single work.
        run(book.db->execute(QStringLiteral("UPDATE story_suggestions SET status = 'accepted', updated_at = 1000")));
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(book.repository.suggestions().repairStuckAcceptedSuggestions(kWorkId)));
    }
}
BENCHMARK(BM_Repair10000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A book of 2,000 chapters with the 301-node outline.
struct OutlinedBook : Book {
    // The tree's chapter numbers run to 2000, so the book needs that many chapters.
    OutlinedBook() {
        chapters(2000);
        outlineTree();
    }
};

// Times the apply of the suggestion that prepare(i) accepts for round i.
template <class Prepare>
void timeRhythmApply(benchmark::State& state, Book& book, Prepare prepare) {
    // Starts at 0 and doubles as the stage number in the benchmarks that use up one stage per
    // round. Those may run 20 iterations at most, as the outline has 20 stages.
    int round = 0;
    for (auto _ : state) {
        // Preparing the suggestion, including its acceptance, comes before the timer and stays out
        // of the manual time.
        const QString id = prepare(round++);
        QElapsedTimer timer;
        timer.start();
        run(book.repository.suggestions().applySuggestion(id));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_Bootstrap2000(benchmark::State& state) {
    state.counters["target_time_ms"] = 1500;
    Book book;
    book.chapters(2000);
    book.cards();
    timeRhythmApply(state, book, [&](int) {
        // A first outline needs a work without one, so the result of the round before is removed,
        // edges and nodes before the graphs and blocks they refer to. The chapters and their cards
        // stay, so the cards are made once.
        run(book.db->execute(QStringLiteral("DELETE FROM story_graph_edges")));
        run(book.db->execute(QStringLiteral("DELETE FROM story_graph_nodes")));
        run(book.db->execute(QStringLiteral("DELETE FROM story_graphs")));
        run(book.db->execute(QStringLiteral("DELETE FROM story_blocks")));
        return book.acceptedSuggestion(book.bootstrap());
    });
}
BENCHMARK(BM_Bootstrap2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OutlineBeatIn300(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    OutlinedBook book;
    // The hash of the saved text serves as the source version in the evidence. Nothing in the loop
    // saves the chapter again, so one reading lasts for all rounds.
    const QString hash = run(book.repository.getChapterOrThrow(kAnalysed)).contentHash.value();
    timeRhythmApply(state, book, [&](int round) {
        // The round number keeps the titles apart, because the tree is not rebuilt between rounds.
        Json payload = {{"mode", "outline_beat_create"}, {"title", QStringLiteral("本章节拍%1").arg(round).toStdString()},
                        {"summary", "港口一夜"}, {"evidence", {{"sourceId", kAnalysed.toStdString()}, {"sourceVersion", hash.toStdString()}}}};
        // Passing the chapter makes the draft carry its source hash as well, next to the one in
        // the evidence.
        return book.acceptedSuggestion(payload, QStringLiteral("ai_analyzeChapter"), kAnalysed);
    });
}
BENCHMARK(BM_OutlineBeatIn300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ArcSegmentIn300(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    OutlinedBook book;
    timeRhythmApply(state, book, [&](int round) {
        // Round 0 takes chapters 71 to 80 and round 19 takes 1971 to 1980. Each range lies after
        // the 70 chapters its stage's beats cover, so a segment meets no existing beat, and each
        // round has a stage to itself.
        const int start = round * 100 + 71;
        Json payload = {{"mode", "arc_segment_create"}, {"title", "弧段"}, {"summary", "一段情节"},
                        {"startChapter", start}, {"endChapter", start + 9}, {"boundaryScore", 0.8}};
        return book.acceptedSuggestion(payload);
    });
}
BENCHMARK(BM_ArcSegmentIn300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Merge5In300(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    OutlinedBook book;
    timeRhythmApply(state, book, [&](int round) {
        Json ids = Json::array();
        // Round 3 merges "n-s3b0" to "n-s3b4". They cover chapters 301 to 325, and the range in
        // the payload has to be exactly that.
        for (int beat = 0; beat < 5; ++beat) ids.push_back(QStringLiteral("n-s%1b%2").arg(round).arg(beat).toStdString());
        Json payload = {{"mode", "rhythm_beat_merge"}, {"title", "合并"}, {"startChapter", round * 100 + 1},
                        {"endChapter", round * 100 + 25}, {"beatNodeIds", ids}};
        return book.acceptedSuggestion(payload, QStringLiteral("ai_rhythm_consolidation"));
    });
}
// Each round merges the beats of another stage, so 20 is the upper limit here.
BENCHMARK(BM_Merge5In300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Split10In300(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    OutlinedBook book;
    timeRhythmApply(state, book, [&](int round) {
        Json moving = Json::array();
        Json kept = Json::array();
        // Beats 0 to 3 stay and 4 to 13 move, and each beat is in exactly one of the lists. In
        // stage 3 the kept ones end at chapter 320 and the moved ones start at 321, so the split
        // falls between two neighbouring beats.
        for (int beat = 0; beat < 14; ++beat) {
            (beat < 4 ? kept : moving).push_back(QStringLiteral("n-s%1b%2").arg(round).arg(beat).toStdString());
        }
        Json payload = {{"mode", "rhythm_stage_split"}, {"title", "新阶段"}, {"stageNodeId", QStringLiteral("n-s%1").arg(round).toStdString()},
                        {"movingBeatNodeIds", moving}, {"keepBeatNodeIds", kept}};
        return book.acceptedSuggestion(payload, QStringLiteral("ai_rhythm_consolidation"));
    });
}
// One original stage is split per round; a 21st round would name "n-s20", which outlineTree() does
// not create.
BENCHMARK(BM_Split10In300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
