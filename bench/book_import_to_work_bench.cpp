// A book picked on the new-work page becoming a long novel: a TXT of 2,000
// chapters of about 2,500 Chinese characters (BM_ImportTxtToWork) and the
// same book as an EPUB (BM_ImportEpubToWork), an EPUB of 2,000 chapters of
// about 1,000 characters (5 MB, BM_ImportEpub5MbToWork) and a 20 MB TXT of
// 5,000 headings (BM_ImportTxt20MbToWork), from the file dialog's answer
// until the page hands over the complete work: reading and splitting, the
// work and its settings, the chapters written in one batch with their files
// and the generated cover. Counters: the longest event-loop stall seen by a
// 5 ms timer (`stall_ms`), the most CPU time the event-loop thread spent
// between two of its ticks (`stall_cpu_ms`: what the thread itself did, which
// other processes' load does not lengthen), and the growth of the peak
// resident size over the file size (`peak_x_file`). Run it from a folder on
// the real disk (or set QUILLORY_BENCH_DIR).

#include "bench_library_workspace.h"
#include "features/library/presentation/library_new_work_page.h"
#include "shell/app_file_picker.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

using namespace quillory;

namespace {

// How many chapters of how many characters.
struct BookImportShape {
    // The defaults serve the plain TXT and EPUB runs, which pass `{}`. `characters` counts
    // ideographs only: 2500 of them bring 50 line ends of two units each, so a chapter body has
    // 2600 units, or 7700 bytes in UTF-8.
    int chapters = 2000;
    int characters = 2500;
};

// About 2,500 characters in lines of 50, punctuated, drawn from 3,000 common
// ideographs by a fixed sequence, so the EPUB compresses about as real text does.
QString bookImportChapterText(int number, int characters) {
    QString text;
    text.reserve(characters + 80);
    // Seeding from the chapter number makes chapters differ from each other while each stays the
    // same from run to run. Unsigned arithmetic wraps at 32 bits, which the sequence relies on.
    quint32 seed = quint32(number) * 2654435761u;
    for (int at = 0; at < characters; ++at) {
        seed = seed * 1664525u + 1013904223u;
        // The shift drops the low bits, which repeat after short periods in a generator of this
        // kind. The result lies between U+4E00 and U+59B7.
        text += QChar(char16_t(0x4E00 + (seed >> 8) % 3000));
        // Ends a line after positions 49, 99 and so on. With 1330 characters, 26 lines are closed
        // and the last 30 characters stay without an ending.
        if (at % 50 == 49) text += QStringLiteral("。\n");
    }
    return text;
}

QByteArray bookImportTxt(BookImportShape shape) {
    QString book;
    // Enough for the whole book in one allocation: a default chapter needs at most 2611 units,
    // with heading and line ends, and gets 2620.
    book.reserve(shape.chapters * (shape.characters + 120));
    for (int number = 1; number <= shape.chapters; ++number) {
        book += QStringLiteral("第%1章 远行\n").arg(number) + bookImportChapterText(number, shape.characters) + u'\n';
    }
    return book.toUtf8();
}

// Collects the manifest, spine and contents strings while it appends the chapters, then adds the
// two index files that need those strings complete. All entries stay in memory until the archive
// has been written.
QByteArray bookImportEpub(BookImportShape shape) {
    QString manifest;
    QString spine;
    QString navPoints;
    QList<QPair<QString, QByteArray>> entries{
        {QStringLiteral("mimetype"), QByteArray("application/epub+zip")},
        {QStringLiteral("META-INF/container.xml"),
         QByteArray("<?xml version=\"1.0\"?><container version=\"1.0\" "
                    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                    "</rootfiles></container>")}};
    for (int number = 1; number <= shape.chapters; ++number) {
        const QString id = QStringLiteral("c%1").arg(number);
        const QString href = id + QStringLiteral(".xhtml");
        manifest += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>").arg(id, href);
        spine += QStringLiteral("<itemref idref=\"%1\"/>").arg(id);
        navPoints += QStringLiteral("<navPoint id=\"n%1\"><navLabel><text>第%1章 远行</text></navLabel>"
                                    "<content src=\"%2\"/></navPoint>")
                         .arg(number)
                         .arg(href);
        QString body = bookImportChapterText(number, shape.characters);
        // Each line becomes a paragraph. The text needs no escaping, as it holds only ideographs,
        // full stops and line breaks. A default chapter ends in a line break, so its 50 lines give
        // 51 paragraphs, the last one empty.
        body.replace(u'\n', QStringLiteral("</p><p>"));
        entries.append({QStringLiteral("OEBPS/") + href,
                        (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><html "
                                        "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body><p>") +
                         body + QStringLiteral("</p></body></html>"))
                            .toUtf8()});
    }
    // The id must match `toc="ncx"` on the spine below, and the item has to be in the manifest
    // before content.opf is put together.
    manifest += QStringLiteral("<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>");
    entries.append({QStringLiteral("OEBPS/toc.ncx"),
                    (QStringLiteral("<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                                    "version=\"2005-1\"><navMap>") +
                     navPoints + QStringLiteral("</navMap></ncx>"))
                        .toUtf8()});
    entries.append({QStringLiteral("OEBPS/content.opf"),
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><package "
                                   "xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata "
                                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>远行</dc:title>"
                                   "</metadata><manifest>%1</manifest><spine toc=\"ncx\">%2</spine></package>")
                        .arg(manifest, spine)
                        .toUtf8()});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, content] : entries) {
        // A QuaZip archive writes one entry at a time, so each file is closed before the next is
        // opened.
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(content);
        file.close();
    }
    // Closing writes the archive's central directory; `bytes` is not a readable ZIP before this.
    zip.close();
    return bytes;
}

