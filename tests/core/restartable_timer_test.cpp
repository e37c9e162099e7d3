/*
 * Runs timers on the live event loop to check that starting a running timer replaces its pending
 * timeout, and that neither a stopped timer nor one whose context is destroyed calls back.
 */
#include "test_registry.h"

#include "core/restartable_timer.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace quillory;
using namespace std::chrono_literals;

class RestartableTimerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restartPushesTheTimeoutBack() {
        QObject context;
        int fired = 0;
        std::unique_ptr<RestartableTimer> timer =
            QtRestartableTimerFactory::instance().create(&context, [&fired] { ++fired; });
        QElapsedTimer elapsed;
        elapsed.start();
        timer->start(40ms);
        QTest::qWait(20);
        timer->start(60ms);
        QVERIFY(timer->isActive());
        QTRY_COMPARE(fired, 1);
        // The restart at about 20 ms asks for 60 more, so the timeout is due near 80. The bound of
        // 75 tolerates a slightly early timer but rules out the first start's 40.
        QVERIFY(elapsed.elapsed() >= 75);
        QVERIFY(!timer->isActive());
    }

    void stopAndALostContextCancel() {
        auto context = std::make_unique<QObject>();
        int fired = 0;
        std::unique_ptr<RestartableTimer> stopped =
            QtRestartableTimerFactory::instance().create(context.get(), [&fired] { ++fired; });
        // Adds 10 rather than 1, so a wrong total tells which callback ran.
        std::unique_ptr<RestartableTimer> orphaned =
            QtRestartableTimerFactory::instance().create(context.get(), [&fired] { fired += 10; });
        stopped->start(1ms);
        stopped->stop();
        orphaned->start(1ms);
        context.reset();
        QTest::qWait(20);
        QCOMPARE(fired, 0);
    }
};

QUILLORY_TEST_CLASS(RestartableTimerTest)
#include "restartable_timer_test.moc"
