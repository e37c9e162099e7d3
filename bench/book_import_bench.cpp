// Whole-book imports: a large TXT and an EPUB with many chapters.

#include "bench_support.h"
#include "../tests/features/story/epub_fixture.h"
#include "features/story/application/book_importer_service.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

using quillory::story::BookImporterService;
using quillory::story::ImportedBook;

namespace {

// Generates whole books from fixed random seeds and times BookImporterService on them, from a file
// path for the TXT and from bytes in memory for the EPUBs. QCoro::waitFor runs an event loop until
// the import task ends, so each benchmark sets up the application first. Two of them also report
// memory, as the difference between two readings of the process's peak resident size, which Linux
// gives in kilobytes. That peak does not fall, so building the book is already part of the first
// reading, and the growth covers all iterations together.
qint64 peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

// Appends whole pieces until the length is reached, so the result can run over: the longest piece
// has 13 units, and a request for 1950 yields 1950 to 1962. Lengths are UTF-16 units, not bytes.
QString prose(QRandomGenerator& random, int units) {
    static const QString pieces[] = {QStringLiteral("天地玄黄，宇宙洪荒。"), QStringLiteral("他说：“走吧。”"),
                                     QStringLiteral("Hello world. "), QStringLiteral("\n\n　　")};
    QString result;
    while (result.size() < units) {
        // The bound must equal the number of entries in `pieces`.
        result += pieces[random.bounded(4)];
    }
    return result;
}

// Random CJK characters: text that compresses about as badly as real prose.
QString randomHanzi(QRandomGenerator& random, int units) {
    // The characters are undefined until the loop below has overwritten every one.
    QString result(units, Qt::Uninitialized);
    for (QChar& c : result) {
        // Gives U+4E00 to U+5DFF. Each fits one QChar and takes three bytes in UTF-8, so 200 units
        // become 600 bytes.
        c = QChar(char16_t(0x4E00 + random.bounded(0x1000)));
    }
    return result;
}

// About 20 MB of UTF-8 with 5,000 headings, written in pieces so the file is
// the only large thing in memory before the import.
void bookOf20MegabytesWith5000Headings(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_peak_growth_x_file"] = 6;
    quillory::bench::application();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("长篇.txt"));
    {
        // The inner scope closes the file, which flushes it. Without that, the size read below and
        // the import could miss the buffered end.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QRandomGenerator random(11);
        for (int chapter = 1; chapter <= 5000; ++chapter) {
            file.write(QStringLiteral("第%1章 风起\n").arg(chapter).toUtf8());
            // The four pieces total 35 units and 75 UTF-8 bytes, so 1950 units average about 4.2
            // KB and 5,000 chapters about 21 MB.
            file.write(prose(random, 1950).toUtf8());
            file.write("\n");
        }
    }
    const qint64 fileBytes = QFileInfo(path).size();
    const qint64 before = peakResidentBytes();
    const BookImporterService service;
    qsizetype chapters = 0;
    for (auto _ : state) {
        // The book is destroyed at the end of each iteration, so two imported books are not held
        // at once, and freeing it is part of the time.
        const ImportedBook book = QCoro::waitFor(service.importTxt(path));
        chapters = book.chapters.size();
    }
    state.counters["file_mb"] = double(fileBytes) / (1024 * 1024);
    state.counters["chapters"] = double(chapters);
    state.counters["peak_growth_x_file"] = double(peakResidentBytes() - before) / double(fileBytes);
}
BENCHMARK(bookOf20MegabytesWith5000Headings)->Unit(benchmark::kMillisecond)->Iterations(3);

