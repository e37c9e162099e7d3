// The story repository from the event loop: saving an unchanged and a changed
// 200 KB chapter, and adding a chapter to a work of 3,000 chapters in a
// library of 20,000, with the reads an addition makes by work (the order read
// and the totals, searched in story_chapters_by_work) timed alone beside it. Files and the database go to a temporary folder in the working
// folder (QUILLORY_BENCH_DIR to choose another): a RAM-backed /tmp would hide
// the cost of fsync.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "core/fnv_hash.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;

namespace {

// About 200 KB of UTF-8: paragraphs of Chinese prose with English words in them.
QString chapterText(QChar variant) {
    QString text;
    while (text.size() < 66'000) {
        text += QStringLiteral("他推开门，看见") + variant +
                QStringLiteral("在窗前读着一封 letter from the north，雨声压住了远处的钟声。\n\n");
    }
    return text;
}

struct Library {
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("story-repository-bench"))};
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<ChapterDocumentFileStore> store = std::make_shared<ChapterDocumentFileStore>(
        [this] { return dir.filePath(QStringLiteral("nouvra_workspace")); });
    StoryRepository repository{db, store};

    Library() { quillory::bench::application(); }

    QString createWork(const QString& id) {
        StoryWorkDraft draft{.id = id, .title = id};
        return run(repository.createWork(std::move(draft))).id;
    }

    // Chapter rows without files, as many as asked, the last one an appendix when asked.
    void fill(const QString& workId, int count, bool appendixLast) {
        std::vector<database::StoryChaptersCompanion> rows;
        rows.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("%1-c%2").arg(workId).arg(i);
            const bool appendix = appendixLast && i == count - 1;
            rows.push_back({.id = id,
                            .workId = workId,
                            .kind = appendix ? QStringLiteral("appendix") : QStringLiteral("chapter"),
                            .title = QStringLiteral("Chapter %1").arg(i + 1),
                            .sortOrder = i,
                            .contentPath = QStringLiteral("works/%1/chapters/%2.md").arg(workId, id),
                            .contentFormat = QStringLiteral("markdown"),
                            .contentHash = QStringLiteral("811c9dc5"),
                            .wordCount = 3000,
                            .createdAt = 1000,
                            .updatedAt = 1000});
        }
        run(db->insertAll(std::move(rows)));
    }
};

// 3,000 chapters in "append" (body chapters only) and in "appendix" (the last
// an appendix), 14 more works of 1,000: 20,000 chapters.
Library& largeLibrary() {
    static Library library;
    static const bool filled = [] {
        library.fill(library.createWork(QStringLiteral("append")), 3000, false);
        library.fill(library.createWork(QStringLiteral("appendix")), 3000, true);
        for (int i = 0; i < 14; ++i) {
            library.fill(library.createWork(QStringLiteral("other-%1").arg(i)), 1000, false);
        }
        return true;
    }();
    Q_UNUSED(filled);
    return library;
}

void SaveUnchanged200KbChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 0.3;
    Library library;
    const QString workId = library.createWork(QStringLiteral("w"));
    StoryChapterDraft draft{.title = QStringLiteral("One")};
    const QString chapterId = run(library.repository.addChapter(std::move(draft), workId)).id;
    const QString text = chapterText(u'甲');
    run(library.repository.saveChapterMarkdown(chapterId, text));
    for (auto _ : state) {
        run(library.repository.saveChapterMarkdown(chapterId, text));
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(SaveUnchanged200KbChapter)->Unit(benchmark::kMillisecond)->UseRealTime();

// A read whose file matches its row: the file, its hash and one row read,
// no lock and no write (`statements` per read).
void ReadMatching200KbChapter(benchmark::State& state) {
    state.counters["target_statements"] = 1;
    Library library;
    const QString workId = library.createWork(QStringLiteral("w"));
    StoryChapterDraft draft{.title = QStringLiteral("One")};
    const QString chapterId = run(library.repository.addChapter(std::move(draft), workId)).id;
    run(library.repository.saveChapterMarkdown(chapterId, chapterText(u'甲')));
    const qint64 before = library.db->statementCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(library.repository.readChapterMarkdown(chapterId)));
    }
    state.counters["statements"] = double(library.db->statementCount() - before) / double(state.iterations());
}
BENCHMARK(ReadMatching200KbChapter)->Unit(benchmark::kMillisecond)->UseRealTime();

void SaveChanged200KbChapter(benchmark::State& state) {
    static Library library;
    static const QString workId = library.createWork(QStringLiteral("w"));
    static const QString chapterId = [] {
        StoryChapterDraft draft{.title = QStringLiteral("One")};
        return run(library.repository.addChapter(std::move(draft), workId)).id;
    }();
    static const QString texts[2] = {chapterText(u'甲'), chapterText(u'乙')};
    static int next = 0;
    for (auto _ : state) {
        next ^= 1;
        run(library.repository.saveChapterMarkdown(chapterId, texts[next]));
    }
}
BENCHMARK(SaveChanged200KbChapter)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 500);
});

