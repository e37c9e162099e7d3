#include "features/story/data/chapter_source_lock.h"

namespace quillory::story {

AsyncFifoMutex& ChapterSourceLocks::mutexFor(const QString& chapterId) {
    std::unique_ptr<AsyncFifoMutex>& slot = mutexes_[chapterId];
    if (!slot) {
        slot = std::make_unique<AsyncFifoMutex>();
    }
    return *slot;
}

void ChapterSourceLocks::release(ChapterSourceLockGuard& guard, AsyncFifoMutex& mutex) {
    guard.held_ = false;
    // Unlocking here would run the next holder before this holder's caller
    // resumes, up to its end when the database answers at once.
    AsyncFifoMutex* released = &mutex;
    QMetaObject::invokeMethod(
        &releaseContext_, [released] { released->unlock(); }, Qt::QueuedConnection);
}

bool ChapterSourceLocks::isLocked(const QString& chapterId) const {
    const auto found = mutexes_.find(chapterId);
    return found != mutexes_.end() && found->second->isLocked();
}

bool ChapterSourceLocks::hasWaiters(const QString& chapterId) const {
    const auto found = mutexes_.find(chapterId);
    return found != mutexes_.end() && found->second->hasWaiters();
}

}  // namespace quillory::story
