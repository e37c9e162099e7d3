// The reader's typesetting at 1280 x 800 and 24 px: paginating a chapter of
// 150,000 characters in 3,000 paragraphs (Chinese and English), a hit of the
// pagination cache, painting one page with 20 annotations and a search hit,
// and building the scrolling view of a 150,000-character document chapter.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "features/reader/application/reader_line_pagination.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/presentation/reader_document_view.h"
#include "features/reader/presentation/reader_page_view.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace quillory::reader;

namespace {

// Pagination and painting both take this size. Pages cut for one size and painted at another would
// not fit it.
const QSizeF kViewport(1280, 800);

// A paragraph is cut to 48 characters and gets one digit, so the Chinese and the English chapter
// have the same number of characters and their times can be compared. The Chinese sentence has 44
// characters and is doubled before the cut; the English one is long enough as it stands.
QStringList benchChapter(bool chinese) {
    const QString han = QStringLiteral("夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆，掌柜的正低头拨着算盘。");
    const QString latin = QStringLiteral("The lamps along the harbour wall went out one by one as the tide came in. ");
    QStringList paragraphs;
    for (int i = 0; i < 3000; ++i) {
        QString text = chinese ? han : latin;
        while (text.size() < 48) {
            text += chinese ? han : latin;
        }
        paragraphs << text.left(48) + QString::number(i % 10);
    }
    return paragraphs;
}

// Builds an equal style on each call, so the cache benchmark can call it anew for every lookup and
// still ask for the same pagination.
ReaderStyleState benchStyle() {
    ReaderStyleState style;
    style.customFontFamily = std::nullopt;
    style.fontSize = 24;
    style.textIndentEnabled = true;
    return style;
}

void BM_PaginateChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    quillory::bench::widgetApplication();
    const QStringList paragraphs = benchChapter(state.range(0) == 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(paginateReaderChapter(Qt::black, paragraphs, benchStyle(), kViewport));
    }
}
// Argument 1 runs the Chinese chapter, 0 the English one.
BENCHMARK(BM_PaginateChapter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PaginationCacheHit(benchmark::State& state) {
    state.counters["target_time_ms"] = 0.1;
    quillory::bench::widgetApplication();
    const QStringList paragraphs = benchChapter(true);
    const QString content = paragraphs.join(QStringLiteral("\n\n"));
    ReaderPaginationCache cache;
    // This first call does the pagination and fills the cache before the clock starts. The loop
    // repeats it with equal arguments; a change to one side alone could turn the timed lookup into
    // a full pagination.
    cache.resolve(QStringLiteral("c"), content, paragraphs, Qt::black, benchStyle(), kViewport);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            cache.resolve(QStringLiteral("c"), content, paragraphs, Qt::black, benchStyle(), kViewport));
    }
}
// The results are in microseconds while the target counter is in milliseconds: 0.1 there is 100
// here.
BENCHMARK(BM_PaginationCacheHit)->Unit(benchmark::kMicrosecond);

void BM_PaintPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 8;
    quillory::bench::widgetApplication();
    const QStringList paragraphs = benchChapter(true);
    ReaderPageContent content;
    content.style = benchStyle();
    content.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
    // The pages are cut with the same colours, style and viewport that the view is later given, so
    // the measured lines match what is painted.
    content.pages = std::make_shared<const ReaderMeasuredPages>(
        paginateReaderChapter(content.colors.text, paragraphs, content.style, kViewport));
    content.pageIndex = 3;
    // This must be the page that `pageIndex` names, or the marks would fall on a page that is not
    // painted. The reference stays valid because `content.pages` keeps the pages alive.
    const ReaderMeasuredPage& page = (*content.pages)[3];
    for (int i = 0; i < 20; ++i) {
        // Deals the annotations out over the lines in turn, starting again at the first line when
        // they run out. The page must have at least one line, since the line count is the divisor.
        const ReaderLineEntry& line = page.lines[std::size_t(i) % page.lines.size()];
        ReaderAnnotationSnapshot annotation;
        annotation.id = QString::number(i);
        // Runs through the type values 0 to 3, so each comes up five times among the 20.
        annotation.type = ReaderAnnotationType(i % 4);
        ReaderTextLocator locator;
        locator.startOffset = line.sourceStart + (i / int(page.lines.size())) * 6;
        locator.endOffset = locator.startOffset + 4;
        annotation.anchor.locator = locator;
        // The map is keyed by paragraph, so annotations on different lines of one paragraph share
        // a list.
        content.annotations[line.paragraphIndex].push_back(annotation);
    }
    ReaderTextLocator hit;
    hit.startOffset = page.lines.back().sourceStart + 2;
    hit.endOffset = hit.startOffset + 5;
    content.searchHighlight = hit;
    ReaderPageView view;
    view.setContent(content);
    // A window's backing store exists before a page is painted into it: the
    // first touch of a fresh 4 MB image is the allocator's cost, not the paint's.
    QImage image(kViewport.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (auto _ : state) {
        QPainter painter(&image);
        view.paintPage(painter, kViewport);
    }
}
BENCHMARK(BM_PaintPage)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 30); });

void BM_BuildDocumentView(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    quillory::bench::widgetApplication();
    QString markdown;
    // The size is tested before a paragraph is added, so the text ends at or a little above
    // 150,000 characters.
    for (int i = 0; markdown.size() < 150000; ++i) {
        // A heading comes before every twentieth paragraph: `i` = 0 opens section 1, `i` = 20
        // section 2.
        markdown += i % 20 == 0 ? QStringLiteral("## 第%1节\n\n").arg(i / 20 + 1) : QString();
        markdown += QStringLiteral("夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆，掌柜的正低头拨着算盘。\n\n");
    }
    ReaderDocumentContent content;
    content.chapterId = QStringLiteral("c");
    content.markdown = markdown;
    content.sourceText = markdown;
    content.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
    content.style = benchStyle();
    for (auto _ : state) {
        // A new view in each iteration makes `setContent` start from an empty view instead of
        // updating one that already holds this text. The view is never shown, so no window paint
        // is part of the time.
        ReaderDocumentMarkdownView view(nullptr, nullptr);
        view.resize(kViewport.toSize());
        view.setContent(content);
        benchmark::DoNotOptimize(view.browser().document()->blockCount());
    }
}
BENCHMARK(BM_BuildDocumentView)->Unit(benchmark::kMillisecond);

}  // namespace
