// The chapter and node sheets of a long book: the detail sheet of the last of
// 2,000 chapters until its numbered heading shows, with the numbering
// settings, the chapter list and the numbering read (BM_DetailSheetHeading);
// the reader sheet of a beat of the 300-node outline built and shown
// (BM_ReaderSheetOfABeat).

#include "bench_rhythm_work.h"

#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/presentation/chapter_detail_sheet.h"
#include "features/story/presentation/rhythm_node_reader_sheet.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// The work with automatic numbering on; its folder goes with it.
void numberChapters(bench::RrbWork& work) {
    quillory::test::run(work.db->execute(QStringLiteral("UPDATE story_works SET tags_json = ? WHERE id = ?"),
                                         {QStringLiteral("[\"config:auto_chapter_numbering\"]"), bench::kRrbWork}));
}

void BM_DetailSheetHeading(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    bench::widgetApplication();
    bench::RrbWork work(QStringLiteral("chapter-detail-sheet-bench"));
    numberChapters(work);
    // The work outlives every sheet.
    const std::shared_ptr<story::StoryRepository> repository(&work.repository, [](story::StoryRepository*) {});
    const database::StoryChapter last =
        quillory::test::run(repository->getChapterOrThrow(QStringLiteral("c%1").arg(bench::kRrbChapters - 1)));
    QString heading;
    for (auto _ : state) {
        story::ChapterDetailSheetInputs inputs;
        inputs.repository = repository;
        inputs.workId = bench::kRrbWork;
        inputs.chapter = last;
        inputs.onChanged = [] {};
        story::ChapterDetailSheet sheet(inputs);
        sheet.resize(640, 480);
        sheet.show();
        while (!sheet.isNumberingLoaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        heading = sheet.findChild<QLabel*>(QStringLiteral("chapter-detail-title"))->text();
    }
    state.SetLabel(heading.toStdString());
}
BENCHMARK(BM_DetailSheetHeading)->Unit(benchmark::kMillisecond);

void BM_ReaderSheetOfABeat(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    bench::widgetApplication();
    bench::RrbWork work(QStringLiteral("reader-sheet-bench"));
    const story::StoryGraphBundle bundle = quillory::test::run(work.repository.graphs().getGraphBundle(bench::kRrbGraph));
    const std::vector<database::StoryBlock> blocks =
        quillory::test::run(work.repository.graphs().listGraphBlocks(bench::kRrbGraph));
    const database::StoryWork row = quillory::test::run(work.repository.getWorkOrThrow(bench::kRrbWork));
    const story::RhythmTreeOutline outline = story::RhythmTreeOutline::fromData(blocks, bundle, row);
    const story::RhythmTreeOutlineNode* beat = outline.node(QStringLiteral("n-s5b20"));
    if (beat == nullptr) {
        state.SkipWithError("no beat n-s5b20");
        return;
    }
    for (auto _ : state) {
        story::RhythmNodeReaderSheet sheet(story::RhythmNodeReaderInputs::plainReader(outline, *beat), {});
        sheet.resize(640, 520);
        sheet.show();
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = double(outline.nodeCount());
}
BENCHMARK(BM_ReaderSheetOfABeat)->Unit(benchmark::kMillisecond);

}  // namespace
