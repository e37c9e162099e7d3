// The evidence index of a 150,000-character chapter (3,000 paragraphs with
// quotation marks and Markdown markers): the build plus 200 lookups, a third
// of them found only by a beginning of the quote and a tenth not at all
// (`BuildAnd200Lookups`, target under 30 ms).

#include "features/ai/domain/evidence_text_index.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

namespace {

QString evidenceBenchChapter() {
    QStringList paragraphs;
    for (int i = 0; i < 3000; ++i) {
        paragraphs
            << QStringLiteral(
                   "**第%1段**：林默走到港口，“你还记得吗？”她问。他望着『灯塔』，想起那封没有寄出的信。")
                   .arg(i);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

QStringList evidenceBenchQuotes() {
    QStringList quotes;
    for (int i = 0; i < 200; ++i) {
        const int paragraph = (i * 37) % 3000;
        if (i % 10 == 0) {
            quotes << QStringLiteral("海面上升起了第%1轮从未见过的月亮").arg(i);
        } else if (i % 3 == 0) {
            quotes << QStringLiteral("第%1段:林默走到港口,你还记得吗?她说完就走了").arg(paragraph);
        } else {
            quotes << QStringLiteral("第%1段：林默走到港口，\"你还记得吗？\"她问。").arg(paragraph);
        }
    }
    return quotes;
}

void BuildAnd200Lookups(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    const QString chapter = evidenceBenchChapter();
    const QStringList quotes = evidenceBenchQuotes();
    for (auto _ : state) {
        const quillory::ai::EvidenceTextIndex index(chapter);
        int found = 0;
        for (const QString& quote : quotes) {
            found += index.find(quote).has_value() ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["chars"] = double(chapter.size());
}
BENCHMARK(BuildAnd200Lookups)->Unit(benchmark::kMillisecond);

}  // namespace
