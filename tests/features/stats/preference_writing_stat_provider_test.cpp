/*
 * Checks how writing activity is booked into JSON entries, one per scope and day, in a preference
 * store. Provider and tests share one in-memory store: the tests drive the provider and then read
 * the raw stored text back. The provider's date is pinned to 7 March 2025, so the expected key is
 * known, and init() empties the store before each test function and data row.
 */
#include "test_registry.h"

#include "features/stats/data/preference_writing_stat_provider.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using quillory::stats::PreferenceWritingStatProvider;

// Day entries of the writing statistics in the preference store.
class PreferenceWritingStatProviderTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<platform::MemoryPreferenceStore> preferences_ =
        std::make_shared<platform::MemoryPreferenceStore>();
    PreferenceWritingStatProvider provider_{preferences_, [] { return QDate(2025, 3, 7); }};

    QString entry(const char* key) const {
        return preferences_->readString(QString::fromLatin1(key)).value_or(QString());
    }

private Q_SLOTS:
    void init() { preferences_->clear(); }

    void booksChaptersAndRisesOnly() {
        provider_.recordChapterCreated(QStringLiteral("w1"));
        provider_.recordChapterCreated(QStringLiteral("w1"));
        // The new count comes first, the previous one second: 150 after 100 books 50, while the
        // drop from 150 to 90 and the unchanged 90 book nothing, so the sum stays at 50.
        provider_.recordWordCount(150, 100, QStringLiteral("w1"));
        provider_.recordWordCount(90, 150, QStringLiteral("w1"));
        provider_.recordWordCount(90, 90, QStringLiteral("w1"));
        QCOMPARE(entry("stats.w1.2025-03-07"), QStringLiteral(R"({"chapters_created":2,"word_count":50})"));
    }

    void theEmptyScopeHasNoScopePart() {
        provider_.recordWordCount(10, 0, QString());
        QCOMPARE(entry("stats.2025-03-07"), QStringLiteral(R"({"word_count":10})"));
    }

    void otherMetricsAndRealNumbersStay() {
        preferences_->writeString(QStringLiteral("stats.w1.2025-03-07"),
                                  QStringLiteral(R"({"reading_seconds":12.5,"word_count":1.5})"));
        // Two new words go on top of the stored 1.5 and give 3.5; the fraction and the unrelated
        // reading_seconds survive the rewrite.
        provider_.recordWordCount(3, 1, QStringLiteral("w1"));
        QCOMPARE(entry("stats.w1.2025-03-07"),
                 QStringLiteral(R"({"reading_seconds":12.5,"word_count":3.5})"));
    }

    void aDamagedEntryFailsAndStays_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << "{";
        QTest::newRow("an array") << "[1]";
        QTest::newRow("a text metric") << R"({"word_count":"3"})";
    }
    void aDamagedEntryFailsAndStays() {
        QFETCH(QString, stored);
        preferences_->writeString(QStringLiteral("stats.w1.2025-03-07"), stored);
        QVERIFY_THROWS_EXCEPTION(stats::StatEntryError, provider_.recordChapterCreated(QStringLiteral("w1")));
        QCOMPARE(entry("stats.w1.2025-03-07"), stored);
    }
};

QUILLORY_TEST_CLASS(PreferenceWritingStatProviderTest)
#include "preference_writing_stat_provider_test.moc"
