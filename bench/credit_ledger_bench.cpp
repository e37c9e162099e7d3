// The credit ledger loaded to 10,000 entries (500 pages of 20 from the local
// fake account server): the event-loop time from each page's rows arriving
// to the page laid out and drawn where it changed, and one scrolled frame of
// the page over all of them.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "bench_wait.h"
#include "../tests/features/wallet/wallet_page_rig.h"

#include "features/wallet/presentation/credit_ledger_list.h"
#include "features/wallet/presentation/credit_ledger_page.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace quillory;
using bench::percentile;

void BM_CreditLedgerLoadedTo10000(benchmark::State& state) {
    state.counters["target_append_p95_ms"] = 5;
    state.counters["target_frame_p95_ms"] = 16;
    bench::widgetApplication();
    wallet_page_rig::WalletPageRig rig;
    test::serveFilledWallet(rig.server, 10000);
    for (auto _ : state) {
        wallet::CreditLedgerPage page(rig.services());
        page.resize(720, 900);
        page.show();
        if (!QTest::qWaitFor([&page] { return page.model()->rowCount() == 20; }, 10000)) {
            state.SkipWithError("the first ledger page did not arrive");
            return;
        }
        // From the reply's arrival (the page's rows inserted) to the page laid out and drawn where it changed.
        std::vector<double> appends;
        QElapsedTimer append;
        QObject::connect(page.model(), &QAbstractItemModel::rowsAboutToBeInserted, &page, [&append] {
            if (!append.isValid()) append.start();
        });
        while (page.model()->rowCount() < 10000) {
            const int before = page.model()->rowCount();
            append.invalidate();
            QCoro::Task<void> loading = page.loadMore();
            if (!bench::waitUntil([&] { return page.model()->rowCount() > before; })) break;
            // The relayouts and the repaints they asked for.
            QCoreApplication::processEvents();
            appends.push_back(double(append.nsecsElapsed()) / 1e6);
        }
        std::vector<double> frames;
        auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("wallet-ledger-scroll"));
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(0);
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(bar->value() + 3000);
            scroll->viewport()->repaint();
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        state.counters["rows"] = page.model()->rowCount();
        state.counters["append_p95_ms"] = percentile(appends, 0.95);
        state.counters["append_max_ms"] = percentile(appends, 1.0);
        state.counters["frame_p95_ms"] = percentile(frames, 0.95);
    }
}
BENCHMARK(BM_CreditLedgerLoadedTo10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reading half of an append: one 20-entry reply decoded and parsed.
void BM_ReadTwentyEntryLedgerPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const QByteArray body = QByteArray::fromStdString(test::walletLedgerPageReply(3, 10000).dump());
    for (auto _ : state) {
        const wallet::WalletLedgerPage page = wallet::QuilloryWalletRepository::parseLedger(
            wallet::QuilloryWalletRepository::decodeResponse(200, body), 3);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_ReadTwentyEntryLedgerPage)->Unit(benchmark::kMicrosecond);

}  // namespace
