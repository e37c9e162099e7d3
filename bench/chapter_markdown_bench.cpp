// The stored chapter Markdown: novel encode of a 3,000-paragraph
// (150,000-character) chapter, its decode with the paragraph conversion, a
// 200 KB document-profile decode with the integrity check, and the scene and
// dialogue predicates on a one-megabyte line.

#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/domain/document_parse_integrity.h"
#include "features/editor/domain/novel_paragraph_patterns.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"

#include <benchmark/benchmark.h>

using namespace quillory::editor;

namespace {

// The novel encode and decode benches share this chapter, so a change to its mix shifts both
// results.
Document novelChapter() {
    std::vector<Node> blocks;
    const QString prose = QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层，远处传来几声狗叫。");  // 30 units
    for (int i = 0; i < 3000; ++i) {
        // The last digit of i picks the kind: 20 gives a line with an @ name and a quotation, 25 a
        // row of # tags, 27 plain prose. Over 3,000 blocks that makes 300, 300 and 2,400.
        if (i % 10 == 0) {
            blocks.push_back(Node::paragraph(QStringLiteral("@张三 说：“") + prose.left(20) + QStringLiteral("走吧走吧走吧走吧走吧走吧走”")));
        } else if (i % 10 == 5) {
            blocks.push_back(Node::paragraph(QStringLiteral("#夜晚，#街道，#雪地，#院子，#狗叫，#远处，#门口，#寒风，#灯笼，#小巷，#屋顶，#月光")));
        } else {
            blocks.push_back(Node::paragraph(prose + prose.left(20)));
        }
    }
    return Document::fromBlocks(blocks);
}

QString documentMarkdown() {
    std::vector<Node> blocks;
    // The runs cover bold, a link, and plain text whose underscore and asterisk are also Markdown
    // markers, so the codec has to tell marks from literal characters.
    const TextDelta styled = TextDelta::fromRuns({{QStringLiteral("正文里有一段"), {}},
                                                  {QStringLiteral("“加粗的引用”"), {{names::bold, true}}},
                                                  {QStringLiteral("和一个"), {}},
                                                  {QStringLiteral("链接"), {{names::href, "https://example.com"}}},
                                                  {QStringLiteral("，还有 snake_case 与 a*b 这样的文字。"), {}}});
    // Each turn adds seven blocks and encodes the whole document again, so the size test sees real
    // Markdown with its markup. The caller runs this before its timed loop.
    while (true) {
        blocks.push_back(Node::text(names::heading, TextDelta(QStringLiteral("小节标题")), {{names::level, 2}}));
        for (int i = 0; i < 4; ++i) {
            blocks.push_back(Node::text(names::paragraph, styled));
        }
        blocks.push_back(Node::text(names::bulletedList, TextDelta(QStringLiteral("列表项"))));
        blocks.push_back(Node::text(names::quote, TextDelta(QStringLiteral("引用的话"))));
        const QString md = encodeEditorDocumentToMarkdown(Document::fromBlocks(blocks), EditorProfile::document);
        // The limit is 204,800 UTF-8 bytes. QString::size() counts UTF-16 units, and a Chinese
        // character is one unit but three bytes, hence the conversion.
        if (md.toUtf8().size() >= 200 * 1024) {
            return md;
        }
    }
}

void BM_NovelEncode(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const Document chapter = novelChapter();
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeEditorDocumentToMarkdown(chapter, EditorProfile::novel));
    }
}
BENCHMARK(BM_NovelEncode)->Unit(benchmark::kMillisecond);

void BM_NovelDecode(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    // Encoded once outside the loop, so only decoding is timed; the input still follows whatever
    // the encoder writes.
    const QString md = encodeEditorDocumentToMarkdown(novelChapter(), EditorProfile::novel);
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeEditorDocumentFromMarkdown(md, EditorProfile::novel));
    }
    // UTF-16 units of the Markdown, markup included, not of the decoded text.
    state.counters["chars"] = static_cast<double>(md.size());
}
BENCHMARK(BM_NovelDecode)->Unit(benchmark::kMillisecond);

void BM_DocumentDecodeWithIntegrityCheck(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    const QString md = documentMarkdown();
    for (auto _ : state) {
        // Decode and check are timed together, and the check gets the same Markdown the document
        // came from.
        const Document document = decodeEditorDocumentFromMarkdown(md, EditorProfile::document);
        benchmark::DoNotOptimize(detectDocumentParseIntegrityFailure(document, md).failed);
    }
    state.counters["kb"] = static_cast<double>(md.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_DocumentDecodeWithIntegrityCheck)->Unit(benchmark::kMillisecond);

void BM_PredicatesOnLongLine(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    // Worst cases for a backtracking matcher: many colon-quote pairs and spaces.
    QString dialogue = QStringLiteral("@张三 ");
    // Four units are added per turn to a four-unit start, giving 262,143 opening quotes and no
    // closing one in 1,048,576 units.
    while (dialogue.size() < 1024 * 1024) {
        dialogue += QStringLiteral("：“  ");
    }
    QString scene;
    while (scene.size() < 1024 * 1024) {
        scene += QStringLiteral("#夜晚，");
    }
    // Both predicates run in each iteration, so the reported time is their sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(isDialogueText(dialogue));
        benchmark::DoNotOptimize(isSceneParagraphText(scene));
    }
}
BENCHMARK(BM_PredicatesOnLongLine)->Unit(benchmark::kMillisecond);

}  // namespace
