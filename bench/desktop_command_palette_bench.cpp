// The desktop command palette over 3,510 entries (10 commands, 500 works,
// 3,000 chapters) in a 1440 x 900 window: from the call until the palette is
// laid out and painted (BM_PaletteOpen, p50 and p95 over 20 openings), and
// one typed character of a query, from the key press through the filter and
// the list's new rows to the repainted list (BM_PaletteKeystroke, counters
// `median_ms` and `p95_ms` over every keystroke of the runs); the filter
// alone over the same prefixes (BM_PaletteFilterPrefixes, `per_keystroke`).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "task_runner.h"

#include "features/desktop/application/desktop_palette_filter.h"
#include "features/desktop/presentation/desktop_command_palette.h"
#include "shared/appearance/app_icon.h"
#include "shell/app_panel.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <memory>
#include <optional>
#include <vector>

using namespace quillory;

namespace {

using PaletteBenchEntries = std::vector<desktop::DesktopPaletteEntry>;

// Builds the same list on each call, since names, titles and numbers come from the loop index
// alone. The order is commands, works, chapters, and 10 + 500 + 3,000 matches the 3,510 reserved,
// so the vector does not grow while it is filled.
PaletteBenchEntries paletteBenchEntries() {
    const QIcon command = appearance::AppIcon::icon(appearance::AppIconRole::keyboard, Qt::darkGray, 24);
    const QIcon work = appearance::AppIcon::icon(appearance::AppIconRole::openBook, Qt::darkGray, 24);
    const QIcon chapter = appearance::AppIcon::icon(appearance::AppIconRole::document, Qt::darkGray, 24);
    PaletteBenchEntries entries;
    entries.reserve(3510);
    const QStringList commands{"New chapter",       "Toggle focus mode", "Open work settings", "Quick switch",
                               "Toggle chapter tree", "Find in chapter", "Export work",        "Full screen",
                               "Writing statistics", "Back to bookshelf"};
    for (int i = 0; i < commands.size(); ++i) {
        entries.push_back({QStringLiteral("command-%1").arg(i), commands[i], QStringLiteral("Ctrl+Shift+%1").arg(i),
                           command});
    }
    const QStringList openings{"Harbour", "Lantern", "Winter", "Salt", "Iron", "Silent", "Northern", "Paper"};
    const QStringList endings{"Lights", "Road", "Guild", "Tide", "Letters", "Orchard", "Crossing", "Watch"};
    QStringList workTitles;
    for (int i = 0; i < 500; ++i) {
        // Mixes scripts: every third title is Chinese, the rest are English. The opening word
        // changes with each index and the ending every eighth, so i = 9 gives openings[1] and
        // endings[1], "The Lantern Road 9", while i = 8 leaves remainder 2 and takes the Chinese
        // form.
        const QString title = i % 3 == 2 ? QStringLiteral("雪夜行舟 第%1部").arg(i)
                                         : QStringLiteral("The %1 %2 %3")
                                               .arg(openings[i % openings.size()], endings[(i / 8) % endings.size()])
                                               .arg(i);
        workTitles << title;
        entries.push_back({QStringLiteral("work-%1").arg(i), title, QStringLiteral("Work · %1 chapters").arg(20 + i % 80),
                           work});
    }
    const QStringList scenes{"The quay at dawn", "Salt and rope",      "Storm over the old lighthouse",
                             "Night watch",      "A letter unopened",  "旧灯塔下的风暴",
                             "雨夜来客",         "Return to the harbour"};
    for (int i = 0; i < 3000; ++i) {
        // The id counts from 0 and the shown number from 1. For i = 9 that is "chapter-9" with the
        // title "Chapter 10 · Salt and rope", placed under work 9 % 7 = 2. Only the first seven
        // works are named as parents.
        entries.push_back({QStringLiteral("chapter-%1").arg(i),
                           QStringLiteral("Chapter %1 · %2").arg(i + 1).arg(scenes[i % scenes.size()]),
                           workTitles[i % 7], chapter});
    }
    return entries;
}

struct PaletteBenchWindow {
    // Stays the first member: members are initialised in declaration order, and a QWidget may only
    // be constructed once the application exists.
    QApplication& application = bench::widgetApplication();
    QWidget window;
    // Owned by the window through the parent link, so nothing here deletes it.
    QWidget* context = new QWidget(&window);

