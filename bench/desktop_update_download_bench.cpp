// The verified installer download of a 200 MB installer from a server on
// this machine: the resident size while it streams, and its time beside a
// plain write of the same stream through the same client without the hash.

#include "bench_support.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/settings/data/verified_installer_download.h"

#include <benchmark/benchmark.h>

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr qint64 kDudBlock = 1024 * 1024;
// 200 blocks of 1,048,576 bytes are 209,715,200 bytes, a whole number of blocks, which both the
// hash loop and pump() build on.
constexpr qint64 kDudSize = 200 * kDudBlock;
constexpr qint64 kDudQueued = 4 * kDudBlock;

QByteArray dudBlock() {
    QByteArray block(kDudBlock, Qt::Uninitialized);
    // The fixed seed yields the same block on each run. The block size divides by four, so the
    // 262,144 filled words leave no byte uninitialised.
    QRandomGenerator generator(52);
    generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    return block;
}

// Serves the 200 MB body to every GET from its own thread, writing only as
// fast as the client takes it, so the server adds little to the resident size.
class DudStreamServer {
public:
    DudStreamServer() : block_(dudBlock()) {
        // The context object moves to the thread first, so that listen() runs there and the server
        // and its sockets belong to that thread. The blocking call returns after port_ is set,
        // which makes url() usable as soon as the constructor is done.
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~DudStreamServer() {
        // The server is destroyed on its own thread, together with the sockets it still owns,
        // while that thread's event loop runs. Only then is the thread stopped and joined, as a
        // QThread must not be destroyed while running.
        QMetaObject::invokeMethod(
            &context_, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/Setup.exe").arg(port_.load())); }
    const QByteArray& block() const { return block_; }

private:
    struct Connection {
        QByteArray head;
        qint64 sent = -1;  // -1 until the request head is complete
    };

    void listen() {
        server_ = std::make_unique<QTcpServer>();
        // No port is given, so the system picks a free one; it can be read only after listening
        // has begun.
        server_->listen(QHostAddress::LocalHost);
        port_ = server_->serverPort();
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                auto connection = std::make_shared<Connection>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection] {
                    connection->head += socket->readAll();
                    // The head can arrive in pieces and is collected until its blank line. The
                    // test on sent keeps later data from causing a second response.
                    if (connection->sent < 0 && connection->head.contains("\r\n\r\n")) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                      QByteArray::number(kDudSize) + "\r\nConnection: close\r\n\r\n");
                        connection->sent = 0;
                        pump(socket, *connection);
                    }
                });
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                                 [this, socket, connection] { pump(socket, *connection); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Tops up the socket's queue, first after the request head and then whenever bytes have gone
    // out. While less than 4 MiB is waiting it adds a block, so the queue stays below 5 MiB
    // however slow the client is.
    void pump(QTcpSocket* socket, Connection& connection) {
        if (connection.sent < 0) {
            return;
        }
        while (connection.sent < kDudSize && socket->bytesToWrite() < kDudQueued) {
            const qint64 part = std::min(kDudBlock, kDudSize - connection.sent);
            socket->write(block_.constData(), part);
            connection.sent += part;
        }
        // Closes only when the last byte has left the queue; the final bytesWritten signal brings
        // control here again with nothing waiting.
        if (connection.sent == kDudSize && socket->bytesToWrite() == 0) {
            socket->disconnectFromHost();
        }
    }

    // Never changes after construction, so the server thread and the benchmark can both read it
    // without a lock.
    const QByteArray block_;
    QThread thread_;
    QObject context_;
    std::unique_ptr<QTcpServer> server_;
    // Atomic because the server thread writes it and url() reads it from another thread.
    std::atomic<quint16> port_{0};
};

class DudClock final : public quillory::Clock {
public:
    // Each reading is one millisecond later than the one before, so two calls never return the
    // same time and the real clock plays no part.
    qint64 nowMs() const override { return ++now_; }

private:
    mutable qint64 now_ = 1'700'000'000'000;
};

qint64 dudResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages: 2,560 pages of 4,096 bytes are 10 MiB. Where the
    // file cannot be read the size is 0, and the reported growth is then 0 too.
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The highest resident size seen while it is alive, sampled on the event loop.
class DudResidentPeak {
public:
    DudResidentPeak() : base_(dudResidentBytes()), peak_(base_) {
        // Samples are taken only while the event loop runs, at most every 5 ms, so a short peak
        // between two of them can be missed.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { peak_ = std::max(peak_, dudResidentBytes()); });
        timer_.start(5);
    }
    // Takes one more sample at the time of the call, then reports the growth since construction: a
    // base of 60 MiB and a peak of 84 MiB give 24.
    double growthMib() const { return static_cast<double>(std::max(peak_, dudResidentBytes()) - base_) / kDudBlock; }

private:
    QTimer timer_;
    qint64 base_;
    qint64 peak_;
};

// The same client, buffer and reads as the verified download, without the
// hash or the checks.
QCoro::Task<qint64> dudPlainWrite(QUrl url, QString path) {
    QFile file(path);
    // NewOnly refuses an existing file, so the caller has to remove the result before the next
    // pass.
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    qint64 written = 0;
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setRawHeader("user-agent", "Quillory-Updater");
    QNetworkReply* reply = network.get(request);
    // Limits what the reply buffers to 1 MiB. When it is full the reply stops reading from the
    // socket, which in turn slows the server down.
    reply->setReadBufferSize(1024 * 1024);
    const auto drain = [&] {
        for (QByteArray chunk = reply->read(64 * 1024); !chunk.isEmpty(); chunk = reply->read(64 * 1024)) {
            file.write(chunk);
            written += chunk.size();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    co_await reply;
    // Takes what was still buffered when the reply finished.
    drain();
    // The connected lambda refers to locals of this coroutine, so it is detached before they go;
    // the reply itself is deleted later.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    file.close();
    co_return written;
}

void BM_Download200MbVersusPlainWrite(benchmark::State& state) {
    state.counters["target_rss_growth_mib"] = 32;
    state.counters["target_hash_overhead_pct"] = 15;
    quillory::bench::application();
    DudStreamServer server;
    QCryptographicHash whole(QCryptographicHash::Sha256);
    // Hashes the one block 200 times, which equals the hash of the served body without holding 200
    // MB in memory.
    for (qint64 at = 0; at < kDudSize; at += kDudBlock) {
        whole.addData(server.block());
    }
    const QString sha256 = QString::fromLatin1(whole.result().toHex());
    QTemporaryDir folder(quillory::bench::benchFolder(QStringLiteral("update-download")));
    DudClock clock;
    const quillory::settings::VerifiedInstallerDownload downloads(folder.path(), clock);

    double verifiedMs = 0;
    double plainMs = 0;
    double growthMib = 0;
    int runs = 0;
    for (auto _ : state) {
        const QString plainPath = QDir(folder.path()).filePath(QStringLiteral("plain.bin"));
        QElapsedTimer plainTimer;
        plainTimer.start();
        // The comparison run comes first in each pass and is kept out of the iteration time, which
        // is set by hand from the verified download alone.
        const qint64 written = quillory::test::run(dudPlainWrite(server.url(), plainPath));
        plainMs += static_cast<double>(plainTimer.nsecsElapsed()) / 1e6;
        QFile::remove(plainPath);
        if (written != kDudSize) {
            state.SkipWithError("the plain write did not receive the whole body");
            break;
        }

        double lastProgress = 0;
        QString file;
        QElapsedTimer timer;
        {
            // Lives only for the verified download, so its base is the resident size after the
            // plain write.
            const DudResidentPeak peak;
            timer.start();
            file = quillory::test::run(downloads.download(server.url().toString(), sha256,
                                                          [&lastProgress](double fraction) { lastProgress = fraction; }));
            const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            state.SetIterationTime(elapsed);
            verifiedMs += elapsed * 1e3;
            growthMib = std::max(growthMib, peak.growthMib());
        }
        // Both the size on disk and a last progress of exactly 1.0 are required before a pass
        // counts.
        if (QFileInfo(file).size() != kDudSize || lastProgress != 1.0) {
            state.SkipWithError("the verified download is incomplete");
            break;
        }
        QFile::remove(file);
        ++runs;
    }
    if (runs > 0) {
        state.counters["verified_ms"] = verifiedMs / runs;
        state.counters["plain_ms"] = plainMs / runs;
        // Both sums cover the same passes, so their ratio needs no division by runs: 1,150 ms
        // against 1,000 ms is 15 percent.
        state.counters["hash_overhead_pct"] = 100.0 * (verifiedMs - plainMs) / plainMs;
        // The largest growth of the passes, not their mean.
        state.counters["rss_growth_mib"] = growthMib;
    }
}

}  // namespace

BENCHMARK(BM_Download200MbVersusPlainWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
