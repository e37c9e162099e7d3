// Published revisions through the database: a work of 1,000 chapters of
// about 5 KB of UTF-8 each. Creating a revision reads every chapter file and
// writes 1,000 units in one transaction; the change check of an unchanged
// work reads the bundle back and every file again; the export reads the
// bundle and builds one Markdown text. Files and the database go to a
// temporary folder in the working folder (QUILLORY_BENCH_DIR to choose
// another).

#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/published_revision.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;

namespace {

// Times creating, checking and exporting published revisions of one shared work whose chapters
// exist both as rows and as files. The first benchmark to run builds that work, and the others
// reuse it along with the revisions already stored. The check and the export each create a
// revision of their own before their loop, so neither relies on another benchmark having run.
// Nothing changes the chapters after setup, which is what lets the check treat any reported change
// as an error.
constexpr int kChapters = 1000;
const QString kWork = QStringLiteral("published");

QString benchFolder() {
    const QString base = qEnvironmentVariableIsSet("QUILLORY_BENCH_DIR")
                             ? qEnvironmentVariable("QUILLORY_BENCH_DIR")
                             : QDir::currentPath();
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so every run gets a new
    // folder.
    return base + QStringLiteral("/story-publication-bench-XXXXXX");
}

// About 5 KB of UTF-8: Chinese prose with English words and paragraph breaks.
QByteArray chapterText(int number) {
    QString text = QStringLiteral("第%1章\n\n").arg(number);
    // The limit counts UTF-8 bytes, not characters. A paragraph takes 105 bytes and the heading of
    // chapter 1 takes 9, so the loop stops after 48 paragraphs at 5049 bytes.
    while (text.toUtf8().size() < 5000) {
        text += QStringLiteral(
            "他推开门，看见她在窗前读着一封 letter from the north，雨声压住了远处的钟声。\n\n");
    }
    return text.toUtf8();
}

struct PublishedLibrary {
    QTemporaryDir dir{benchFolder()};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda reads `root` through `this` on each call, so the struct must not move while the
    // store is in use.
    std::shared_ptr<ChapterDocumentFileStore> store =
        std::make_shared<ChapterDocumentFileStore>([this] { return root; });
    StoryRepository repository{db, store};

    PublishedLibrary() {
        quillory::bench::application();
        StoryWorkDraft draft{.id = kWork, .title = QStringLiteral("山海")};
        run(repository.createWork(std::move(draft)));
        // Has to agree with `contentPath` in the rows below, which gives the same place relative
        // to `root`, such as works/published/chapters/c0.md.
        const QString folder = root + QStringLiteral("/works/") + kWork + QStringLiteral("/chapters");
        QDir().mkpath(folder);
        std::vector<database::StoryChaptersCompanion> rows;
        rows.reserve(kChapters);
        for (int i = 0; i < kChapters; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            // Leaving the loop body closes the file, so each text is flushed before the next
            // chapter is written.
            QFile file(folder + u'/' + id + QStringLiteral(".md"));
            // Stops the whole program, since timings over a work with missing files would mean
            // nothing.
            if (!file.open(QIODevice::WriteOnly) || file.write(chapterText(i + 1)) < 0) {
                qFatal("cannot write the chapter files");
            }
            rows.push_back({.id = id,
                            .workId = kWork,
                            .kind = QStringLiteral("chapter"),
                            .title = QStringLiteral("第%1章").arg(i + 1),
                            .sortOrder = i,
                            .contentPath = QStringLiteral("works/%1/chapters/%2.md").arg(kWork, id),
                            .contentFormat = QStringLiteral("markdown"),
                            .contentHash = QStringLiteral("811c9dc5"),
                            .wordCount = 1500,
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        run(db->insertAll(std::move(rows)));
    }
};

// Built on the first call rather than at program start, and shared by all three benchmarks.
PublishedLibrary& library() {
    static PublishedLibrary shared;
    return shared;
}

void CreatePublishedRevision1000Chapters5Kb(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    PublishedLibrary& books = library();
    for (auto _ : state) {
        // Each iteration stores one more revision of 1000 units in the shared database, so the
        // fixed count of five also limits how far it grows.
        const StoryPublishedRevisionBundle bundle =
            run(books.repository.publications().createPublishedRevision(kWork));
        // Marks the run as failed when chapters were left out, as a smaller revision would look
        // like a faster one.
        if (bundle.units.size() != std::size_t(kChapters)) {
            state.SkipWithError("a unit is missing");
        }
    }
}
BENCHMARK(CreatePublishedRevision1000Chapters5Kb)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void ReadingContentCheckOfUnchangedWork(benchmark::State& state) {
    PublishedLibrary& books = library();
    // Created outside the loop: only reading the bundle and comparing it are timed.
    const QString revisionId =
        run(books.repository.publications().createPublishedRevision(kWork)).revision.id;
    for (auto _ : state) {
        const StoryPublishedRevisionBundle bundle =
            run(books.repository.publications().getPublishedRevisionBundle(revisionId));
        if (run(books.repository.publications().hasReadingContentChanged(bundle, kWork))) {
            state.SkipWithError("an unchanged work counted as changed");
        }
    }
}
BENCHMARK(ReadingContentCheckOfUnchangedWork)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void ExportPublishedRevision(benchmark::State& state) {
    PublishedLibrary& books = library();
    // One revision serves all ten iterations, as the loop only exports it.
    const QString revisionId =
        run(books.repository.publications().createPublishedRevision(kWork)).revision.id;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            run(books.repository.publications().exportPublishedRevisionMarkdown(revisionId)));
    }
}
BENCHMARK(ExportPublishedRevision)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
