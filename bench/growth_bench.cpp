// The growth page's drawing: one literary emblem painted at the four sizes
// the screens use, a further history page appended to a history of 980
// entries, and one frame of scrolling the growth page over 1,000 entries
// (50 pages of 20).

#include "bench_support.h"
#include "task_runner.h"

#include "../features/invite/fake_growth_repository.h"

#include "features/invite/presentation/growth_landing_page.h"
#include "features/invite/presentation/growth_ledger_list.h"
#include "features/invite/presentation/growth_literary_emblem.h"

#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::invite;

namespace {

QList<GrowthLedgerEntry> ledgerRows(int first, int count) {
    QList<GrowthLedgerEntry> rows;
    for (int i = first; i < first + count; ++i) {
        rows.append(growth_fakes::growthEntry(QStringLiteral("e%1").arg(i), i % 7 == 0 ? -5 : 10,
                                              QStringLiteral("Published chapter %1").arg(i), i % 7 == 0));
    }
    return rows;
}

// One emblem at the size (range(0)), ratio 2: its motif drawn anew for
// another level, then the circle and the motif painted.
void BM_EmblemPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 0.3;
    bench::widgetApplication();
    const double size = double(state.range(0));
    GrowthLiteraryEmblem emblem(1, size);
    QImage canvas(int(size * 2), int(size * 2), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    int level = 1;
    for (auto _ : state) {
        level = level % 19 + 3;  // every motif in turn
        emblem.setLevel(level);
        canvas.fill(Qt::transparent);
        emblem.render(&canvas);
    }
    state.counters["motif_paints"] = emblem.motifPaints();
}

// A page of 20 appended to a history of 980 rows in its view.
void BM_AppendLedgerPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    bench::widgetApplication();
    for (auto _ : state) {
        state.PauseTiming();
        GrowthLedgerModel model;
        model.setEntries(ledgerRows(0, 980));
        GrowthLedgerView view(&model);
        view.resize(480, view.sizeHint().height());
        const QList<GrowthLedgerEntry> page = ledgerRows(980, 20);
        state.ResumeTiming();
        model.append(page);
        QApplication::processEvents();
    }
}

// One frame: the growth page's scroll moved by a wheel step and its viewport drawn.
void BM_ScrollHistoryFrame(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    bench::widgetApplication();
    auto repository = std::make_shared<growth_fakes::FakeGrowthRepository>();
    repository->me = growth_fakes::growthSummaryAt(8);
    for (int page = 0; page < 50; ++page) {
        const std::optional<QString> next =
            page + 1 < 50 ? std::optional<QString>(QStringLiteral("c%1").arg(page + 1)) : std::nullopt;
        repository->pages[page == 0 ? QString() : QStringLiteral("c%1").arg(page)] =
            GrowthLedgerPage{ledgerRows(page * 20, 20), next};
    }
    GrowthLandingPage growth(GrowthLandingPageServices{repository, nullptr, {}});
    growth.resize(560, 900);
    growth.show();
    QApplication::processEvents();
    while (const std::optional<QString> cursor = growth.nextCursor()) test::run(growth.loadMore(*cursor));
    QApplication::processEvents();
    auto* scroll = growth.findChild<QScrollArea*>(QStringLiteral("growth-scroll"));
    QScrollBar* bar = scroll->verticalScrollBar();
    QImage frame(scroll->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const int next = bar->value() + 120;
        bar->setValue(next > bar->maximum() ? 0 : next);
        QApplication::processEvents();
        scroll->viewport()->render(&frame);
    }
    state.counters["rows"] = double(growth.ledgerModel()->rowCount());
    state.counters["list_px"] = double(bar->maximum());
}

}  // namespace

BENCHMARK(BM_EmblemPaint)->Arg(25)->Arg(29)->Arg(76)->Arg(80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendLedgerPage)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ScrollHistoryFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
