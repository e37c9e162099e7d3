// The cash wallet's ledger loaded to 10,000 entries over two years (500
// pages of 20 from the local fake account server): each further page from
// its reply's arrival to the page laid out and drawn where it changed (a
// page below the fold draws the scroll bar, not the entries in sight), and
// the whole page drawn again after it; a filter change over all of them
// with the month groups made and drawn again; and one scrolled frame of the
// page.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "bench_wait.h"
#include "../tests/features/wallet/wallet_page_rig.h"

#include "features/wallet/presentation/cash_wallet_page.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace quillory;
using bench::percentile;

// The page laid out and painted again: posted layouts and zero timers run first.
void drawnAgain(QWidget& page) {
    QCoreApplication::processEvents();
    page.repaint();
}

void BM_CashLedgerLoadedTo10000(benchmark::State& state) {
    state.counters["target_append_p95_ms"] = 5;
    state.counters["target_filter_max_ms"] = 50;
    state.counters["target_frame_p95_ms"] = 16;
    bench::widgetApplication();
    wallet_page_rig::WalletPageRig rig;
    // Fourteen entries a day: 10,000 entries reach about two years back.
    test::serveFilledCashWallet(rig.server, 10000, 6, 14);
    for (auto _ : state) {
        wallet::CashWalletPage page(rig.cashServices());
        page.resize(760, 900);
        page.show();
        if (!QTest::qWaitFor([&page] { return !page.isLoading() && page.ledger().size() == 20; }, 10000)) {
            state.SkipWithError("the first ledger page did not arrive");
            return;
        }
        // From the reply's arrival (the page's first rows inserted) to the page laid out and drawn again.
        auto* scroll = page.findChild<QAbstractScrollArea*>(QStringLiteral("cash-wallet-scroll"));
        auto* view = qobject_cast<QAbstractItemView*>(scroll);
        if (view == nullptr) {
            state.SkipWithError("the ledger is not one list");
            return;
        }
        std::vector<double> appends;
        std::vector<double> repaints;
        QElapsedTimer append;
        QObject::connect(view->model(), &QAbstractItemModel::rowsAboutToBeInserted, &page, [&append] {
            if (!append.isValid()) append.start();
        });
        while (page.ledger().size() < 10000 && page.ledgerHasMore()) {
            const qsizetype before = page.ledger().size();
            append.invalidate();
            QCoro::Task<void> loading = page.loadMore();
            if (!bench::waitUntil([&] { return page.ledger().size() > before; })) break;
            // The relayouts and the repaints they asked for.
            QCoreApplication::processEvents();
            appends.push_back(double(append.nsecsElapsed()) / 1e6);
            QElapsedTimer repaint;
            repaint.start();
            page.repaint();
            repaints.push_back(double(repaint.nsecsElapsed()) / 1e6);
        }
        std::vector<double> filters;
        for (wallet::CashLedgerFilter filter : {wallet::CashLedgerFilter::share, wallet::CashLedgerFilter::adjust,
                                                wallet::CashLedgerFilter::all}) {
            QElapsedTimer change;
            change.start();
            page.setFilter(filter);
            drawnAgain(page);
            filters.push_back(double(change.nsecsElapsed()) / 1e6);
        }
        std::vector<double> frames;
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(0);
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(bar->value() + 3000);
            scroll->viewport()->repaint();
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        state.counters["rows"] = double(page.ledger().size());
        state.counters["append_p95_ms"] = percentile(appends, 0.95);
        state.counters["append_max_ms"] = percentile(appends, 1.0);
        state.counters["page_repaint_p95_ms"] = percentile(repaints, 0.95);
        state.counters["filter_max_ms"] = percentile(filters, 1.0);
        state.counters["frame_p95_ms"] = percentile(frames, 0.95);
    }
}
BENCHMARK(BM_CashLedgerLoadedTo10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
