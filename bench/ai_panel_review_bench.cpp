// The local review of an AI panel result: a 10,000-character writing result
// cut into candidates and reviewed, in each form the parser takes (three
// marked candidates, JSON candidates, next-hint lines; `ParseAndReview/0`,
// `/1`, `/2`); a chapter analysis of 200 characters and 200 world elements
// reviewed (`ReviewChapterAnalysis`). Targets: under 20 ms each.
// The panel's session over a work of 2,000 chapter rows on disk whose opened
// chapter is a 150,000-character file, against the local fake gateway:
// `initialize` for continueWriting, settings, assembly and budget
// (`InitializeLongChapter`, under 300 ms), and `start` up to the streamed
// request handed to the network (`StartToRequest`, under 50 ms).

#include "bench_support.h"
#include "fake_quillory_server.h"
#include "task_runner.h"
#include "temporary_story_repository.h"

#include "core/api_base_url_resolver.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/application/ai_panel_session_controller.h"
#include "features/ai/domain/ai_generated_candidate.h"
#include "features/ai/domain/ai_quality_review.h"
#include "core/json.h"

#include <QStringList>

#include <vector>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;

namespace {

// Builds writing results, a chapter analysis and a large book, then times the parser, the reviewer
// and the panel's session controller on them. The two review benchmarks work on values in memory
// that are made once before the loop. The two session benchmarks each own a PanelBook, which
// points the process-wide gateway address at its fake server for as long as it lives, and they
// make a new controller for each iteration so that no session state carries over.
const QString kReviewProse = QStringLiteral("夜色沉下来的时候，码头上的灯一盏一盏亮起，林舟站在栏杆边看渡船掉头。\n");

// Repeats the 35-unit sentence until the text is long enough, then cuts it to exactly length
// UTF-16 units. For 3,300 that is 95 repeats, 3,325 units, cut back by 25, so the text usually
// ends in the middle of a sentence.
QString reviewProse(qsizetype length) {
    QString text;
    while (text.size() < length) {
        text += kReviewProse;
    }
    return text.left(length);
}

// Gives about 10,000 characters in each form, so the three timings compare: forms 0 and 1 hold
// three texts of 3,300, and the default form adds hints until the joined text reaches 10,000.
QString reviewResult(int form) {
    const QString third = reviewProse(3300);
    switch (form) {
        case 0:
            return QStringLiteral("【候选 1】\n") + third + QStringLiteral("\n【候选 2】\n") + third +
                   QStringLiteral("\n【候选 3】\n") + third;
        case 1: {
            json::Json candidates = json::Json::array();
            for (int i = 0; i < 3; ++i) {
                candidates.push_back({{"label", "版本"}, {"text", json::toUtf8(third)}});
            }
            return json::dumpCompactText(json::Json{{"candidates", candidates}});
        }
        default: {
            QStringList lines;
            // The length is that of the joined text, line breaks included. It stops after 147
            // hints at 10,032 units, since 146 hints give only 9,963.
            for (int i = 0; lines.join(u'\n').size() < 10'000; ++i) {
                // The 60 units are one whole sentence with its line break and 25 units of the
                // next. trimmed() strips only the ends, so that inner break stays and every hint
                // spans two lines.
                lines << QStringLiteral("- 第%1句：").arg(i) + reviewProse(60).trimmed();
            }
            return lines.join(u'\n');
        }
    }
}

void ParseAndReview(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    const int form = static_cast<int>(state.range(0));
    // The action goes to both the parser and the reviewer, so the hint lines of form 2 are read as
    // hints and the other two forms as a polish result.
    const AiFunctionType action = form == 2 ? AiFunctionType::nextHint : AiFunctionType::polish;
    const QString result = reviewResult(form);
    for (auto _ : state) {
        const std::vector<AiGeneratedCandidate> candidates = parseWritingCandidates(action, result);
        QStringList texts;
        for (const AiGeneratedCandidate& candidate : candidates) {
            texts << candidate.text;
        }
        // Keeps the compiler from dropping a review whose result is not used.
        benchmark::DoNotOptimize(AiQualityReviewService::instance().reviewWriting(texts, true, result, action));
    }
}
BENCHMARK(ParseAndReview)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void ReviewChapterAnalysis(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    json::Json analysis = json::Json::object();
    analysis["chapter"] = {{"summary", "港口的一夜。"}, {"purposes", {"推进"}}};
    analysis["characters"] = json::Json::array();
    analysis["worldElements"] = json::Json::array();
    // Numbers the names from 0 to 199, so no two characters and no two world elements share one.
    for (int i = 0; i < 200; ++i) {
        analysis["characters"].push_back({{"name", json::toUtf8(QStringLiteral("人物%1").arg(i))}});
        analysis["worldElements"].push_back({{"name", json::toUtf8(QStringLiteral("设定%1").arg(i))}});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(AiQualityReviewService::instance().reviewChapterAnalysis(true, analysis));
    }
}
BENCHMARK(ReviewChapterAnalysis)->Unit(benchmark::kMillisecond);

const QString kPanelWork = QStringLiteral("w");
const QString kPanelChapter = QStringLiteral("c-open");

// The constructor goes from the work to its chapter rows to the text of the opened chapter, as
// each step refers to what the one before stored.
struct PanelBook {
    quillory::test::TemporaryStoryRepository temporary{
        quillory::bench::benchFolder(QStringLiteral("ai_panel_review_bench"))};
    quillory::test::FakeQuilloryServer server;

