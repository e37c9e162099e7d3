// The credit ledger loaded to 10,000 entries (500 pages of 20 from the local
// fake account server): the event-loop time of reading and appending each
// page to the ledger model with the view's relayout, and one scrolled frame
// of the page over all of them.

#include "bench_support.h"
#include "fake_quillory_server.h"
#include "wallet_replies.h"

#include "features/user/domain/user_auth_feature_config.h"
#include "features/wallet/data/quillory_wallet_repository.h"
#include "features/wallet/presentation/credit_ledger_list.h"
#include "features/wallet/presentation/credit_ledger_page.h"
#include "features/wallet/presentation/wallet_watch.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace quillory;
using test::FakeQuilloryServer;

class BenchWalletWatch final : public wallet::WalletWatch {
public:
    QString accessToken() const override { return QStringLiteral("tok-bench"); }
    std::optional<QString> settlement() const override { return std::nullopt; }
};

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

void BM_CreditLedgerLoadedTo10000(benchmark::State& state) {
    bench::widgetApplication();
    FakeQuilloryServer server;
    test::serveFilledWallet(server, 10000);
    user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
    settings.developmentApiBaseUrl = server.apiBaseUrl();
    settings.productionApiBaseUrl = server.apiBaseUrl();
    auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd, settings,
                                                                QStringLiteral("en"));
    for (auto _ : state) {
        wallet::WalletPageServices services;
        services.repository =
            std::make_shared<wallet::QuilloryWalletRepository>(config, std::make_shared<QNetworkAccessManager>());
        services.watch = std::make_shared<BenchWalletWatch>();
        wallet::CreditLedgerPage page(services);
        page.resize(720, 900);
        page.show();
        QTest::qWaitFor([&page] { return page.model()->rowCount() == 20; }, 10000);
        // From the reply's arrival (the first page's rows inserted) to the view laid out again.
        std::vector<double> appends;
        auto* view = page.findChild<wallet::CreditLedgerView*>();
        QElapsedTimer append;
        QObject::connect(page.model(), &QAbstractItemModel::rowsAboutToBeInserted, &page, [&append] { append.start(); });
        QObject::connect(page.model(), &QAbstractItemModel::rowsInserted, &page, [&append, &appends, view] {
            view->doItemsLayout();
            appends.push_back(double(append.nsecsElapsed()) / 1e6);
        });
        while (page.model()->rowCount() < 10000) {
            const int before = page.model()->rowCount();
            QCoro::Task<void> loading = page.loadMore();
            if (!QTest::qWaitFor([&] { return page.model()->rowCount() > before; }, 10000)) break;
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
    const QByteArray body = QByteArray::fromStdString(test::walletLedgerPageReply(3, 10000).dump());
    for (auto _ : state) {
        const wallet::WalletLedgerPage page = wallet::QuilloryWalletRepository::parseLedger(
            wallet::QuilloryWalletRepository::decodeResponse(200, body), 3);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_ReadTwentyEntryLedgerPage)->Unit(benchmark::kMicrosecond);

}  // namespace
