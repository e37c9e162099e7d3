// The unattended adoption and its roll-back through the real database and
// chapter file on disk, in a work of 2,000 chapter rows (the analysed one a
// 150,000-character file), 500 characters and 200 world entries with their
// world-graph nodes:
// - the 60 suggestions of one chapter analysis adopted in one call (a chapter
//   summary, 5 character creates and 10 updates, 3 events, 2 foreshadowing,
//   2 world-rule creates and 5 updates, 32 read-only notes passed over;
//   `AdoptChapterAnalysis`), and the same mix adopted one suggestion per
//   call for the time of each (`p50_ms`, `p95_ms` per suggestion);
// - a run of 2,000 items rolled back in its one transaction: 1,000 block
//   updates, 500 chapter summaries and 500 relationship lanes, every row
//   still as the run left it (`RollBack2000Items`).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "temporary_story_repository.h"
#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <vector>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;
using json::Json;

namespace {

// Doubles as the work id and, in RollbackBook, as the target id of the relationship items.
const QString kWorkId = QStringLiteral("w");
const QString kAnalysed = QStringLiteral("c-analysed");

struct AdoptionBook {
    // Declared first because db and repository are references into it, and runs and adopter are
    // built from those references. Members are initialised in declaration order, so moving this
    // one down would bind them to an object not yet built.
    quillory::test::TemporaryStoryRepository temporary{quillory::bench::benchFolder(QStringLiteral("auto_adoption_bench"))};
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    story::StoryRepository& repository = temporary.repository;
    WholeBookAnalysisRepository runs{db, SystemClock::instance()};
    BookAnalysisAutoAdopter adopter{repository, runs};
    // Raised at the start of each analysis() call and worked into the generated titles and
    // summaries, so that two rounds on the same database don't repeat them.
    int round = 0;

