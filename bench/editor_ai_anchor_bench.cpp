// The checks around an AI result on a long chapter (3,000 paragraphs,
// 150,000 characters): capturing an anchor for each input scope, and what
// validation recomputes before a write (the document signature, the chapter
// text) up to a refusal of a stale result.

#include "features/editor/domain/editor_ai_text_anchor.h"
#include "platform/editor/document.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::editor;

namespace {

constexpr int kAiBenchBlocks = 3000;

// 50 units a paragraph, a bold run in each.
Document aiBenchChapter() {
    std::vector<Node> blocks;
    const QString prose = QStringLiteral("他推开门，看见张三站在院子里，雪已经积了很厚一层，远处传来几声狗叫。夜风吹过屋檐。");
    for (int i = 0; i < kAiBenchBlocks; ++i) {
        const QString text = prose.left(50).leftJustified(50, u'。');
        const TextDelta delta = TextDelta::fromRuns(
            {{text.left(20), {}}, {text.mid(20, 6), {{names::bold, true}}}, {text.mid(26), {}}});
        blocks.push_back(Node::text(names::paragraph, delta));
    }
    return Document::fromBlocks(blocks);
}

// The caret in the middle of the chapter's last paragraph: the longest prior text.
const Position kAiBenchCaret{{kAiBenchBlocks - 1}, 25};

void BM_DocumentSignature(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const Document chapter = aiBenchChapter();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditorAiTextAnchor::documentSignature(chapter));
    }
    state.counters["chars"] = double(chapter.plainText().size());
}
BENCHMARK(BM_DocumentSignature)->Unit(benchmark::kMillisecond);

void BM_ChapterText(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const Document chapter = aiBenchChapter();
    for (auto _ : state) {
        benchmark::DoNotOptimize(chapter.plainText());
    }
}
BENCHMARK(BM_ChapterText)->Unit(benchmark::kMillisecond);

// Arg 0: a selection, 1: its paragraph, 2: the chapter, 3: the caret.
void BM_Capture(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    EditorState editor(aiBenchChapter());
    const int kind = int(state.range(0));
    editor.setSelection(kind == 3 ? Selection::collapsed(kAiBenchCaret) : Selection::single({1500}, 5, 30));
    for (auto _ : state) {
        std::optional<EditorAiTextAnchor> anchor;
        switch (kind) {
        case 0:
            anchor = EditorAiTextAnchor::capture(QStringLiteral("c"), editor, ai::AiPanelInputScope::selection);
            break;
        case 1:
            anchor = EditorAiTextAnchor::capture(QStringLiteral("c"), editor, ai::AiPanelInputScope::paragraph);
            break;
        case 2:
            anchor = EditorAiTextAnchor::capture(QStringLiteral("c"), editor, ai::AiPanelInputScope::chapter);
            break;
        default:
            anchor = EditorAiTextAnchor::captureCaret(QStringLiteral("c"), editor);
            break;
        }
        if (!anchor) state.SkipWithError("no anchor");
        benchmark::DoNotOptimize(anchor);
    }
}
BENCHMARK(BM_Capture)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A continuation after one typed character: the whole check, up to the refusal.
void BM_RefuseStaleContinuation(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    EditorState editor(aiBenchChapter());
    editor.setSelection(Selection::collapsed(kAiBenchCaret));
    const EditorAiTextAnchor anchor = *EditorAiTextAnchor::captureCaret(QStringLiteral("c"), editor);
    editor.setSelection(Selection::collapsed({10}, 3));
    insertText(editor, QStringLiteral("x"));
    const QString result = QStringLiteral("雪停了。\n\n她走出门。");
    for (auto _ : state) {
        const EditorAiApplyResult outcome = anchor.insertParagraph(QStringLiteral("c"), editor, result);
        if (outcome.ok) state.SkipWithError("applied");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_RefuseStaleContinuation)->Unit(benchmark::kMillisecond);

}  // namespace
