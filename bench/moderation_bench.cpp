// The moderation queue: a reply of 10,000 open entries from a server that
// ignores "take", read by the repository; the queue page painted over
// them; and the reload after one action.

#include "bench_support.h"
#include "fake_social_server.h"

#include "features/community/data/moderation_repository.h"
#include "features/community/data/quillory_moderation_repository.h"
#include "features/community/presentation/moderation_queue_model.h"
#include "features/community/presentation/moderation_queue_page.h"
#include "features/social_core/data/quillory_social_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

constexpr int kQueueEntries = 10000;

// Cycles through the five levels, so 10,000 entries hold 2,000 of each; i must not be negative.
// The JSON reply and the in-memory repository both call it, which gives entry i the same level in
// both. The strings are static, so the pointer stays valid.
const char* queueRisk(int i) {
    static const char* const levels[] = {"none", "low", "medium", "high", "critical"};
    return levels[i % 5];
}

// Builds the reply as the server would send it, an object whose only key is "items". Entry 7 gets
// the id "m7" and the level "medium", since 7 % 5 is 2.
json::Json queueReply(int count) {
    json::Json items = json::Json::array();
    for (int i = 0; i < count; ++i) {
        items.push_back({{"id", "m" + std::to_string(i)},
                         {"target", {{"kind", "work"}, {"label", "雾中灯塔 第" + std::to_string(i) + "章"}}},
                         {"riskLevel", queueRisk(i)},
                         {"reasonCodes", {"spam", "copyright"}},
                         {"source", "report"}});
    }
    return {{"items", items}};
}

// Every entry at once, as an instant repository; an action removes its entry.
class QueueBenchRepository final : public ModerationRepository {
public:
    explicit QueueBenchRepository(int count) {
        for (int i = 0; i < count; ++i) {
            ModerationItem item;
            // The ids run from m0 upward without gaps; the reload benchmark relies on this when it
            // makes up the ids to act on.
            item.id = QStringLiteral("m%1").arg(i);
            item.kind = QStringLiteral("work");
            item.label = QStringLiteral("雾中灯塔 第%1章").arg(i);
            item.riskLevel = QString::fromLatin1(queueRisk(i));
            item.reasonCodes = {QStringLiteral("spam"), QStringLiteral("copyright")};
            item.source = QStringLiteral("report");
            items.append(item);
        }
    }
    // Awaits nothing, so the task has its result as soon as it is run. The page holds the whole
    // list, although pageSize says 50: the model gets all 10,000 entries in one load.
    QCoro::Task<social::SocialPagedResponse<ModerationItem>> listItems(QString) override {
        social::SocialPagedResponse<ModerationItem> page;
        page.items = items;
        page.total = items.size();
        page.page = 1;
        page.pageSize = 50;
        co_return page;
    }
    QCoro::Task<void> performAction(QString, QString itemId) override {
        // Scans the whole list. An unknown id removes nothing and still ends as a success, so a
        // caller sees the difference only in the number of entries. If a page handed out earlier
        // still shares the list's storage, Qt copies it before the removal.
        items.removeIf([&](const ModerationItem& item) { return item.id == itemId; });
        co_return;
    }
    QList<ModerationItem> items;
};

