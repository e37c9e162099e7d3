// A highlight made in the reader on a long chapter (150,000 characters) of a
// work that holds 2,000 annotations, over the real database: from the
// toolbar's highlight (the selection action) through the stored row, the
// work's annotations read back and the page on screen painted again
// (`HighlightToRepaintedPage`, counter `paginations`: the chapter's pages are
// cut once and reused, as annotations do not enter their key). Run it from a
// folder on the real disk (or set `QUILLORY_BENCH_DIR`).

#include "bench_support.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_page_marks.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"

#include <QCoroTask>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillory::reader;
using quillory::database::AppDatabase;

namespace {

// Used both for the page's size and for the image it is painted into, so the two stay the same
// when one is changed.
const QSize kWindow(1280, 800);
constexpr int kAnnotations = 2000;

// Adds paragraphs until their running length reaches 150,000. A paragraph is four 33-character
// sentences and one digit, 133 characters, and counts as 135 with the blank line that follows it.
// After 1,111 paragraphs the length is 149,985, so one more is added: 1,112 paragraphs, and
// 150,118 characters once joined, as the last has no separator after it.
QString benchLongChapter() {
    const QString sentence = QStringLiteral("夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆。");
    QStringList paragraphs;
    qsizetype length = 0;
    for (int i = 0; length < 150'000; ++i) {
        paragraphs << sentence.repeated(4) + QString::number(i % 10);
        length += paragraphs.back().size() + 2;
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

class LongChapterSource final : public ReaderContentSource {
public:
    // Answers without suspending: the whole book is already in the snapshot, with each chapter
    // marked as loaded. Only c0 gets the long text, so the cost of cutting pages belongs to that
    // chapter.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("长夜");
        book.initialChapterId = initialChapterId;
        for (int i = 0; i < 40; ++i) {
            ReaderChapterSnapshot chapter;
            chapter.id = QStringLiteral("c%1").arg(i);
            chapter.title = QStringLiteral("第%1章").arg(i + 1);
            chapter.content = i == 0 ? benchLongChapter() : QStringLiteral("短章。");
            chapter.contentLoaded = true;
            book.chapters.push_back(std::move(chapter));
        }
        co_return book;
    }
};

// 2,000 annotations, a tenth of them in the long chapter, written in one step.
void seedAnnotations(AppDatabase& db, const QString& chapterText) {
    // Splits on the separator that benchLongChapter joins with, so an index here is the
    // paragraph's index in the chapter.
    const QStringList paragraphs = chapterText.split(QStringLiteral("\n\n"));
    const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(paragraphs);
    std::vector<quillory::database::ReaderAnnotationRowsCompanion> rows;
    rows.reserve(kAnnotations);
    for (int i = 0; i < kAnnotations; ++i) {
        ReaderAnnotationSnapshot annotation;
        annotation.workId = QStringLiteral("w");
        // Each tenth annotation goes to c0, 200 in all; the others spread over c1 to c39. For
        // example i = 20 gives c0, i = 21 gives c22 and i = 41 gives c3.
        annotation.chapterId = QStringLiteral("c%1").arg(i % 10 == 0 ? 0 : 1 + i % 39);
        // The number after "p" is i, not the paragraph of the anchor. As i is unique, so are the
        // id and the row key made from it.
        annotation.id = QStringLiteral("w::%1::p%2::h::%3").arg(annotation.chapterId).arg(i).arg(i);
        annotation.chapterTitle = QStringLiteral("第1章");
        annotation.type = ReaderAnnotationType(i % 4);
        annotation.selectedText = QStringLiteral("城门外的风");
        annotation.body = QStringLiteral("伏线");
        annotation.createdAt = 1000 + i;
        annotation.updatedAt = 1000 + i;
        // Wraps round the 1,112 paragraphs: i = 160 gives 1120 % 1112, paragraph 8. The 200
        // annotations of c0 all land on different paragraphs.
        const qsizetype paragraph = (i * 7) % paragraphs.size();
        // Offsets 5 to 10, end exclusive, are counted inside the paragraph and cover 城门外的风, the
        // selected text, in each paragraph of the long chapter.
        annotation.anchor = ReaderAnchor{annotation.chapterId, paragraph, 5, 10, 0, std::nullopt};
        // The locator counts from the start of the chapter instead. Paragraph 8 begins at 8 × 135
        // = 1080 in the text, so its quote spans 1085 to 1090. The short chapters do not contain
        // the quote and keep no locator.
        if (annotation.chapterId == u"c0") {
            annotation.anchor.locator = buildReaderTextLocator(annotation.chapterId, starts[std::size_t(paragraph)] + 5,
                                                               starts[std::size_t(paragraph)] + 10,
                                                               annotation.selectedText, chapterText);
        }
        rows.push_back({.key = readerAnnotationRowKey(annotation.workId, annotation.id),
                        .workId = annotation.workId,
                        .annotationId = annotation.id,
                        .chapterId = annotation.chapterId,
                        .annotationJson = quillory::json::dumpCompactText(readerAnnotationToJson(annotation)),
                        .updatedAt = annotation.updatedAt});
    }
    // Blocks until the rows are stored, so the page opened afterwards finds them.
    QCoro::waitFor(db.insertAll(std::move(rows)));
}

void HighlightToRepaintedPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    quillory::bench::widgetApplication();
    // Declared before the database and the page, so it is destroyed after them and the folder is
    // removed last.
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("reader-annotation-highlight"))};
    const auto db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    seedAnnotations(*db, benchLongChapter());
    ReaderPageInputs inputs;
    inputs.source = std::make_shared<LongChapterSource>();
    inputs.store = std::make_shared<DatabaseReaderLocalStateRepository>(db);
    inputs.workId = QStringLiteral("w");
    inputs.chapterId = QStringLiteral("c0");
    ReaderPage page(inputs, {});
    page.resize(kWindow);
    page.show();
    // The book and the annotations load through the event loop, so events are pumped by hand until
    // the page is ready. None of this is timed.
    while (page.controller().screenState() != ReaderScreenState::reading) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    // Taken after the page has opened, so the cuts made while opening are left out of the counter.
    // A result of 0 means that no highlight caused the chapter to be cut again.
    const std::size_t cutBefore = page.contentView().paginationCache().misses();
    QImage frame(kWindow, QImage::Format_ARGB32_Premultiplied);
    int index = 0;
    for (auto _ : state) {
        const std::size_t before = page.controller().annotations().size();
        // The quote is the two characters that open each paragraph of the long chapter, which
        // agrees with the range 0 to 2. The arguments repeat after three rounds, and a repeated
        // selection must still add an annotation of its own.
        ReaderSelectionAction highlight{QStringLiteral("highlight"), index % 3, 0, QStringLiteral("夜色"), 0, 2};
        ++index;
        QCoro::waitFor(page.marks().handleSelection(highlight));
        // Compares with the count taken just before, since the list grows by one in each round.
        if (page.controller().annotations().size() != before + 1) state.SkipWithError("the highlight was not read back");
        QCoreApplication::processEvents();
        // Paints straight into the image without waiting for a paint event, so the cost of
        // painting falls inside the measured time.
        page.contentView().pagedView().currentPageView().render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["paginations"] = double(page.contentView().paginationCache().misses() - cutBefore);
}
// The fixed count keeps the growth small, from 2,000 annotations to 2,030. Real time is used so
// that waiting for the disk counts too.
BENCHMARK(HighlightToRepaintedPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace
