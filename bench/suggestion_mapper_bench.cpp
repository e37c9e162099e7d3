// A chapter analysis mapped on disk, from the call to the commit: a work of
// 2,000 chapters (about 2,500 characters each, rows only; the analysed one a
// 150,000-character file), 500 characters and 200 world entries; a document
// of 200 findings (characters and events, each quoted from the chapter) goes
// through the lock, the verified reads, the evidence index and 200 inserts
// with the card and the fact snapshot (`Map200Findings`, target under 50 ms).

#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/application/ai_suggestion_mapper.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"
#include "temporary_story_repository.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace quillory;
using json::Json;
using quillory::test::run;

namespace {

const QString kMapperWork = QStringLiteral("w");
const QString kMapperChapter = QStringLiteral("c-analysed");

struct MapperBook {
    quillory::test::TemporaryStoryRepository temporary{
        quillory::bench::benchFolder(QStringLiteral("suggestion_mapper_bench"))};
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    story::StoryRepository& repository = temporary.repository;
    QString document;

    MapperBook() {
        quillory::bench::application();
        story::StoryWorkDraft work{.id = kMapperWork, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        std::vector<database::StoryChaptersCompanion> rows;
        for (int i = 0; i < 2000; ++i) {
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
        QStringList paragraphs;
        Json characters = Json::array();
        Json events = Json::array();
        qsizetype length = 0;
        for (int i = 0; length < 150'000; ++i) {
            length += paragraphs
                          .emplace_back(QStringLiteral("第%1段：人物%1走到港口，“你还记得吗？”她问。他望着**"
                                                       "灯塔**，想起那封没有寄出的信。")
                                            .arg(i))
                          .size() +
                      2;
            if (i < 100) {
                characters.push_back(
                    {{"name", json::toUtf8(QStringLiteral("人物%1").arg(i * 5))},
                     {"evidence", json::toUtf8(QStringLiteral("第%1段：人物%1走到港口").arg(i))}});
                events.push_back(
                    {{"title", json::toUtf8(QStringLiteral("事件%1").arg(i))},
                     {"summary", "望着灯塔"},
                     {"evidence",
                      json::toUtf8(QStringLiteral("人物%1走到港口，你还记得吗？她问了又问").arg(i))}});
            }
        }
        run(repository.saveChapterMarkdown(kMapperChapter, paragraphs.join(QStringLiteral("\n\n"))));
        Json analysis = Json::object();
        analysis["chapter"] = {{"summary", "港口的一夜。"}, {"function", "setup"}};
        analysis["characters"] = characters;
        analysis["events"] = events;
        document = json::dumpCompactText(analysis);
    }

    void clearRun() {
        run(db->execute(QStringLiteral("DELETE FROM story_suggestions")));
        run(db->execute(QStringLiteral("DELETE FROM story_chapter_cards")));
        run(db->execute(QStringLiteral("UPDATE story_chapters SET summary = '' WHERE id = ?"),
                        database::sqlArgs(kMapperChapter)));
    }
};

void Map200Findings(benchmark::State& state) {
    MapperBook book;
    for (auto _ : state) {
        state.PauseTiming();
        book.clearRun();
        ai::AiSuggestionMapper mapper(book.repository);
        state.ResumeTiming();
        const ai::SuggestionResult result =
            run(mapper.createProposedSuggestions(book.document, kMapperChapter, QStringLiteral("分析"),
                                                 ai::AiFunctionType::analyzeChapter, kMapperWork));
        if (result.error || result.suggestionIds.size() != 200) {
            state.SkipWithError(
                result.error.value_or(QStringLiteral("not 200 suggestions")).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(Map200Findings)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
