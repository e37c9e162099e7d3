/*
 * Tests how a batch of indices is spread over jobs: runPooledIndices must call the function once
 * for each index, pass only job numbers of the batch, and return or rethrow only after its jobs
 * have ended. pooledJobCount must give at least one job and no more than the global pool has
 * threads. The callbacks touch only atomics, and the results are compared on the test's own thread
 * after the call.
 */
#include "test_registry.h"

#include "core/pooled_jobs.h"

#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <stdexcept>
#include <vector>

class PooledJobsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyIndexIsTakenOnceByAJobOfTheBatch_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("jobsUsed");
        // jobsUsed is an upper bound for the job numbers and not a count that must be reached:
        // with 8, the numbers 0 to 7 are allowed. Asking for no job still has to run all five
        // items, as job 0.
        QTest::newRow("nothing") << 0 << 4 << 0;
        QTest::newRow("one item, many jobs") << 1 << 8 << 1;
        QTest::newRow("no job asked for") << 5 << 0 << 1;
        QTest::newRow("many items") << 5000 << 8 << 8;
    }

    void everyIndexIsTakenOnceByAJobOfTheBatch() {
        QFETCH(int, count);
        QFETCH(int, jobs);
        QFETCH(int, jobsUsed);
        std::vector<std::atomic<int>> taken(static_cast<std::size_t>(count));
        std::atomic<int> outsideTheBatch{0};
        quillory::runPooledIndices(std::size_t(count), std::size_t(jobs),
                                   [&](std::size_t job, std::size_t index) {
                                       // Checked here, counted, and compared on the test's thread.
                                       if (job >= std::size_t(std::max(jobsUsed, 1))) ++outsideTheBatch;
                                       // Jobs may run at the same time, so the counters are
                                       // atomic. A skipped index would end at 0 and one taken
                                       // twice at 2.
                                       ++taken[index];
                                   });
        QCOMPARE(outsideTheBatch.load(), 0);
        for (const std::atomic<int>& times : taken) QCOMPARE(times.load(), 1);
    }

    // Nothing of the batch runs once the call has returned.
    void aFailureIsRethrownOnceEveryJobHasEnded() {
        std::atomic<int> running{0};
        bool thrown = false;
        try {
            quillory::runPooledIndices(400, 4, [&](std::size_t, std::size_t index) {
                ++running;
                if (index == 7) {
                    // The failing item has to count itself out before it throws, or running would
                    // end at 1 even if every job had finished.
                    --running;
                    throw std::runtime_error("bad item");
                }
                --running;
            });
        } catch (const std::runtime_error& error) {
            // QByteArray compares the characters, where two plain char pointers would compare
            // addresses.
            thrown = QByteArray(error.what()) == "bad item";
        }
        QVERIFY(thrown);
        // Anything above zero would mean that a callback was still inside the batch, using locals
        // of this test by reference.
        QCOMPARE(running.load(), 0);
    }

    void smallBatchesStayOnTheCaller_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perJob");
        QTest::addColumn<bool>("alone");
        // 31 items do not fill one share of 32 and still need one job, while 64 make two full
        // shares and should be split.
        QTest::newRow("fewer than one job's share") << 31 << 32 << true;
        QTest::newRow("nothing") << 0 << 32 << true;
        QTest::newRow("a share of zero counts as one") << 1 << 0 << true;
        QTest::newRow("two shares") << 64 << 32 << false;
    }

    void smallBatchesStayOnTheCaller() {
        QFETCH(int, count);
        QFETCH(int, perJob);
        QFETCH(bool, alone);
        const std::size_t jobs = quillory::pooledJobCount(std::size_t(count), std::size_t(perJob));
        QVERIFY(jobs >= 1);
        QVERIFY(jobs <= std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
        if (alone) QCOMPARE(jobs, std::size_t(1));
        // A pool of one thread cannot split anything, so the check is left out on such a machine.
        if (!alone && QThreadPool::globalInstance()->maxThreadCount() > 1) QVERIFY(jobs > 1);
    }
};

QUILLORY_TEST_CLASS(PooledJobsTest)

#include "pooled_jobs_test.moc"
