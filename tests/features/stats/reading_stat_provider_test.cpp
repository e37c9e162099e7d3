/*
 * Checks that reading seconds are booked per work and day, and that the all-time total adds them
 * up again from the store. The provider works on a repository pinned to 7 March 2025, and both
 * meet the tests in one in-memory store that init() empties before each run.
 */
#include "test_registry.h"

#include "features/stats/data/reading_stat_provider.h"
#include "features/stats/data/stats_repository.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using quillory::stats::ReadingStatProvider;

// The reader's booked reading time and its all-time total.
class ReadingStatProviderTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<platform::MemoryPreferenceStore> preferences_ =
        std::make_shared<platform::MemoryPreferenceStore>();
    ReadingStatProvider provider_{std::make_shared<stats::StatsRepository>(
        preferences_, [] { return QDateTime(QDate(2025, 3, 7), QTime(21, 0)); })};

private Q_SLOTS:
    void init() { preferences_->clear(); }

    void shortPeriodsAreNotBooked_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("stored");
        // Five seconds is the smallest period that is booked. One second less must leave no key at
        // all, which the key count below checks in addition to the text.
        QTest::newRow("4 s") << qint64(4) << QString();
        QTest::newRow("5 s") << qint64(5) << QStringLiteral(R"({"reading_seconds":5})");
    }
    void shortPeriodsAreNotBooked() {
        QFETCH(qint64, seconds);
        QFETCH(QString, stored);
        provider_.recordReadingSeconds(seconds, QStringLiteral("w1"));
        QCOMPARE(preferences_->readString(QStringLiteral("stats.w1.2025-03-07")).value_or(QString()), stored);
        QCOMPARE(preferences_->keys().size(), stored.isEmpty() ? 0 : 1);
    }

    void theTotalSumsEveryDayAndScopeRounded_data() {
        QTest::addColumn<QString>("older");
        QTest::addColumn<qint64>("total");
        QTest::newRow("whole") << QStringLiteral(R"({"reading_seconds":20})") << qint64(30);
        // Today's 10 s come on top: 20.5 + 10 = 30.5 becomes 31, while 20.49 + 10 = 30.49 in the
        // next row becomes 30.
        QTest::newRow("half rounds up") << QStringLiteral(R"({"reading_seconds":20.5})") << qint64(31);
        QTest::newRow("below half") << QStringLiteral(R"({"reading_seconds":20.49,"word_count":7})") << qint64(30);
    }
    void theTotalSumsEveryDayAndScopeRounded() {
        QFETCH(QString, older);
        QFETCH(qint64, total);
        preferences_->writeString(QStringLiteral("stats.w2.2024-12-31"), older);
        // An entry with no scope and no reading_seconds adds nothing to the total and must not
        // make the sum fail.
        preferences_->writeString(QStringLiteral("stats.2025-01-02"), QStringLiteral(R"({"word_count":900})"));
        provider_.recordReadingSeconds(10, QStringLiteral("w1"));
        QCOMPARE(provider_.loadTotalSeconds(), total);
        QCOMPARE(provider_.id(), QStringLiteral("reading"));
    }
};

QUILLORY_TEST_CLASS(ReadingStatProviderTest)
#include "reading_stat_provider_test.moc"
