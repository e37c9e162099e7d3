// Opening a document-profile chapter to its first paint: a 200,000-character chapter
// (headings, paragraphs, lists, quotes, code) with 10 tables and 50 images
// shown as placeholders, rendered into the editing view's mirror and the
// viewport grabbed once.

#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_view.h"

#include "bench_support.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace quillory::editor;

namespace {

// Builds one chapter in memory and times how long a new editor state and view take to turn it into
// pixels. Text blocks come first, in a repeating pattern of twelve, and tables and images are then
// spread between them. A table is made cell by cell in row order, each cell carrying its column
// and row position around one paragraph, so 3 by 3 gives nine cells. The document is built once,
// before the timed loop.
Node documentOpenTable(int cols, int rows) {
    std::vector<Node> cells;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            cells.push_back(Node::create(names::tableCell, {{names::colPosition, col}, {names::rowPosition, row}},
                                         std::nullopt, {Node::paragraph(QStringLiteral("cell %1.%2").arg(row).arg(col))}));
        }
    }
    return Node::create(names::table, {{names::colsLen, cols}, {names::rowsLen, rows}}, std::nullopt, cells);
}

// About 200,000 characters of text around 10 tables and 50 images.
Document documentOpenChapter() {
    const QString sentence = QStringLiteral("The harbour lights came on one by one while the ferry waited. ");
    std::vector<Node> blocks;
    int characters = 0;
    int index = 0;
    // Text blocks hold 4 x 62 = 248 characters, headings and code far fewer. The total is tested
    // before each block, so the last one overshoots: the loop ends with 956 blocks and 200,106
    // characters.
    while (characters < 200000) {
        QString text;
        for (int i = 0; i < 4; ++i) text += sentence;
        switch (index % 12) {
        case 0: blocks.push_back(Node::text(names::heading, TextDelta(QStringLiteral("Section %1").arg(index)), {{names::level, 2}})); break;
        case 3: blocks.push_back(Node::text(names::bulletedList, TextDelta(text))); break;
        case 4: blocks.push_back(Node::text(names::numberedList, TextDelta(text))); break;
        // This case comes at index 5, 17, 29 and so on, so the test modulo 24 ticks every second
        // item.
        case 5: blocks.push_back(Node::text(names::todoList, TextDelta(text), {{names::checked, index % 24 == 5}})); break;
        case 7: blocks.push_back(Node::text(names::quote, TextDelta(text))); break;
        case 9: blocks.push_back(Node::text(names::code, TextDelta(QStringLiteral("let x = 1;\nreturn x;")))); break;
        default: blocks.push_back(Node::paragraph(text)); break;
        }
        characters += blocks.back().textLength();
        ++index;
    }
    // Tables and images spread over the chapter.
    const int step = static_cast<int>(blocks.size()) / 60;
    for (int i = 0; i < 60; ++i) {
        // insert() invalidates iterators, so the place is worked out anew each time, and + i makes
        // up for the blocks already inserted. With 956 text blocks step is 15: the first goes in
        // at 15, the second at 31, the last at 959.
        const auto at = blocks.begin() + (i + 1) * step + i;
        blocks.insert(at, i % 6 == 0 ? documentOpenTable(3 + i % 2, 3)
                                     : Node::create(names::image, {{names::url, "https://example.org/p.png"}}));
    }
    return Document::fromBlocks(blocks);
}

void BM_OpenDocumentChapterToFirstPaint(benchmark::State& run) {
    run.counters["target_time_ms"] = 500;
    quillory::bench::widgetApplication();
    const Document chapter = documentOpenChapter();
    int characters = 0;
    chapter.walk([&](const Node& node, const Path&) {
        characters += node.textLength();
        return true;
    });
    run.counters["characters"] = characters;
    run.counters["blocks"] = chapter.blockCount();
    for (auto _ : run) {
        // State and view are created and destroyed inside the iteration, so the time covers both.
        // The view is built on the state and declared after it, so it is destroyed first.
        EditorState state(chapter);
        EditorView view(state);
        view.resize(900, 700);
        // grab() paints into a pixmap without the view having to be shown.
        const QPixmap frame = view.viewport()->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
}
BENCHMARK(BM_OpenDocumentChapterToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
