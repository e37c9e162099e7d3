/*
 * Checks that DeferredAppSecureStore keeps changes in memory while held and passes them to the
 * store beneath on release. CountingStore plays the store beneath: it counts calls and forwards
 * them to an in-memory store, which the tests also seed and inspect directly so that the counters
 * stay untouched. A latch can stop a write halfway, which lets a test act in the middle of a
 * release. test::run drives each task to its end.
 */
#include "latch.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shell/app_secure_store.h"
#include "shell/deferred_app_secure_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace deferred_store_test {

// The memory store, counting what reaches it; a write may be held at a latch.
class CountingStore final : public AppSecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        QCoro::Task<std::optional<QString>> reading = values.read(key);
        std::optional<QString> value = co_await reading;
        co_return value;
    }
    // The count rises before the wait, so changes shows that a write has arrived, not that its
    // value has landed. Key and value are taken by copy, so they stay valid while the coroutine is
    // suspended at the latch.
    QCoro::Task<void> write(QString key, QString value) override {
        ++changes;
        if (gate != nullptr) co_await gate->wait();
        QCoro::Task<void> writing = values.write(key, value);
        co_await writing;
    }
    QCoro::Task<void> remove(QString key) override {
        ++changes;
        QCoro::Task<void> removing = values.remove(key);
        co_await removing;
    }
    QCoro::Task<void> deleteAll() override {
        ++changes;
        QCoro::Task<void> clearing = values.deleteAll();
        co_await clearing;
    }

    // Reached directly by the tests to set up or look at stored values without affecting the
    // counters.
    MemoryAppSecureStore values;
    int reads = 0;
    int changes = 0;
    // Not owned, and null means writes do not wait. A write looks at it once on entry, so clearing
    // it lets later writes through while one already waiting still needs the latch released.
    // Removals and clearings ignore it.
    test::Latch* gate = nullptr;
};

}  // namespace deferred_store_test

using deferred_store_test::CountingStore;

class DeferredAppSecureStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // While held, writes and removals stay in memory and reads answer them; the release hands
    // the latest change of each key over, and later calls go straight through.
    void heldChangesGoOverOnlyWhenReleased() {
        const auto beneath = std::make_shared<CountingStore>();
        test::run(beneath->values.write(QStringLiteral("kept"), QStringLiteral("old")));
        DeferredAppSecureStore store(beneath, DeferredAppSecureStore::Start::held);
        test::run(store.write(QStringLiteral("guest"), QStringLiteral("g1")));
        test::run(store.write(QStringLiteral("token"), QStringLiteral("t1")));
        test::run(store.remove(QStringLiteral("token")));
        test::run(store.write(QStringLiteral("guest"), QStringLiteral("g2")));
        QCOMPARE(test::run(store.read(QStringLiteral("guest"))), QStringLiteral("g2"));
        // A held removal has to be remembered as such: it answers with nothing instead of asking
        // the store beneath.
        QCOMPARE(test::run(store.read(QStringLiteral("token"))), std::nullopt);
        QCOMPARE(test::run(store.read(QStringLiteral("kept"))), QStringLiteral("old"));
        QCOMPARE(beneath->changes, 0);
        // Of the three reads, just the one for "kept" went through, since that key has no held
        // change.
        QCOMPARE(beneath->reads, 1);

        test::run(store.release());
        QVERIFY(!store.isHeld());
        // Four held calls on two keys become two changes: the write of g2 and the removal of
        // "token". The removal is sent even though "token" was not stored beneath.
        QCOMPARE(beneath->changes, 2);
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("guest"))), QStringLiteral("g2"));
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("token"))), std::nullopt);
        test::run(store.write(QStringLiteral("token"), QStringLiteral("t2")));
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("token"))), QStringLiteral("t2"));
        // The write after the release went straight down, raising the count from 2 to 3.
        QCOMPARE(beneath->changes, 3);
    }

    // A clearing while held hides what the store beneath has, drops the changes before it, and
    // goes over before the changes after it.
    void aHeldClearingGoesOverFirst() {
        const auto beneath = std::make_shared<CountingStore>();
        test::run(beneath->values.write(QStringLiteral("kept"), QStringLiteral("old")));
        DeferredAppSecureStore store(beneath, DeferredAppSecureStore::Start::held);
        test::run(store.write(QStringLiteral("before"), QStringLiteral("b")));
        test::run(store.deleteAll());
        test::run(store.write(QStringLiteral("after"), QStringLiteral("a")));
        QCOMPARE(test::run(store.read(QStringLiteral("kept"))), std::nullopt);
        QCOMPARE(test::run(store.read(QStringLiteral("before"))), std::nullopt);
        // After a held clearing, keys without a newer change are known to be absent, so neither
        // read had to go beneath.
        QCOMPARE(beneath->reads, 0);
        test::run(store.release());
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("kept"))), std::nullopt);
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("before"))), std::nullopt);
        // This value survives because the clearing went first; sent after the write, it would have
        // wiped "after" too.
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("after"))), QStringLiteral("a"));
    }

    // A write still landing is what a read meanwhile answers; a newer change made meanwhile lands
    // after it, so the older never overwrites it; a second release waits for nothing.
    void aChangeDuringTheReleaseLandsAfterIt() {
        const auto beneath = std::make_shared<CountingStore>();
        test::Latch gate;
        beneath->gate = &gate;
        DeferredAppSecureStore store(beneath, DeferredAppSecureStore::Start::held);
        test::run(store.write(QStringLiteral("guest"), QStringLiteral("g1")));
        // The task starts running at once and stops where the first write waits at the latch. That
        // is why one change is already counted although nothing has awaited the task.
        QCoro::Task<void> releasing = store.release();
        QCOMPARE(beneath->changes, 1);
        QVERIFY(store.isHeld());
        QCOMPARE(test::run(store.read(QStringLiteral("guest"))), QStringLiteral("g1"));
        // The store still counts as held, so this write returns without touching the latch.
        // Passing it straight down could let g1 land later and overwrite g2.
        test::run(store.write(QStringLiteral("guest"), QStringLiteral("g2")));
        // If this call waited for the first release, the test would hang here, because the latch
        // is opened further down.
        test::run(store.release());
        QVERIFY(store.isHeld());
        // Cleared before the latch opens, so the write of g2 that follows g1 goes through without
        // waiting.
        beneath->gate = nullptr;
        gate.release();
        test::run(std::move(releasing));
        QVERIFY(!store.isHeld());
        // One change for g1 and one for g2: the first release also picks up what was written while
        // it was under way, before the store stops being held.
        QCOMPARE(beneath->changes, 2);
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("guest"))), QStringLiteral("g2"));
    }

    // An introduced start holds nothing.
    void aReleasedStartGoesStraightThrough() {
        const auto beneath = std::make_shared<CountingStore>();
        DeferredAppSecureStore store(beneath, DeferredAppSecureStore::Start::released);
        // No call to release is needed to get here, and the single write below reaches the store
        // beneath at once.
        QVERIFY(!store.isHeld());
        test::run(store.write(QStringLiteral("guest"), QStringLiteral("g1")));
        QCOMPARE(beneath->changes, 1);
        QCOMPARE(test::run(beneath->values.read(QStringLiteral("guest"))), QStringLiteral("g1"));
    }
};

QUILLORY_TEST_CLASS(DeferredAppSecureStoreTest)
#include "deferred_app_secure_store_test.moc"