    PanelBook() {
        quillory::bench::application();
        // The resolver captures this, so the book must stay where it was built, and the destructor
        // has to take the resolver away.
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
        story::StoryWorkDraft work{.id = kPanelWork, .title = QStringLiteral("Book")};
        quillory::test::run(temporary.repository.createWork(std::move(work)));
        std::vector<database::StoryChaptersCompanion> rows;
        for (int i = 0; i < 2000; ++i) {
            // Row 1000 gets the opened chapter's id in place of c1000, which puts 1,000 chapters
            // before it and 999 after it.
            rows.push_back({.id = i == 1000 ? kPanelChapter : QStringLiteral("c%1").arg(i),
                            .workId = kPanelWork,
                            .title = QStringLiteral("第%1章").arg(i + 1),
                            .sortOrder = i,
                            .contentHash = QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')),
                            .wordCount = 2500,
                            .summary = QStringLiteral("第%1章的概要。").arg(i + 1),
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        quillory::test::run(temporary.db->insertAll(std::move(rows)));
        quillory::test::run(temporary.repository.saveChapterMarkdown(kPanelChapter, reviewProse(150'000)));
    }
    // The body of a destructor runs before the members are destroyed, so the resolver that reads
    // server is replaced while server still exists.
    ~PanelBook() { installApiBaseUrlResolver({}); }

    std::unique_ptr<AiPanelSessionController> panel() {
        // The token reader is a coroutine lambda without captures. A capture would live in the
        // lambda object, not in the coroutine's frame, and could be gone when the coroutine
        // resumes.
        AiPanelSessionInputs inputs{
            .accessTokenReader = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("jwt"); },
            .chapterId = kPanelChapter,
            .action = AiFunctionType::continueWriting,
            .workId = kPanelWork};
        return std::make_unique<AiPanelSessionController>(temporary.repository, std::move(inputs));
    }
};

void InitializeLongChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    PanelBook book;
    for (auto _ : state) {
        // Making and destroying the controller falls inside the timed loop, so both count along
        // with initialize().
        std::unique_ptr<AiPanelSessionController> panel = book.panel();
        quillory::test::run(panel->initialize());
        if (panel->snapshot().error) {
            state.SkipWithError(panel->snapshot().error->toUtf8().constData());
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
}
BENCHMARK(InitializeLongChapter)->Unit(benchmark::kMillisecond)->Iterations(10);

void StartToRequest(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    PanelBook book;
    for (auto _ : state) {
        // Building and initialising the panel and queueing its answer are left out of the time, so
        // the measured stretch is start() alone plus the controller's destructor, which runs at
        // the end of the body after the timer has resumed.
        state.PauseTiming();
        std::unique_ptr<AiPanelSessionController> panel = book.panel();
        quillory::test::run(panel->initialize());
        // One answer is queued for each start(), and it has to be there before the request
        // arrives.
        book.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                            quillory::test::FakeQuilloryServer::eventStream(
                                {{"data: {\"type\":\"done\",\"deliveryStatus\":\"complete\"}\n"}}));
        state.ResumeTiming();
        quillory::test::run(panel->start(QString()));
        state.PauseTiming();
        panel->dispose();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToRequest)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
