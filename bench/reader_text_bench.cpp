// The reader's text model: a long novel chapter normalised and resolved into
// paragraphs; the normaliser on hostile input; a local book of 2,000 chapters
// loaded through the workspace repository; the annotation index and signature
// of a chapter among 2,000 annotations.

#include "bench_library_workspace.h"
#include "features/reader/application/story_reader_content_source.h"
#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_book.h"
#include "features/reader/domain/reader_markdown.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::reader;

namespace {

// 3,000 paragraphs, about 150,000 characters: prose with mentions, dialogue,
// scene lines, headings, emphasis and one metadata fence.
QString longChapterMarkdown() {
    // The metadata fence stands at the very start, ahead of the first heading, and is closed
    // before the prose begins.
    QString text = QStringLiteral("```yaml\ntitle: 雨夜\nstatus: draft\nwords: 150000\n```\n\n");
    // Both limits have to be met: the loop runs on until there are 3,000 blocks and also 150,000
    // characters.
    for (int i = 0; text.size() < 150'000 || i < 3000; ++i) {
        // Six blocks make a round: a heading, a line of tags, a line of dialogue and three
        // paragraphs of prose. Headings carry the block index, so they read 0, 6, 12 and so on.
        switch (i % 6) {
        case 0: text += QStringLiteral("## 第%1节\n\n").arg(i); break;
        case 1: text += QStringLiteral("#雨夜 #客栈\n\n"); break;
        case 2: text += QStringLiteral("@张三 （低声）你听见了吗？外面的雨还没有停。\n\n"); break;
        default:
            text += QStringLiteral("他对 @李四 说，**今晚**的灯笼挂得太高了，风一吹就晃，"
                                   "said @Tom to the keeper, 她推开门走进 #客栈 里。\n\n");
        }
    }
    return text;
}

void BM_NormalizeAndResolveLongChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    const QString markdown = longChapterMarkdown();
    ReaderChapterSnapshot chapter;
    chapter.id = QStringLiteral("c1");
    chapter.title = QStringLiteral("雨夜");
    for (auto _ : state) {
        // Each pass normalises the untouched `markdown` and overwrites the chapter's content, so
        // no iteration works on text that an earlier one has already normalised.
        chapter.content = normalizeReaderMarkdown(markdown);
        const ReaderResolvedChapterContent resolved = resolveReaderChapterContent(chapter, ReaderProfile::novel);
        benchmark::DoNotOptimize(resolved.sourceText.size());
    }
    // Counts the raw input, before normalising.
    state.counters["chars"] = double(markdown.size());
}
BENCHMARK(BM_NormalizeAndResolveLongChapter)->Unit(benchmark::kMillisecond);

