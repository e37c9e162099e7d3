// What the desktop shell gathers before its command palette shows, over a
// real database of 500 works whose active work has 3,000 chapter rows: the
// commands, the active works' first list and the active work's chapters
// (BM_ShellPaletteEntries, p50 and p95 over 15 openings).

#include "bench_library_workspace.h"
#include "bench_percentiles.h"

#include "features/desktop/presentation/desktop_shell_commands.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "platform/preferences/preference_store.h"

#include <benchmark/benchmark.h>

#include <QWidget>

using namespace quillory;

namespace {

constexpr int kShellPaletteBenchWorks = 500;
constexpr int kShellPaletteBenchChapters = 3000;

// The database and the transaction are held by reference and must outlive the coroutine; the work
// id is a copy of its own.
QCoro::Task<void> fillShellPaletteBench(database::AppDatabase& db, QString workId, database::Transaction& tx) {
    std::vector<database::StoryChaptersCompanion> chapters;
    chapters.reserve(kShellPaletteBenchChapters);
    for (int i = 0; i < kShellPaletteBenchChapters; ++i) {
        // Pads the number to five digits, so row 42 is "c00042" and the ids sort as text in the
        // same order as sortOrder.
        chapters.push_back({.id = QStringLiteral("c%1").arg(i, 5, 10, QLatin1Char('0')),
                            .workId = workId,
                            .kind = QStringLiteral("chapter"),
                            .title = QStringLiteral("The harbour at night, part %1").arg(i),
                            .sortOrder = i,
                            .wordCount = 2500,
                            .createdAt = 1000,
                            .updatedAt = 1000 + i});
    }
    // The rows go in with one call under the caller's transaction.
    QCoro::Task<void> inserting = db.insertAll(std::move(chapters), &tx);
    co_await inserting;
}

// Filling the database and starting the shell state happen before the loop, so the measured time
// is that of paletteItems() alone.
void BM_ShellPaletteEntries(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    bench::BenchLibraryWorkspace library{QStringLiteral("shell-palette")};
    for (int i = 0; i < kShellPaletteBenchWorks; ++i) {
        library.insertWork(QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("Harbour Lights, book %1").arg(i));
    }
    // Has to equal the id that the loop above makes for i = 0, three digits wide, because the
    // chapters are attached to it and the shell's route ends with it.
    const QString active = QStringLiteral("w000");
    // A plain pointer is enough: library owns the database and outlives the transaction, which is
    // run to its end in the next statement.
    database::AppDatabase* target = library.db.get();
    test::run(library.db->transaction(
        [target, active](database::Transaction& tx) { return fillShellPaletteBench(*target, active, tx); }));

    desktop::DesktopWorkspaceShellServices services;
    services.repository = library.workspace;
    services.preferences = std::make_shared<platform::MemoryPreferenceStore>();
    QWidget shell;
    // Declared before commands, which is given a reference to it, and therefore destroyed after
    // it.
    desktop::DesktopWorkspaceShellState shellState(QStringLiteral("/library/work/") + active, services, {});
    shellState.start();
    desktop::DesktopShellCommands commands(shellState, &shell, {});
    std::size_t listed = 0;
    for (auto _ : state) {
        const std::optional<std::vector<desktop::DesktopShellCommands::PaletteItem>> items =
            test::run(commands.paletteItems(false));
        // Keeps the size of the last answer, or 0 when there was none, so the report shows how
        // many entries the time belongs to.
        listed = items ? items->size() : 0;
    }
    state.counters["entries"] = double(listed);
}
BENCHMARK(BM_ShellPaletteEntries)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 15); });

}  // namespace