    // Fills the database in one pass: the work, its chapters, the analysed chapter's text, the
    // world graph, then the blocks and the nodes that name them. RollbackBook builds its items on
    // these same ids (ch0 to ch499, wr0 to wr199, c0 to c499), so a change of id or text here has
    // to be followed there.
    AdoptionBook() {
        quillory::bench::application();
        story::StoryWorkDraft work{.id = kWorkId, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        std::vector<database::StoryChaptersCompanion> rows;
        for (int i = 0; i < 2000; ++i) {
            // Row 1000 takes the id of the analysed chapter, so there is no "c1000". The chapters
            // c0 to c499 that RollbackBook uses lie below it and keep their plain ids. The hash is
            // the index as eight hex digits: 255 gives "000000ff".
            rows.push_back({.id = i == 1000 ? kAnalysed : QStringLiteral("c%1").arg(i),
                            .workId = kWorkId,
                            .title = QStringLiteral("Chapter %1").arg(i + 1),
                            .sortOrder = i,
                            .contentHash = QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')),
                            .wordCount = 2500,
                            .summary = QStringLiteral("AI 概要 %1").arg(i),
                            .summarySource = QStringLiteral("ai"),
                            .summaryUpdatedAt = 2000,
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        run(db->insertAll(std::move(rows)));
        // The sentence has 28 characters and the loop stops at the first length of 150,000 or
        // more: 5,358 copies, 150,024 characters.
        QString text;
        while (text.size() < 150'000) text += QStringLiteral("林默走到港口，望着远处的灯塔，心里想着那封没有寄出的信。");
        run(repository.saveChapterMarkdown(kAnalysed, text));
        // Replaces the "AI 概要 1000" outline this row was inserted with by an empty one, the same
        // state analysis() leaves behind for each later round.
        run(repository.updateChapterOutline(kAnalysed, QString(), QStringLiteral("Chapter")));

        // The world entries' nodes carry this graph's id, so the graph goes in before them.
        const database::StoryGraphsCompanion world{.id = QStringLiteral("world"), .workId = kWorkId,
                                                   .kind = QStringLiteral("world"), .title = QStringLiteral("世界观"),
                                                   .createdAt = 1000, .updatedAt = 1000};
        run(db->insert(world));
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        for (int i = 0; i < 500; ++i) {
            blocks.push_back({.id = QStringLiteral("ch%1").arg(i), .workId = kWorkId, .kind = QStringLiteral("character"),
                              .title = QStringLiteral("角色%1").arg(i), .summary = QStringLiteral("一个配角"),
                              .payloadJson = QStringLiteral(R"({"roleTier":"supporting","tags":["港口"]})"),
                              .sourceType = QStringLiteral("accepted_suggestion"), .createdAt = 1000, .updatedAt = 1000});
        }
        // Each world entry is a block plus one node that points at it through blockId, with the
        // same label as the block's title.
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
        // Blocks before nodes, since each node names a block that should already be there.
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
    }

    // Reads the row afresh on every call, so a caller gets the chapter as the last write left it
    // and not a copy from before.
    database::StoryChapter analysed() { return run(repository.getChapterOrThrow(kAnalysed)); }

    // The 60 suggestions of one analysis; titles and summaries new in every round.
    QStringList analysis() {
        ++round;
        // Read once for the whole round: the evidence and every draft below quote this one content
        // hash, so all 60 suggestions refer to the same version of the chapter. The hash has to be
        // set, as value() is called on it.
        const database::StoryChapter chapter = analysed();
        Json evidence = Json::object();
        evidence["sourceId"] = json::toUtf8(kAnalysed);
        evidence["sourceVersion"] = json::toUtf8(chapter.contentHash.value());
        evidence["excerptSummary"] = "灯塔";
        // Joins stem, round and index: text("新角色", 3) in round 2 gives "新角色2-3".
        const auto text = [&](const char* stem, int i) {
            return QStringLiteral("%1%2-%3").arg(QString::fromUtf8(stem)).arg(round).arg(i).toStdString();
        };
        // Each payload is paired with the id of the row it changes; creates and notes have none.
        // The groups below add 1 + 5 + 10 + 3 + 4 + 5 = 28 payloads, and the last loop fills up to
        // 60 with 32 notes. A new group therefore takes the place of notes and leaves the total
        // alone, as long as the sum stays within 60.
        std::vector<std::pair<Json, std::optional<QString>>> payloads;
        payloads.push_back({Json::parse(R"({"mode":"chapter_meta","summary":"港口一夜"})"), kAnalysed});
        for (int i = 0; i < 5; ++i) {
            Json create = Json::parse(R"({"mode":"character_block_create","blockKind":"character",
                                         "analysisRoleTier":"major","payload":{"job":"渔夫"}})");
            create["title"] = text("新角色", i);
            payloads.push_back({create, std::nullopt});
        }
        // Always the characters ch0 to ch9, so later rounds update the same blocks again, each
        // time with a new summary.
        for (int i = 0; i < 10; ++i) {
            Json update = Json::parse(R"({"mode":"character_block_update","blockKind":"character","payload":{"tags":["勇敢"]}})");
            update["summary"] = text("更新", i);
            payloads.push_back({update, QStringLiteral("ch%1").arg(i)});
        }
        for (int i = 0; i < 3; ++i) {
            Json event = Json::parse(R"({"mode":"block_create","blockKind":"event"})");
            event["title"] = text("事件", i);
            event["summary"] = "港口起火";
            payloads.push_back({event, std::nullopt});
        }
        // One foreshadowing and one world rule per turn. The foreshadowing keeps the title "信" in
        // every round and differs by its summary; the rule differs by its title.
        for (int i = 0; i < 2; ++i) {
            Json plant = Json::parse(R"({"mode":"block_create","blockKind":"foreshadowing","title":"信"})");
            plant["summary"] = text("没有寄出的信", i);
            payloads.push_back({plant, std::nullopt});
            Json rule = Json::parse(R"({"mode":"block_create","blockKind":"world_rule","analysisImportance":"core"})");
            rule["title"] = text("潮汐", i);
            rule["summary"] = "潮汐每天两次。";
            payloads.push_back({rule, std::nullopt});
        }
        for (int i = 0; i < 5; ++i) {
            Json ruleUpdate = Json::parse(R"({"mode":"block_update","blockKind":"world_rule"})");
            ruleUpdate["summary"] = text("潮汐变了", i);
            payloads.push_back({ruleUpdate, QStringLiteral("wr%1").arg(i)});
        }
        while (payloads.size() < 60) payloads.push_back({Json::parse(R"({"mode":"rhythm_assessment"})"), std::nullopt});
        QStringList ids;
        for (auto& [payload, targetId] : payloads) {
            payload["evidence"] = evidence;
            const QString mode = json::toQString(payload["mode"].get<std::string>());
            // The prefix test catches both character_block_create and character_block_update.
            // Whatever is neither that nor chapter_meta becomes "block", the rhythm_assessment
            // notes included.
            const QString targetType = mode.startsWith(u"character_") ? QStringLiteral("character")
                                       : mode == u"chapter_meta"      ? QStringLiteral("chapter")
                                                                      : QStringLiteral("block");
            story::StorySuggestionDraft draft{.workId = kWorkId, .chapterId = kAnalysed,
                                              .kind = QStringLiteral("ai_analyzeChapter"), .targetType = targetType,
                                              .targetId = targetId, .payload = payload,
                                              .sourceContentHash = chapter.contentHash};
            // Stored one at a time, so the ids come back in payload order with the chapter summary
            // first.
            ids << run(repository.suggestions().createSuggestion(std::move(draft))).id;
        }
        // The summary is written again in every round.
        run(repository.updateChapterOutline(kAnalysed, QString(), QStringLiteral("Chapter")));
        return ids;
    }

    // Gives each adoption a run of its own to be recorded under; the benchmark takes a fresh one
    // for the single call and another for the one-by-one pass.
    QString newRun() {
        const WholeBookAnalysisPreflight preflight{.workId = kWorkId, .totalChapters = 2000};
        return run(runs.createRun(preflight, kWorkId)).id;
    }
};

void AdoptChapterAnalysis(benchmark::State& state) {
    state.counters["target_time_ms"] = 2000;
    state.counters["target_p95_ms"] = 50;
    // Built once for all iterations, so the database grows as they go: each iteration adopts two
    // rounds, and the fifth one works on top of eight earlier rounds.
    AdoptionBook book;
    std::vector<double> each;
    for (auto _ : state) {
        const QStringList ids = book.analysis();
        const QString runId = book.newRun();
        // Read after analysis(), which writes the chapter's outline as its last step; read
        // earlier, the row handed to the adopter would still show the old summary.
        const database::StoryChapter chapter = book.analysed();
        QElapsedTimer timer;
        timer.start();
        const AutoAdoptOutcome outcome = run(book.adopter.adopt(chapter, runId, ids));
        // Only the adopt() call counts. The benchmark takes its time from here, in seconds,
        // because it is registered with UseManualTime; making the suggestions and the run stays
        // outside.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // Guards against a fast but empty result: the mix holds exactly five character creates, so
        // any other number means the adoption didn't do the work being timed.
        if (outcome.factsFailed != 0 || outcome.charactersCreated != 5) state.SkipWithError("adoption failed");
        // The same mix again, one suggestion per call.
        const QStringList again = book.analysis();
        const QString other = book.newRun();
        for (const QString& id : again) {
            // Read again before each call, as an earlier suggestion of the same round may have
            // changed the row; the first one carries the chapter summary. The read is outside the
            // timer.
            const database::StoryChapter listed = book.analysed();
            QElapsedTimer one;
            one.start();
            run(book.adopter.adopt(listed, other, {id}));
            // In milliseconds. Five iterations of 60 calls give 300 samples, of which 160 are the
            // passed-over notes, so more than half of what the median is taken from are notes.
            each.push_back(double(one.nsecsElapsed()) / 1e6);
        }
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = quillory::bench::percentile(each, 0.50);
    state.counters["p95_ms"] = quillory::bench::percentile(each, 0.95);
}
BENCHMARK(AdoptChapterAnalysis)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// 2,000 items whose rows all still hold the run's writes.
struct RollbackBook : AdoptionBook {
    // Initialised after the AdoptionBook part is complete, which newRun() needs for its run
    // repository, and before the constructor body, whose items all carry this id.
    QString runId = newRun();

    // Collects 700 block updates, 300 more to fill up, 500 summaries and 500 lanes, then inserts
    // the 2,000 items together. Each item's after value has to equal what the database holds, or
    // the row would no longer count as the run left it.
    RollbackBook() {
        std::vector<database::AiAnalysisRunItemsCompanion> items;
        qint64 at = 5000;
        // Appends one item to the list. The id comes from the length before the append (item-0 to
        // item-1999), and createdAt climbs by one from 5001, so the items have a strict order in
        // time.
        const auto item = [&](const QString& kind, const QString& chapter, const QString& target, Json before,
                              Json after) {
            items.push_back({.id = QStringLiteral("item-%1").arg(items.size()), .runId = runId, .chapterId = chapter,
                             .kind = kind, .targetId = target, .action = QStringLiteral("update"),
                             .suggestionId = nullptr, .beforeJson = json::dumpCompactText(before),
                             .afterJson = json::dumpCompactText(after), .evidenceJson = QStringLiteral("{}"),
                             .confidence = nullptr, .createdAt = ++at});
        };
        for (int i = 0; i < 500; ++i) {
            for (const QString& id : {QStringLiteral("ch%1").arg(i), QStringLiteral("wr%1").arg(i % 200)}) {
                // Keeps each world entry to a single item: at i = 250 the id would be wr50 again,
                // which i = 50 has already added. The loop gives 500 + 200 = 700 items.
                if (id.startsWith(u"wr") && i >= 200) continue;
                // The after value is taken from the stored row and not written out by hand, so it
                // matches the row whatever form the database gave it.
                const database::StoryBlock block = *run(repository.blocks().getBlock(id));
                Json after = Json::object();
                after["kind"] = json::toUtf8(block.kind);
                after["title"] = json::toUtf8(block.title);
                after["summary"] = json::toUtf8(block.summary);
                after["payloadJson"] = json::toUtf8(block.payloadJson);
                // Starts as a copy of after, so the two differ only in the summary and in
                // sourceType, which after doesn't carry at all.
                Json before = after;
                before["summary"] = "从前的样子";
                before["sourceType"] = "manual";
                item(block.kind == u"character" ? QStringLiteral("character") : QStringLiteral("world"), kAnalysed, id,
                     before, after);
            }
        }
        // Character blocks fill the updates up to 1,000.
        for (int i = 0; items.size() < 1000; ++i) {
            const database::StoryBlock block = *run(repository.blocks().getBlock(QStringLiteral("ch%1").arg(i)));
            Json after = Json::object();
            after["kind"] = "character";
            after["title"] = json::toUtf8(block.title);
            after["summary"] = json::toUtf8(block.summary);
            after["payloadJson"] = json::toUtf8(block.payloadJson);
            item(QStringLiteral("character"), kAnalysed, block.id, after, after);
        }
        for (int i = 0; i < 500; ++i) {
            const QString chapter = QStringLiteral("c%1").arg(i);
            Json after = Json::object();
            // Has to repeat the summary the AdoptionBook constructor gave chapter i, letter for
            // letter.
            after["summary"] = json::toUtf8(QStringLiteral("AI 概要 %1").arg(i));
            item(QStringLiteral("chapter_summary"), chapter, chapter,
                 Json::parse(R"({"summary":"作者的概要","summarySource":"manual","summaryUpdatedAt":1000})"), after);
        }
        // Must come before the insert below, which moves the list away; the lanes add the last 500
        // items through the same lambda.
        lanes(items, item);
        run(db->insertAll(std::move(items)));
    }

    // A template because the lambda's type has no name. The item lambda already holds a reference
    // to the list, so the vector parameter stays unnamed.
    template <class Item>
    void lanes(std::vector<database::AiAnalysisRunItemsCompanion>&, Item& item) {
        const database::StoryGraphsCompanion bond{.id = QStringLiteral("bond"), .workId = kWorkId,
                                                  .kind = QStringLiteral("bond"), .title = QStringLiteral("人物关系"),
                                                  .createdAt = 1000, .updatedAt = 1000};
        run(db->insert(bond));
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        // Filled in two steps. arg(i) replaces both %1 marks, so lane 7 gets the name "角色7" and
        // the block id "ch7"; the second arg then sets %2 and %3, the state and the summary.
        const QString payload = QStringLiteral(R"({"characterName":"角色%1","characterBlockId":"ch%1","origin":"ai",)"
                                               R"("relationshipType":"师徒","currentState":"%2","relationshipSummary":"%3"})");
        for (int i = 0; i < 500; ++i) {
            const QString written = payload.arg(i).arg(QStringLiteral("依赖"), QStringLiteral("更近了"));
            blocks.push_back({.id = QStringLiteral("lane-block-%1").arg(i), .workId = kWorkId,
                              .kind = QStringLiteral("bond_character"), .title = QStringLiteral("角色%1").arg(i),
                              .summary = QStringLiteral("更近了"), .payloadJson = written,
                              .sourceType = QStringLiteral("ai"), .createdAt = 1000, .updatedAt = 1000});
            // Block and node hold the same payload text, which is also the after value of the
            // item.
            nodes.push_back({.id = QStringLiteral("lane-%1").arg(i), .graphId = QStringLiteral("bond"),
                             .blockId = QStringLiteral("lane-block-%1").arg(i),
                             .nodeType = QStringLiteral("bond_character"), .label = QStringLiteral("角色%1").arg(i),
                             .payloadJson = written, .sortOrder = i + 1, .createdAt = 1000, .updatedAt = 1000});
            Json before = Json::object();
            before["id"] = json::toUtf8(QStringLiteral("lane-%1").arg(i));
            // The same payload with another state and summary: the roll-back takes the lane from
            // "依赖" back to "信任".
            before["payloadJson"] = json::toUtf8(payload.arg(i).arg(QStringLiteral("信任"), QStringLiteral("重归于好")));
            Json after = Json::object();
            after["id"] = before["id"];
            after["label"] = json::toUtf8(QStringLiteral("角色%1").arg(i));
            after["payloadJson"] = json::toUtf8(written);
            // Marks the lane as one that was there before the run, in line with the item's
            // "update" action and its filled before value.
            after["created"] = false;
            // The target is the work, not the lane; the lane is found by the id inside before and
            // after.
            item(QStringLiteral("relationship"), kAnalysed, kWorkId, before, after);
        }
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
    }
};

void RollBack2000Items(benchmark::State& state) {
    state.counters["target_time_ms"] = 2000;
    for (auto _ : state) {
        // A new book for each iteration, because a roll-back uses up the run's writes and a second
        // one would find the rows already put back. Building it falls outside the timer.
        RollbackBook book;
        QElapsedTimer timer;
        timer.start();
        const RollbackReport report = run(book.adopter.rollbackRun(book.runId));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["reverted"] = report.reverted;
        // Every item was built to match its row, so a smaller count means some were refused and
        // the time would stand for less work.
        if (report.reverted != 2000) state.SkipWithError("not every item was reverted");
    }
}
BENCHMARK(RollBack2000Items)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
