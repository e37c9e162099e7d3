/*
 * Drives the provider through a real repository on an in-memory store, and checks the stored day
 * entries as text. Word counts arrive as a new and a previous total, of which only the increase is
 * booked, while each chapter counts as one.
 */
#include "test_registry.h"

#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using quillory::stats::WritingStatProvider;

// What the workspace books for chapters and growing texts.
class WritingStatProviderTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<platform::MemoryPreferenceStore> preferences_ =
        std::make_shared<platform::MemoryPreferenceStore>();
    // The fixed clock puts every booking on 7 March 2025. preferences_ must be declared first, as
    // it is used here.
    WritingStatProvider provider_{std::make_shared<stats::StatsRepository>(
        preferences_, [] { return QDateTime(QDate(2025, 3, 7), QTime(9, 0)); })};

    QString entry(const char* key) const {
        return preferences_->readString(QString::fromLatin1(key)).value_or(QString());
    }

private Q_SLOTS:
    void init() { preferences_->clear(); }

    void onlyRisesAreBooked_data() {
        QTest::addColumn<qint64>("newCount");
        QTest::addColumn<qint64>("previousCount");
        QTest::addColumn<QString>("stored");
        QTest::newRow("rise") << qint64(350) << qint64(50) << QStringLiteral(R"({"word_count":300})");
        QTest::newRow("equal") << qint64(90) << qint64(90) << QString();
        QTest::newRow("lower") << qint64(80) << qint64(90) << QString();
    }
    void onlyRisesAreBooked() {
        QFETCH(qint64, newCount);
        QFETCH(qint64, previousCount);
        QFETCH(QString, stored);
        provider_.recordWordCount(newCount, previousCount, QStringLiteral("w1"));
        QCOMPARE(entry("stats.w1.2025-03-07"), stored);
        // entry() reads a missing key as empty, so the key count is what proves that an equal or
        // lower count writes nothing at all.
        QCOMPARE(preferences_->keys().size(), stored.isEmpty() ? 0 : 1);
    }

    void booksAddUpPerScope() {
        provider_.recordWordCount(300, 0, QStringLiteral("w1"));
        provider_.recordWordCount(500, 300, QStringLiteral("w1"));
        provider_.recordChapterCreated(QStringLiteral("w1"));
        provider_.recordChapterCreated(QString());
        // The rises 300 - 0 and 500 - 300 add up to 500. The chapter without scope goes to its own
        // entry and does not raise the count of w1.
        QCOMPARE(entry("stats.w1.2025-03-07"), QStringLiteral(R"({"word_count":500,"chapters_created":1})"));
        QCOMPARE(entry("stats.2025-03-07"), QStringLiteral(R"({"chapters_created":1})"));
        QCOMPARE(provider_.id(), QStringLiteral("writing"));
    }
};

QUILLORY_TEST_CLASS(WritingStatProviderTest)
#include "writing_stat_provider_test.moc"
