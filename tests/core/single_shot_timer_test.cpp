/*
 * Checks the life of a one-shot timer: it fires once, leaves no timer behind on its context, and
 * is destroyed unfired when the context goes first.
 */
#include "test_registry.h"

#include "core/single_shot_timer.h"

#include <QTest>
#include <QTimer>

#include <memory>

using namespace quillory;
using namespace std::chrono_literals;

class SingleShotTimerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firesOnceAndHoldsNothingAfterwards() {
        QObject context;
        int fired = 0;
        QtSingleShotTimer().singleShot(1ms, &context, [&fired] { ++fired; });
        QTRY_COMPARE(fired, 1);
        QTRY_VERIFY(context.findChildren<QTimer*>().isEmpty());
        // A repeating 1 ms timer would fire again within this wait.
        QTest::qWait(5);
        QCOMPARE(fired, 1);
    }

    // A time limit whose request has answered goes with its context at once.
    void aLostContextCancelsAndFreesTheTimer() {
        auto context = std::make_unique<QObject>();
        int fired = 0;
        QtSingleShotTimer().singleShot(1ms, context.get(), [&fired] { ++fired; });
        // QPointer becomes null when its object is destroyed, so it can still be tested after the
        // context is gone.
        QPointer<QTimer> timer = context->findChild<QTimer*>();
        QVERIFY(timer);
        context.reset();
        QVERIFY(!timer);
        QTest::qWait(5);
        QCOMPARE(fired, 0);
    }

    void aCallbackMayEndItsOwnContext() {
        auto* context = new QObject;
        int fired = 0;
        QtSingleShotTimer().singleShot(1ms, context, [&fired, context] {
            ++fired;
            // Destroys the context while the callback is still running, so nothing after this may
            // use it.
            delete context;
        });
        QTRY_COMPARE(fired, 1);
    }
};

QUILLORY_TEST_CLASS(SingleShotTimerTest)
#include "single_shot_timer_test.moc"
