// The browser sign-in's loopback listener under junk: 1,000 stray requests
// during one attempt, each answered 400, then the valid callback; and how
// soon the port is free again after the completion and after the time-out.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "features/user/data/desktop_social_sign_in.h"
#include "shell/app_url_launcher.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quillory;
using namespace quillory::user;

// One sign-in attempt with its browser and its time-out replaced. The launcher's callback captures
// this object, so it has to stay in place while the task may still call it.
struct LoopbackBenchAttempt {
    QUrl started;
    std::shared_ptr<test::FakeSingleShotTimer> waitTimer = std::make_shared<test::FakeSingleShotTimer>();

    QCoro::Task<DesktopSocialCode> launch() {
        DesktopSocialSignInServices services;
        // Records the address instead of opening a browser and reports success, so the attempt
        // goes on to wait for its callback.
        services.launcher = std::make_shared<app::AppUrlLauncher>([this](const QUrl& url) {
            started = url;
            return true;
        });
        // Shared with the attempt, so a benchmark can end the wait with fireAll() instead of
        // sitting through it.
        services.attemptTimer = waitTimer;
        return launchDesktopSocialCode(services, QUrl(QStringLiteral("http://127.0.0.1:9/api")), false,
                                       QStringLiteral("wechat"));
    }
    // Read from the recorded address, so it is 0 until the launcher has been called. It still
    // answers after the attempt has ended, which the port checks rely on.
    int port() const { return QUrlQuery(started).queryItemValue(QStringLiteral("port")).toInt(); }
    QString nonce() const { return QUrlQuery(started).queryItemValue(QStringLiteral("nonce")); }
};

// Sends one request head and waits on the event loop until the listener
// has answered and closed; the reply's first line.
QByteArray loopbackBenchExchange(int port, const QByteArray& head) {
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    // The request is written once the connection stands. Capturing head by reference is fine
    // because loop.exec() keeps this function from returning.
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] { socket.write(head); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    // A refused or broken connection ends the wait too; otherwise the loop would never quit.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    loop.exec();
    // Picks up what is still buffered when the loop quits. With no reply at all the result is
    // empty and fails the callers' status checks.
    received += socket.readAll();
    return received.left(received.indexOf("\r\n"));
}

// Milliseconds from now until the port can be bound again.
double loopbackBenchMsUntilFree(int port, const QElapsedTimer& since) {
    // Tries to bind until it succeeds, without a limit. Each probe is destroyed at the end of its
    // pass or on return, so the check itself does not keep the port.
    for (;;) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port))) {
            return double(since.nsecsElapsed()) / 1e6;
        }
        // The listener closes through this thread's event loop, so the wait has to let it run, for
        // about a millisecond at a time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

void BM_JunkRequestsDuringOneAttempt(benchmark::State& state) {
    state.counters["target_junk_max_ms"] = 10;
    state.counters["target_completion_to_free_ms"] = 100;
    bench::application();
    // A thousand rejection lines on the console would be measured too.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    for (auto _ : state) {
        LoopbackBenchAttempt attempt;
        QCoro::Task<DesktopSocialCode> task = attempt.launch();
        // Ends with the blank line that completes a request head, so each request below is its
        // first line plus this.
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(attempt.port()) + "\r\n\r\n";
        std::vector<double> latencies;
        int rejected = 0;
        for (int i = 0; i < 1000; ++i) {
            QElapsedTimer clock;
            clock.start();
            // Even passes ask for an unrelated path and odd ones for the callback path with a
            // wrong nonce, 500 of each. The latency spans connecting, the answer and the close.
            const QByteArray line = loopbackBenchExchange(
                attempt.port(), (i % 2 == 0 ? "GET /favicon.ico HTTP/1.1\r\n" : "GET /callback?nonce=x&code=y HTTP/1.1\r\n") +
                                    host);
            latencies.push_back(double(clock.nsecsElapsed()) / 1e6);
            rejected += line.startsWith("HTTP/1.1 400") ? 1 : 0;
        }
        QElapsedTimer completion;
        completion.start();
        const QByteArray accepted = loopbackBenchExchange(
            attempt.port(), "GET /callback?nonce=" + attempt.nonce().toLatin1() + "&provider=wechat&code=ok HTTP/1.1\r\n" + host);
        // The clock started before the valid callback was sent, so the figure includes that
        // exchange as well as the release of the port.
        const double freeMs = loopbackBenchMsUntilFree(attempt.port(), completion);
        const DesktopSocialCode code = test::run(std::move(task));
        if (rejected != 1000 || !accepted.startsWith("HTTP/1.1 200") || code.code != u"ok") {
            state.SkipWithError("a junk request was not refused or the valid callback was not accepted");
            return;
        }
        // Each pass overwrites these counters, so the report shows the last one.
        state.counters["junk_p50_ms"] = bench::percentile(latencies, 0.50);
        state.counters["junk_p99_ms"] = bench::percentile(latencies, 0.99);
        state.counters["junk_max_ms"] = bench::percentile(latencies, 1.0);
        state.counters["completion_to_free_ms"] = freeMs;
    }
}
// Real time is used because much of the work is waiting on sockets, which CPU time would not show.
BENCHMARK(BM_JunkRequestsDuringOneAttempt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PortFreeAfterTimeOut(benchmark::State& state) {
    state.counters["target_timeout_to_free_ms"] = 100;
    bench::application();
    for (auto _ : state) {
        LoopbackBenchAttempt attempt;
        QCoro::Task<DesktopSocialCode> task = attempt.launch();
        QElapsedTimer timeOut;
        timeOut.start();
        // Fires the attempt's timer at once, so only the clean-up after the time-out is measured.
        attempt.waitTimer->fireAll();
        const double freeMs = loopbackBenchMsUntilFree(attempt.port(), timeOut);
        // A timed-out attempt ends its task with an exception. Coming back from run() normally
        // means that it did not time out, and the benchmark is marked as failed.
        try {
            test::run(std::move(task));
            state.SkipWithError("the attempt did not time out");
            return;
        } catch (const std::exception&) {
        }
        state.counters["timeout_to_free_ms"] = freeMs;
    }
}
BENCHMARK(BM_PortFreeAfterTimeOut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
