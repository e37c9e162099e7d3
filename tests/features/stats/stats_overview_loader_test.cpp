/*
 * Checks the loader that puts together today's reading minutes, word count and check-in streak.
 * The figures come from a repository over an in-memory store pinned to 7 March 2025; the streak
 * comes from a scripted service that is asked only after the store has been read and only with a
 * usable token. A fake timer stands for the time limit, so a test decides when it runs out. init()
 * replaces the service and empties store and timers, as the tests count tokens and pending timers
 * from zero.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "fake_single_shot_timer.h"
#include "features/stats/application/stats_overview_loader.h"
#include "features/stats/data/stats_repository.h"
#include "features/user/data/checkin_repository.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QTest>

using namespace quillory;
using quillory::stats::StatsOverviewLoader;
using quillory::stats::StatsOverviewSnapshot;

namespace quillory::stats_test {

// The outcomes a status request can have here: a number, an empty answer, an exception, or no
// answer until released.
enum class CheckinAnswer { streak, signedOut, failure, silence };

// Answers at once as told, or keeps silent until the test releases it.
class ScriptedCheckin final : public user::CheckinRepository {
public:
    QCoro::Task<std::optional<user::CheckinStatus>> fetchStatus(QString accessToken) override {
        tokens << accessToken;
        if (answer == CheckinAnswer::silence) {
            // The local shared pointer keeps the completion alive while the coroutine is
            // suspended, even if the repository object goes away in the meantime.
            const std::shared_ptr<SharedCompletion> late = release;
            SharedCompletion::Awaiter released = late->wait();
            co_await released;
        }
        // After its release a silent request matches neither check below and ends with the streak
        // of 12, so a late answer carries a real value that would show if it were still used.
        if (answer == CheckinAnswer::failure) throw StateError(QStringLiteral("server unreachable"));
        if (answer == CheckinAnswer::signedOut) co_return std::nullopt;
        co_return user::CheckinStatus{.checkedIn = true, .streakDays = 12};
    }

    // The overview never claims.
    QCoro::Task<user::CheckinClaimResult> claimToday(QString) override {
        // The co_return after the throw is never reached, but it makes the function a coroutine:
        // the exception is kept in the task and appears when that is awaited, not at the call.
        throw StateError(QStringLiteral("not claimed here"));
        co_return user::CheckinClaimResult();
    }

    CheckinAnswer answer = CheckinAnswer::streak;
    // Records each token as received, which shows both whether the service was asked and in what
    // form the token arrived.
    QStringList tokens;
    std::shared_ptr<SharedCompletion> release = std::make_shared<SharedCompletion>();
};

}  // namespace quillory::stats_test

using namespace quillory::stats_test;

// Today's figures for the home pages, with the check-in streak when the
// service answers in time.
class StatsOverviewLoaderTest : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<platform::MemoryPreferenceStore> preferences_ =
        std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<stats::StatsRepository> repository_ = std::make_shared<stats::StatsRepository>(
        preferences_, [] { return QDateTime(QDate(2025, 3, 7), QTime(10, 0)); });
    std::shared_ptr<ScriptedCheckin> checkin_;
    test::FakeSingleShotTimer timers_;

private Q_SLOTS:
    void init() {
        preferences_->clear();
        checkin_ = std::make_shared<ScriptedCheckin>();
        timers_.pending.clear();
    }

    void todaysFiguresAreRounded_data() {
        QTest::addColumn<QString>("w1");
        QTest::addColumn<QString>("w2");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("words");
        // Minutes are rounded to the nearest: 90 s are 1.5 and become 2, while 89 s in the next
        // row are about 1.48 and become 1.
        QTest::newRow("90 s") << QStringLiteral(R"({"reading_seconds":90,"word_count":10})") << QString() << qint64(2)
                              << qint64(10);
        QTest::newRow("89 s") << QStringLiteral(R"({"reading_seconds":89})") << QString() << qint64(1) << qint64(0);
        // Works are added up for the day: 60 + 29 = 89 s give 1 minute, and 2.5 + 1 = 3.5 words
        // give 4.
        QTest::newRow("summed over works") << QStringLiteral(R"({"reading_seconds":60,"word_count":2.5})")
                                           << QStringLiteral(R"({"reading_seconds":29,"word_count":1})") << qint64(1)
                                           << qint64(4);
    }
    void todaysFiguresAreRounded() {
        QFETCH(QString, w1);
        QFETCH(QString, w2);
        QFETCH(qint64, minutes);
        QFETCH(qint64, words);
        preferences_->writeString(QStringLiteral("stats.w1.2025-03-07"), w1);
        preferences_->writeString(QStringLiteral("stats.w2.2025-03-07"), w2);
        // Yesterday's 600 s would add ten minutes if the day were not filtered.
        preferences_->writeString(QStringLiteral("stats.w1.2025-03-06"), QStringLiteral(R"({"reading_seconds":600})"));
        StatsOverviewLoader loader(repository_, nullptr, &timers_);
        QCOMPARE(test::run(loader.loadToday(std::nullopt)), (StatsOverviewSnapshot{minutes, words, 0}));
    }

    void withoutServiceOrTokenNothingIsAsked_data() {
        QTest::addColumn<bool>("withService");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("no token") << true << std::optional<QString>();
        // A token of nothing but white space counts as no token.
        QTest::newRow("blank token") << true << std::optional<QString>(QStringLiteral(" \t"));
        QTest::newRow("no service") << false << std::optional<QString>(QStringLiteral("tok"));
    }
    void withoutServiceOrTokenNothingIsAsked() {
        QFETCH(bool, withService);
        QFETCH(std::optional<QString>, token);
        StatsOverviewLoader loader(repository_, withService ? checkin_ : nullptr, &timers_);
        QCOMPARE(test::run(loader.loadToday(token)).checkinStreakDays, qint64(0));
        QVERIFY(checkin_->tokens.isEmpty());
        // No time limit is started either when there is nothing to wait for.
        QVERIFY(timers_.pending.empty());
    }

    void theStreakComesFromAnAnswerInTime_data() {
        QTest::addColumn<CheckinAnswer>("answer");
        QTest::addColumn<qint64>("streak");
        QTest::newRow("a streak") << CheckinAnswer::streak << qint64(12);
        QTest::newRow("signed out") << CheckinAnswer::signedOut << qint64(0);
        QTest::newRow("a failure") << CheckinAnswer::failure << qint64(0);
    }
    void theStreakComesFromAnAnswerInTime() {
        QFETCH(CheckinAnswer, answer);
        QFETCH(qint64, streak);
        checkin_->answer = answer;
        StatsOverviewLoader loader(repository_, checkin_, &timers_);
        // The token is trimmed before it is sent, so the service sees it without the blanks and
        // the line break.
        QCOMPARE(test::run(loader.loadToday(QStringLiteral("  tok \n"))).checkinStreakDays, streak);
        QCOMPARE(checkin_->tokens, QStringList{QStringLiteral("tok")});
        // The time limit was set and has nothing left to end.
        QCOMPARE(timers_.pending.size(), std::size_t(1));
        QVERIFY(timers_.pending.front().context.isNull());
    }

    void aSilentServiceGivesNoStreakAfterFourSeconds() {
        preferences_->writeString(QStringLiteral("stats.w1.2025-03-07"), QStringLiteral(R"({"word_count":40})"));
        checkin_->answer = CheckinAnswer::silence;
        auto loader = std::make_unique<StatsOverviewLoader>(repository_, checkin_, &timers_);
        // A QCoro task starts running when it is called, so the store is read, the service asked
        // and the limit set before anything awaits the result.
        QCoro::Task<StatsOverviewSnapshot> loading = loader->loadToday(QStringLiteral("tok"));
        QCOMPARE(timers_.pending.size(), std::size_t(1));
        QCOMPARE(timers_.pending.front().delay, std::chrono::milliseconds(4000));
        QCoreApplication::processEvents();
        QVERIFY(!loading.isReady());

        timers_.fireAll();
        // Running out of time costs only the streak: the 40 words read from the store are still
        // delivered.
        QCOMPARE(test::run(std::move(loading)), (StatsOverviewSnapshot{0, 40, 0}));
        // The answer that comes after the limit, with the loader gone, reaches nobody.
        loader.reset();
        // The service's coroutine resumes only now. The test holds the service itself, so the
        // answer completes although the loader that asked for it no longer exists.
        checkin_->release->finish();
        QCoreApplication::processEvents();
        QCOMPARE(checkin_->tokens, QStringList{QStringLiteral("tok")});
    }

    void aFailingStoreFailsTheLoad() {
        // Valid JSON of the wrong shape: an entry has to be an object. Unlike a failing service, a
        // failing store is passed on to the caller, and the service is not asked at all.
        preferences_->writeString(QStringLiteral("stats.w1.2025-03-07"), QStringLiteral("[]"));
        StatsOverviewLoader loader(repository_, checkin_, &timers_);
        QVERIFY_THROWS_EXCEPTION(stats::StatEntryError, test::run(loader.loadToday(QStringLiteral("tok"))));
        QVERIFY(checkin_->tokens.isEmpty());
    }
};

QUILLORY_TEST_CLASS(StatsOverviewLoaderTest)
#include "stats_overview_loader_test.moc"
