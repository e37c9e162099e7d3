// Cover image generation at its largest: three variants answered by the
// loopback gateway fake with one 20 MiB PNG each as a data URI, the replies
// received, parsed and decoded (ThreeTwentyMiBCovers), with the longest
// stall of the event loop, the peak memory growth against the payload and
// the time from the last byte to the decoded pictures as counters; and the
// prompt of one variant (BuildPrompt).

#include "bench_support.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "core/json.h"
#include "features/ai/application/direct_cover_image_generator.h"
#include "features/ai/data/backend_ai_service.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::FakeQuilloryServer;

namespace {

// A multiple of four, so cibReplyBody can fill the picture with whole 32-bit words. As base64 the
// 20,971,520 bytes become 27,962,028 characters, so each reply is about a third larger than the
// picture it carries.
constexpr qsizetype kCoverBytes = 20 * 1024 * 1024;

// The process's resident and peak resident kilobytes.
std::pair<qint64, qint64> cibMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 rss = 0;
    qint64 peak = 0;
    // Zeros make the growth computed from two such readings come out as 0 instead of failing the
    // run.
    if (!status.open(QIODevice::ReadOnly)) return {0, 0};
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel pads these lines with tabs and spaces; simplified() folds each run into one
        // space, so the number is always parts[1], before the unit.
        const QList<QByteArray> parts = line.simplified().split(' ');
        // The text ends in a newline, so the last piece is empty and has no parts[1] to read.
        if (parts.size() < 2) continue;
        if (parts[0] == "VmRSS:") rss = parts[1].toLongLong();
        if (parts[0] == "VmHWM:") peak = parts[1].toLongLong();
    }
    return {rss, peak};
}

// Resets the peak so growth is measured from now.
void cibResetPeak() {
    // On Linux, writing 5 here sets VmHWM back to the current resident size. Without it the peak
    // would still hold what building the reply bodies or an earlier iteration reached.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Builds one gateway reply around random bytes. The seed depends only on the variant, so the three
// pictures differ from each other but are the same in every run.
QByteArray cibReplyBody(int variant) {
    QByteArray picture(kCoverBytes, Qt::Uninitialized);
    QRandomGenerator random(variant + 1);
    // fillRange counts 32-bit words, not bytes: 20,971,520 / 4 = 5,242,880.
    random.fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
    const json::Json body{
        {"ok", true},
        {"requestId", "r" + std::to_string(variant + 1)},
        {"data", json::Json::array({json::Json{{"url", ("data:image/png;base64," + picture.toBase64()).toStdString()}}})}};
    return json::dumpCompact(body);
}

// Finishes without suspending, so obtaining the token adds no wait to the measured time.
QCoro::Task<std::optional<QString>> cibToken() { co_return QStringLiteral("jwt"); }

// The generator is held by pointer across the suspensions, so it must outlive the task; the
// benchmark keeps it on its stack until run() returns. The result is the total of decoded bytes,
// which the caller compares with the payload.
QCoro::Task<qsizetype> cibGenerateAndDecode(DirectCoverImageGenerator* generator) {
    CoverPromptInputs inputs;
    inputs.workTitle = QStringLiteral("长夜将明");
    inputs.intro = QString(120, u'夜');
    QCoro::Task<CoverImageGeneration> generating =
        generator->generate(3, false, false, inputs, QStringLiteral("standard"), QString());
    const CoverImageGeneration made = co_await generating;
    qsizetype decoded = 0;
    for (const CoverImageCandidate& candidate : made.candidates) {
        QFuture<std::optional<QByteArray>> bytes = candidate.assetBytes();
        const std::optional<QByteArray> picture = co_await bytes;
        // A picture that did not decode adds 0, so the total falls short and the benchmark reports
        // an error.
        decoded += picture ? picture->size() : 0;
    }
    co_return decoded;
}

void ThreeTwentyMiBCovers(benchmark::State& state) {
    state.counters["target_stall_ms"] = 16;
    state.counters["target_growth_x_payload"] = 4;
    state.counters["target_after_last_byte_ms"] = 1500;
    quillory::bench::application();
    std::vector<QByteArray> bodies;
    for (int variant = 0; variant < 3; ++variant) bodies.push_back(cibReplyBody(variant));
    double worstStall = 0;
    double worstGrowth = 0;
    double worstTail = 0;
    for (auto _ : state) {
        // A new server in each iteration starts with exactly the three queued replies. The service
        // uses the network manager and the generator uses the service, so this order of
        // declaration destroys each user before what it uses.
        FakeQuilloryServer server;
        for (const QByteArray& body : bodies) {
            server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"), FakeQuilloryServer::answer(200, body));
        }
        QNetworkAccessManager network;
        BackendAiService ai(server.apiBaseUrl(), cibToken, {}, &network,
                            std::make_shared<quillory::test::FakeSingleShotTimer>());
        DirectCoverImageGenerator generator(ai);
        // A 1 ms heartbeat: the longest gap between its ticks is the longest stall.
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 stall = 0;
        qint64 lastByte = 0;
        QTimer heartbeat;
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            // Ticks run only when the event loop does, so blocking work shows as a gap: ticks at
            // 5, 6 and 30 ms give a stall of 24.
            stall = std::max(stall, now - lastTick);
            lastTick = now;
        });
        // Runs once for each finished reply and overwrites the time, so the last one to finish
        // stays: 40, 55 and 90 ms leave 90.
        QObject::connect(&network, &QNetworkAccessManager::finished, [&] { lastByte = clock.elapsed(); });
        cibResetPeak();
        // The baseline is the resident size with the three bodies already in memory, so they do
        // not count as growth.
        const qint64 before = cibMemory().first;
        heartbeat.start();
        const qsizetype decoded = quillory::test::run(cibGenerateAndDecode(&generator));
        const qint64 done = clock.elapsed();
        heartbeat.stop();
        // SkipWithError marks the run as failed but does not leave the loop body; the lines below
        // still run.
        if (decoded != 3 * kCoverBytes) state.SkipWithError("the covers did not decode");
        worstStall = std::max(worstStall, double(stall));
        // The readings are in kilobytes, hence the 1024. A growth of 122,880 kB over the
        // 62,914,560 payload bytes gives 2.0.
        worstGrowth = std::max(worstGrowth, double(cibMemory().second - before) * 1024.0 / (3.0 * kCoverBytes));
        worstTail = std::max(worstTail, double(done - lastByte));
    }
    state.counters["stall_ms"] = worstStall;
    state.counters["growth_x_payload"] = worstGrowth;
    state.counters["after_last_byte_ms"] = worstTail;
}
BENCHMARK(ThreeTwentyMiBCovers)->Unit(benchmark::kMillisecond)->Iterations(3);

// Needs neither an application nor a server: buildPrompt is called on the class itself, with
// inputs made once outside the timed loop.
void BuildPrompt(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    CoverPromptInputs inputs;
    inputs.workTitle = QStringLiteral("长夜将明");
    inputs.intro = QString(300, u'夜');
    inputs.typeLabel = QStringLiteral("东方玄幻");
    inputs.protagonistName = QStringLiteral("林照");
    inputs.protagonistTags = {QStringLiteral("剑修"), QStringLiteral("冷静")};
    inputs.protagonistSummary = QString(120, u'静');
    inputs.worldSettings = {QString(80, u'界'), QString(80, u'灵')};
    for (auto _ : state) {
        benchmark::DoNotOptimize(DirectCoverImageGenerator::buildPrompt(true, false, inputs, QStringLiteral("暖色"), 2));
    }
}
BENCHMARK(BuildPrompt)->Unit(benchmark::kMicrosecond);

}  // namespace
