// A chapter analysis mapped on disk, from the call to the commit: a work of
// 2,000 chapters (about 2,500 characters each, rows only; the analysed one a
// 150,000-character file), 500 characters, 200 world entries, 100
// foreshadowing threads and a bond graph of 30 lanes with 30 events each; a
// document of 200 findings spread over all sixteen sections (each quoted
// from the chapter) goes through the lock, the verified reads, the evidence
// index and 200 inserts with the card and the fact snapshot
// (`Map200Findings`, target under 50 ms).

#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/application/ai_suggestion_mapper.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"
#include "temporary_story_repository.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

using namespace quillory;
using json::Json;
using quillory::test::run;

namespace {

const QString kMapperWork = QStringLiteral("w");
// Takes the place of c1000 in the seeding loop, so no chapter row is called c1000.
const QString kMapperChapter = QStringLiteral("c-analysed");

// The constructor seeds one work in dependency order: the work, its chapter rows, its blocks, then
// threads and graph, and last the text of the analysed chapter. The analysis document is built
// once and only quotes that text and names those blocks, so titles, ids and the paragraph template
// here have to change together with analysisOfEverySection. clearRun then lets the same book serve
// each iteration.
struct MapperBook {
    quillory::test::TemporaryStoryRepository temporary{
        quillory::bench::benchFolder(QStringLiteral("suggestion_mapper_bench"))};
    // db and repository refer into temporary. Members are initialised in declaration order, so
    // temporary has to stay above them.
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    story::StoryRepository& repository = temporary.repository;
    QString document;

