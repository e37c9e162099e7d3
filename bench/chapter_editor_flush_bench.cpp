// The chapter editor body over a real database and chapter file: one flush of
// a 3,000-paragraph (150,000-character) chapter after a one-character edit,
// through the workspace repository with its fsyncs and transaction
// (`FlushLongChapter`, median_ms / p95_ms / p99_ms), and the recovery draft of
// the same chapter (`CurrentDraftMarkdownLongChapter`); the save preparation
// on the event loop (encode, plain text, word count, hash) of the long chapter
// and of a one-million-character one (`SavePreparation/3000`, `/20000`); the
// caret leaving a paragraph, with the mention rescan and the paragraph
// conversion, and the word recount (`CaretLeaveRescan`, `WordRecount`); the
// preference writes during a 10 s typing burst at 100 ms intervals and after
// it (`PreferenceWritesDuringTypingBurst`, counters `during` and `after`).
// Files and the database go to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_percentiles.h"
#include "bench_chapter_library.h"
#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "core/fnv_hash.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/domain/chapter_save_content.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "features/chapter_page/application/chapter_editor_content_state.h"
#include "features/editor/data/writing_session_store.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/editor/document.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/transaction.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace quillory;
using quillory::test::run;

namespace {

class ImmediateSurface final : public chapter_page::ChapterEditorSurface {
public:
    editor::ScrollService* scrollService() const override { return nullptr; }
    void afterNextFrame(std::function<void()> callback) override { callback(); }
    bool isActiveEditorSurface() const override { return true; }
    bool isMounted() const override { return true; }
};

// Every fifth paragraph mentions a character, so the rescan has something to count.
editor::Document longChapterDocument(int paragraphs) {
    std::vector<editor::Node> blocks;
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");  // 30 units
    for (int i = 0; i < paragraphs; ++i) {
        const QString lead = i % 5 == 0 ? QStringLiteral("@林川 ") : QString();
        blocks.push_back(editor::Node::paragraph(lead + prose + prose.left(20 - int(lead.size()))));
    }
    return editor::Document::fromBlocks(blocks);
}

QString longChapterMarkdown() {
    return editor::encodeEditorDocumentToMarkdown(longChapterDocument(3000), editor::EditorProfile::novel);
}

// Counts writes; reads come from memory.
class CountingPreferenceStore final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override { return inner_.value(key); }
    QStringList keys() const override { return inner_.keys(); }
    void write(const QString& key, const QVariant& value) override {
        ++writes;
        inner_.write(key, value);
    }
    void remove(const QString& key) override { inner_.remove(key); }
    void clear() override { inner_.clear(); }

    int writes = 0;

private:
    platform::MemoryPreferenceStore inner_;
};

// A loaded body over its own library; the autosave is off so only the flush stores.
struct LongChapterBody {
    QCoreApplication& application = quillory::bench::application();
    std::shared_ptr<CountingPreferenceStore> preferences = std::make_shared<CountingPreferenceStore>();
    quillory::bench::BenchChapterLibrary space{QStringLiteral("chapter-editor-flush-bench"), preferences};
    ImmediateSurface surface;
    std::unique_ptr<chapter_page::ChapterEditorContentState> body;
    qint64 characters = 0;

    explicit LongChapterBody(bool autosave = false) {
        const QString id = space.addChapter(QStringLiteral("长章"), longChapterMarkdown());

        chapter_page::ChapterEditorConfig config;
        config.repository = space.workspace;
        config.chapterId = id;
        config.autosaveEnabled = autosave;
        body = std::make_unique<chapter_page::ChapterEditorContentState>(config, space.sessions, &surface);
        bool done = false;
        QObject::connect(body.get(), &chapter_page::ChapterEditorContentState::loadSucceeded, [&] { done = true; });
        QObject::connect(body.get(), &chapter_page::ChapterEditorContentState::loadFailed, [&] { done = true; });
        body->attach();
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!body->editorState()) throw std::runtime_error("the long chapter did not load");
        characters = body->editorState()->document().plainText().size();
    }

    // One character in the middle of a paragraph, as typing leaves it.
    void edit(int step) {
        editor::Transaction edit;
        const QList<int> path{(step * 37) % 3000};
        edit.insertText(path, 10, QStringLiteral("字"));
        body->editorState()->apply(edit);
    }
};

