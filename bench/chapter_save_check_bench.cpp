// A chapter save with the check that no other window saved the chapter since
// the editor loaded it (the stored text read and hashed under the chapter
// lock before the write) beside the same save without it. The two alternate,
// save by save, so a busy machine weighs on both alike. Files and the
// database go to a temporary folder in the working folder (QUILLORY_BENCH_DIR
// to choose another): a RAM-backed /tmp would hide the cost of fsync.

#include "bench_library_workspace.h"
#include "bench_percentiles.h"
#include "core/fnv_hash.h"
#include "features/story/data/story_workspace_repository.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <vector>

using namespace quillory;
using quillory::test::run;

namespace {

// About 200 KB of UTF-8: paragraphs of Chinese prose with English words in them.
QString savedText(QChar variant) {
    QString text;
    while (text.size() < 66'000) {
        text += QStringLiteral("她合上信，听见") + variant +
                QStringLiteral("在楼下叫着 the ferry is leaving，潮水一层层漫上石阶。\n\n");
    }
    return text;
}

// One save of the given text, timed in milliseconds.
double timedSave(story::StoryWorkspaceRepository& workspace, const QString& chapterId, const QString& text,
                 std::optional<QString> baseHash) {
    story::ChapterMarkdownSave save;
    save.baseContentHash = std::move(baseHash);
    QElapsedTimer timer;
    timer.start();
    run(workspace.saveChapterMarkdownDocument(chapterId, text, save));
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_Save200KbChapterWithOutsideChangeCheck(benchmark::State& state) {
    state.counters["target_check_overhead_pct"] = 5;
    quillory::bench::application();
    quillory::bench::BenchLibraryWorkspace library(QStringLiteral("chapter-save-check-bench"));
    library.insertWork(QStringLiteral("w"), QStringLiteral("潮"));
    const QString chapterId =
        run(library.workspace->addChapter(QStringLiteral("One"), QStringLiteral("w"))).id;
    const QString texts[2] = {savedText(u'甲'), savedText(u'乙')};
    run(library.workspace->saveChapterMarkdownDocument(chapterId, texts[0]));
    constexpr int kPairs = 300;
    std::vector<double> plain;
    std::vector<double> checked;
    plain.reserve(kPairs);
    checked.reserve(kPairs);
    for (auto _ : state) {
        int next = 0;
        for (int i = 0; i < kPairs; ++i) {
            // The editor's base is always the text it saved last: the check passes.
            next ^= 1;
            plain.push_back(timedSave(*library.workspace, chapterId, texts[next], std::nullopt));
            const QString base = fnv::contentHash(texts[next]);
            next ^= 1;
            checked.push_back(timedSave(*library.workspace, chapterId, texts[next], base));
        }
    }
    const double plainP50 = quillory::bench::percentile(plain, 0.50);
    const double checkedP50 = quillory::bench::percentile(checked, 0.50);
    state.counters["plain_p50_ms"] = plainP50;
    state.counters["plain_p95_ms"] = quillory::bench::percentile(plain, 0.95);
    state.counters["checked_p50_ms"] = checkedP50;
    state.counters["checked_p95_ms"] = quillory::bench::percentile(checked, 0.95);
    state.counters["check_overhead_pct"] = (checkedP50 - plainP50) / plainP50 * 100.0;
}
BENCHMARK(BM_Save200KbChapterWithOutsideChangeCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
