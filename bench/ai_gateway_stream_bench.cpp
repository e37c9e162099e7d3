// A streamed completion of 10 MB in 100,000 chunk events from the local fake
// gateway through the AI gateway client: the time to the done callback, the
// delay from the fake writing the first event to its chunk callback, and the
// growth of the peak resident size over the payload.

#include "bench_support.h"
#include "fake_quillory_server.h"

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "core/json.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>

#include <chrono>
#include <utility>
#include <optional>

using quillory::test::FakeQuilloryServer;
using namespace quillory::ai;

namespace {

constexpr int kStreamEvents = 100'000;
constexpr std::chrono::milliseconds kFirstEventAlone{100};

// The peak resident size since the last reset, from the kernel's high-water mark.
qint64 streamBenchPeakResident() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

// Lets the high-water mark start again from the current resident size.
void streamBenchResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

QCoro::Task<std::optional<QString>> streamBenchToken() { co_return QStringLiteral("jwt-bench"); }

// Events of Chinese prose with some Latin text, about 100 bytes each on the
// wire, written in parts of eventsPerPart, as a gateway's writes reach the
// client coalesced. The first event goes alone and the rest follow after
// kFirstEventAlone, so its delay is not that of Qt's reply buffer catching
// up with a flood.
QList<FakeQuilloryServer::StreamPart> streamBenchParts(int eventsPerPart, qint64* payload) {
    const QString pieces[] = {QStringLiteral("夜色压在城墙上，"), QStringLiteral("他低声说：“走吧。”"),
                              QStringLiteral("The gate creaked. "), QStringLiteral("风从北方来。")};
    QList<FakeQuilloryServer::StreamPart> parts;
    QByteArray part;
    *payload = 0;
    for (int i = 0; i < kStreamEvents; ++i) {
        quillory::json::Json event = quillory::json::Json::object();
        event["type"] = "chunk";
        event["content"] = quillory::json::toUtf8(pieces[i % 4] + pieces[(i + 1) % 4] + pieces[(i + 3) % 4]);
        part += FakeQuilloryServer::dataLine(event);
        if (i == 0 || i % eventsPerPart == 0) {
            *payload += part.size();
            const auto pause = parts.size() == 1 ? kFirstEventAlone : std::chrono::milliseconds(0);
            parts.append({std::exchange(part, QByteArray()), pause});
        }
    }
    part += QByteArrayLiteral("data: {\"type\":\"done\",\"deliveryStatus\":\"complete\"}\n\n");
    *payload += part.size();
    parts.append({part, std::chrono::milliseconds(0)});
    return parts;
}

// Arg: the events per written part (1: every event its own chunk).
void BM_Stream10MbIn100kEvents(benchmark::State& state) {
    state.counters["target_total_ms"] = 2000;
    state.counters["target_first_chunk_ms"] = 50;
    state.counters["target_peak_growth_x_payload"] = 3;
    quillory::bench::application();
    for (auto _ : state) {
        FakeQuilloryServer server;
        qint64 payload = 0;
        server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/stream"),
                       FakeQuilloryServer::eventStream(streamBenchParts(static_cast<int>(state.range(0)), &payload)));
        QNetworkAccessManager network;
        BackendAiService service(server.apiBaseUrl(), [] { return streamBenchToken(); }, {}, &network);
        const QList<ChatMessage> messages{{QStringLiteral("system"), QStringLiteral("续写")},
                                          {QStringLiteral("user"), QStringLiteral("第一章")}};

        std::optional<std::chrono::steady_clock::time_point> firstChunk;
        qint64 chunks = 0;
        qint64 doneLength = -1;
        QString error;
        QEventLoop loop;
        StreamCallbacks callbacks{
            [&](const QString&) {
                if (!firstChunk) {
                    firstChunk = std::chrono::steady_clock::now();
                }
                ++chunks;
            },
            [&](const QString& whole) {
                doneLength = whole.size();
                loop.quit();
            },
            [&](const QString& code) {
                error = code;
                loop.quit();
            },
        };
        streamBenchResetPeak();
        const qint64 residentBefore = streamBenchPeakResident();
        QElapsedTimer clock;
        clock.start();
        service.startStream(messages, std::move(callbacks));
        loop.exec();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        const qint64 peakGrowth = streamBenchPeakResident() - residentBefore;

        if (!error.isEmpty() || chunks != kStreamEvents || !firstChunk) {
            state.SkipWithError(qPrintable(QStringLiteral("stream failed: %1 after %2 chunks").arg(error).arg(chunks)));
            return;
        }
        const FakeQuilloryServer::StreamRecord written = server.streams().value(0);
        state.counters["first_chunk_ms"] =
            std::chrono::duration<double, std::milli>(*firstChunk - written.firstPartWritten).count();
        state.counters["parts"] = static_cast<double>(written.partsWritten);
        state.counters["fake_write_ms"] =
            std::chrono::duration<double, std::milli>(written.lastPartWritten - written.firstPartWritten).count();
        state.counters["total_ms"] = seconds * 1000;
        state.counters["payload_mb"] = static_cast<double>(payload) / (1024 * 1024);
        state.counters["peak_growth_x_payload"] = static_cast<double>(peakGrowth) / static_cast<double>(payload);
        state.counters["text_units"] = static_cast<double>(doneLength);
    }
}

}  // namespace

BENCHMARK(BM_Stream10MbIn100kEvents)
    ->Arg(1)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
