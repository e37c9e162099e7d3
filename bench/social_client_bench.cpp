// The social client against the local fake social server: sequential and
// concurrent reads over one kept client, decoding a large academy list, and
// reading a long page.

#include "bench_support.h"
#include "fake_social_server.h"
#include "task_runner.h"

#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/data/social_reply_decoding.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quillory;
using test::FakeSocialServer;

// The 600-byte description dominates each record, so 5,000 of them come to at least 3,000,000
// bytes of text. The name holds non-ASCII characters, so a decoder also meets multi-byte UTF-8.
// The counts wrap: item 307 gets memberCount 7 and workCount 7.
json::Json socialBenchAcademies(int count) {
    json::Json items = json::Json::array();
    for (int i = 0; i < count; ++i) {
        items.push_back(json::Json{{"id", "academy-" + std::to_string(i)},
                                   {"name", "书院 " + std::to_string(i)},
                                   {"description", std::string(600, 'x')},
                                   {"memberCount", i % 300},
                                   {"workCount", i % 50},
                                   {"category", "fantasy"},
                                   {"joinType", "open"},
                                   {"createdAt", "2026-12-01T08:00:00Z"}});
    }
    return items;
}

// Members are built in declaration order and destroyed in reverse, so the client goes before the
// session and server it was built from. Reordering them would hand the client objects not yet
// constructed.
struct SocialBenchRig {
    SocialBenchRig()
        : application((bench::application(), 0)),
          session(server), client(session.config, session.socialSession, session.tokens) {
        server.respond(QStringLiteral("GET"), QStringLiteral("/ping"),
                       [](const FakeSocialServer::Request&, int call) { return FakeSocialServer::ok({{"n", call}}); });
    }
    int application;  // made first: the server and the client need the event loop
    FakeSocialServer server;
    test::SocialTestSession session;
    social::QuillorySocialClient client;
};

void BM_SocialSequentialReads(benchmark::State& state) {
    state.counters["target_sequential_1000_ms"] = 1500;
    SocialBenchRig rig;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 1000; ++i) {
            // Each read runs to its end before the next is issued, so the figure sums 1,000 single
            // round trips with no overlap.
            benchmark::DoNotOptimize(test::run(rig.client.getJson(QStringLiteral("/ping"))));
        }
        state.counters["sequential_1000_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
// One pass already holds 1,000 reads, and the counter is assigned rather than summed, so further
// passes would only overwrite it.
BENCHMARK(BM_SocialSequentialReads)->Iterations(1)->Unit(benchmark::kMillisecond);

// The client is held by reference and must outlive the coroutine; the counter is shared, so a read
// still pending after a timeout keeps it alive. If getJson throws, the decrement is skipped and
// the count never reaches zero.
QCoro::Task<void> socialBenchRead(social::QuillorySocialClient& client, std::shared_ptr<int> left) {
    QCoro::Task<json::Json> reading = client.getJson(QStringLiteral("/ping"));
    co_await reading;
    --*left;
}

void BM_SocialConcurrentReads(benchmark::State& state) {
    state.counters["target_concurrent_200_ms"] = 1000;
    SocialBenchRig rig;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto left = std::make_shared<int>(200);
        std::vector<QCoro::Task<void>> reads;
        // A QCoro task starts running when called, so this loop begins all 200 reads before the
        // wait below handles their replies.
        for (int i = 0; i < 200; ++i) reads.push_back(socialBenchRead(rig.client, left));
        // The wait keeps the event loop turning, which the replies need; after 60 seconds it gives
        // up and no time is recorded.
        if (!QTest::qWaitFor([&] { return *left == 0; }, 60000)) {
            state.SkipWithError("the reads did not all end");
            break;
        }
        state.counters["concurrent_200_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_SocialConcurrentReads)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SocialDecodeAndPage(benchmark::State& state) {
    state.counters["target_decode_ms"] = 40;
    state.counters["target_parse_paged_ms"] = 15;
    json::Json answer = json::Json::object();
    answer["items"] = socialBenchAcademies(5000);
    answer["total"] = 5000;
    const QByteArray body = json::dumpCompact(answer);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const json::Json decoded = social::decodeSocialBody(body, "application/json");
        state.counters["decode_ms"] = double(timer.nsecsElapsed()) / 1e6;
        // Restarted so that the paging figure leaves out the decoding before it.
        timer.restart();
        // Only the id is taken from each item, and an item without one yields an empty string,
        // which keeps the mapping cost small beside the paging itself.
        const auto page = social::parsePaged<QString>(
            decoded, [](const json::Json& item) { return json::readTrimmedString(item, "id").value_or(QString()); },
            20);
        state.counters["parse_paged_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["reply_mb"] = double(body.size()) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_SocialDecodeAndPage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