    MapperBook() {
        quillory::bench::application();
        story::StoryWorkDraft work{.id = kMapperWork, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        std::vector<database::StoryChaptersCompanion> rows;
        for (int i = 0; i < 2000; ++i) {
            // Row 1000 gets the analysed id while its title and order still follow the counter:
            // title 第1001章, sortOrder 1000, contentHash 000003e8.
            rows.push_back({.id = i == 1000 ? kMapperChapter : QStringLiteral("c%1").arg(i),
                            .workId = kMapperWork,
                            .title = QStringLiteral("第%1章").arg(i + 1),
                            .sortOrder = i,
                            .contentHash = QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')),
                            .wordCount = 2500,
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        run(db->insertAll(std::move(rows)));
        std::vector<database::StoryBlocksCompanion> blocks;
        // One counter numbers both kinds: b0 to b499 are characters 人物0 to 人物499, b500 to b699 are
        // world entries 设定500 to 设定699. World names in the analysis therefore have to start at 500
        // to match a stored title.
        for (int i = 0; i < 700; ++i) {
            const bool character = i < 500;
            blocks.push_back(
                {.id = QStringLiteral("b%1").arg(i),
                 .workId = kMapperWork,
                 .kind = character ? QStringLiteral("character") : QStringLiteral("world_rule"),
                 .title = character ? QStringLiteral("人物%1").arg(i) : QStringLiteral("设定%1").arg(i),
                 .payloadJson =
                     character ? QStringLiteral("{\"aliases\":[\"别名%1\"]}").arg(i) : QStringLiteral("{}"),
                 .createdAt = 1000,
                 .updatedAt = 1000});
        }
        run(db->insertAll(std::move(blocks)));
        storeThreadsAndBondGraph();
        QStringList paragraphs;
        qsizetype length = 0;
        // The loop stops at the first paragraph that brings the length to 150,000. The 2 added per
        // paragraph stands for the blank line that join puts between them. A paragraph is about 50
        // characters, so this gives some 2,900 of them, far more than the 200 that are quoted.
        for (int i = 0; length < 150'000; ++i) {
            length += paragraphs
                          .emplace_back(QStringLiteral("第%1段：人物%1走到港口，“你还记得吗？”她问。他望着**"
                                                       "灯塔**，想起那封没有寄出的信。")
                                            .arg(i))
                          .size() +
                      2;
        }
        // Saved by chapter id, after the row with that id has been inserted.
        run(repository.saveChapterMarkdown(kMapperChapter, paragraphs.join(QStringLiteral("\n\n"))));
        document = json::dumpCompactText(analysisOfEverySection());
    }

    // A text of seven characters of its own: threads that look nothing alike.
    static QString threadText(int i) {
        QString text;
        for (int k = 0; k < 7; ++k) {
            // Each index owns its own block of seven code points: 0 covers U+4E00 to U+4E06, 1
            // starts at U+4E07. No two threads share a character, so a text can resemble only its
            // own thread.
            text += QChar(char16_t(0x4E00 + i * 7 + k));
        }
        return text;
    }
    // The opening of a paragraph written by the constructor, up to but not including the first
    // comma. It must stay a literal part of that template, or the evidence is no longer found in
    // the chapter. The number makes it unique: 第5段 does not occur inside 第15段, because 第 comes
    // directly before the digits.
    static Json quoted(int paragraph) {
        return json::toUtf8(QStringLiteral("第%1段：人物%1走到港口").arg(paragraph));
    }

    void storeThreadsAndBondGraph() {
        std::vector<database::StoryBlocksCompanion> threads;
        for (int i = 0; i < 100; ++i) {
            threads.push_back({.id = QStringLiteral("f%1").arg(i),
                               .workId = kMapperWork,
                               .kind = QStringLiteral("foreshadowing"),
                               .title = threadText(i),
                               .summary = threadText(i),
                               .payloadJson = QStringLiteral("{\"status\":\"planted\"}"),
                               .createdAt = 1000 + i,
                               .updatedAt = 1000});
        }
        run(db->insertAll(std::move(threads)));
        run(db->insertAll(std::vector<database::StoryGraphsCompanion>{{.id = QStringLiteral("g-bond"),
                                                                       .workId = kMapperWork,
                                                                       .kind = QStringLiteral("bond"),
                                                                       .title = QStringLiteral("关系"),
                                                                       .createdAt = 1000,
                                                                       .updatedAt = 1000}}));
        std::vector<database::StoryGraphNodesCompanion> nodes;
        for (int lane = 0; lane < 30; ++lane) {
            const QString laneId = QStringLiteral("lane%1").arg(lane);
            // Lane n points at character block bn and carries the same name, so lane 3 is 人物3 with
            // b3.
            nodes.push_back({.id = laneId,
                             .graphId = QStringLiteral("g-bond"),
                             .nodeType = QStringLiteral("bond_character"),
                             .label = QStringLiteral("人物%1").arg(lane),
                             .payloadJson = QStringLiteral("{\"characterBlockId\":\"b%1\"}").arg(lane),
                             .createdAt = 1000,
                             .updatedAt = 1000});
            // Each event names its lane and a source chapter from c0 to c29, none of them the
            // analysed one. With the lanes this makes 930 nodes, inserted in one call.
            for (int event = 0; event < 30; ++event) {
                nodes.push_back(
                    {.id = QStringLiteral("ev%1-%2").arg(lane).arg(event),
                     .graphId = QStringLiteral("g-bond"),
                     .nodeType = QStringLiteral("bond_event"),
                     .label = QStringLiteral("事件%1").arg(event),
                     .payloadJson = QStringLiteral("{\"characterGraphNodeId\":\"%1\",\"sourceChapterId\":\"c%2\"}")
                                        .arg(laneId)
                                        .arg(event),
                     .sortOrder = event,
                     .createdAt = 1000,
                     .updatedAt = 1000});
            }
        }
        run(db->insertAll(std::move(nodes)));
    }

    // 200 findings: 20 characters, 20 events, 30 relationship candidates, 40
    // world elements, 20 factions, 20 power stages, 5 conflicts, 15 threads
    // planted and 15 paid off, one pacing note, 4 outline beats, and 10 notes.
    static Json analysisOfEverySection() {
        // Shared by all sections through the reference captured in items, so every finding quotes
        // a paragraph of its own, 0 to 199. Reordering the sections only changes which paragraph
        // each one quotes.
        int paragraph = 0;
        // make has to return a JSON object, since the evidence key is added to its result.
        auto items = [&paragraph](int count, const std::function<Json(int)>& make) {
            Json list = Json::array();
            for (int i = 0; i < count; ++i) {
                Json item = make(i);
                item["evidence"] = quoted(paragraph++);
                list.push_back(std::move(item));
            }
            return list;
        };
        auto named = [](const char* prefix, int i) { return json::toUtf8(QString::fromUtf8(prefix) + QString::number(i)); };
        Json analysis = Json::object();
        analysis["chapter"] = {{"summary", "港口的一夜。"}, {"function", "setup"}};
        analysis["characters"] = items(20, [](int i) { return Json{{"name", json::toUtf8(QStringLiteral("人物%1").arg(i * 5))}}; });
        analysis["events"] = items(20, [&](int i) { return Json{{"title", named("事件", i)}, {"summary", "望着灯塔"}}; });
        analysis["bondEventCandidates"] = items(30, [&](int i) {
            return Json{{"shouldCreate", true}, {"primaryCharacterName", "人物0"},
                        {"secondaryCharacterName", named("人物", i)}, {"title", "港口重逢"},
                        {"summary", "两人在港口重逢"}, {"eventType", "cooperation"}};
        });
        analysis["worldElements"] = items(40, [&](int i) {
            // Names run from 设定500 to 设定695 in steps of five, all within the stored range; even
            // indexes are items, odd ones rules.
            return Json{{"type", i % 2 == 0 ? "item" : "rule"}, {"name", named("设定", 500 + i * 5)}, {"summary", "港口的规矩"}};
        });
        analysis["factions"] = items(20, [&](int i) { return Json{{"name", named("商会", i)}, {"summary", "控制港口"}}; });
        analysis["powerStages"] = items(20, [&](int i) { return Json{{"name", named("境界", i)}, {"summary", "修行一层"}}; });
        analysis["worldConflicts"] = items(5, [&](int i) { return Json{{"name", named("矛盾", i)}, {"reason", "与前文不符"}}; });
        analysis["foreshadowings"] = items(15, [&](int i) { return Json{{"description", named("新伏笔", i)}}; });
        // Indexes 0, 6, up to 84 stay below the 100 stored threads, so each description equals the
        // title and summary of a planted one.
        analysis["resolvedForeshadowings"] =
            items(15, [](int i) { return Json{{"originalDescription", json::toUtf8(threadText(i * 6))}}; });
        // A single object rather than a list, so it takes its quote by hand: the sections above
        // used 0 to 184, this one takes 185.
        analysis["rhythmAssessment"] = {{"currentPhase", "铺垫"}, {"evidence", quoted(paragraph++)}};
        analysis["outlineCreates"] = items(4, [&](int i) { return Json{{"title", named("小节", i)}, {"summary", "港口一夜"}}; });
        // Present but empty, so it adds nothing to the 200.
        analysis["outlineUpdates"] = Json::array();
        analysis["stateChanges"] = items(4, [](int) { return Json{{"summary", "人物状态变化"}}; });
        analysis["continuityChecks"] = items(3, [](int) { return Json{{"summary", "时间线存疑"}}; });
        analysis["graphProposals"] = items(3, [](int) { return Json{{"title", "新的关系线"}}; });
        return analysis;
    }

    // Removes the suggestions and cards and empties the analysed chapter's summary, so that an
    // iteration does not start with the previous one's rows. The deletes cover whole tables, which
    // is enough because the database holds a single work.
    void clearRun() {
        run(db->execute(QStringLiteral("DELETE FROM story_suggestions")));
        run(db->execute(QStringLiteral("DELETE FROM story_chapter_cards")));
        run(db->execute(QStringLiteral("UPDATE story_chapters SET summary = '' WHERE id = ?"),
                        database::sqlArgs(kMapperChapter)));
    }
};

// The book is built before the loop and so stays out of the measurement. Clearing and constructing
// the mapper happen while the clock is paused; the timed part is the one call, including its
// reading of the document text.
void Map200Findings(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    MapperBook book;
    for (auto _ : state) {
        state.PauseTiming();
        book.clearRun();
        ai::AiSuggestionMapper mapper(book.repository);
        state.ResumeTiming();
        const ai::SuggestionResult result =
            run(mapper.createProposedSuggestions(book.document, kMapperChapter, QStringLiteral("分析"),
                                                 ai::AiFunctionType::analyzeChapter, kMapperWork));
        // A run that maps fewer findings would look faster than it is, so any count other than 200
        // fails the benchmark. SkipWithError does not leave the loop by itself, hence the break.
        if (result.error || result.suggestionIds.size() != 200) {
            state.SkipWithError(
                result.error.value_or(QStringLiteral("not 200 suggestions")).toUtf8().constData());
            break;
        }
    }
}
// A fixed count keeps the library from choosing its own number of iterations, each of which also
// pays for an untimed clearRun.
BENCHMARK(Map200Findings)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
