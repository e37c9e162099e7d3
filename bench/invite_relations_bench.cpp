// The people-invited list with 980 invitees loaded: appending page 50 into
// the model shown by its view (BM_AppendPage; target at most 10 ms), one
// scrolled frame of the list painted (BM_ScrolledFrame; at most 16 ms), and
// a switch of the filter with the view laid out again (BM_SwitchFilter; at
// most 20 ms).

#include "features/invite/presentation/invite_relation_delegate.h"
#include "features/invite/presentation/invite_relations_model.h"

#include "bench_support.h"

#include <QDateTime>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace quillory::invite;

namespace {

// Generated pages feed a model shown by a real list view, and the benchmarks then time the view's
// reaction. Each rig loads pages 1 to 49, twenty rows apiece, so a page numbered 50 continues the
// ids without repeating one. The append case rebuilds its rig every iteration because appending
// changes the row count; the scrolling and filter cases keep one rig throughout.
QList<InviteRelationItem> benchPage(int page) {
    QList<InviteRelationItem> items;
    for (int i = 0; i < 20; ++i) {
        InviteRelationItem item;
        item.id = QStringLiteral("r-%1-%2").arg(page).arg(i);
        item.inviteeUserId = QStringLiteral("user-%1-%2").arg(page).arg(i);
        item.inviteeName = QStringLiteral("Reader %1").arg(page * 20 + i);
        // Rows 0, 3, ..., 18 are pending: 7 pending and 13 effective a page, or 343 and 637 over
        // 49 pages.
        item.status = i % 3 == 0 ? QStringLiteral("pending") : QStringLiteral("effective");
        item.inviteeAccountStatus = QStringLiteral("active");
        item.createdAt = QDateTime::fromString(QStringLiteral("2026-05-02T01:30:00+08:00"), Qt::ISODate);
        if (i % 5 == 0) {
            item.targetType = QStringLiteral("community");
            item.targetTitle = QStringLiteral("Willow Academy");
        }
        items << item;
    }
    return items;
}

struct ListRig {
    ListRig() {
        // The view doesn't take ownership of a delegate set on it; passing it as parent is what
        // frees it.
        view.setItemDelegate(new InviteRelationDelegate(&view));
        view.setModel(&model);
        // Makes scroll bar values pixels, so the scrolling step of 120 is a distance and not 120
        // rows.
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.resize(560, 800);
        view.show();
        for (int page = 1; page <= 49; ++page) model.append(benchPage(page));
        QCoreApplication::processEvents();
    }
    // First: the view needs the widget application.
    QApplication& app = quillory::bench::widgetApplication();
    // Declared before the view, so it is destroyed after the view that shows it.
    InviteRelationsModel model;
    QListView view;
};

void BM_AppendPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap so that teardown can happen while timing is paused; a local would be
        // destroyed after timing resumed.
        auto rig = std::make_unique<ListRig>();
        const QList<InviteRelationItem> page = benchPage(50);
        state.ResumeTiming();
        rig->model.append(page);
        QCoreApplication::processEvents();
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMillisecond);

void BM_ScrolledFrame(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    ListRig rig;
    QScrollBar* bar = rig.view.verticalScrollBar();
    QPixmap frame(rig.view.viewport()->size());
    int step = 120;
    for (auto _ : state) {
        int next = bar->value() + step;
        // Turns round at either end, and the bar clamps the overshoot: with a maximum of 1000, 960
        // leads to 1080, shown as 1000, then 880.
        if (next >= bar->maximum() || next <= 0) step = -step;
        bar->setValue(next);
        rig.view.viewport()->render(&frame);
    }
}
BENCHMARK(BM_ScrolledFrame)->Unit(benchmark::kMillisecond);

void BM_SwitchFilter(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    ListRig rig;
    const InviteRelationFilter filters[] = {InviteRelationFilter::effective, InviteRelationFilter::pending,
                                            InviteRelationFilter::all};
    int turn = 0;
    for (auto _ : state) {
        rig.model.setFilter(filters[turn++ % 3]);
        // Lays out at once, so the cost falls inside this iteration.
        rig.view.doItemsLayout();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchFilter)->Unit(benchmark::kMillisecond);

}  // namespace
