// The whole import of the shipped Chinese sample edition through the real
// database, chapter files and workspace repository, awaited from the event
// loop: a fresh import into an empty library with its characters, nine
// chapters, mention counts and analysis graphs (`FreshImport`), and a run
// over an unchanged import that keeps the work and finds its graphs
// complete (`KeptImport`). Files and the database go to a temporary folder
// in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_support.h"
#include "bench_writing_stats.h"
#include "data/database/app_database.h"
#include "features/story/application/sample_novel_importer.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/sample_novel_asset_reader.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;

namespace {

QString benchFolder() {
    const QString base = qEnvironmentVariableIsSet("QUILLORY_BENCH_DIR")
                             ? qEnvironmentVariable("QUILLORY_BENCH_DIR")
                             : QDir::currentPath();
    return base + QStringLiteral("/sample-novel-import-bench-XXXXXX");
}

struct Library {
    QTemporaryDir dir{benchFolder()};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<ChapterDocumentFileStore> store =
        std::make_shared<ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<StoryRepository> story = std::make_shared<StoryRepository>(db, store);
    std::shared_ptr<StoryWorkspaceRepository> workspace;
    std::unique_ptr<ModelEssayImporter> importer;

    Library() {
        quillory::bench::application();
        workspace = std::make_shared<StoryWorkspaceRepository>(db, nullptr, story, store,
                                                               quillory::bench::memoryWritingStats());
        while (workspace->startupPruneRunning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        importer = std::make_unique<ModelEssayImporter>(
            db, story, workspace, ModelEssayAssetReader(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR)),
            QLocale(QLocale::Chinese, QLocale::China));
    }

    bool importOnce() {
        return run(importer->importFromAsset(importer->preferredBundledAssetPath())).has_value();
    }
};

void FreshImport(benchmark::State& state) {
    state.counters["target_time_ms"] = 5000;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<Library>();
        state.ResumeTiming();
        if (!library->importOnce()) {
            state.SkipWithError("the import kept a work in an empty library");
            break;
        }
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FreshImport)->Unit(benchmark::kMillisecond)->UseRealTime();

void KeptImport(benchmark::State& state) {
    state.counters["target_time_ms"] = 1000;
    Library library;
    library.importOnce();
    for (auto _ : state) {
        if (library.importOnce()) {
            state.SkipWithError("an unchanged import was not kept");
            break;
        }
    }
}
BENCHMARK(KeptImport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
