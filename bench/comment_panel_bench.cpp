// The comment panel over a source answering 5,000 comments of 200 characters
// in 1,000 threads (one with 500 replies, 875 with four, the rest with none):
// the entries into the thread model, the panel to its first painted frame at
// 1280 x 720, expanding the thread of 500 replies, and scrolling the loaded
// panel 80 screens down with the memory it then holds.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "bench_wait.h"

#include "features/comments/presentation/comment_panel.h"
#include "features/comments/presentation/comment_thread_model.h"

#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quillory;
using namespace quillory::comments;

// The big thread takes 501 entries and the 875 threads of five take 4,375, which makes 4,876. The
// last loop adds 124 single comments to reach 5,000, so there are 1 + 875 + 124 = 1,000 threads.
QList<CommentEntry> benchEntries() {
    QList<CommentEntry> entries;
    const QString content = QString(200, QChar(0x8BC4));
    int made = 0;
    const auto add = [&entries, &content, &made](const std::optional<QString>& parent) {
        CommentEntry entry;
        entry.id = QStringLiteral("c%1").arg(made++);
        // The increment happens here, so the author below is taken from the next number: c0
        // belongs to u1, and c96 to u0. Ids are unique, while 97 authors repeat.
        entry.parentId = parent;
        entry.author = CommentAuthor{QStringLiteral("u%1").arg(made % 97), QStringLiteral("读者%1").arg(made % 97),
                                     std::nullopt};
        entry.content = content;
        // All entries share one creation time, so sorting by time cannot tell them apart.
        entry.createdAt = QDateTime(QDate(2026, 7, 1), QTime(12, 0));
        entries.append(entry);
        return entry.id;
    };
    // The first entry made, so its id is c0; the expansion benchmark relies on that id.
    const QString big = add(std::nullopt);
    for (int r = 0; r < 500; ++r) add(big);
    for (int t = 0; t < 875; ++t) {
        const QString top = add(std::nullopt);
        for (int r = 0; r < 4; ++r) add(top);
    }
    while (made < 5000) add(std::nullopt);
    return entries;
}

// Answers from memory without waiting, so the benchmarks measure the panel and not a source. The
// write operations do nothing and return empty entries.
class BenchSource final : public CommentRepository {
public:
    // Built once with the source, so making the 5,000 entries is not part of any timed loop.
    QList<CommentEntry> entries = benchEntries();
    CommentRepositoryCapabilities describeCapabilities() const override {
        return {CommentSourceKind::remoteSocial, true, false, std::nullopt};
    }
    bool isAuthenticated() const override { return true; }
    bool canLike() const override { return true; }
    bool canEdit(const CommentEntry&) const override { return false; }
    bool canDelete(const CommentEntry&) const override { return false; }
    bool canReport() const override { return true; }
    // Returns a copy, so the source can answer again for the next panel. QList shares its data
    // until one side changes it, which keeps the copy cheap.
    QCoro::Task<QList<CommentEntry>> listComments(CommentTarget) override { co_return QList<CommentEntry>(entries); }
    QCoro::Task<CommentEntry> createComment(CommentTarget, QString, std::optional<QString>,
                                            std::optional<QString>) override {
        co_return CommentEntry{};
    }
    QCoro::Task<CommentEntry> updateComment(CommentTarget, QString, QString) override { co_return CommentEntry{}; }
    QCoro::Task<void> deleteComment(CommentTarget, QString) override { co_return; }
    QCoro::Task<CommentEntry> likeComment(CommentTarget, QString) override { co_return CommentEntry{}; }
    QCoro::Task<void> reportComment(QString) override { co_return; }
};

CommentPanelOptions benchOptions(std::shared_ptr<CommentRepository> source) {
    CommentPanelOptions options;
    // Moves only this function's own pointer; the caller's copy stays valid for the next
    // iteration.
    options.repository = std::move(source);
    options.target = CommentTarget::call(QStringLiteral("u"), QStringLiteral("k"), QStringLiteral("/calls/k"),
                                         QStringLiteral("T"));
    options.strings = CommentCopy::remotePanelStrings();
    return options;
}

