#pragma once
// Keeps the database inside a transaction until release(), so an operation
// that needs the database is still running while the test looks at it.
// Without it the answers can all be at hand before the call returns, and the
// operation is over before anything could see it running.

#include "latch.h"

#include "data/database/app_database.h"

#include <QCoroTask>

#include <memory>

namespace quillory::test {

class HeldDatabase {
public:
    explicit HeldDatabase(database::AppDatabase& db) : holding_(hold(db, latch_)) {}
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;
    ~HeldDatabase() { release(); }

    void release() { latch_->release(); }

private:
    // The latch is shared with the holding frame: released before the
    // transaction has begun, the body meets it open after this is gone.
    static QCoro::Task<void> hold(database::AppDatabase& db, std::shared_ptr<Latch> latch) {
        const auto waiting = [&latch](database::Transaction&) -> QCoro::Task<void> { co_await latch->wait(); };
        co_await db.transaction(waiting);
    }

    std::shared_ptr<Latch> latch_ = std::make_shared<Latch>();
    QCoro::Task<void> holding_;
};

}  // namespace quillory::test
