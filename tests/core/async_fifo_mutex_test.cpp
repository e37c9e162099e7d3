#include "test_registry.h"

#include "core/async_fifo_mutex.h"

#include <QCoroTask>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace quillory;

namespace fifo_mutex_test {

// Waits on the mutex, records its turn, then runs what the test gives it.
QCoro::Task<void> waitThen(AsyncFifoMutex& mutex, bool exclusive, int id, std::vector<int>& order,
                           std::function<void()> then) {
    if (exclusive) {
        co_await mutex.lock();
    } else {
        co_await mutex.waitTurn();
    }
    order.push_back(id);
    if (then) {
        then();
    }
}

}  // namespace fifo_mutex_test

class AsyncFifoMutexTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resumesInArrivalOrderUpToTheNextLock() {
        AsyncFifoMutex mutex;
        std::vector<int> order;
        auto first = fifo_mutex_test::waitThen(mutex, true, 1, order, {});
        QVERIFY(mutex.isLocked());
        auto turnA = fifo_mutex_test::waitThen(mutex, false, 2, order, {});
        auto turnB = fifo_mutex_test::waitThen(mutex, false, 3, order, {});
        auto second = fifo_mutex_test::waitThen(mutex, true, 4, order, {});
        auto after = fifo_mutex_test::waitThen(mutex, false, 5, order, {});
        QCOMPARE(order, std::vector<int>({1}));

        mutex.unlock();
        QCOMPARE(order, std::vector<int>({1, 2, 3, 4}));
        QVERIFY(mutex.isLocked());
        mutex.unlock();
        QCOMPARE(order, std::vector<int>({1, 2, 3, 4, 5}));
        QVERIFY(!mutex.isLocked());
        QVERIFY(!mutex.hasWaiters());
    }

    // The owner goes while its mutex resumes a waiter: unlock must not read
    // the freed mutex (the sanitizer build checks the reads), and the waiters
    // behind it are not resumed into a mutex that no longer exists.
    void aResumedWaiterMayDestroyTheMutex_data() {
        QTest::addColumn<bool>("destroyerLocks");
        QTest::addColumn<int>("queuedBehind");
        QTest::newRow("exclusive waiter, none behind") << true << 0;
        QTest::newRow("exclusive waiter, several behind") << true << 3;
        QTest::newRow("turn waiter, several behind") << false << 3;
    }
    void aResumedWaiterMayDestroyTheMutex() {
        QFETCH(bool, destroyerLocks);
        QFETCH(int, queuedBehind);
        auto owner = std::make_unique<AsyncFifoMutex>();
        std::vector<int> order;
        auto holder = fifo_mutex_test::waitThen(*owner, true, 0, order, {});
        auto destroyer = fifo_mutex_test::waitThen(*owner, destroyerLocks, 1, order, [&owner] { owner.reset(); });
        std::vector<QCoro::Task<void>> behind;
        for (int i = 0; i < queuedBehind; ++i) {
            // Turn waiters right behind a turn waiter would be resumed in the
            // same unlock: exactly the reads the destroyed mutex must not get.
            behind.push_back(fifo_mutex_test::waitThen(*owner, false, 2 + i, order, {}));
        }

        owner->unlock();
        QVERIFY(!owner);
        QCOMPARE(order, std::vector<int>({0, 1}));
    }
};

QUILLORY_TEST_CLASS(AsyncFifoMutexTest)
#include "async_fifo_mutex_test.moc"
