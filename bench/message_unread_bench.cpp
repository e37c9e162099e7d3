// The unread counts against the local fake social server answering at
// once: one refresh round (four count requests at once) in event-loop
// processor time and wall time, resident memory over 1,000 rounds, and the
// two list aggregations over 10,000 messages.

#include "bench_support.h"
#include "fake_social_server.h"
#include "task_runner.h"

#include "features/message/application/message_unread_notifier.h"
#include "features/message/data/quillory_message_repository.h"
#include "features/message/domain/message_aggregation.h"
#include "features/social_core/data/quillory_social_client.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace quillory;
using test::FakeSocialServer;

// Turns the second field of /proc/self/statm, the resident pages, into megabytes of 1,048,576
// bytes: 25,600 pages of 4,096 bytes give 100. A file that won't open, or one with fewer than two
// fields, gives 0 and no error.
double unreadResidentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Members are built in the order they are declared, each from those above it: the session needs
// the server, the client the session, the repository the client. Destruction runs the other way,
// so the notifier goes first and the server outlives all that talk to it.
struct UnreadBenchRig {
    UnreadBenchRig()
        : application((bench::application(), 0)),
          session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<message::QuilloryMessageRepository>(client)) {
        // The handler ignores the request it gets, so count requests for different kinds all see
        // an empty list with a total of 3. It is registered before the sign-in and the first
        // refresh, which may already ask for it.
        server.respond(QStringLiteral("GET"), QStringLiteral("/message"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"data", json::Json::array()}, {"total", 3}});
        });
        server.signIn(*session.controller, QStringLiteral("u-1"));
        notifier.init(repository);
        // This is the id signed in above; the notifier must count for the account the session
        // belongs to.
        notifier.setUserId(QStringLiteral("u-1"));
        test::run(notifier.refresh());  // the connections are open before timing
    }
    int application;  // made first: the server and the client need the event loop
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<message::QuilloryMessageRepository> repository;
    message::MessageUnreadNotifier notifier;
};

void BM_UnreadRefreshRound(benchmark::State& state) {
    state.counters["target_event_loop_cpu_median_ms"] = 2;
    state.counters["target_wall_p95_ms"] = 20;
    UnreadBenchRig rig;
    std::vector<double> cpu;
    std::vector<double> wall;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The wall timer is already running here, so wall time also covers the two processor clock
        // readings. The processor figure is the difference between them.
        const double cpuBefore = bench::threadCpuMilliseconds();
        test::run(rig.notifier.refresh());
        cpu.push_back(bench::threadCpuMilliseconds() - cpuBefore);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    // Index size / 2 of the sorted samples: with 200 rounds that is element 100, the upper of the
    // two middle ones. No average is taken.
    state.counters["event_loop_cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["wall_median_ms"] = wall[wall.size() / 2];
    // With 200 samples the index is 200 * 95 / 100 = 190, so ten samples lie at or after it.
    // Multiplying before dividing keeps the integer arithmetic exact here.
    state.counters["wall_p95_ms"] = wall[wall.size() * 95 / 100];
}
// The fixed count gives the percentiles a known number of samples, and never an empty vector to
// index.
BENCHMARK(BM_UnreadRefreshRound)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_UnreadThousandRoundsMemory(benchmark::State& state) {
    // One megabyte over the 1,000 measured rounds allows about 1 KB of growth per round.
    state.counters["target_resident_growth_mb"] = 1;
    UnreadBenchRig rig;
    for (auto _ : state) {
        // The fake server logs every request; the log is emptied each round so only the client's memory counts.
        for (int i = 0; i < 100; ++i) {
            test::run(rig.notifier.refresh());
            rig.server.clearRequests();
        }
        // The baseline is taken after 100 warm-up rounds, so buffers and caches filled by the
        // first requests don't count as growth.
        const double before = unreadResidentMegabytes();
        for (int i = 0; i < 1000; ++i) {
            test::run(rig.notifier.refresh());
            rig.server.clearRequests();
        }
        state.counters["resident_growth_mb"] = unreadResidentMegabytes() - before;
    }
}
BENCHMARK(BM_UnreadThousandRoundsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

QList<message::MessageItem> unreadBenchMessages(int count) {
    QList<message::MessageItem> messages;
    messages.reserve(count);
    for (int i = 0; i < count; ++i) {
        message::MessageItem item;
        item.id = QStringLiteral("m-%1").arg(i);
        item.type = message::MessageType::Trend;
        item.event = i % 2 == 0 ? message::MessageEvent::SocialWorkCommented : message::MessageEvent::Favor;
        // 10,000 messages over 500 works give 20 for each work. As 500 is even, i and i % 500 have
        // the same parity, so all messages of one work carry the same event: w-0 gets only
        // comments, w-1 only favors.
        item.referId = QStringLiteral("w-%1").arg(i % 500);
        // Each message is one minute older than the one before, so the list runs from newest to
        // oldest. The cast keeps the product in 64 bits; as an int it would overflow from i =
        // 35,792.
        item.created = 1765000000000 - qint64(i) * 60'000;
        // User u-1 is at one end of every message: the sender of each third one, the receiver of
        // the others. Message 3 goes from u-1 to u-3, message 4 from u-4 to u-1. The other end
        // cycles through 700 ids.
        item.fromId = i % 3 == 0 ? QStringLiteral("u-1") : QStringLiteral("u-%1").arg(i % 700);
        item.toId = i % 3 == 0 ? QStringLiteral("u-%1").arg(i % 700) : QStringLiteral("u-1");
        item.message = QStringLiteral("message %1").arg(i);
        messages.append(item);
    }
    return messages;
}

void BM_AggregateTrend(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const QList<message::MessageItem> messages = unreadBenchMessages(10'000);
    for (auto _ : state) benchmark::DoNotOptimize(message::aggregateTrend(messages));
}
BENCHMARK(BM_AggregateTrend)->Unit(benchmark::kMillisecond);

void BM_AggregatePrivateConversations(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const QList<message::MessageItem> messages = unreadBenchMessages(10'000);
    for (auto _ : state) {
        // The id must be the one the generator puts at one end of every message, as the
        // conversations are grouped from that user's side.
        benchmark::DoNotOptimize(message::aggregatePrivateConversations(messages, QStringLiteral("u-1")));
    }
}
BENCHMARK(BM_AggregatePrivateConversations)->Unit(benchmark::kMillisecond);

}  // namespace