// The file dialog's answer: the one book.
class BookImportDialogs final : public app::FileDialogs {
public:
    explicit BookImportDialogs(QString path) : path_(std::move(path)) {}
    // Answers without suspending, so the measured time holds no wait for a user.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override {
        std::optional<QStringList> answer = QStringList{path_};
        co_return answer;
    }
    // An empty optional means that no folder was chosen.
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

private:
    QString path_;
};

// The kernel's high-water mark of this process's resident set, reset first.
void bookImportResetPeak() {
    // On Linux, writing 5 here sets the peak, VmHWM, back to the current resident size. The write
    // is flushed when `clear` is destroyed. If the file cannot be opened, the peak reached earlier
    // in the process stays in force.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// CPU time this thread has used.
double bookImportThreadCpuMs() {
    // Counts the calling thread alone, so both readings of a difference must come from the
    // event-loop thread.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// `field` includes the colon. For `VmHWM:   61440 kB` the name is cut off, the rest trimmed, and
// the part before the next space gives 61440. The result is 0 when the file cannot be opened or
// has no such line.
qint64 bookImportResidentKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

// Runs the import once per iteration in a new workspace, with the preparation kept off the clock.
// The counters keep the worst value of all iterations, not an average, so a single long stall
// shows.
void bookImportRun(benchmark::State& state, const QString& fileName, const QByteArray& book) {
    bench::widgetApplication();
    double longestStall = 0;
    double mostCpuBetweenTicks = 0;
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::BenchLibraryWorkspace space(QStringLiteral("book-import-to-work"));
        const QString path = space.dir.filePath(fileName);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(book);
        // Closed before the import starts, so that the page reads the complete file from disk.
        file.close();
        library::LibraryNewWorkPageInputs inputs;
        inputs.repository = space.workspace;
        inputs.genre = library::NouvraGenre::LongNovel;
        inputs.filePicker = std::make_shared<app::AppFilePicker>(std::make_shared<BookImportDialogs>(path));
        bool done = false;
        // This callback and showMessage write to locals by reference; both locals are declared
        // before the page and so outlive it.
        inputs.onCompleted = [&done](const QString&) { done = true; };
        QStringList failures;
        inputs.showMessage = [&failures](const QString& message) { failures << message; };
        library::LibraryNewWorkPage page(std::move(inputs));
        while (page.typeOptionsLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QElapsedTimer sinceTick;
        double stall = 0;
        double cpuAtTick = 0;
        double cpuBetweenTicks = 0;
        // Besides measuring, the ticks wake the wait loop below, which sleeps between events, so
        // `done` or a failure is noticed within a few milliseconds.
        QTimer watchdog;
        watchdog.setInterval(5);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            // The 5 ms interval is taken off: a tick that comes 42 ms after the last one counts as
            // a 37 ms stall. Early ticks give a negative value, which max() discards.
            stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6 - 5.0);
            sinceTick.restart();
            const double cpu = bookImportThreadCpuMs();
            // Sets the thread's own work apart from waiting: a 40 ms gap with 12 ms of CPU time
            // means that the thread was not running for the other 28 ms.
            cpuBetweenTicks = std::max(cpuBetweenTicks, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        // Done after the workspace, page and book bytes exist, so that their memory belongs to the
        // baseline and the growth is the import's.
        bookImportResetPeak();
        const qint64 residentBefore = bookImportResidentKb("VmRSS:");
        // Both starting points are set before the timer starts; otherwise the first tick would
        // measure from an undefined moment.
        sinceTick.start();
        cpuAtTick = bookImportThreadCpuMs();
        watchdog.start();
        state.ResumeTiming();

        page.importFromFile();
        while (!done && failures.isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        state.PauseTiming();
        watchdog.stop();
        // A message from the page ends the wait as well, so an import that fails with one is
        // reported as an error instead of looping on.
        if (!failures.isEmpty()) {
            const std::string failure = failures.join(u'\n').toStdString();
            state.SkipWithError(failure.c_str());
        }
        longestStall = std::max(longestStall, stall);
        mostCpuBetweenTicks = std::max(mostCpuBetweenTicks, cpuBetweenTicks);
        // The status file gives kilobytes, hence the factor 1024. A growth of 61,440 kB for a 20
        // MiB book gives 3.0.
        peakGrowth = std::max(peakGrowth, double(bookImportResidentKb("VmHWM:") - residentBefore) * 1024.0 /
                                              double(book.size()));
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = longestStall;
    state.counters["stall_cpu_ms"] = mostCpuBetweenTicks;
    state.counters["peak_x_file"] = peakGrowth;
    state.counters["file_mb"] = double(book.size()) / (1024.0 * 1024.0);
}

void BM_ImportTxtToWork(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_stall_ms"] = 100;
    state.counters["target_peak_x_file"] = 4;
    // Static, so the book is generated once even if the library calls this function several times,
    // and before the timed loop in any case.
    static const QByteArray book = bookImportTxt({});
    bookImportRun(state, QStringLiteral("远行.txt"), book);
}
BENCHMARK(BM_ImportTxtToWork)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportEpubToWork(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_stall_ms"] = 100;
    state.counters["target_peak_x_file"] = 4;
    // Same shape as the TXT run, hence the same chapter text; the two results differ by the
    // format's cost.
    static const QByteArray book = bookImportEpub({});
    bookImportRun(state, QStringLiteral("远行.epub"), book);
}
BENCHMARK(BM_ImportEpubToWork)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportEpub5MbToWork(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_stall_ms"] = 100;
    state.counters["target_peak_x_file"] = 4;
    static const QByteArray book = bookImportEpub({.chapters = 2000, .characters = 1000});
    bookImportRun(state, QStringLiteral("远行.epub"), book);
}
BENCHMARK(BM_ImportEpub5MbToWork)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportTxt20MbToWork(benchmark::State& state) {
    state.counters["target_time_ms"] = 3000;
    state.counters["target_stall_ms"] = 100;
    state.counters["target_peak_x_file"] = 4;
    // 1330 characters with their line ends take 4094 bytes, and the heading and final line break
    // up to 19 more. Over 5,000 chapters that makes about 20.6 million bytes, which `file_mb`
    // shows as about 19.6.
    static const QByteArray book = bookImportTxt({.chapters = 5000, .characters = 1330});
    bookImportRun(state, QStringLiteral("远行.txt"), book);
}
BENCHMARK(BM_ImportTxt20MbToWork)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
