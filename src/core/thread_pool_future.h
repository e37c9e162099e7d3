#pragma once
// Runs pure work on Qt's global thread pool and hands its result, or what it
// threw, to whoever awaits the future on the event loop. The work must touch
// nothing but its own copies.
//
//     QFuture<QImage> decoding = runOnThreadPool<QImage>([bytes] { return QImage::fromData(bytes); });
//     const QImage picture = co_await decoding;

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace quillory {

// On the given pool (a bounded one keeps bulk work from crowding the event loop's thread).
template <class T, class Work>
QFuture<T> runOnThreadPool(QThreadPool& pool, Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

template <class T, class Work>
QFuture<T> runOnThreadPool(Work work) {
    return runOnThreadPool<T>(*QThreadPool::globalInstance(), std::move(work));
}

}  // namespace quillory
