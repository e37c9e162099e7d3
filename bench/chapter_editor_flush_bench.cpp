// The chapter editor body over a real database and chapter file: one flush of
// a 3,000-paragraph (150,000-character) chapter after a one-character edit,
// through the workspace repository with its fsyncs and transaction
// (`FlushLongChapter`, median_ms / p95_ms / p99_ms), and the recovery draft of
// the same chapter (`CurrentDraftMarkdownLongChapter`). Files and the database
// go to a temporary folder in the working folder (QUILLORY_BENCH_DIR to choose
// another).

#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/library/application/chapter_editor_content_state.h"
#include "features/library/data/writing_session_store.h"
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace quillory;
using quillory::test::run;

namespace {

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

class NoStats final : public stats::WritingStatProvider {
public:
    void recordChapterCreated(const QString&) override {}
    void recordWordCount(qint64, qint64, const QString&) override {}
};

class ImmediateSurface final : public library::ChapterEditorSurface {
public:
    editor::ScrollService* scrollService() const override { return nullptr; }
    void afterNextFrame(std::function<void()> callback) override { callback(); }
    bool isActiveEditorSurface() const override { return true; }
    bool isMounted() const override { return true; }
};

QString longChapterMarkdown() {
    std::vector<editor::Node> blocks;
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");  // 30 units
    for (int i = 0; i < 3000; ++i) blocks.push_back(editor::Node::paragraph(prose + prose.left(20)));
    return editor::encodeEditorDocumentToMarkdown(editor::Document::fromBlocks(blocks), editor::EditorProfile::novel);
}

// A loaded body over its own library; the autosave is off so only the flush stores.
struct LongChapterBody {
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("chapter-editor-flush-bench"))};
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> store =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(db, store);
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::shared_ptr<library::WritingSessionStore> sessions = std::make_shared<library::WritingSessionStore>(
        std::make_shared<platform::MemoryPreferenceStore>());
    ImmediateSurface surface;
    std::unique_ptr<library::ChapterEditorContentState> body;
    qint64 characters = 0;

    LongChapterBody() {
        quillory::bench::application();
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, store,
                                                                      std::make_shared<NoStats>());
        while (workspace->startupPruneRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        run(db->insert(database::StoryWorksCompanion{.id = QStringLiteral("w"), .title = QStringLiteral("Work"),
                                                     .status = QStringLiteral("draft"),
                                                     .sourceType = QStringLiteral("user"), .createdAt = 1,
                                                     .updatedAt = 1}));
        const QString id = run(workspace->addChapter(QStringLiteral("长章"), QStringLiteral("w"))).id;
        run(workspace->saveChapterMarkdownDocument(id, longChapterMarkdown()));

        library::ChapterEditorConfig config;
        config.repository = workspace;
        config.chapterId = id;
        config.autosaveEnabled = false;
        body = std::make_unique<library::ChapterEditorContentState>(config, sessions, &surface);
        bool done = false;
        QObject::connect(body.get(), &library::ChapterEditorContentState::loadSucceeded, [&] { done = true; });
        QObject::connect(body.get(), &library::ChapterEditorContentState::loadFailed, [&] { done = true; });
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
    state.counters["median_ms"] = percentile(samples, 0.50);
    state.counters["p95_ms"] = percentile(samples, 0.95);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    state.counters["chars"] = static_cast<double>(chapter.characters);
}
BENCHMARK(FlushLongChapter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void CurrentDraftMarkdownLongChapter(benchmark::State& state) {
    LongChapterBody chapter;
    chapter.edit(0);
    for (auto _ : state) benchmark::DoNotOptimize(chapter.body->currentDraftMarkdown());
    state.counters["chars"] = static_cast<double>(chapter.characters);
}
BENCHMARK(CurrentDraftMarkdownLongChapter)->Unit(benchmark::kMillisecond);

}  // namespace