// At `size` 2 the full input, at 1 half of it: the two should differ by a
// factor of about two.
QString hostileInput(int kind, int size) {
    switch (kind) {
    case 0: {  // unclosed fences, one after another
        QString text;
        // No fence is closed, and there are 20,000 openings at size 2. Code that looked for the
        // end from every opening would read the rest of the text each time, and its time would
        // grow fourfold when the size doubles.
        for (int i = 0; i < 10'000 * size; ++i) text += QStringLiteral("```yaml\ntitle: 雨夜 他说");
        return text;
    }
    case 1: {  // a one-megabyte line of prose, brackets and spaced runs
        QString text;
        while (text.size() < 500'000 * size) text += QStringLiteral("[雨夜 (风)   *灯 `门 ](  @ # ");
        return text;
    }
    // Two runs of 10,000 signs each at size 2, parted by one space and with no name after them.
    case 2: return QString(5'000 * size, u'@') + QStringLiteral(" ") + QString(5'000 * size, u'@');
    default: {  // a megabyte line of white space between two words
        // One million spaces at size 2, with a mention before them and a bare sign at the end.
        // Kind 3 comes here, as would any other number without a case.
        return QStringLiteral("@甲") + QString(500'000 * size, u' ') + QStringLiteral("乙 @");
    }
    }
}

void BM_NormalizeHostileInput(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    const QString markdown = hostileInput(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(normalizeReaderMarkdown(markdown).size());
}
// The first argument is the kind and the second the size, which makes eight runs. Comparing the
// two sizes of one kind shows how the time grows with the input.
BENCHMARK(BM_NormalizeHostileInput)->ArgsProduct({{0, 1, 2, 3}, {2, 1}})->Unit(benchmark::kMillisecond);

void BM_ParseHostileInput(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    // The parser gets the raw text, not the normaliser's output, so its time on these inputs is
    // measured by itself.
    const QString markdown = hostileInput(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(parseReaderDocumentBlocks(markdown).size());
}
BENCHMARK(BM_ParseHostileInput)->ArgsProduct({{0, 1, 2, 3}, {2, 1}})->Unit(benchmark::kMillisecond);

void BM_LoadMillionWordBook(benchmark::State& state) {
    state.counters["target_time_ms"] = 120;
    bench::application();
    bench::BenchLibraryWorkspace space(QStringLiteral("reader-text"));
    library::NouvraWorkDraft draft;
    draft.title = QStringLiteral("百万字");
    draft.author = QStringLiteral("作者");
    const library::NouvraWork work = test::run(space.workspace->createWork(draft));
    QList<story::ImportedChapter> chapters;
    const QString paragraph = QStringLiteral("雨一直下到天亮，屋檐下的灯笼被风吹得摇摇晃晃，她终于推开了门。");
    for (int i = 0; i < 2000; ++i) {
        // A paragraph with its blank line has 33 characters, so the loop stops after 76 of them
        // and a chapter has 2,508.
        QString text;
        while (text.size() < 2500) text += paragraph + QStringLiteral("\n\n");
        chapters.append({QStringLiteral("第%1章").arg(i + 1), text});
    }
    const std::vector<library::NouvraChapter> added =
        test::run(space.workspace->addImportedChapters(work.id, chapters));
    // The ids are taken from the chapters that the repository returns, since the imported ones
    // carry just a title and a text. With 2,000 chapters this is the one at index 1000, so the
    // book is opened in its middle.
    const QString middle = added[added.size() / 2].id;
    // The source is made once and kept for all iterations, and the import above is not timed.
    StoryReaderContentSource source(space.workspace, QStringLiteral("zh"));
    for (auto _ : state) {
        const ReaderBookSnapshot book = test::run(source.loadBook(middle, work.id));
        benchmark::DoNotOptimize(book.chapters.size());
    }
}
BENCHMARK(BM_LoadMillionWordBook)->Unit(benchmark::kMillisecond);

void BM_AnnotationMapAndSignature(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    std::vector<ReaderAnnotationSnapshot> annotations;
    annotations.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        ReaderAnnotationSnapshot annotation;
        annotation.id = QStringLiteral("annotation-%1").arg(i);
        // Deals the 2,000 annotations over four chapters, 500 to each.
        annotation.chapterId = QStringLiteral("chapter-%1").arg(i % 4);
        // As 300 is a multiple of 4, a chapter meets every fourth paragraph: chapter 0 has 0, 4, 8
        // up to 296. That is 75 paragraphs with 6 or 7 annotations each, so the index has to group
        // several under one paragraph.
        annotation.anchor.paragraphIndex = i % 300;
        annotation.selectedText = QStringLiteral("屋檐下的灯笼被风吹得摇摇晃晃");
        annotation.body = QStringLiteral("这里的灯笼和第三章的约定对应。");
        annotation.updatedAt = 1'700'000'000'000 + i;
        annotations.push_back(annotation);
    }
    for (auto _ : state) {
        // One iteration builds the map and the signature for all four chapters, so the reported
        // time covers four of each, and every build goes through the whole list of 2,000.
        for (int chapter = 0; chapter < 4; ++chapter) {
            const QString id = QStringLiteral("chapter-%1").arg(chapter);
            benchmark::DoNotOptimize(buildAnnotationMap(annotations, id).size());
            benchmark::DoNotOptimize(buildAnnotationSignature(annotations, id));
        }
    }
}
BENCHMARK(BM_AnnotationMapAndSignature)->Unit(benchmark::kMillisecond);

}  // namespace
