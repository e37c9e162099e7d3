// The reading-state store over the real database: upserting one annotation
// into a work that holds 2,000 (one row replaced), and loading that list.

#include "bench_support.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/reader/data/reader_local_state_repository.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillory::reader;
using quillory::database::AppDatabase;

namespace {

constexpr int kAnnotations = 2000;

// The same index gives the same id whatever the time passed in, which lets a later call address a
// row already stored. Index 41 gives chapter-1 and an id ending in 1700000000041.
ReaderAnnotationSnapshot benchAnnotation(int index, qint64 updatedAt) {
    ReaderAnnotationSnapshot annotation;
    annotation.id = QStringLiteral("editor-annotation-c%1-%2").arg(index % 40).arg(1'700'000'000'000 + index);
    annotation.workId = QStringLiteral("work-1");
    annotation.chapterId = QStringLiteral("chapter-%1").arg(index % 40);
    annotation.chapterTitle = QStringLiteral("第%1章 雨夜来客").arg(index % 40 + 1);
    annotation.selectedText =
        QStringLiteral("雨一直下到天亮，屋檐下的灯笼被风吹得摇摇晃晃，她终于推开了门。");
    annotation.body = QStringLiteral("这里的灯笼和第三章的约定对应，回收时要写清楚是谁点的灯。");
    annotation.type = static_cast<ReaderAnnotationType>(index % 4);
    // Only highlights carry a colour, so a quarter of the rows have one.
    if (annotation.type == ReaderAnnotationType::highlight) {
        annotation.highlightColor = QStringLiteral("#FFF1A8");
    }
    annotation.createdAt = updatedAt;
    annotation.updatedAt = updatedAt;
    ReaderTextLocator locator;
    locator.chapterId = annotation.chapterId;
    // No chapter text exists here, so the offsets are made up but agree with each other: the quote
    // has 31 characters, and index 0 spans 120 to 151.
    locator.startOffset = 120 + index;
    locator.endOffset = locator.startOffset + annotation.selectedText.size();
    locator.quote = annotation.selectedText;
    locator.prefix = QStringLiteral("夜里的风从北边来，");
    locator.suffix = QStringLiteral("门外站着一个人。");
    annotation.anchor =
        ReaderAnchor{annotation.chapterId, index % 300, 4, 4 + annotation.selectedText.size(), 4, locator};
    return annotation;
}

// The order of the members matters: the database needs the folder and the store needs the
// database. Destruction runs the other way, so the database is released before its folder is
// deleted.
struct BenchStore {
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("reader-annotations"))};
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    DatabaseReaderLocalStateRepository store{db};

    // One row per annotation, in the form the store itself writes, in one step.
    BenchStore() {
        std::vector<quillory::database::ReaderAnnotationRowsCompanion> rows;
        rows.reserve(kAnnotations);
        for (int i = 0; i < kAnnotations; ++i) {
            // Times run from 1,000 to 2,999, well below those the upserts use, so each edit is
            // newer than the row it replaces.
            const ReaderAnnotationSnapshot annotation = benchAnnotation(i, 1'000 + i);
            rows.push_back({.key = readerAnnotationRowKey(annotation.workId, annotation.id),
                            .workId = annotation.workId,
                            .annotationId = annotation.id,
                            .chapterId = annotation.chapterId,
                            .annotationJson = quillory::json::dumpCompactText(readerAnnotationToJson(annotation)),
                            .updatedAt = annotation.updatedAt});
        }
        QCoro::waitFor(db->insertAll(std::move(rows)));
    }
};

void UpsertInto2000Annotations(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    // Comes before the store is made, because waiting for a task runs a Qt event loop, which needs
    // an application object.
    quillory::bench::application();
    // Built outside the loop and so not timed. The library may call this function several times to
    // settle the iteration count, and each call starts from a fresh set of rows.
    BenchStore bench;
    qint64 now = 10'000'000;
    int index = 0;
    for (auto _ : state) {
        // An edit of an existing annotation: its row replaced.
        QCoro::waitFor(bench.store.upsertAnnotation(benchAnnotation(index, ++now)));
        // 7 shares no factor with 2,000, so all the rows are visited before one repeats: after
        // 1995 comes 2002 % 2000 = 2.
        index = (index + 7) % kAnnotations;
    }
    // Read back after the timing has ended. The counter stays at 2,000 if the upserts replaced
    // rows; a larger number would mean that they added some.
    const std::vector<ReaderAnnotationSnapshot> stored =
        QCoro::waitFor(bench.store.loadAnnotations(QStringLiteral("work-1")));
    state.counters["stored"] = static_cast<double>(stored.size());
}
BENCHMARK(UpsertInto2000Annotations)->Unit(benchmark::kMillisecond);

void Load2000Annotations(benchmark::State& state) {
    quillory::bench::application();
    BenchStore bench;
    for (auto _ : state) {
        // Lives for one iteration, so freeing the list is timed along with reading and parsing it.
        std::vector<ReaderAnnotationSnapshot> loaded =
            QCoro::waitFor(bench.store.loadAnnotations(QStringLiteral("work-1")));
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(Load2000Annotations)->Unit(benchmark::kMillisecond);

}  // namespace
