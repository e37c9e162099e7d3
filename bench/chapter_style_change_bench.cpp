// A reading-style change on an open long chapter (3,000 paragraphs, 150,000
// characters): a change outside the visual signature (the brightness) that
// restyles the open editor in place (`StyleChangeInPlace`), and one inside
// it (the font size) that replaces the editor shell (`StyleChangeReplacesShell`),
// each to the next paint. Files and the database go to a temporary folder
// in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_chapter_library.h"
#include "bench_support.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "platform/editor/document.h"
#include "platform/editor/view/editor_view.h"
#include "platform/preferences/preference_store.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>

#include <memory>
#include <vector>

using namespace quillory;

namespace {

QString styleBenchChapter() {
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");
    std::vector<editor::Node> blocks;
    // Each paragraph has 30 + 20 = 50 units, and 3,000 of them make the 150,000 characters.
    for (int i = 0; i < 3000; ++i) blocks.push_back(editor::Node::paragraph(prose + prose.left(20)));
    return editor::encodeEditorDocumentToMarkdown(editor::Document::fromBlocks(blocks), editor::EditorProfile::novel);
}

// Member order matters. The application comes before any widget, and content comes after window,
// its parent, so it is destroyed first; the other way round, window would delete its child and the
// unique_ptr would delete it again.
struct StyleBenchEditor {
    QApplication& application = quillory::bench::widgetApplication();
    quillory::bench::BenchChapterLibrary space{QStringLiteral("chapter-style-change-bench"),
                                               std::make_shared<platform::MemoryPreferenceStore>()};
    QWidget window;
    std::unique_ptr<chapter_page::ChapterEditorContent> content;
    chapter_page::LibraryChapterEditorBody body;

    // Runs up to the first paint, so loading the chapter stays out of the timed loops.
    StyleBenchEditor() {
        body.repository = space.workspace;
        body.chapterId = space.addChapter(QStringLiteral("长章"), styleBenchChapter());
        body.sessions = space.sessions;
        body.autosaveEnabled = false;
        window.resize(1280, 800);
        window.show();
        content = std::make_unique<chapter_page::ChapterEditorContent>(body, &window);
        content->resize(window.size());
        content->show();
        content->attach();
        while (content->shell() == nullptr) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // repaint() paints before it returns, whereas update() would only queue the paint.
        content->shell()->view().viewport()->repaint();
    }

    // Changes add up in the stored body, so a style set by one call is still there in the next.
    // The shell is fetched again after the wait, since setBody may have replaced it.
    void apply(const std::function<void(reader::ReaderStyleState&)>& change) {
        change(body.readerStyle);
        content->setBody(body);
        while (content->shell() == nullptr) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        content->shell()->view().viewport()->repaint();
    }
};

void StyleChangeInPlace(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    StyleBenchEditor editor;
    // Kept only to compare addresses after the loop; same_shell is 1 if the shell was not
    // replaced. The local variable editor does not hide the namespace here, because lookup before
    // :: skips variables.
    const editor::EditorShell* shell = editor.content->shell();
    bool dim = false;
    for (auto _ : state) {
        // Flipping gives 0.6, 1.0, 0.6 and so on, so no iteration repeats the value before it.
        dim = !dim;
        editor.apply([dim](reader::ReaderStyleState& style) { style.pageBrightness = dim ? 0.6 : 1.0; });
    }
    state.counters["same_shell"] = editor.content->shell() == shell ? 1 : 0;
}
// Wall time also counts the waits in the event loop, which CPU time would leave out.
BENCHMARK(StyleChangeInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void StyleChangeReplacesShell(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    StyleBenchEditor editor;
    bool larger = false;
    for (auto _ : state) {
        // Five iterations set the size to 26, 24, 26, 24, 26, each one different from the last.
        larger = !larger;
        editor.apply([larger](reader::ReaderStyleState& style) { style.fontSize = larger ? 26 : 24; });
    }
}
BENCHMARK(StyleChangeReplacesShell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
