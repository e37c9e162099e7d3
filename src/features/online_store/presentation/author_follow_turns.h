#pragma once
// Follow and unfollow taps on users, each user's reaching the server in the
// order they were made: a tap is sent once that user's tap before it ended.

#include "features/online_store/domain/online_store_author_records.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

namespace quillory {
class AsyncFifoMutex;
}

namespace quillory::online_store {

class OnlineStoreRepository;

class AuthorFollowTurns {
public:
    // Resolves true when the server took the tap. The task keeps what it needs, so it may outlive this.
    QCoro::Task<bool> send(std::shared_ptr<OnlineStoreRepository> repository, FollowUserItem entry, bool follow);

private:
    static QCoro::Task<bool> sendInTurn(std::shared_ptr<OnlineStoreRepository> repository,
                                        std::shared_ptr<AsyncFifoMutex> turn, FollowUserItem entry, bool follow);

    QHash<QString, std::shared_ptr<AsyncFifoMutex>> turns_;
};

}  // namespace quillory::online_store
