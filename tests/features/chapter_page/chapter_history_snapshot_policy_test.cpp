/*
 * Checks, row by row, when the history policy wants a new snapshot. Each row passes the current
 * hash and word count, a force flag, the last snapshot's time, hash and word count, and the
 * present time, and names the expected decision.
 */
#include "test_registry.h"

#include "features/chapter_page/domain/chapter_history_snapshot_policy.h"

#include <QTest>

using namespace quillory::chapter_page;

class ChapterHistorySnapshotPolicyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decisions_data() {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<bool>("force");
        QTest::addColumn<qint64>("lastAt");
        QTest::addColumn<QString>("lastHash");
        QTest::addColumn<qint64>("lastWords");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("expected");
        // An arbitrary time that is not zero, since zero stands for no earlier snapshot time.
        const qint64 at = 1'000'000;
        // Force does not help without a usable hash.
        QTest::newRow("blank hash") << " " << 500ll << true << 0ll << "" << 0ll << at << false;
        // An unchanged hash refuses even with force, 700,000 ms gone and 500 words of difference.
        QTest::newRow("unchanged, forced") << "h" << 500ll << true << at << "h" << 0ll << at + 700'000 << false;
        QTest::newRow("unchanged, not forced") << "h" << 500ll << false << at << "h" << 0ll << at + 700'000 << false;
        QTest::newRow("no baseline") << "h" << 1ll << false << 0ll << "" << 0ll << at << true;
        // One word would be too small a change, so the missing time alone decides.
        QTest::newRow("baseline without time") << "h" << 1ll << false << 0ll << "old" << 0ll << at << true;
        QTest::newRow("forced within the interval") << "h" << 1ll << true << at << "old" << 1ll << at + 1 << true;
        // One millisecond short of the interval, although the change is large enough.
        QTest::newRow("599,999 ms, 100 words") << "h" << 200ll << false << at << "old" << 100ll << at + 599'999 << false;
        QTest::newRow("600,000 ms, 100 words") << "h" << 200ll << false << at << "old" << 100ll << at + 600'000 << true;
        QTest::newRow("600,000 ms, 99 words") << "h" << 199ll << false << at << "old" << 100ll << at + 600'000 << false;
        // The difference counts in both directions: 100 words down to 0 is as good as 100 up to
        // 200.
        QTest::newRow("600,000 ms, 100 fewer words") << "h" << 0ll << false << at << "old" << 100ll << at + 600'000
                                                     << true;
        QTest::newRow("600,000 ms, 99 fewer words") << "h" << 1ll << false << at << "old" << 100ll << at + 600'000
                                                    << false;
    }
    void decisions() {
        QFETCH(QString, hash);
        QFETCH(qint64, words);
        QFETCH(bool, force);
        QFETCH(qint64, lastAt);
        QFETCH(QString, lastHash);
        QFETCH(qint64, lastWords);
        QFETCH(qint64, now);
        QFETCH(bool, expected);
        const ChapterHistorySnapshotPolicy policy;
        QCOMPARE(policy.shouldPersist(hash, words, force, lastAt, lastHash, lastWords, now), expected);
    }
};

QUILLORY_TEST_CLASS(ChapterHistorySnapshotPolicyTest)
#include "chapter_history_snapshot_policy_test.moc"
