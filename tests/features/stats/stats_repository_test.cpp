/*
 * Runs the statistics repository against an in-memory preference store and a clock held at 7 March
 * 2025, so "today" and its keys are known in advance. A test puts raw text under keys such as
 * stats.w1.2025-03-07, or stats.2025-03-07 where there is no scope, then calls the repository. It
 * compares either the stored text, character by character, or the snapshots that come back. The
 * tests share one object and one store, which is emptied before each run, so none depends on what
 * another left behind.
 */
#include "test_registry.h"

#include "features/stats/data/stats_repository.h"
#include "platform/preferences/preference_store.h"
#include "scoped_time_zone.h"

#include <nlohmann/json.hpp>

#include <QTest>

using namespace quillory;
using quillory::stats::StatSnapshot;
using quillory::stats::StatsRepository;
using quillory::stats::StatValues;

namespace quillory::stats_test {

// Metrics come out in alphabetical order here, whatever order the entry was stored in: word_count
// before reading_seconds in the store reads back as reading_seconds first. A check on stored order
// therefore has to use entry() instead.
QString valuesText(const StatSnapshot& snapshot) {
    return QString::fromStdString(snapshot.toJson().at("values").dump());
}

}  // namespace quillory::stats_test

using namespace quillory::stats_test;

// The day entries of the statistics store and their sums.
class StatsRepositoryTest : public QObject {
    Q_OBJECT

private:
    // Shared with the repository, so the tests can plant entries behind its back and look at the
    // raw result.
    std::shared_ptr<platform::MemoryPreferenceStore> preferences_ =
        std::make_shared<platform::MemoryPreferenceStore>();
    // The time of day matters too: loadRecentAggregated hands it back in its dates, while
    // loadRangeAggregated gives midnight.
    QDateTime now_ = QDateTime(QDate(2025, 3, 7), QTime(14, 30));
    // Must stay below preferences_ and now_, since members are initialised in the order of
    // declaration and this one uses both. The clock captures this and reads now_ on each call.
    StatsRepository repository_{preferences_, [this] { return now_; }};

    // A missing key gives an empty string, so a caller can't tell it from an entry stored as empty
    // text.
    QString entry(const QString& key) const { return preferences_->readString(key).value_or(QString()); }
    void put(const char* key, const char* text) {
        preferences_->writeString(QString::fromLatin1(key), QString::fromUtf8(text));
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each data row, so rows that reuse the
    // same day key start from an empty store.
    void init() { preferences_->clear(); }

    void bookingsAddUpInTodaysEntry() {
        repository_.saveToday({{QStringLiteral("word_count"), qint64(300)}}, QStringLiteral("w1"));
        repository_.saveToday({{QStringLiteral("word_count"), qint64(200)}}, QStringLiteral("w1"));
        // 300 + 200 is written as 500 and not 500.0: whole numbers stay whole, and the second
        // booking adds to the entry instead of replacing it.
        QCOMPARE(entry(QStringLiteral("stats.w1.2025-03-07")), QStringLiteral(R"({"word_count":500})"));

        // Other metrics keep their place, a real sum stays real, a new metric comes last.
        put("stats.2025-03-07", R"({"reading_seconds":2.0,"word_count":7})");
        repository_.saveToday({{QStringLiteral("reading_seconds"), qint64(1)}, {QStringLiteral("chapters_created"), qint64(1)}},
                              QString());
        // The empty scope drops its part of the key altogether, leaving a single dot before the
        // date. Here 2.0 + 1 gives 3.0 and word_count keeps its 7.
        QCOMPARE(entry(QStringLiteral("stats.2025-03-07")),
                 QStringLiteral(R"({"reading_seconds":3.0,"word_count":7,"chapters_created":1})"));
        QCOMPARE(StatsRepository::entryKey(QStringLiteral("w1"), QDate(2025, 3, 7)), QStringLiteral("stats.w1.2025-03-07"));
    }

    void aBlankEntryReadsEmptyAndIsWrittenAfresh_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        // U+3000, the ideographic space, is not white space to JSON, so this row passes only if
        // blankness is judged by Unicode rules before any parsing.
        QTest::newRow("white space") << QStringLiteral(" \n\t\u3000");
    }
    void aBlankEntryReadsEmptyAndIsWrittenAfresh() {
        QFETCH(QString, stored);
        preferences_->writeString(QStringLiteral("stats.w1.2025-03-07"), stored);
        const QList<StatSnapshot> recent = repository_.loadRecent(QStringLiteral("w1"), 1);
        // A day without figures still gets its snapshot, with no values in it.
        QCOMPARE(recent.size(), 1);
        QVERIFY(recent.last().values.isEmpty());
        repository_.saveToday({{QStringLiteral("word_count"), qint64(5)}}, QStringLiteral("w1"));
        QCOMPARE(entry(QStringLiteral("stats.w1.2025-03-07")), QStringLiteral(R"({"word_count":5})"));
    }

