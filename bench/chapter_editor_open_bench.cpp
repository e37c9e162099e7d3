// Opening a chapter in the chapter editor body to its first paint: the load
// through the real database and chapter file (read, decode, clean-ups), the
// editor state, the shell with its mirror of the document, and one paint of
// the laid-out view, for a typical chapter (8,000 characters,
// `OpenChapterToFirstPaint/8000`), a long one (150,000) and a one-million-
// character one. Files and the database go to a temporary folder in the
// working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_chapter_library.h"
#include "bench_support.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/editor/data/writing_session_store.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/editor/document.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

using namespace quillory;
using quillory::test::run;

namespace {

// Paragraphs of 50 characters.
QString chapterOfCharacters(qint64 characters) {
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");  // 30 units
    std::vector<editor::Node> blocks;
    for (qint64 written = 0; written < characters; written += 50) {
        blocks.push_back(editor::Node::paragraph(prose + prose.left(20)));
    }
    return editor::encodeEditorDocumentToMarkdown(editor::Document::fromBlocks(blocks), editor::EditorProfile::novel);
}

struct OpenBenchLibrary {
    QApplication& application = quillory::bench::widgetApplication();
    quillory::bench::BenchChapterLibrary space{QStringLiteral("chapter-editor-open-bench"),
                                               std::make_shared<platform::MemoryPreferenceStore>()};
    QString chapterId;

    explicit OpenBenchLibrary(qint64 characters)
        : chapterId(space.addChapter(QStringLiteral("长章"), chapterOfCharacters(characters))) {}

    chapter_page::LibraryChapterEditorBody body() const {
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.workspace;
        body.chapterId = chapterId;
        body.sessions = space.sessions;
        body.autosaveEnabled = false;
        return body;
    }
};

void OpenChapterToFirstPaint(benchmark::State& state) {
    const int64_t length = state.range(0);
    state.counters["target_time_ms"] = length <= 8'000 ? 100 : length <= 150'000 ? 500 : 3000;
    OpenBenchLibrary library(state.range(0));
    QWidget window;
    window.resize(1280, 800);
    window.show();
    double characters = 0;
    for (auto _ : state) {
        auto content = std::make_unique<chapter_page::ChapterEditorContent>(library.body(), &window);
        content->resize(window.size());
        content->show();
        content->attach();
        while (content->shell() == nullptr) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        content->shell()->view().viewport()->repaint();
        state.PauseTiming();
        characters = double(content->state().editorState()->document().plainText().size());
        content.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["chars"] = characters;
}
BENCHMARK(OpenChapterToFirstPaint)
    ->Arg(8'000)
    ->Arg(150'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
