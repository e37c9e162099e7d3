#pragma once
// The per-chapter source lock: every change of a chapter's text, and the
// analysis and suggestion work built on that text, runs under it, one holder
// at a time in call order. A holder that fails releases like one that
// succeeds. The next holder starts on a later event-loop turn, after the
// caller of the previous one has its result, so holders also complete in
// call order even when their work finishes without waiting. The lock is not re-entrant: code running under it receives a
// ChapterSourceLockGuard and calls the forms that take it, never the locking
// forms for the same chapter, which would wait for themselves.
//
// Lock order: the chapter lock first, then a database transaction; never ask
// for a chapter lock inside a transaction.

#include "core/async_fifo_mutex.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace quillory::story {

class ChapterSourceLocks;

// Proof that the lock of one chapter is held. It exists only inside the lock
// and is handed to the action by reference; it reports itself released once
// the action ended.
class ChapterSourceLockGuard {
public:
    ChapterSourceLockGuard(const ChapterSourceLockGuard&) = delete;
    ChapterSourceLockGuard& operator=(const ChapterSourceLockGuard&) = delete;

    const QString& chapterId() const { return chapterId_; }
    bool isHeld() const { return held_; }
    // True when this guard is a live lock of `locks` for `chapterId`.
    bool proves(const ChapterSourceLocks& locks, const QString& chapterId) const {
        return held_ && locks_ == &locks && chapterId_ == chapterId;
    }

private:
    friend class ChapterSourceLocks;
    ChapterSourceLockGuard(const ChapterSourceLocks& locks, QString chapterId)
        : locks_(&locks), chapterId_(std::move(chapterId)) {}

    const ChapterSourceLocks* locks_;
    QString chapterId_;
    bool held_ = true;
};

class ChapterSourceLocks {
public:
    ChapterSourceLocks() = default;
    ChapterSourceLocks(const ChapterSourceLocks&) = delete;
    ChapterSourceLocks& operator=(const ChapterSourceLocks&) = delete;

    // Runs action(guard) once every earlier holder of the chapter's lock has
    // finished, and yields what it yields or rethrows what it threw. The
    // action is a callable (const ChapterSourceLockGuard&) -> QCoro::Task<T>.
    template <class Action>
    auto run(QString chapterId, Action action)
        -> QCoro::Task<typename std::invoke_result_t<Action&, const ChapterSourceLockGuard&>::value_type> {
        using Result = typename std::invoke_result_t<Action&, const ChapterSourceLockGuard&>::value_type;
        AsyncFifoMutex& mutex = mutexFor(chapterId);
        co_await mutex.lock();
        ChapterSourceLockGuard guard(*this, std::move(chapterId));
        std::exception_ptr error;
        if constexpr (std::is_void_v<Result>) {
            try {
                QCoro::Task<void> task = action(guard);
                co_await task;
            } catch (...) {
                error = std::current_exception();
            }
            release(guard, mutex);
            if (error) {
                std::rethrow_exception(error);
            }
        } else {
            std::optional<Result> result;
            try {
                QCoro::Task<Result> task = action(guard);
                result.emplace(co_await task);
            } catch (...) {
                error = std::current_exception();
            }
            release(guard, mutex);
            if (error) {
                std::rethrow_exception(error);
            }
            co_return std::move(*result);
        }
    }

    // For diagnostics and tests: whether the chapter's lock is taken (until
    // the turn after its holder ended), and whether callers queue behind it.
    bool isLocked(const QString& chapterId) const;
    bool hasWaiters(const QString& chapterId) const;
    // Chapters whose lock was ever asked for; the map only grows.
    std::size_t chapterCount() const { return mutexes_.size(); }

private:
    AsyncFifoMutex& mutexFor(const QString& chapterId);
    void release(ChapterSourceLockGuard& guard, AsyncFifoMutex& mutex);

    std::unordered_map<QString, std::unique_ptr<AsyncFifoMutex>> mutexes_;
    // Receives the queued releases; they are dropped with it.
    QObject releaseContext_;
};

}  // namespace quillory::story
