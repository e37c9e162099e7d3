/*
 * Sends follow changes one at a time per user: send finds or creates the user's mutex in turns_,
 * and sendInTurn holds it during the repository call. Calls for different users do not wait for
 * each other.
 */
#include "features/online_store/presentation/author_follow_turns.h"

#include "core/async_fifo_mutex.h"
#include "features/online_store/data/online_store_repository.h"

namespace quillory::online_store {

QCoro::Task<bool> AuthorFollowTurns::send(std::shared_ptr<OnlineStoreRepository> repository, FollowUserItem entry,
                                          bool follow) {
    // Indexing inserts a null pointer for a new user, which the next line fills.
    std::shared_ptr<AsyncFifoMutex>& turn = turns_[entry.userId];
    if (!turn) turn = std::make_shared<AsyncFifoMutex>();
    return sendInTurn(std::move(repository), turn, std::move(entry), follow);
}

QCoro::Task<bool> AuthorFollowTurns::sendInTurn(std::shared_ptr<OnlineStoreRepository> repository,
                                                std::shared_ptr<AsyncFifoMutex> turn, FollowUserItem entry,
                                                bool follow) {
    co_await turn->lock();
    bool sent = true;
    try {
        QCoro::Task<bool> sending =
            repository->setAuthorProfileFollow(entry.userId, follow, entry.nickname, entry.avatarUrl);
        co_await sending;
    } catch (...) {
        // Swallowing the exception lets control reach unlock; otherwise the user's later taps
        // would wait forever.
        sent = false;
    }
    turn->unlock();
    co_return sent;
}

}  // namespace quillory::online_store