void FlushLongChapter(benchmark::State& state) {
    state.counters["target_p95_ms"] = 100;
    state.counters["target_p99_ms"] = 250;
    LongChapterBody chapter;
    std::vector<double> samples;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chapter.edit(step++);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run(chapter.body->flushPendingSave());
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = bench::percentile(samples, 0.50);
    state.counters["p95_ms"] = bench::percentile(samples, 0.95);
    state.counters["p99_ms"] = bench::percentile(samples, 0.99);
    state.counters["chars"] = static_cast<double>(chapter.characters);
}
BENCHMARK(FlushLongChapter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void CurrentDraftMarkdownLongChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    LongChapterBody chapter;
    chapter.edit(0);
    for (auto _ : state) benchmark::DoNotOptimize(chapter.body->currentDraftMarkdown());
    state.counters["chars"] = static_cast<double>(chapter.characters);
}
BENCHMARK(CurrentDraftMarkdownLongChapter)->Unit(benchmark::kMillisecond);

void SavePreparation(benchmark::State& state) {
    state.counters["target_time_ms"] = state.range(0) == 3000 ? 15 : 100;
    quillory::bench::application();
    const editor::Document document = longChapterDocument(int(state.range(0)));
    qint64 characters = 0;
    for (auto _ : state) {
        const editor::ChapterSaveContent content =
            editor::chapterSaveContent(document, editor::EditorProfile::novel, u"bench");
        benchmark::DoNotOptimize(story::countMixedLanguageWords(content.plainText));
        benchmark::DoNotOptimize(fnv::contentHash(content.markdown));
        characters = content.plainText.size();
    }
    state.counters["chars"] = static_cast<double>(characters);
}
BENCHMARK(SavePreparation)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The caret moves from one non-blank paragraph to the next: the whole-document
// mention rescan and the queued conversion of the paragraph left.
void CaretLeaveRescan(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    LongChapterBody chapter;
    editor::EditorState& editor = *chapter.body->editorState();
    int step = 0;
    for (auto _ : state) {
        editor.setSelection(editor::Selection::collapsed({++step % 3000}, 0));
        QCoreApplication::processEvents();
    }
    state.counters["chars"] = static_cast<double>(chapter.characters);
}
BENCHMARK(CaretLeaveRescan)->Unit(benchmark::kMillisecond);

void WordRecount(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    LongChapterBody chapter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(story::countMixedLanguageWords(chapter.body->editorState()->document().plainText()));
    }
    state.counters["chars"] = static_cast<double>(chapter.characters);
}
BENCHMARK(WordRecount)->Unit(benchmark::kMillisecond);

// Real timers: the writing position waits for a 350 ms pause, so a burst of
// typing writes no preference and the pause after it writes one.
void PreferenceWritesDuringTypingBurst(benchmark::State& state) {
    state.counters["target_during"] = 0;
    state.counters["target_after"] = 1;
    LongChapterBody chapter(true);
    int during = 0;
    int after = 0;
    for (auto _ : state) {
        editor::EditorState& editor = *chapter.body->editorState();
        editor.setSelection(editor::Selection::collapsed({7}, 10));
        QCoreApplication::processEvents();
        run(chapter.body->flushPendingSave());
        const int before = chapter.preferences->writes;
        QEventLoop loop;
        QTimer typing;
        int keystrokes = 0;
        QObject::connect(&typing, &QTimer::timeout, [&] {
            chapter.edit(0);
            if (++keystrokes == 100) loop.quit();
        });
        typing.start(100);
        loop.exec();
        typing.stop();
        during = chapter.preferences->writes - before;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        after = chapter.preferences->writes - before - during;
    }
    state.counters["during"] = during;
    state.counters["after"] = after;
}
BENCHMARK(PreferenceWritesDuringTypingBurst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