    void aBadEntryFailsEveryReadAndIsNotOverwritten_data() {
        // The column holds QVariant because the last row stores a real integer, which differs from
        // the "3" row, where text parses as a JSON number.
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("not JSON") << QVariant(QStringLiteral("{"));
        QTest::newRow("an array") << QVariant(QStringLiteral("[1]"));
        QTest::newRow("a number") << QVariant(QStringLiteral("3"));
        QTest::newRow("a text metric") << QVariant(QStringLiteral(R"({"word_count":"3"})"));
        QTest::newRow("a null metric") << QVariant(QStringLiteral(R"({"word_count":null})"));
        QTest::newRow("not text") << QVariant(qint64(3));
    }
    void aBadEntryFailsEveryReadAndIsNotOverwritten() {
        QFETCH(QVariant, stored);
        const QString key = QStringLiteral("stats.w1.2025-03-07");
        preferences_->write(key, stored);
        // Booking has to read the old entry to add to it, so the failure must come before anything
        // is written; the next check confirms that the stored value survived.
        QVERIFY_THROWS_EXCEPTION(stats::StatEntryError,
                                 repository_.saveToday({{QStringLiteral("word_count"), qint64(1)}}, QStringLiteral("w1")));
        QCOMPARE(preferences_->value(key), std::optional<QVariant>(stored));
        QVERIFY_THROWS_EXCEPTION(stats::StatEntryError, repository_.loadRecent(QStringLiteral("w1"), 1));
        // The bad entry belongs to w1, yet the reads across all scopes fail as well: a sum that
        // silently left it out would look complete.
        QVERIFY_THROWS_EXCEPTION(stats::StatEntryError, repository_.loadRecentAggregated(1));
        QVERIFY_THROWS_EXCEPTION(stats::StatEntryError,
                                 repository_.loadRangeAggregated(QDate(2025, 3, 1), QDate(2025, 3, 31)));
        QVERIFY_THROWS_EXCEPTION(stats::StatEntryError, repository_.sumMetricAllTime(QStringLiteral("word_count")));
    }

    // For 7 March, word_count is 100 from w1 plus 50.5 from w2, and the entry without scope adds
    // its chapter. The 999s on the days either side would show at once if a neighbouring date
    // leaked in.
    void anAggregatedDaySumsEveryScopeOfThatDateOnly() {
        put("stats.w1.2025-03-07", R"({"word_count":100,"reading_seconds":30})");
        put("stats.w2.2025-03-07", R"({"word_count":50.5})");
        put("stats.2025-03-07", R"({"chapters_created":1})");
        put("stats.w1.2025-03-06", R"({"word_count":999})");
        put("stats.w1.2025-03-08", R"({"word_count":999})");
        put("locale", "zh");

        const QList<StatSnapshot> today = repository_.loadRecentAggregated(1);
        QCOMPARE(today.size(), 1);
        QCOMPARE(today.last().date, now_);
        QCOMPARE(valuesText(today.last()), QStringLiteral(R"({"chapters_created":1,"reading_seconds":30,"word_count":150.5})"));
        QCOMPARE(QString::fromStdString(today.last().toJson().at("date").get<std::string>()), QStringLiteral("2025-03-07"));

        // Three days back from the clock are 5, 6 and 7 March, oldest first. Only w1 counts, so
        // word_count stays 100 today, and the entry dated 8 March is left out.
        const QList<StatSnapshot> recent = repository_.loadRecent(QStringLiteral("w1"), 3);
        QCOMPARE(recent.size(), 3);
        QCOMPARE(recent.first().date, now_.addDays(-2));
        QVERIFY(recent.first().values.isEmpty());
        QCOMPARE(valuesText(recent.at(1)), QStringLiteral(R"({"word_count":999})"));
        QCOMPARE(valuesText(recent.last()), QStringLiteral(R"({"reading_seconds":30,"word_count":100})"));

        // The all-time sum has no date limit, so it takes in the entry for 8 March too: 2148.5 in
        // all. A metric that no entry holds sums to 0.
        QCOMPARE(repository_.sumMetricAllTime(QStringLiteral("word_count")), 100 + 50.5 + 999 + 999);
        QCOMPARE(repository_.sumMetricAllTime(QStringLiteral("missing")), 0.0);
    }