// Runs the event loop of this thread until the condition holds, or gives up after 30 seconds with
// false. The condition is tested before any events are handled, so one that is already true
// returns at once. It is called many times and should be cheap.
template <typename Condition>
bool queueBenchWaitFor(Condition condition) {
    const QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // The 20 ms is an upper bound: the call returns once no events are pending, so the loop
        // polls and does not sleep.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void BM_QueueReplyRead(benchmark::State& state) {
    state.counters["target_read_ms"] = 60;
    bench::widgetApplication();
    FakeSocialServer server;
    test::SocialTestSession session(server);
    auto client =
        std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    // The reply is built once, before any timing, and the handler keeps its own copy, so building
    // the 10,000 entries is not part of the measured read.
    const FakeSocialServer::Reply reply = FakeSocialServer::json(200, queueReply(kQueueEntries));
    server.respond(QStringLiteral("GET"), QStringLiteral("/social/moderation"),
                   [reply](const FakeSocialServer::Request&, int) { return reply; });
    server.signIn(*session.controller, QStringLiteral("u-owner"));
    QuilloryModerationRepository repository(client);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::optional<social::SocialPagedResponse<ModerationItem>> read;
        // The coroutine reaches its captures through the lambda object, so the lambda has a name
        // and lives as long as the task. Calling a temporary lambda here would leave the coroutine
        // with dangling captures after its first suspension.
        auto reading = [&]() -> QCoro::Task<void> {
            QCoro::Task<social::SocialPagedResponse<ModerationItem>> listing =
                repository.listItems(QStringLiteral("c1"));
            read = co_await listing;
        };
        QCoro::Task<void> task = reading();
        // SkipWithError marks the run as failed but does not leave the loop body. The lines below
        // still run after a timeout, which is why the entry count tests `read` first.
        if (!queueBenchWaitFor([&] { return read.has_value(); }))
            state.SkipWithError("the queue did not answer");
        // Manual time is given in seconds, so nanoseconds are divided by 1e9; the counter below
        // wants milliseconds and divides by 1e6. Counters are overwritten on each pass and show
        // the last one.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["read_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["entries"] = read ? double(read->items.size()) : 0;
    }
}
BENCHMARK(BM_QueueReplyRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The caller keeps its share of the repository, which lets one repository serve the page for
// several actions. The fixed size decides how much grab() has to paint.
std::unique_ptr<ModerationQueuePage> openQueue(const std::shared_ptr<QueueBenchRepository>& repository) {
    ModerationQueueServices services;
    services.repository = repository;
    auto page = std::make_unique<ModerationQueuePage>(std::move(services), QStringLiteral("c1"));
    page->resize(420, 900);
    return page;
}

void BM_QueuePainted(benchmark::State& state) {
    state.counters["target_load_to_paint_ms"] = 120;
    bench::widgetApplication();
    for (auto _ : state) {
        // Filling the repository happens before the timer starts, and the page is destroyed after
        // the time is set, so neither counts. A new page each pass makes every sample a first
        // load.
        const auto repository = std::make_shared<QueueBenchRepository>(kQueueEntries);
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<ModerationQueuePage> page = openQueue(repository);
        if (!queueBenchWaitFor([&] { return !page->isLoading(); }))
            state.SkipWithError("the queue did not load");
        const QPixmap frame = page->grab();
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["load_to_paint_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_QueuePainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReloadAfterAction(benchmark::State& state) {
    state.counters["target_reload_ms"] = 150;
    bench::widgetApplication();
    const auto repository = std::make_shared<QueueBenchRepository>(kQueueEntries);
    std::unique_ptr<ModerationQueuePage> page = openQueue(repository);
    if (!queueBenchWaitFor([&] { return !page->isLoading(); })) state.SkipWithError("the queue did not load");
    int next = 0;
    for (auto _ : state) {
        // Every pass takes the next id, m0 to m4 over five iterations, as an entry can be removed
        // only once. Repeating an id would leave the row count as it was and run into the timeout.
        const QString id = QStringLiteral("m%1").arg(next++);
        QElapsedTimer timer;
        timer.start();
        const int before = page->model()->rowCount();
        page->act(id, QStringLiteral("approve"));
        // Both halves are needed: the page may not be loading yet, or no longer, when this is
        // first tested, and the row count proves that the new list has arrived. The first pass
        // waits for 9,999 rows, the fifth for 9,995.
        if (!queueBenchWaitFor([&] { return !page->isLoading() && page->model()->rowCount() == before - 1; }))
            state.SkipWithError("the queue did not reload");
        const QPixmap frame = page->grab();
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["reload_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_ReloadAfterAction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
