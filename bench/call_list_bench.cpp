// The calls board's list grown by scrolling to 2,000 calls (100 pages of 20
// from the local fake social server): the event-loop time of appending each
// page to the model, the time of one scrolled frame, and reading a 20-call page.

#include "bench_support.h"
#include "fake_social_server.h"

#include "features/call_for_works/data/quillory_call_repository.h"
#include "features/call_for_works/presentation/call_list_model.h"
#include "features/call_for_works/presentation/call_list_page.h"
#include "features/call_for_works/presentation/call_page_parts.h"
#include "features/social_core/data/quillory_social_client.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace quillory;
using test::FakeSocialServer;

// Calls differ only in id, title and the favourite flag, which is set where index % 7 is 0: calls
// 0, 7, 14 and so on.
json::Json benchCall(int index) {
    return json::Json{{"id", "call-" + std::to_string(index)},
                      {"source", "platform"},
                      {"title", "长篇悬疑征稿 " + std::to_string(index)},
                      {"summary", "面向原创长篇，欢迎投递未发表的作品，题材不限，篇幅十万字以上。"},
                      {"deadline", "2026-09-30"},
                      {"publisher", {{"displayName", "林间"}, {"trustLevel", "normalUser"}}},
                      {"requirement", {{"genres", {"悬疑", "推理", "都市"}}, {"minWordCount", 100000}}},
                      {"interaction", {{"canReport", true}}},
                      {"isFavorited", index % 7 == 0}};
}

// Pages count from 1 while call indexes count from 0: page 2 of size 20 holds calls 20 to 39. A
// page past the end, such as 101 of 2,000 calls, has an empty item list but still carries the
// total.
json::Json benchPage(int page, int size, int total) {
    json::Json items = json::Json::array();
    for (int i = (page - 1) * size; i < std::min(total, page * size); ++i) items.push_back(benchCall(i));
    return json::Json{{"items", items}, {"total", total}, {"page", page}, {"pageSize", size}};
}

// Takes the samples by value, so sorting leaves the caller's order alone. No samples give 0.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The index is rounded down and capped at the last sample: of 200 samples, share 0.95 reads
    // index 190, and share 1.0 would read index 200 but is held to 199, the maximum.
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// The time reported for the benchmark itself includes the waits for replies; the append and frame
// costs are in the counters.
void BM_CallListScrolledTo2000(benchmark::State& state) {
    state.counters["target_append_p95_ms"] = 5;
    state.counters["target_frame_p95_ms"] = 16;
    bench::widgetApplication();
    FakeSocialServer server;
    test::SocialTestSession session(server);
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/call"), [](const FakeSocialServer::Request& request, int) {
        // A request without a page number gets page 1, and the page size is 20 whatever the
        // request asks for.
        return FakeSocialServer::ok(benchPage(request.queryValue(QStringLiteral("page")).value_or(u"1"_qs).toInt(), 20, 2000));
    });
    auto client = std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    for (auto _ : state) {
        calls::CallPageServices services;
        services.repository = std::make_shared<calls::QuilloryCallRepository>(client);
        services.push = [](const QString&, const QHash<QString, QString>&, const QList<std::pair<QString, QString>>&) {};
        services.snack = [](const QString&) {};
        calls::CallListPage page(services, QStringLiteral("platform"));
        page.resize(420, 800);
        page.show();
        // The first page arrives before the insertion signals are connected below, so it is not
        // among the append samples.
        if (!QTest::qWaitFor([&page] { return page.calls().rowCount() == 20; }, 10000)) {
            state.SkipWithError("the first page did not arrive");
            break;
        }
        std::vector<double> appends;
        auto* view = page.findChild<calls::CallListView*>();
        QElapsedTimer append;
        // Each insertion opens a sample here, and the rowsInserted handler fills in that last
        // sample.
        QObject::connect(&page.calls(), &QAbstractItemModel::rowsAboutToBeInserted, &page, [&append, &appends] {
            appends.push_back(0);
            append.start();
        });
        QObject::connect(&page.calls(), &QAbstractItemModel::rowsInserted, &page, [&append, &appends, view] {
            // Item views put off their layout after an insertion; forcing it here brings its cost
            // inside the append time.
            view->doItemsLayout();
            appends.back() = double(append.nsecsElapsed()) / 1e6;
        });
        while (page.calls().rowCount() < 2000) {
            // Read before scrolling, so rows added during the scroll itself also end the wait.
            const int before = page.calls().rowCount();
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            // A page that fails to arrive in 10 seconds ends the growth without an error; the rows
            // counter then shows fewer than 2,000.
            if (!QTest::qWaitFor([&] { return page.calls().rowCount() > before; }, 10000)) break;
        }
        std::vector<double> frames;
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(0);
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(bar->value() + 120);
            // repaint() paints at once, where update() would only queue the work past the clock
            // reading.
            view->viewport()->repaint();
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        state.counters["rows"] = page.calls().rowCount();
        state.counters["append_p95_ms"] = percentile(appends, 0.95);
        state.counters["append_max_ms"] = percentile(appends, 1.0);
        state.counters["frame_p95_ms"] = percentile(frames, 0.95);
    }
}
BENCHMARK(BM_CallListScrolledTo2000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadTwentyCallPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 2;
    // Built once outside the loop, so the timing covers turning ready JSON values into calls, not
    // parsing text.
    const json::Json answer = benchPage(1, 20, 2000);
    for (auto _ : state) {
        calls::CallPage page = social::parsePaged<calls::CallItem>(answer, &calls::CallItem::fromJson, 20);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_ReadTwentyCallPage)->Unit(benchmark::kMicrosecond);

}  // namespace
