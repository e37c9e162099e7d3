// A new work's default cover end to end: the design built for the title, the
// page rendered at 300 x 400 and encoded as PNG, and design, picture and
// thumbnail saved through the workspace repository into cover files on disk
// (run it from a folder on the real disk, or set QUILLORY_BENCH_DIR).

#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "task_runner.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

class CoverBenchNoStats final : public stats::WritingStatProvider {
public:
    void recordChapterCreated(const QString&) override {}
    void recordWordCount(qint64, qint64, const QString&) override {}
};

void BM_GenerateDefaultCover(benchmark::State& state) {
    bench::widgetApplication();
    QTemporaryDir dir(bench::benchFolder(QStringLiteral("library-cover")));
    auto db = std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    const QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    auto store = std::make_shared<story::ChapterDocumentFileStore>([root] { return root; });
    auto story = std::make_shared<story::StoryRepository>(db, store);
    auto workspace = std::make_shared<story::StoryWorkspaceRepository>(
        db, std::make_shared<cover::DiskCoverFileStorage>([root] { return root; }), story, store,
        std::make_shared<CoverBenchNoStats>());
    while (workspace->startupPruneRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    library::LibraryWorkCoverGenerator generator(workspace, nullptr, [] { return QStringLiteral("Anonymous"); });
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = QStringLiteral("w%1").arg(++index);
        test::run(db->insert(database::StoryWorksCompanion{.id = id, .title = QStringLiteral("Harbour Lights"),
                                                           .status = QStringLiteral("draft"),
                                                           .sourceType = QStringLiteral("user"), .createdAt = 1,
                                                           .updatedAt = 1}));
        state.ResumeTiming();
        test::run(generator.generateCover(id, QStringLiteral("The Lamps That Burn on Names")));
    }
}
BENCHMARK(BM_GenerateDefaultCover)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
