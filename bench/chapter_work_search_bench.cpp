// The drawer's search over a whole work through the real database and chapter
// files: 300 chapters of 10,000 characters each and a query found nowhere, so
// every chapter is listed, read and scanned. `WarmSearch` repeats it over the
// same repository; `ColdSearch` times the first search of a newly opened
// database and repository after the chapter files and the database file were
// dropped from the page cache. Files and the database go to a temporary
// folder in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_chapter_library.h"
#include "bench_support.h"
#include "features/chapter_page/application/chapter_work_search.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QElapsedTimer>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

using namespace quillory;
using quillory::test::run;

namespace {

constexpr int kChapterCount = 300;
constexpr qsizetype kChapterCharacters = 10'000;
const QString kMissingQuery = QStringLiteral("灯塔守望者");

// Mixed Chinese and English paragraphs; the chapter number keeps them apart.
QString chapterText(int chapter) {
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");
    const QString english = QStringLiteral("The wind rattled the shutters while the kettle sang on the stove. ");
    QString text = QStringLiteral("第%1章\n\n").arg(chapter);
    text.reserve(kChapterCharacters + 128);
    while (text.size() < kChapterCharacters) {
        text += prose;
        text += english;
        text += QStringLiteral("\n\n");
    }
    text.truncate(kChapterCharacters);
    return text;
}

// Shared by both benchmarks; filled once.
quillory::bench::BenchChapterLibrary& searchLibrary() {
    static quillory::bench::BenchChapterLibrary space(QStringLiteral("chapter-work-search-bench"),
                                                      std::make_shared<platform::MemoryPreferenceStore>());
    static const bool filled = [] {
        for (int chapter = 1; chapter <= kChapterCount; ++chapter) {
            space.addChapter(QStringLiteral("第%1章").arg(chapter), chapterText(chapter));
        }
        return true;
    }();
    (void)filled;
    return space;
}

chapter_page::ChapterWorkSearchRequest searchRequest(std::shared_ptr<story::StoryWorkspaceRepository> repository) {
    return {.repository = std::move(repository), .workId = QStringLiteral("w"), .languageCode = QStringLiteral("zh")};
}

// Clean pages leave the page cache without privileges.
void dropFromPageCache(const QString& folder) {
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QByteArray path = files.next().toLocal8Bit();
        const int descriptor = ::open(path.constData(), O_RDONLY);
        if (descriptor < 0) continue;
        ::fdatasync(descriptor);
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    }
}

void WarmSearch(benchmark::State& state) {
    state.counters["target_time_ms"] = 400;
    quillory::bench::application();
    quillory::bench::BenchChapterLibrary& space = searchLibrary();
    const chapter_page::ChapterWorkSearchRequest request = searchRequest(space.workspace);
    // Once untimed, so the caches hold the work.
    run(chapter_page::searchChapterWork(request, kMissingQuery));
    for (auto _ : state) {
        const chapter_page::ChapterWorkSearchOutcome outcome = run(chapter_page::searchChapterWork(request, kMissingQuery));
        benchmark::DoNotOptimize(outcome.hits.data());
    }
}
BENCHMARK(WarmSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void ColdSearch(benchmark::State& state) {
    state.counters["target_time_ms"] = 1500;
    quillory::bench::application();
    quillory::bench::BenchChapterLibrary& space = searchLibrary();
    for (auto _ : state) {
        // A second connection over the same file: its cache starts empty.
        auto db = std::make_shared<database::AppDatabase>(space.dir.filePath(database::AppDatabase::fileName()));
        auto files = std::make_shared<story::ChapterDocumentFileStore>([&space] { return space.root; });
        auto story = std::make_shared<story::StoryRepository>(db, files);
        auto workspace = std::make_shared<story::StoryWorkspaceRepository>(
            db, nullptr, story, files, quillory::bench::memoryWritingStats());
        while (workspace->startupPruneRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        dropFromPageCache(space.dir.path());
        QElapsedTimer timer;
        timer.start();
        const chapter_page::ChapterWorkSearchRequest request = searchRequest(workspace);
        const chapter_page::ChapterWorkSearchOutcome outcome = run(chapter_page::searchChapterWork(request, kMissingQuery));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(outcome.hits.data());
    }
}
BENCHMARK(ColdSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