    // Each month's load indexes the day keys once: every day gets the entries
    // of its own date, whatever the scope, and no other key is read (the
    // note below is not JSON and would fail the load).
    void monthStepsGiveEachDayItsFigures_data() {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("figures");
        // Figures list only the days that have values, in date order. The 15 is 10 from w1 plus 5
        // from w.x on the last day of the month.
        QTest::newRow("February") << QDate(2025, 2, 1) << 28
                                  << QStringList{QStringLiteral(R"(2025-02-28 {"word_count":15})")};
        QTest::newRow("March") << QDate(2025, 3, 1) << 31
                               << QStringList{QStringLiteral(R"(2025-03-01 {"reading_seconds":61.5,"word_count":7})"),
                                              QStringLiteral(R"(2025-03-31 {"chapters_created":2})")};
        QTest::newRow("April") << QDate(2025, 4, 1) << 30 << QStringList{QStringLiteral(R"(2025-04-01 {"word_count":3})")};
        QTest::newRow("May, nothing stored") << QDate(2025, 5, 1) << 31 << QStringList{};
    }
    void monthStepsGiveEachDayItsFigures() {
        QFETCH(QDate, month);
        QFETCH(int, days);
        QFETCH(QStringList, figures);
        put("stats.w1.2025-02-28", R"({"word_count":10})");
        // This scope contains a dot itself, so the date has to be taken from the end of the key;
        // splitting at the second dot would lose the entry.
        put("stats.w.x.2025-02-28", R"({"word_count":5})");
        put("stats.2025-03-01", R"({"reading_seconds":60})");
        put("stats.w1.2025-03-01", R"({"word_count":7,"reading_seconds":1.5})");
        put("stats.w1.2025-03-01.note", "not a day entry");
        put("other.w1.2025-03-01", R"({"word_count":999})");
        put("stats.w2.2025-03-31", R"({"chapters_created":2})");
        put("stats.w1.2025-04-01", R"({"word_count":3})");
        put("locale", "zh");

        // Stepping to the next month and back one day finds the last day of any month: 1 February
        // becomes 1 March, then 28 February.
        const QDate last = month.addMonths(1).addDays(-1);
        const QList<StatSnapshot> range = repository_.loadRangeAggregated(month, last);
        QCOMPARE(range.size(), days);
        QStringList found;
        for (int i = 0; i < range.size(); ++i) {
            QCOMPARE(range.at(i).date.date(), month.addDays(i));
            if (!range.at(i).values.isEmpty()) {
                found << month.addDays(i).toString(Qt::ISODate) + QLatin1Char(' ') + valuesText(range.at(i));
            }
        }
        QCOMPARE(found, figures);
        // A step away and back gives the same figures.
        repository_.loadRangeAggregated(month.addMonths(1), month.addMonths(2).addDays(-1));
        QCOMPARE(repository_.loadRangeAggregated(month, last), range);
    }

    // The index lives for one load: what is booked between two steps shows in the next.
    void aBookingBetweenMonthStepsShowsInTheNextStep() {
        put("stats.w1.2025-03-07", R"({"word_count":10})");
        const QDate march(2025, 3, 1);
        // Index 6 is 7 March, as the list starts on the 1st with index 0.
        QCOMPARE(repository_.loadRangeAggregated(march, QDate(2025, 3, 31)).at(6).metric(QStringLiteral("word_count")), 10.0);
        repository_.loadRangeAggregated(QDate(2025, 2, 1), QDate(2025, 2, 28));
        repository_.saveToday({{QStringLiteral("word_count"), qint64(5)}}, QStringLiteral("w2"));
        const QList<StatSnapshot> again = repository_.loadRangeAggregated(march, QDate(2025, 3, 31));
        QCOMPARE(again.at(6).metric(QStringLiteral("word_count")), 15.0);
        QCOMPARE(repository_.loadRecentAggregated(1).last().metric(QStringLiteral("word_count")), 15.0);
    }

    void aRangeListsEveryCalendarDayAtLocalMidnight_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("days");
        QTest::newRow("October") << QDate(2025, 10, 1) << QDate(2025, 10, 31) << 31;
        QTest::newRow("one day") << QDate(2025, 10, 26) << QDate(2025, 10, 26) << 1;
        // A reversed range is not an error but an empty list, while equal ends in the row above
        // give one day: both ends are included.
        QTest::newRow("start after end") << QDate(2025, 10, 31) << QDate(2025, 10, 1) << 0;
    }
    void aRangeListsEveryCalendarDayAtLocalMidnight() {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, days);
        // Summer time ends there on 26 October 2025: that day has 25 hours.
        const test::ScopedTimeZone berlin("Europe/Berlin");
        // Shows that the zone really took effect, with two hours' offset before the change and one
        // after. Without a change inside the range, the midnight checks below would prove little.
        QCOMPARE(QDateTime(QDate(2025, 10, 1), QTime(12, 0)).offsetFromUtc(), 2 * 3600);
        QCOMPARE(QDateTime(QDate(2025, 10, 31), QTime(12, 0)).offsetFromUtc(), 3600);
        put("stats.w1.2025-10-26", R"({"reading_seconds":60})");
        put("stats.2025-10-26", R"({"reading_seconds":5})");
        put("stats.w1.2025-10-27", R"({"word_count":10})");

        const QList<StatSnapshot> range = repository_.loadRangeAggregated(start, end);
        QCOMPARE(range.size(), days);
        for (int i = 0; i < range.size(); ++i) {
            // Adding 24 hours to midnight on 26 October would give 23:00 on the same date, so the
            // days must be stepped by calendar date.
            QCOMPARE(range.at(i).date.date(), start.addDays(i));
            QCOMPARE(range.at(i).date.time(), QTime(0, 0));
            const bool changeDay = start.addDays(i) == QDate(2025, 10, 26);
            // The two scopes give 60 + 5 = 65. On 27 October an entry exists but lacks this
            // metric, which then reads as 0.
            QCOMPARE(range.at(i).metric(QStringLiteral("reading_seconds")), changeDay ? 65.0 : 0.0);
        }
    }
};

QUILLORY_TEST_CLASS(StatsRepositoryTest)
#include "stats_repository_test.moc"
