// The local review of an AI panel result: a 10,000-character writing result
// cut into candidates and reviewed, in each form the parser takes (three
// marked candidates, JSON candidates, next-hint lines; `ParseAndReview/0`,
// `/1`, `/2`); a chapter analysis of 200 characters and 200 world elements
// reviewed (`ReviewChapterAnalysis`). Targets: under 20 ms each.

#include "features/ai/domain/ai_generated_candidate.h"
#include "features/ai/domain/ai_quality_review.h"
#include "core/json.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;

namespace {

const QString kReviewProse = QStringLiteral("夜色沉下来的时候，码头上的灯一盏一盏亮起，林舟站在栏杆边看渡船掉头。\n");

QString reviewProse(qsizetype length) {
    QString text;
    while (text.size() < length) {
        text += kReviewProse;
    }
    return text.left(length);
}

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
            for (int i = 0; lines.join(u'\n').size() < 10'000; ++i) {
                lines << QStringLiteral("- 第%1句：").arg(i) + reviewProse(60).trimmed();
            }
            return lines.join(u'\n');
        }
    }
}

void ParseAndReview(benchmark::State& state) {
    const int form = static_cast<int>(state.range(0));
    const AiFunctionType action = form == 2 ? AiFunctionType::nextHint : AiFunctionType::polish;
    const QString result = reviewResult(form);
    for (auto _ : state) {
        const std::vector<AiGeneratedCandidate> candidates = parseWritingCandidates(action, result);
        QStringList texts;
        for (const AiGeneratedCandidate& candidate : candidates) {
            texts << candidate.text;
        }
        benchmark::DoNotOptimize(AiQualityReviewService::instance().reviewWriting(texts, true, result, action));
    }
}
BENCHMARK(ParseAndReview)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void ReviewChapterAnalysis(benchmark::State& state) {
    json::Json analysis = json::Json::object();
    analysis["chapter"] = {{"summary", "港口的一夜。"}, {"purposes", {"推进"}}};
    analysis["characters"] = json::Json::array();
    analysis["worldElements"] = json::Json::array();
    for (int i = 0; i < 200; ++i) {
        analysis["characters"].push_back({{"name", json::toUtf8(QStringLiteral("人物%1").arg(i))}});
        analysis["worldElements"].push_back({{"name", json::toUtf8(QStringLiteral("设定%1").arg(i))}});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(AiQualityReviewService::instance().reviewChapterAnalysis(true, analysis));
    }
}
BENCHMARK(ReviewChapterAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