void BM_EntriesToModel(benchmark::State& state) {
    state.counters["target_time_ms"] = 15;
    bench::widgetApplication();
    const QList<CommentEntry> entries = benchEntries();
    for (auto _ : state) {
        // A new model each time, so every iteration starts from empty and never updates existing
        // rows. Destroying the model is timed as well.
        CommentThreadModel model;
        model.setEntries(entries);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_EntriesToModel)->Unit(benchmark::kMillisecond);

void BM_PanelToFirstFrame(benchmark::State& state) {
    state.counters["target_time_ms"] = 120;
    bench::widgetApplication();
    auto source = std::make_shared<BenchSource>();
    for (auto _ : state) {
        CommentPanel panel(benchOptions(source), {});
        panel.resize(1280, 720);
        panel.show();
        // repaint() draws at once, while update() would wait for an event loop that this benchmark
        // does not run.
        panel.repaint();
        benchmark::DoNotOptimize(panel.model().rowCount());
    }
}
BENCHMARK(BM_PanelToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ExpandFiveHundredReplies(benchmark::State& state) {
    state.counters["target_time_ms"] = 25;
    bench::widgetApplication();
    auto source = std::make_shared<BenchSource>();
    // One panel serves all iterations, so each must leave the thread as it found it.
    CommentPanel panel(benchOptions(source), {});
    panel.resize(1280, 720);
    panel.show();
    for (auto _ : state) {
        panel.toggleThread(QStringLiteral("c0"));
        // Forces the list's layout now; otherwise it could be put off to the event loop and escape
        // the timing.
        panel.list()->doItemsLayout();
        // Toggling back is not timed, and neither is its layout. Both are done before timing
        // resumes, so no leftover work slips into the next expansion.
        state.PauseTiming();
        panel.toggleThread(QStringLiteral("c0"));
        panel.list()->doItemsLayout();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExpandFiveHundredReplies)->Unit(benchmark::kMillisecond);

// From a scroll of one screen to the list's viewport drawn again, 80 times
// down from the top right after the comments arrived, as a reader does: the
// rows still to be laid out in batches are laid out between these frames.
// The resident memory the panel holds once it has been scrolled through.
void BM_ScrollFramesAndMemory(benchmark::State& state) {
    state.counters["target_scroll_frame_p95_ms"] = 16;
    state.counters["target_resident_mb_above_empty"] = 40;
    bench::widgetApplication();
    auto source = std::make_shared<BenchSource>();
    for (auto _ : state) {
        // Taken after the source was built, so the source's own entries are not charged to the
        // panel.
        const double residentBefore = bench::residentMegabytes();
        CommentPanel panel(benchOptions(source), {});
        panel.resize(1280, 720);
        panel.show();
        // An empty list would have nothing to scroll, and its frames would look fast, so rows are
        // required as well as the end of loading.
        if (!bench::waitUntil([&panel] { return !panel.isLoading() && panel.model().rowCount() > 0; })) {
            state.SkipWithError("the comments did not arrive");
            break;
        }
        QScrollBar* bar = panel.list()->verticalScrollBar();
        std::vector<double> frames;
        for (int frame = 0; frame < 80; ++frame) {
            QElapsedTimer timer;
            timer.start();
            // The maximum is read again for each frame because it grows as more rows are laid out.
            // The clamp keeps the step within the range known so far.
            bar->setValue(std::min(bar->maximum(), bar->value() + panel.list()->viewport()->height()));
            QCoreApplication::processEvents();
            const QPixmap drawn = panel.list()->viewport()->grab();
            benchmark::DoNotOptimize(drawn);
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // With 80 frames, 5 percent is 4, so about four slow frames can lie above this figure; the
        // maximum below shows the worst of them.
        state.counters["scroll_frame_p95_ms"] = bench::percentile(frames, 0.95);
        state.counters["scroll_frame_max_ms"] = bench::percentile(frames, 1.0);
        // Read while the panel is still in scope, so what it holds is included.
        state.counters["resident_mb_above_empty"] = bench::residentMegabytes() - residentBefore;
    }
}
// Runs once because a second panel would start in a process that had already grown, which would
// understate the memory difference.
BENCHMARK(BM_ScrollFramesAndMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
