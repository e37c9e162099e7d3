// The annotations of a long chapter placed again after an edit near its
// start (`PlaceAfterEditNearStart`): 3,000 paragraphs, 300 annotations, the
// author having written a few words in front of the first paragraph, so
// every stored offset is off by the same shift and each locator is repaired.
// The page does this once per chapter text, not once per paint.

#include "features/reader/domain/reader_annotation_placement.h"
#include "features/reader/domain/reader_positions.h"

#include <benchmark/benchmark.h>

using namespace quillory::reader;

namespace {

constexpr int kParagraphs = 3000;
constexpr int kAnnotated = 300;

QStringList placementBenchParagraphs() {
    QStringList paragraphs;
    for (int i = 0; i < kParagraphs; ++i) {
        paragraphs << QStringLiteral("第%1段：夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间茶馆，苏站在雨里。").arg(i);
    }
    return paragraphs;
}

std::vector<ReaderAnnotationSnapshot> placementBenchAnnotations(const QStringList& paragraphs) {
    const QString source = readerChapterSourceText(paragraphs);
    const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(paragraphs);
    std::vector<ReaderAnnotationSnapshot> annotations;
    for (int i = 0; i < kAnnotated; ++i) {
        const int paragraph = i * (kParagraphs / kAnnotated);
        const qint64 start = starts[std::size_t(paragraph)] + paragraphs[paragraph].indexOf(QStringLiteral("苏站在雨里"));
        ReaderAnnotationSnapshot annotation;
        annotation.id = QString::number(i);
        annotation.chapterId = QStringLiteral("c");
        annotation.anchor.paragraphIndex = paragraph;
        annotation.anchor.locator =
            buildReaderTextLocator(QStringLiteral("c"), start, start + 5, QStringLiteral("苏站在雨里"), source);
        annotations.push_back(annotation);
    }
    return annotations;
}

void PlaceAfterEditNearStart(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    QStringList paragraphs = placementBenchParagraphs();
    const std::vector<ReaderAnnotationSnapshot> annotations = placementBenchAnnotations(paragraphs);
    paragraphs[0].prepend(QStringLiteral("多年以后，"));
    const QString source = readerChapterSourceText(paragraphs);
    std::size_t detached = 0;
    for (auto _ : state) {
        const ReaderPlacedAnnotations placement = placeReaderAnnotations(annotations, QStringLiteral("c"), paragraphs, source);
        detached = std::size_t(placement.detachedIds.size());
        benchmark::DoNotOptimize(placement.placed.data());
    }
    state.counters["detached"] = double(detached);
}

}  // namespace

BENCHMARK(PlaceAfterEditNearStart)->Unit(benchmark::kMillisecond);
