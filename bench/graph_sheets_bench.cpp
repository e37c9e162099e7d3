// The graph sheets with many rows: the character picker over 300 formal
// characters from its creation to the first paint of its loaded list
// (BM_PickerOf300ToFirstPaint); one tick in it until the list has repainted,
// with the rows it reported changed (BM_PickerTick, counter `rows_changed`);
// the rhythm point picker over 20 acts of 10 beats each, its groups built and
// the sheet shown and painted (BM_RhythmPickerOf20By10).

#include "bench_support.h"
#include "task_runner.h"

#include "data/database/app_database.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/character_multi_picker_sheet.h"
#include "features/story/presentation/rhythm_node_picker_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

constexpr int kCharacters = 300;

struct CastWork {
    CastWork() {
        workId = quillory::test::run(repository->createWork({.title = QStringLiteral("群像")})).id;
        std::vector<story::StoryCharacterDraft> drafts;
        for (int i = 0; i < kCharacters; ++i) {
            drafts.push_back({.name = QStringLiteral("角色%1").arg(i),
                              .roleTier = story::StoryCharacterRoleTier(i % 3),
                              .mentionCount = i});
        }
        quillory::test::run(repository->characters().batchSaveCharacters(std::move(drafts), workId));
    }
    ~CastWork() { db->close(); }

    QTemporaryDir dir{bench::benchFolder(QStringLiteral("graph-sheets-bench"))};
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> store = std::make_shared<story::ChapterDocumentFileStore>(
        [this] { return dir.filePath(QStringLiteral("nouvra_workspace")); });
    std::shared_ptr<story::StoryRepository> repository = std::make_shared<story::StoryRepository>(db, store);
    QString workId;
};

std::unique_ptr<story::CharacterMultiPickerSheet> loadedPicker(CastWork& work) {
    auto sheet = std::make_unique<story::CharacterMultiPickerSheet>(
        story::CharacterMultiPickerInputs{.repository = work.repository, .workId = work.workId, .onConfirm = [](QStringList) {}},
        [] {});
    sheet->resize(640, 700);
    sheet->show();
    while (sheet->isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return sheet;
}

void BM_PickerOf300ToFirstPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    CastWork work;
    int rows = 0;
    for (auto _ : state) {
        auto sheet = loadedPicker(work);
        const QImage painted = sheet->grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        rows = sheet->model().rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PickerOf300ToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PickerTick(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    state.counters["target_rows_changed"] = 1;
    bench::widgetApplication();
    CastWork work;
    auto sheet = loadedPicker(work);
    sheet->grab();
    qint64 rowsChanged = 0;
    QObject::connect(&sheet->model(), &QAbstractItemModel::dataChanged,
                     [&rowsChanged](const QModelIndex& first, const QModelIndex& last) {
                         rowsChanged += last.row() - first.row() + 1;
                     });
    int row = 0;
    for (auto _ : state) {
        const QString id = sheet->model().profileAt(row % 6).characterBlockId;
        sheet->toggleSelection(id, !sheet->selectedIds().contains(id));
        sheet->list()->viewport()->repaint();
        ++row;
    }
    state.counters["rows_changed"] = benchmark::Counter(double(rowsChanged), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PickerTick)->Unit(benchmark::kMillisecond);

story::StoryGraphBundle twentyActsOfTenBeats() {
    story::StoryGraphBundle bundle;
    for (int act = 0; act < 20; ++act) {
        database::StoryGraphNode major;
        major.id = QStringLiteral("act%1").arg(act);
        major.blockId = QStringLiteral("b-act%1").arg(act);
        major.nodeType = QStringLiteral("rhythm_major");
        major.label = QStringLiteral("第%1幕").arg(act + 1);
        major.sortOrder = act;
        major.payloadJson = QStringLiteral(R"({"startChapter":%1,"endChapter":%2})").arg(act * 10 + 1).arg(act * 10 + 10);
        bundle.nodes.push_back(major);
        for (int beat = 0; beat < 10; ++beat) {
            database::StoryGraphNode minor;
            minor.id = QStringLiteral("beat%1-%2").arg(act).arg(beat);
            minor.nodeType = QStringLiteral("rhythm_minor");
            minor.label = QStringLiteral("节拍 %1-%2").arg(act + 1).arg(beat + 1);
            minor.sortOrder = beat;
            // Half by edge, half by the parent block.
            minor.payloadJson = beat % 2 == 0
                                    ? QStringLiteral(R"({"startChapter":%1,"endChapter":%1})").arg(act * 10 + beat + 1)
                                    : QStringLiteral(R"({"parentBlockId":"b-act%1","startChapter":%2,"endChapter":%2})")
                                          .arg(act)
                                          .arg(act * 10 + beat + 1);
            bundle.nodes.push_back(minor);
            if (beat % 2 == 0) {
                database::StoryGraphEdge edge;
                edge.fromNodeId = major.id;
                edge.toNodeId = minor.id;
                edge.edgeType = QStringLiteral("major_to_minor");
                bundle.edges.push_back(edge);
            }
        }
    }
    return bundle;
}

void BM_RhythmPickerOf20By10(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    bench::widgetApplication();
    const story::StoryGraphBundle bundle = twentyActsOfTenBeats();
    for (auto _ : state) {
        story::RhythmNodePickerSheet sheet(story::buildRhythmPickerGroups(bundle), QStringLiteral("beat3-4"),
                                           [](const QString&) {});
        sheet.resize(520, 520);
        sheet.show();
        const QImage painted = sheet.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
    }
}
BENCHMARK(BM_RhythmPickerOf20By10)->Unit(benchmark::kMillisecond);

}  // namespace