// The file step of that save alone, the floor it is measured against: write,
// fsync, the previous file linked as ".bak", rename over it, fsync the folder.
void BareAtomicWrite200KbChapter(benchmark::State& state) {
    static Library library;
    static const QString texts[2] = {chapterText(u'甲'), chapterText(u'乙')};
    static int next = 0;
    for (auto _ : state) {
        next ^= 1;
        library.store->writeChapterContent(QStringLiteral("bare"), texts[next], QStringLiteral("w"));
    }
}
BENCHMARK(BareAtomicWrite200KbChapter)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 500);
});

// The save of a changed chapter and the bare protocol alternated write by
// write over 500 pairs, so both meet the same disk (`save_p50_ms`,
// `bare_p50_ms`, their p95 and the ratios), with the save's own steps timed
// alone beside them: the hash and the word count of the text (`hash_ms`,
// `word_count_ms`, medians); the rest over the bare write is the row read
// and the row step on the database worker.
void SaveBesideBareWrite200KbChapter(benchmark::State& state) {
    state.counters["target_ratio_p50"] = 2;
    state.counters["target_ratio_p95"] = 2;
    Library library;
    const QString workId = library.createWork(QStringLiteral("w"));
    StoryChapterDraft draft{.title = QStringLiteral("One")};
    const QString chapterId = run(library.repository.addChapter(std::move(draft), workId)).id;
    const QString texts[2] = {chapterText(u'甲'), chapterText(u'乙')};
    constexpr int kPairs = 500;
    for (auto _ : state) {
        std::vector<double> saves, bares, hashes, counts;
        QElapsedTimer timer;
        for (int i = 0; i < kPairs; ++i) {
            const QString& text = texts[i % 2];
            timer.start();
            run(library.repository.saveChapterMarkdown(chapterId, text));
            saves.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            library.store->writeChapterContent(QStringLiteral("bare"), text, workId);
            bares.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            benchmark::DoNotOptimize(fnv::contentHash(text));
            hashes.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            benchmark::DoNotOptimize(countMixedLanguageWords(text));
            counts.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        using quillory::bench::percentile;
        state.counters["save_p50_ms"] = percentile(saves, 0.5);
        state.counters["save_p95_ms"] = percentile(saves, 0.95);
        state.counters["bare_p50_ms"] = percentile(bares, 0.5);
        state.counters["bare_p95_ms"] = percentile(bares, 0.95);
        state.counters["ratio_p50"] = percentile(saves, 0.5) / percentile(bares, 0.5);
        state.counters["ratio_p95"] = percentile(saves, 0.95) / percentile(bares, 0.95);
        state.counters["hash_ms"] = percentile(hashes, 0.5);
        state.counters["word_count_ms"] = percentile(counts, 0.5);
    }
}
BENCHMARK(SaveBesideBareWrite200KbChapter)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A body chapter appended to the 3,000-chapter work: nothing shifts.
void AddChapterAppended(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    Library& library = largeLibrary();
    for (auto _ : state) {
        StoryChapterDraft draft{.title = QStringLiteral("New")};
        benchmark::DoNotOptimize(run(library.repository.addChapter(std::move(draft), QStringLiteral("append"))));
    }
}
BENCHMARK(AddChapterAppended)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 50);
});

// A body chapter before the appendix of the other 3,000-chapter work: the appendix moves.
void AddChapterBeforeAppendix(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    Library& library = largeLibrary();
    for (auto _ : state) {
        StoryChapterDraft draft{.title = QStringLiteral("New")};
        benchmark::DoNotOptimize(run(library.repository.addChapter(std::move(draft), QStringLiteral("appendix"))));
    }
}
BENCHMARK(AddChapterBeforeAppendix)->Apply([](benchmark::internal::Benchmark* b) {
    quillory::bench::withPercentiles(b, 50);
});

// The scans of an addition on their own, over the 20,000 chapters.
void ScanChapterOrderOfWork(benchmark::State& state) {
    Library& library = largeLibrary();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(library.db->select(
            QStringLiteral("SELECT sort_order, kind FROM story_chapters WHERE work_id = ? ORDER BY sort_order ASC"),
            database::sqlArgs(QStringLiteral("append")))));
    }
}
BENCHMARK(ScanChapterOrderOfWork)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScanWorkTotals(benchmark::State& state) {
    Library& library = largeLibrary();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(library.db->select(
            QStringLiteral("SELECT COALESCE(SUM(word_count), 0), COUNT(*) FROM story_chapters WHERE work_id = ?"),
            database::sqlArgs(QStringLiteral("append")))));
    }
}
BENCHMARK(ScanWorkTotals)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
