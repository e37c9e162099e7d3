// The display decoration of novel paragraphs: every block of a long chapter
// (3,000 paragraphs, 150,000 characters) decorated as the paragraph blocks do
// it away from the caret, with 300 reader annotations, from a new document
// revision; and the matchers and decorations on one-megabyte adversarial
// lines.

#include "features/editor/domain/decorated_paragraph_text.h"
#include "features/editor/domain/novel_paragraph_patterns.h"
#include "features/editor/domain/reader_annotation_decoration.h"
#include "features/editor/domain/reader_text_mapping.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

using namespace quillory;
using namespace quillory::editor;

namespace {

// 50 units a paragraph: prose with mentions, a bold run, scene lines,
// dialogue lines and now and then a heading.
Document decoratedBenchChapter() {
    std::vector<Node> blocks;
    const QString prose = QStringLiteral("他推开门，看见 @张三 站在院子里，雪已经积了很厚一层，远处传来几声狗叫。");
    for (int i = 0; i < 3000; ++i) {
        QString text;
        if (i % 100 == 0) {
            text = QStringLiteral("## 第%1节 ").arg(i / 100) + prose;
        } else if (i % 10 == 3) {
            text = QStringLiteral("#夜晚，#街道，#雪地，#院子，#狗叫，#远处，#门口，#寒风，#灯笼，#小巷，#屋顶");
        } else if (i % 10 == 6) {
            text = QStringLiteral("@张三（低声）对 @李四 说：“") + prose.left(20) + QStringLiteral("走吧走吧”");
        } else {
            text = prose;
        }
        text = text.left(50).leftJustified(50, u'。');
        const TextDelta delta = TextDelta::fromRuns(
            {{text.left(20), {}}, {text.mid(20, 6), {{names::bold, true}}}, {text.mid(26), {}}});
        blocks.push_back(Node::text(names::paragraph, delta));
    }
    return Document::fromBlocks(blocks);
}

// Made as the reader makes them: quotes with offsets and context in its text.
std::vector<reader::ReaderAnnotationSnapshot> decoratedBenchAnnotations(const Document& document) {
    const QString text = collectReaderText(document);
    QRandomGenerator random(300);
    std::vector<reader::ReaderAnnotationSnapshot> annotations;
    for (int i = 0; i < 300; ++i) {
        const qint64 start = random.bounded(int(text.size()) - 40);
        const qint64 end = start + random.bounded(4, 30);
        reader::ReaderAnnotationSnapshot a;
        a.id = QStringLiteral("a%1").arg(i);
        a.chapterId = a.anchor.chapterId = QStringLiteral("c");
        a.anchor.paragraphIndex = start / 52;
        a.anchor.selectionStart = start % 52;
        a.anchor.selectionEnd = end % 52;
        a.type = reader::ReaderAnnotationType(i % 4);
        reader::ReaderTextLocator locator;
        locator.chapterId = QStringLiteral("c");
        locator.startOffset = start;
        locator.endOffset = end;
        locator.quote = text.mid(start, end - start);
        locator.prefix = readerTextPrefix(text, start);
        locator.suffix = readerTextSuffix(text, end);
        a.anchor.locator = locator;
        annotations.push_back(a);
    }
    return annotations;
}

StyledTextSpan decoratedBenchBlockSpan(const Node& node) {
    std::vector<StyledTextSpan> runs;
    for (const TextRun& run : node.delta().runs()) {
        SpanTextStyle style;
        if (run.attributes.contains(names::bold)) style.fontWeight = 700;
        runs.push_back(StyledTextSpan::run(run.text, style));
    }
    return StyledTextSpan::withChildren(std::move(runs));
}

template <typename Decorate>
StyledTextSpan decoratedBenchLeaves(const StyledTextSpan& span, Decorate&& decorate) {
    StyledTextSpan out = span;
    for (StyledTextSpan& child : out.children) {
        if (child.isTextSpan() && !child.hasChildren() && child.text && !child.text->isEmpty()) {
            child = decorate(*child.text, child.style);
        }
    }
    return out;
}

// The paragraph blocks' decoration away from the caret, by the line's kind.
StyledTextSpan decoratedBenchDecorate(const Node& node, const Path& path, const ReaderAnnotationDecorationIndex& index) {
    const QString text = node.plainText();
    StyledTextSpan span = decoratedBenchBlockSpan(node);
    if (isSceneParagraphText(text)) {
        span = decoratedBenchLeaves(span, buildSceneTagDecoratedTextSpan);
    } else if (isDialogueText(text)) {
        span = decoratedBenchLeaves(span, buildDialogueDecoratedTextSpan);
    } else {
        if (const std::optional<NovelHeading> heading = resolveNovelHeading(text)) {
            span = decorateHeadingSpanTree(span, heading->prefixLength, heading->level);
        }
        span = decoratedBenchLeaves(span, [](const QString& run, const SpanTextStyle& style) {
            return run.contains(u'@') || run.contains(u'#') ? buildMentionDecoratedTextSpan(run, style)
                                                            : StyledTextSpan::run(run, style);
        });
    }
    return index.decorate(path, std::move(span), ReaderAnnotationTaps::open);
}

void BM_DecorateLongChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    const Document chapter = decoratedBenchChapter();
    const std::vector<reader::ReaderAnnotationSnapshot> annotations = decoratedBenchAnnotations(chapter);
    const std::vector<Path> paths = chapter.textNodePaths();
    std::size_t clickRanges = 0;
    for (auto _ : state) {
        // A new cache each time: the anchors and locators of a new revision.
        ReaderAnnotationDecorationCache cache;
        cache.setAnnotations(annotations);
        const ReaderAnnotationDecorationIndex& index = cache.indexFor(chapter);
        clickRanges = 0;
        for (const Path& path : paths) {
            const FlattenedStyledText flat =
                flattenStyledTextSpan(decoratedBenchDecorate(chapter.nodeAt(path), path, index));
            clickRanges += flat.clickRanges.size();
            benchmark::DoNotOptimize(flat.formats.data());
        }
    }
    state.counters["chars"] = double(collectReaderText(chapter).size());
    state.counters["annotated_runs"] = double(clickRanges);
}
BENCHMARK(BM_DecorateLongChapter)->Unit(benchmark::kMillisecond);

