/*
 * Keeps one writing session per work, in memory at once and in the preference store a little
 * later. A write updates the cache, joins the chain of its work and waits for the write before it;
 * at its turn it stores only if its session is still the cached one. Reads ask the cache first and
 * fall back to storage.
 */
#include "features/editor/data/writing_session_store.h"

#include "features/story/domain/nouvra_chapter.h"

#include "platform/preferences/preference_store.h"

#include <QCoroTimer>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <vector>

namespace quillory::chapter_page {

// One chained write: later writes of the work wait until it is done.
struct WritingSessionStore::PendingWrite {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiting;

    void finish() {
        done = true;
        // The waiting coroutines resume inside this call. The list is moved out first, so the loop
        // runs over its own copy.
        for (std::coroutine_handle<> handle : std::exchange(waiting, {})) handle.resume();
    }
    struct Awaiter {
        PendingWrite& write;
        bool await_ready() const noexcept { return write.done; }
        void await_suspend(std::coroutine_handle<> handle) { write.waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter finished() { return Awaiter{*this}; }
};

WritingSessionStore::WritingSessionStore(std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)), alive_(std::make_shared<bool>(true)) {}

// A writeInTurn still suspended shares this flag and touches no member of the store once it is
// false.
WritingSessionStore::~WritingSessionStore() { *alive_ = false; }

// The work id "a/b c!" ends the key as "a%2Fb%20c!".
QString WritingSessionStore::storageKey(const QString& workId) {
    // encodeURIComponent leaves these marks as they are.
    return kKeyPrefix + QString::fromLatin1(QUrl::toPercentEncoding(workId, QByteArrayLiteral("!*'()")));
}

QCoro::Task<std::optional<WritingSession>> WritingSessionStore::read(QString workId) {
    if (workId.isEmpty()) co_return std::nullopt;
    if (const auto cached = recent_.constFind(workId); cached != recent_.constEnd()) {
        co_return std::optional<WritingSession>(*cached);
    }
    try {
        std::optional<WritingSession> stored = WritingSession::decode(preferences_->readString(storageKey(workId)));
        if (stored && stored->workId == workId) co_return stored;
    } catch (...) {
        // An unreadable store counts as no session.
    }
    co_return std::nullopt;
}

QCoro::Task<void> WritingSessionStore::write(WritingSession session) {
    if (session.workId.isEmpty() || session.chapterId.isEmpty()) co_return;
    // Cached before anything is awaited, so a read sees this session even while storage lags
    // behind or fails.
    recent_.insert(session.workId, session);
    std::shared_ptr<PendingWrite> previous = pending_.value(session.workId);
    auto mine = std::make_shared<PendingWrite>();
    // The new write becomes the end of the chain. For A, B and C written in one go, B waits for A
    // and C for B; the cache already holds C, so A and B skip storage and only C is saved.
    pending_.insert(session.workId, mine);
    QCoro::Task<void> writing = writeInTurn(std::move(previous), mine, std::move(session));
    co_await writing;
}

QCoro::Task<void> WritingSessionStore::writeInTurn(std::shared_ptr<PendingWrite> previous,
                                                   std::shared_ptr<PendingWrite> mine, WritingSession session) {
    // Copied before the first suspension, because the store may be gone when the coroutine
    // resumes.
    const std::shared_ptr<bool> alive = alive_;
    if (previous) co_await previous->finished();
    // One turn of the event loop, so writes made in one go leave only the last.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (*alive) {
        const auto latest = recent_.constFind(session.workId);
        if (latest != recent_.constEnd() && *latest == session) {
            try {
                preferences_->writeString(storageKey(session.workId), session.toJsonText());
            } catch (...) {
                // The next write tries again; the cache keeps the session for this run.
            }
        }
        // Removed only by the last write of the chain; otherwise the entry belongs to a newer
        // write that later ones must wait for.
        if (pending_.value(session.workId) == mine) pending_.remove(session.workId);
    }
    // Runs even when the write was skipped or the store is gone, or the writes waiting on this one
    // would never resume.
    mine->finish();
}

QCoro::Task<std::optional<QString>> WritingSessionStore::chapterToContinue(std::shared_ptr<WritingSessionStore> sessions,
                                                                         QString workId,
                                                                         std::vector<library::NouvraChapter> chapters) {
    if (chapters.empty()) co_return std::nullopt;
    std::optional<WritingSession> session;
    if (sessions) {
        QCoro::Task<std::optional<WritingSession>> reading = sessions->read(workId);
        session = co_await reading;
    }
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(chapters.size()));
    for (const library::NouvraChapter& chapter : chapters) ids << chapter.id;
    co_return WritingSession::preferredChapter(ids, session);
}

}  // namespace quillory::chapter_page
