// Library work lists over the real database and its streams: the genre list
// of 1,000 works in a window on screen from creation to its first frame drawn, and an archive made
// from a card's menu of that list until the archive list, open beside it,
// shows the work first.

#include "bench_library_workspace.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "shared/controls/hit_area_list_view.h"
#include "task_runner.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

QCoro::Task<void> fillWorkListBench(database::AppDatabase& db, database::Transaction& tx) {
    for (int i = 0; i < 1200; ++i) {
        const bool archived = i >= 1000;
        const database::StoryWorksCompanion row{
            .id = QStringLiteral("w%1").arg(i),
            .title = QStringLiteral("Harbour Lights, volume %1").arg(i),
            .summary = QStringLiteral("A lamp-keeper walks the cliff road each night and learns whose names the "
                                      "lamps burn on."),
            .status = archived ? QStringLiteral("archived") : QStringLiteral("draft"),
            .primaryGenre = QStringLiteral("long-novel"),
            .sourceType = QStringLiteral("user"),
            .createdAt = 1000 + i,
            .updatedAt = 1000 + i};
        QCoro::Task<void> inserting = db.insert(row, &tx);
        co_await inserting;
    }
}

// A workspace holding 1,000 long novels and 200 archived works.
struct WorkListBenchSpace {
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("library-lists"))};
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<story::ChapterDocumentFileStore> store =
        std::make_shared<story::ChapterDocumentFileStore>([root = root] { return root; });
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;

    WorkListBenchSpace() {
        auto story = std::make_shared<story::StoryRepository>(db, store);
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, store,
                                                                      bench::memoryWritingStats());
        while (workspace->startupPruneRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        database::AppDatabase* target = db.get();
        auto fill = [target](database::Transaction& tx) { return fillWorkListBench(*target, tx); };
        test::run(db->transaction(fill));
    }

    library::LibraryWorkListBody* list(library::LibraryWorkListMode mode, QWidget* parent) const {
        library::LibraryWorkListBodyInputs inputs;
        inputs.mode = mode;
        inputs.genre = library::NouvraGenre::LongNovel;
        inputs.services.repository = workspace;
        inputs.onOpenWork = [](const QString&) {};
        return new library::LibraryWorkListBody(std::move(inputs), parent);
    }
};

// A list in a scroll view of a desktop window, as the pages hold it.
struct WorkListBenchView {
    QScrollArea view;
    library::LibraryWorkListBody* body;

    WorkListBenchView(const WorkListBenchSpace& space, library::LibraryWorkListMode mode)
        : body(space.list(mode, nullptr)) {
        view.setWidgetResizable(true);
        view.setWidget(body);
        view.resize(1280, 800);
        view.show();
    }
};

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_GenreListOf1000Works(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    WorkListBenchSpace space;
    for (auto _ : state) {
        auto list = std::make_unique<WorkListBenchView>(space, library::LibraryWorkListMode::active);
        waitUntil([&list] { return list->body->shownWorks().size() == 1000; });
        // The queued show and layout of the cards, then the first frame.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list->view.grab());
        state.PauseTiming();
        list.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenreListOf1000Works)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the menu entry, whose call includes the commit, to the archive list
// showing the work first (its cards built).
void BM_ArchiveFromTheListToTheArchiveList(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    bench::widgetApplication();
    WorkListBenchSpace space;
    WorkListBenchView genre(space, library::LibraryWorkListMode::active);
    WorkListBenchView archive(space, library::LibraryWorkListMode::archive);
    waitUntil([&] { return genre.body->shownWorks().size() == 1000 && archive.body->shownWorks().size() == 200; });
    for (auto _ : state) {
        const QString id = genre.body->shownWorks().front().id;
        // The card's menu as a press on its button opens it.
        auto* list = genre.body->findChild<controls::HitAreaListView*>();
        waitUntil([&] { return list->pressArea(QStringLiteral("work-card-%1/library-work-actions").arg(id)); });
        auto* menu = genre.body->findChild<QMenu*>(QStringLiteral("library-work-actions-menu"));
        QAction* entry = menu->findChild<QAction*>(QStringLiteral("work-action-archive"));
        QElapsedTimer clock;
        clock.start();
        entry->trigger();
        waitUntil([&] {
            return !archive.body->shownWorks().empty() && archive.body->shownWorks().front().id == id;
        });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        menu->hide();
        waitUntil([&] { return genre.body->shownWorks().size() == 999; });
        // Back to the start for the next round, unmeasured.
        test::run(space.workspace->unarchiveWork(id));
        waitUntil([&] { return genre.body->shownWorks().size() == 1000 && archive.body->shownWorks().size() == 200; });
    }
}
BENCHMARK(BM_ArchiveFromTheListToTheArchiveList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