    PaletteBenchWindow() {
        window.resize(1440, 900);
        context->resize(1440, 900);
        window.show();
        // Delivers the events of showing the window now, before a benchmark starts its clock.
        QCoreApplication::processEvents();
    }
    // A closed layer can still be a child of the window until its deferred deletion runs, so
    // finished ones are passed over. Null means that no palette is open.
    app::AppPanelLayer* layer() const {
        for (app::AppPanelLayer* found : window.findChildren<app::AppPanelLayer*>()) {
            if (!found->isFinished()) return found;
        }
        return nullptr;
    }
    desktop::DesktopPaletteBody* body() const {
        app::AppPanelLayer* open = layer();
        return open == nullptr ? nullptr : open->findChild<desktop::DesktopPaletteBody*>();
    }
    // The caller keeps the returned task and hands it to close(), which runs it to its end after
    // the palette is dismissed.
    QCoro::Task<std::optional<desktop::DesktopPaletteEntry>> open(PaletteBenchEntries entries) {
        return desktop::showDesktopCommandPalette(context, std::move(entries), QStringLiteral("Search"),
                                                  QStringLiteral("Command palette"));
    }
    // Escape, then the panel's deferred deletion.
    void close(QCoro::Task<std::optional<desktop::DesktopPaletteEntry>> shown) {
        // Needs a palette that is showing, because the key goes to the search field of the body
        // found at this moment.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(body()->search(), &escape);
        test::run(std::move(shown));
        // Deferred deletions are asked for by type, as a plain processEvents() outside a running
        // event loop leaves them queued. Without this, old panels would pile up under the window
        // from one opening to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Qt's codes for letter keys equal the upper-case character, so 'h' is sent as 0x48, Qt::Key_H,
// while the event's text keeps the lower-case letter for the field to insert. sendEvent() returns
// after the field has handled the event.
void paletteBenchType(QLineEdit* field, QChar character) {
    const int key = character == u' ' ? int(Qt::Key_Space) : int(character.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
    QApplication::sendEvent(field, &release);
}

void BM_PaletteOpen(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    PaletteBenchWindow host;
    const PaletteBenchEntries entries = paletteBenchEntries();
    for (auto _ : state) {
        state.PauseTiming();
        // The copy of 3,510 entries is made with the timer paused; the timed part only moves it
        // into the palette.
        PaletteBenchEntries copy = entries;
        state.ResumeTiming();
        QCoro::Task<std::optional<desktop::DesktopPaletteEntry>> shown = host.open(std::move(copy));
        // The card's placement and the list's item layout come as posted requests and a zero timer.
        QCoreApplication::processEvents();
        // repaint() paints before it returns, where update() would only schedule the painting and
        // let it fall outside the measured time.
        host.window.repaint();
        state.PauseTiming();
        // A valid index near the top left corner shows that the list has laid out a row there, not
        // merely that the panel exists. Closing also stays outside the timed part.
        if (host.body() == nullptr || !host.body()->results()->indexAt(QPoint(8, 8)).isValid()) {
            state.SkipWithError("the palette did not show its results");
            return;
        }
        host.close(std::move(shown));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaletteOpen)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 20); });

void BM_PaletteKeystroke(benchmark::State& state) {
    state.counters["target_median_ms"] = 5;
    PaletteBenchWindow host;
    const QString query = QStringLiteral("the harbour lights 12");
    std::vector<double> keystrokes;
    // One palette serves the whole benchmark, so the pointers taken below stay usable until
    // close() after the loop.
    QCoro::Task<std::optional<desktop::DesktopPaletteEntry>> shown = host.open(paletteBenchEntries());
    QCoreApplication::processEvents();
    desktop::DesktopPaletteBody* body = host.body();
    QLineEdit* field = body->search();
    // An item view draws its rows on its viewport, so that is the widget to repaint.
    QWidget* rows = body->results()->viewport();
    for (auto _ : state) {
        for (const QChar character : query) {
            // A fresh clock for each of the query's 21 characters gives 21 samples per pass. The
            // filter meets a longer prefix each time, and the samples of all passes go into one
            // vector for the percentiles.
            QElapsedTimer clock;
            clock.start();
            paletteBenchType(field, character);
            QCoreApplication::processEvents();
            rows->repaint();
            keystrokes.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        state.PauseTiming();
        // Empties the query, untimed, so that the next pass types its first character against the
        // full list again.
        field->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = bench::percentile(keystrokes, 0.50);
    state.counters["p95_ms"] = bench::percentile(keystrokes, 0.95);
    host.close(std::move(shown));
}
BENCHMARK(BM_PaletteKeystroke)->Unit(benchmark::kMillisecond);

// The filter alone, for every prefix of the same query.
void BM_PaletteFilterPrefixes(benchmark::State& state) {
    const PaletteBenchEntries entries = paletteBenchEntries();
    const QString query = QStringLiteral("the harbour lights 12");
    for (auto _ : state) {
        // Runs from "t" to the whole query, 21 filter calls per pass.
        for (qsizetype length = 1; length <= query.size(); ++length) {
            benchmark::DoNotOptimize(desktop::filterDesktopPaletteEntries(entries, query.left(length)));
        }
    }
    // The inverted rate is time divided by passes times 21, in seconds per prefix: a pass of 42 ms
    // is reported as 0.002.
    state.counters["per_keystroke"] =
        benchmark::Counter(double(query.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaletteFilterPrefixes)->Unit(benchmark::kMillisecond);

}  // namespace
