#include "test_registry.h"

#include "core/clock.h"
#include "features/reader/application/reading_session_clock.h"

#include <QTest>

using namespace quillory;
using quillory::stats::ReadingSessionClock;

namespace quillory::stats_test {

class SessionClockTime final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'741'000'000'000;
};

}  // namespace quillory::stats_test

// The reader's stopwatch hands out periods of at least five seconds.
class ReadingSessionClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortPeriodsAddUpUntilTheyCount() {
        stats_test::SessionClockTime time;
        ReadingSessionClock clock(time);
        time.now += 3'000;
        QCOMPARE(clock.consumeElapsedSeconds(), std::nullopt);
        time.now += 4'000;
        QCOMPARE(clock.consumeElapsedSeconds(), std::optional<qint64>(7));
        // The mark moved: a new period starts from here, cut to whole seconds.
        time.now += 4'999;
        QCOMPARE(clock.consumeElapsedSeconds(), std::nullopt);
        time.now += 1'000;
        QCOMPARE(clock.consumeElapsedSeconds(), std::optional<qint64>(5));
    }
};

QUILLORY_TEST_CLASS(ReadingSessionClockTest)
#include "reading_session_clock_test.moc"