void epubOf500Chapters(benchmark::State& state) {
    state.counters["target_time_ms"] = 5000;
    quillory::bench::application();
    quillory::test::EpubFixture epub;
    QRandomGenerator random(5);
    QString navPoints;
    for (int chapter = 1; chapter <= 500; ++chapter) {
        const QString file = QStringLiteral("Text/c%1.xhtml").arg(chapter);
        QString paragraphs;
        // 40 paragraphs of 200 characters make about 24 KB of text a chapter, or 12 MB over the
        // 500 chapters before compression.
        for (int paragraph = 0; paragraph < 40; ++paragraph) {
            paragraphs += QStringLiteral("<p>") + randomHanzi(random, 200) + QStringLiteral("</p>\n");
        }
        epub.addChapter(QStringLiteral("c%1").arg(chapter), file,
                        QStringLiteral("<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                                       "<title>c</title></head><body><h1>第%1章</h1>%2</body></html>")
                            .arg(chapter)
                            .arg(paragraphs));
        // `src` must be the same path that addChapter() received, since that is what ties a
        // contents entry to its chapter.
        navPoints += QStringLiteral("<navPoint><navLabel><text>第%1章</text></navLabel><content src=\"%2\"/></navPoint>")
                         .arg(chapter)
                         .arg(file);
    }
    // Random bytes hardly compress, so this entry adds about 3 MB to the archive. They do not form
    // a real picture.
    QByteArray image(3 * 1024 * 1024, Qt::Uninitialized);
    for (char& byte : image) {
        byte = char(random.bounded(256));
    }
    epub.addImage(QStringLiteral("Images/cover.jpg"), image);
    epub.setNcx(navPoints);
    const QByteArray bytes = epub.build();
    const BookImporterService service;
    qsizetype chapters = 0;
    for (auto _ : state) {
        const ImportedBook book = QCoro::waitFor(service.importEpubBytes(bytes));
        chapters = book.chapters.size();
    }
    state.counters["file_mb"] = double(bytes.size()) / (1024 * 1024);
    state.counters["chapters"] = double(chapters);
}
BENCHMARK(epubOf500Chapters)->Unit(benchmark::kMillisecond)->Iterations(3);

// An EPUB 2 as common tools write it: the XHTML 1.1 doctype, so the reader
// meets every named entity as an entity reference, in every paragraph.
void epub2Of2000ChaptersWithEntities(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_peak_growth_mb"] = 150;
    quillory::bench::application();
    quillory::test::EpubFixture epub;
    QRandomGenerator random(9);
    QString navPoints;
    for (int chapter = 1; chapter <= 2000; ++chapter) {
        const QString file = QStringLiteral("Text/c%1.xhtml").arg(chapter);
        QString paragraphs;
        for (int paragraph = 0; paragraph < 12; ++paragraph) {
            // Each paragraph has five named HTML entities, 120,000 in the whole book, plus a
            // numeric reference. `&amp;lt;` must come out as the text `&lt;`; decoding it twice
            // would give `<`.
            paragraphs += QStringLiteral("<p>&ldquo;") + randomHanzi(random, 60) +
                          QStringLiteral("&rdquo;&nbsp;&mdash;") + randomHanzi(random, 60) +
                          QStringLiteral("&hellip;&#8212;&amp;lt;</p>\n");
        }
        epub.addChapter(QStringLiteral("c%1").arg(chapter), file,
                        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC "
                                       "\"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"
                                       "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c</title></head>"
                                       "<body><h1>第%1章</h1>%2</body></html>")
                            .arg(chapter)
                            .arg(paragraphs));
        navPoints += QStringLiteral("<navPoint><navLabel><text>第%1章</text></navLabel><content src=\"%2\"/></navPoint>")
                         .arg(chapter)
                         .arg(file);
    }
    epub.setNcx(navPoints);
    const QByteArray bytes = epub.build();
    // Read after the archive is built, so the fixture's own memory is not counted as import
    // growth.
    const qint64 before = peakResidentBytes();
    const BookImporterService service;
    qsizetype chapters = 0;
    bool decoded = false;
    for (auto _ : state) {
        const ImportedBook book = QCoro::waitFor(service.importEpubBytes(bytes));
        chapters = book.chapters.size();
        // Looks in the last chapter for the closing quote, space and dash that
        // `&rdquo;&nbsp;&mdash;` decodes to, and for no `&mdash;` left as text. The literal is
        // joined from two parts; the last iteration's result is the one reported.
        decoded = book.chapters.back().text.contains(QStringLiteral("\u201D \u2014")) &&
                  !book.chapters.back().text.contains(u'&' + QStringLiteral("mdash;"));
    }
    if (!decoded) {
        state.SkipWithError("entities were not decoded");
    }
    state.counters["file_mb"] = double(bytes.size()) / (1024 * 1024);
    state.counters["chapters"] = double(chapters);
    state.counters["peak_growth_mb"] = double(peakResidentBytes() - before) / (1024 * 1024);
}
BENCHMARK(epub2Of2000ChaptersWithEntities)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
