/*
 * Tests the statistics cards of the library home page: when a load starts, which triggers are
 * ignored, how the three cards are laid out and how their values read. StatsSpace supplies a
 * repository with a fixed clock, a check-in service held back by a gate and a fake timer, while
 * StatsSession supplies a user session that stays in bootstrap until finishBootstrap is called.
 * With a signed-in session a load hangs on the gate, so a test can act in the middle of it.
 * Without a session the load is already over when the section's constructor returns.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"
#include "../user/fake_user_auth_repository.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"
#include "test_locations.h"

#include "core/app_error.h"
#include "features/library/presentation/library_home_stats_section.h"
#include "features/stats/application/stats_overview_loader.h"
#include "features/stats/data/stats_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/checkin_repository.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QGuiApplication>
#include <QLayout>
#include <QTest>

using namespace quillory;
using namespace quillory::library;

namespace home_stats_test {

// A check-in service that answers only when the test opens its gate.
class GatedCheckins final : public user::CheckinRepository {
public:
    // A QCoro task runs at once up to its first suspension, so the token is on record as soon as
    // the section makes the call, before any event loop turn. The tests count these entries to
    // learn how many loads asked for the check-in status.
    QCoro::Task<std::optional<user::CheckinStatus>> fetchStatus(QString accessToken) override {
        tokens << accessToken;
        // The coroutine keeps its own share of the gate, so the timer it waits on stays alive even
        // if the member is replaced meanwhile.
        std::shared_ptr<user::test::AnswerGate> held = gate;
        co_await qCoro(held->timer(), &QTimer::timeout);
        user::CheckinStatus status;
        status.streakDays = 4;
        co_return status;
    }

    // The overview never claims.
    QCoro::Task<user::CheckinClaimResult> claimToday(QString) override {
        // The co_return below is never reached but makes this a coroutine, so the error is stored
        // in the task and surfaces when that is awaited, not at the call.
        throw StateError(QStringLiteral("not claimed here"));
        co_return user::CheckinClaimResult();
    }

    std::shared_ptr<user::test::AnswerGate> gate = std::make_shared<user::test::AnswerGate>();
    QStringList tokens;
};

// A session controller over the fake account client, bootstrapping until told.
struct StatsSession {
    std::shared_ptr<user::test::FakeUserAuthRepository> repository =
        std::make_shared<user::test::FakeUserAuthRepository>();
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> controller;

    StatsSession() {
        user::UserSessionControllerServices services;
        services.repository = repository;
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<test::FakeSingleShotTimer>();
        controller = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
    }
    // Bootstrap takes its outcome from the fake repository, so the state has to be set before the
    // controller runs.
    void finishBootstrap(const user::UserSessionState& as) {
        repository->restoreResult = as;
        test::run(controller->bootstrap());
    }
};

struct StatsSpace {
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    // The clock stands still at noon on one day, so what book() saves for today is still today's
    // figure when the section reads it.
    std::shared_ptr<stats::StatsRepository> statsRepository = std::make_shared<stats::StatsRepository>(
        preferences, [] { return QDateTime(QDate(2025, 3, 7), QTime(12, 0)); });
    std::shared_ptr<GatedCheckins> checkins = std::make_shared<GatedCheckins>();
    test::FakeSingleShotTimer timers;

    LibraryHomeStatsInputs inputs(std::shared_ptr<user::UserSessionController> session = nullptr,
                                  std::shared_ptr<story::StoryWorkspaceRepository> changes = nullptr) {
        LibraryHomeStatsInputs inputs;
        inputs.statsChanges = std::move(changes);
        inputs.statsRepository = statsRepository;
        inputs.checkinRepository = checkins;
        inputs.session = std::move(session);
        // A plain pointer is passed, so the StatsSpace has to outlive the section; the tests
        // declare it first.
        inputs.timers = &timers;
        return inputs;
    }
    void book(qint64 words, qint64 readingSeconds) {
        statsRepository->saveToday({{QStringLiteral("word_count"), stats::StatNumber(words)},
                                    {QStringLiteral("reading_seconds"), stats::StatNumber(readingSeconds)}},
                                   QStringLiteral("w-1"));
    }
};

}  // namespace home_stats_test

using namespace home_stats_test;

class LibraryHomeStatsSectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A trigger that comes during a load must neither start a second one nor be kept for later.
    // One that comes after it must start a load at once, so each row fires its trigger both times.
    void triggersDuringALoadAreDropped_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("statistics change") << QStringLiteral("stats");
        QTest::newRow("new token") << QStringLiteral("token");
        QTest::newRow("application active") << QStringLiteral("active");
    }
    void triggersDuringALoadAreDropped() {
        QFETCH(QString, trigger);
        StatsSpace space;
        space.book(500, 180);
        story::test::WorkspaceSpace workspaceSpace;
        std::shared_ptr<story::StoryWorkspaceRepository> workspace = workspaceSpace.open();
        StatsSession session;
        session.finishBootstrap(user::test::signedInState());
        LibraryHomeStatsSection section(space.inputs(session.controller, workspace));
        QVERIFY(section.isLoading());
        QCOMPARE(space.checkins->tokens, QStringList{QStringLiteral("jwt-u-1")});

        const auto fire = [&] {
            if (trigger == u"stats") {
                Q_EMIT workspace->writingStatsChanges();
            } else if (trigger == u"token") {
                session.controller->applyTokenRefresh(QStringLiteral("jwt-2"), json::Json::object());
            } else {
                Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
            }
        };
        fire();
        QCOMPARE(space.checkins->tokens.size(), 1);
        QSignalSpy loaded(&section, &LibraryHomeStatsSection::loaded);
        space.checkins->gate->open();
        QVERIFY(loaded.wait(5000));
        // Still one: the trigger fired above was dropped, not queued.
        QCOMPARE(section.completedLoads(), 1);
        QVERIFY(!section.isLoading());
        QCOMPARE(section.snapshot()->checkinStreakDays, 4);
        QCOMPARE(section.snapshot()->wordsWritten, 500);

        // Once the load is over the same trigger starts the next one.
        if (trigger == u"token") {
            // jwt-2 is already in place from the first round, so a further token is needed to have
            // a change.
            session.controller->applyTokenRefresh(QStringLiteral("jwt-3"), json::Json::object());
        } else {
            fire();
        }
        // Checked without waiting, since the new request must already hang on the gate: a timeout
        // that fires before the await begins would not wake it.
        QCOMPARE(space.checkins->tokens.size(), 2);
        space.checkins->gate->open();
        QTRY_COMPARE(section.completedLoads(), 2);
    }

    void noLoadWhileTheSessionBootstraps() {
        StatsSpace space;
        space.book(500, 180);
        story::test::WorkspaceSpace workspaceSpace;
        std::shared_ptr<story::StoryWorkspaceRepository> workspace = workspaceSpace.open();
        StatsSession session;
        LibraryHomeStatsSection section(space.inputs(session.controller, workspace));
        // The trigger arrives while the session is unsettled and must start nothing, so the cards
        // keep their placeholder dashes.
        Q_EMIT workspace->writingStatsChanges();
        QVERIFY(!section.isLoading());
        QCOMPARE(section.completedLoads(), 0);
        QCOMPARE(section.metricValues(), QStringList(3, QStringLiteral("—")));

        // A guest has no token either, and still the first settled state loads.
        session.finishBootstrap(user::test::guestState());
        QTRY_COMPARE(section.completedLoads(), 1);
        // No token means the check-in service is not asked; the streak reads 0 and the gate can
        // stay shut, while the word count comes from the statistics repository.
        QVERIFY(space.checkins->tokens.isEmpty());
        QCOMPARE(section.snapshot()->wordsWritten, 500);
        QCOMPARE(section.snapshot()->checkinStreakDays, 0);
    }

    // At 519 the cards share the width: 519 less two gaps of 12 is 495, or 165 each, and the lefts
    // step by 177. At 520 they keep 148: three cards and two gaps of 10 take 464, and half of the
    // remaining 56 gives the first left of 28.
    void cardsStretchBelowTheRowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<int>("cardWidth");
        // Three equal shares 12 apart; 148 px cards 10 apart in the middle.
        QTest::newRow("519") << 519 << QList<int>{0, 177, 354} << 165;
        QTest::newRow("520") << 520 << QList<int>{28, 186, 344} << 148;
    }
    void cardsStretchBelowTheRowWidth() {
        QFETCH(int, width);
        QFETCH(QList<int>, lefts);
        QFETCH(int, cardWidth);
        StatsSpace space;
        LibraryHomeStatsSection section(space.inputs());
        section.resize(width, 80);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        // Applies pending layout work now, so the geometry read below belongs to the width set
        // above.
        section.layout()->activate();
        const QStringList keys{QStringLiteral("library-home-stat-writing"), QStringLiteral("library-home-stat-checkin"),
                               QStringLiteral("library-home-stat-reading")};
        for (int index = 0; index < keys.size(); ++index) {
            auto* card = section.findChild<QWidget*>(keys[index]);
            QVERIFY2(card != nullptr, qPrintable(keys[index]));
            QCOMPARE(card->geometry().left(), lefts[index]);
            QCOMPARE(card->width(), cardWidth);
        }
    }

    void valuesPerLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringList{QStringLiteral("500 words"), QStringLiteral("0 days"),
                                           QStringLiteral("3 min")};
        // In Chinese the blank between the number and its unit goes.
        QTest::newRow("zh") << QStringLiteral("zh")
                            << QStringList{QStringLiteral("500字"), QStringLiteral("0天"), QStringLiteral("3分钟")};
    }
    void valuesPerLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, values);
        test::ScopedLanguage texts(language);
        StatsSpace space;
        space.book(500, 180);
        LibraryHomeStatsSection section(space.inputs());
        // No waiting is needed: without a session there is no check-in request to hold the load
        // up, which is also why the streak reads 0. The 180 booked seconds show as 3 minutes.
        QCOMPARE(section.completedLoads(), 1);
        QCOMPARE(section.metricValues(), values);
    }

    // A switch of the interface language rewrites the shown cards, labels and values.
    void theCardsFollowALanguageSwitch() {
        test::ScopedLanguage texts(QStringLiteral("zh"));
        StatsSpace space;
        space.book(500, 180);
        LibraryHomeStatsSection section(space.inputs());
        QCOMPARE(section.metricValues(),
                 (QStringList{QStringLiteral("500字"), QStringLiteral("0天"), QStringLiteral("3分钟")}));
        l10n::LocalizationScope::installed()->setLocale(QStringLiteral("en"));
        const QStringList english{QStringLiteral("500 words"), QStringLiteral("0 days"), QStringLiteral("3 min")};
        // The rewrite may need a turn of the event loop, so the values are polled; the label below
        // is then looked up in the new language.
        QTRY_COMPARE(section.metricValues(), english);
        const QString label = l10n::textOf(QStringLiteral("libraryHomeStatWriting"));
        QStringList names;
        // The cards are found through their accessible names, which join label and value, so a
        // card that updated just one of the two fails here.
        for (const QWidget* card : section.findChildren<QWidget*>()) names << card->accessibleName();
        QVERIFY2(names.contains(label + u' ' + english.first()), qPrintable(names.join(u'|')));
    }

    // English counts in thousands, 1500 becoming 1.5k, and Chinese in ten thousands: 12345 / 10000
    // is 1.2345, shown with one decimal as 1.2万.
    void homeWordCountIsCompact_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en below a thousand") << QStringLiteral("en") << qint64(999) << QStringLiteral("999");
        QTest::newRow("en thousands") << QStringLiteral("en") << qint64(1500) << QStringLiteral("1.5k");
        QTest::newRow("zh ten thousands") << QStringLiteral("zh") << qint64(12345) << QStringLiteral("1.2万");
    }
    void homeWordCountIsCompact() {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, shown);
        QCOMPARE(formatHomeWordCount(count, language), shown);
    }
};

QUILLORY_TEST_CLASS(LibraryHomeStatsSectionTest)
#include "library_home_stats_section_test.moc"