QString decoratedBenchLine(const QString& unit) {
    QString line;
    line.reserve(1024 * 1024 + unit.size());
    while (line.size() < 1024 * 1024) line += unit;
    return line;
}

QString decoratedBenchAdversarialLine(int kind) {
    // 0: "@a " runs, 1: "：“x" runs after a speaker, 2: a line of "#".
    static const QString units[] = {QStringLiteral("@a "), QStringLiteral("：“x"), QStringLiteral("#")};
    QString line = decoratedBenchLine(units[kind]);
    if (kind == 1) line.prepend(QStringLiteral("@张三 "));
    return line;
}

// The paragraph predicates and every matcher the decorations run.
void BM_AdversarialLine(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    const QString line = decoratedBenchAdversarialLine(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(isDialogueText(line));
        benchmark::DoNotOptimize(isSceneParagraphText(line));
        benchmark::DoNotOptimize(resolveNovelHeading(line));
        benchmark::DoNotOptimize(matchDialogueSpeaker(line));
        benchmark::DoNotOptimize(findNovelMarkers(line));
        benchmark::DoNotOptimize(findSceneTags(line));
        benchmark::DoNotOptimize(findOpeningParentheses(line));
        benchmark::DoNotOptimize(findClosingParentheses(line));
    }
}
BENCHMARK(BM_AdversarialLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The three decorations with their spans built; "runs" counts the spans.
void BM_AdversarialLineDecorations(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    const QString line = decoratedBenchAdversarialLine(int(state.range(0)));
    std::size_t runs = 0;
    for (auto _ : state) {
        const StyledTextSpan mention = buildMentionDecoratedTextSpan(line);
        const StyledTextSpan scene = buildSceneTagDecoratedTextSpan(line);
        const StyledTextSpan dialogue = buildDialogueDecoratedTextSpan(line);
        runs = mention.runs.size() + scene.runs.size() + dialogue.runs.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
}
BENCHMARK(BM_AdversarialLineDecorations)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A pasted megabyte of "@a " in a novel paragraph, decorated as its block
// does it (counter "runs"), and with the decorated span flattened into the
// format ranges the view takes (`/1`, counter "formats").
void BM_MegabyteParagraph(benchmark::State& state) {
    // Flattened into format ranges (/1) it is measured for the record.
    if (state.range(0) == 0) state.counters["target_time_ms"] = 20;
    const Document document = Document::fromBlocks({Node::paragraph(decoratedBenchAdversarialLine(0))});
    const Path path{0};
    ReaderAnnotationDecorationCache cache;
    const ReaderAnnotationDecorationIndex& index = cache.indexFor(document);
    const bool flatten = state.range(0) == 1;
    std::size_t runs = 0;
    std::size_t formats = 0;
    for (auto _ : state) {
        const StyledTextSpan span = decoratedBenchDecorate(document.nodeAt(path), path, index);
        runs = span.children.empty() ? 0 : span.children.front().runs.size();
        if (flatten) formats = flattenStyledTextSpan(span).formats.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
    state.counters["formats"] = double(formats);
}
BENCHMARK(BM_MegabyteParagraph)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
