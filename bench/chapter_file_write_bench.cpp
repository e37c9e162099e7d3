// An atomic overwrite of a 200 KB chapter, fsyncs included. Each repetition
// is one write, so the p50 and p95 rows are over single writes. The files go
// to a temporary folder in the working folder (QUILLORY_BENCH_DIR to choose
// another): a RAM-backed /tmp would hide the cost of fsync.

#include "bench_percentiles.h"
#include "features/story/data/chapter_document_file_store.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Workspace {
    QTemporaryDir dir{(qEnvironmentVariableIsSet("QUILLORY_BENCH_DIR") ? qEnvironmentVariable("QUILLORY_BENCH_DIR")
                                                                       : QDir::currentPath()) +
                      QStringLiteral("/chapter-write-bench-XXXXXX")};
    quillory::story::ChapterDocumentFileStore store{[this] { return dir.path(); }};
    // About 200 KB of UTF-8: three bytes per character.
    QString texts[2] = {QString(68'000, QChar(u'天')), QString(68'000, QChar(u'地'))};
    int next = 0;

    Workspace() { store.writeChapterContent(QStringLiteral("chapter"), texts[1], QStringLiteral("work")); }
};

void atomicOverwriteOf200KbChapter(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 30;
    static Workspace workspace;
    for (auto _ : state) {
        workspace.next ^= 1;
        workspace.store.writeChapterContent(QStringLiteral("chapter"), workspace.texts[workspace.next],
                                            QStringLiteral("work"));
    }
    state.SetBytesProcessed(state.iterations() * workspace.texts[0].toUtf8().size());
}
BENCHMARK(atomicOverwriteOf200KbChapter)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 200);
});

}  // namespace
