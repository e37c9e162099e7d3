// Loading the version history of a chapter as its sheet does: the snapshot
// list, the retention count, and every snapshot's Markdown read from its file
// and cut to its preview line, for a chapter with 50 snapshots of 150,000
// characters each (`LoadHistoryBundle`). Files and the database go to a
// temporary folder in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_chapter_library.h"
#include "bench_support.h"
#include "data/database/tables.h"
#include "features/chapter_page/application/chapter_snapshot_history.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillory;
using quillory::test::run;

namespace {

constexpr int kSnapshotCount = 50;
constexpr qsizetype kSnapshotCharacters = 150'000;

// Paragraphs of 50 characters under a heading that names the version, so no two are equal.
QString snapshotText(int version) {
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");  // 30 units
    QString text = QStringLiteral("\n\n  # 第%1版 雪夜\n\n").arg(version);
    text.reserve(kSnapshotCharacters + 64);
    while (text.size() < kSnapshotCharacters) {
        text += prose;
        text += prose.left(18);
        text += QStringLiteral("\n\n");
    }
    return text;
}

void LoadHistoryBundle(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    quillory::bench::application();
    quillory::bench::BenchChapterLibrary space(QStringLiteral("chapter-snapshot-history-bench"),
                                               std::make_shared<platform::MemoryPreferenceStore>());
    run(space.db->insertOrReplace(database::AppSettingsEntriesCompanion{
        .key = QStringLiteral("settings.editor.snapshot_retention_count"),
        .valueJson = QString::number(kSnapshotCount),
        .updatedAt = 1}));
    const QString chapterId = space.addChapter(QStringLiteral("长章"), snapshotText(0));
    for (int version = 1; version <= kSnapshotCount; ++version) {
        run(space.workspace->saveChapterSnapshot(chapterId, snapshotText(version)));
    }
    std::size_t items = 0;
    for (auto _ : state) {
        const chapter_page::ReaderEditorSnapshotHistoryBundle bundle =
            run(chapter_page::loadSnapshotHistoryBundle(space.workspace, chapterId));
        items = bundle.items.size();
        benchmark::DoNotOptimize(bundle.items.data());
    }
    state.counters["items"] = double(items);
}
BENCHMARK(LoadHistoryBundle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
