/*
 * Drives the whole statistics page: month headers, dashboard cards, check-in section, claims,
 * error view, notice and screenshots. StatsPageSpace supplies what the page needs, with an
 * in-memory store, a scripted check-in server, a fixed clock and fake timers, and records sign-in,
 * route and close requests. A test scripts server and store first, then opens a page, because
 * loading begins at construction. Results arrive through the event loop, so most state is awaited
 * with QTRY checks or signal spies, while time limits run out only when a test fires the timers.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "../user/fake_checkin_repository.h"
#include "../user/fake_user_auth_repository.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/shared_completion.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/presentation/reading_heatmap.h"
#include "features/stats/presentation/stats_page.h"
#include "features/stats/presentation/stats_page_parts.h"
#include "features/stats/presentation/stats_trend_chart.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/checkin_repository.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace quillory;
using namespace quillory::stats;

namespace quillory::stats_page_test {

// 15 March 2025, noon local time.
const QDateTime kStatsNow(QDate(2025, 3, 15), QTime(12, 0));

// Gives the page the same instant as the repository's date callback, so both agree on which day
// and month are current.
class FixedStatsClock final : public Clock {
public:
    qint64 nowMs() const override { return kStatsNow.toMSecsSinceEpoch(); }
};

// A server that never answers the status.
class SilentCheckinRepository final : public user::CheckinRepository {
public:
    QCoro::Task<std::optional<user::CheckinStatus>> fetchStatus(QString) override {
        // Nobody finishes this completion, so the request stays suspended; the local copy keeps it
        // alive for as long as the coroutine exists.
        const std::shared_ptr<SharedCompletion> held = never;
        SharedCompletion::Awaiter waiting = held->wait();
        co_await waiting;
        co_return std::nullopt;
    }
    QCoro::Task<user::CheckinClaimResult> claimToday(QString) override {
        // Thrown inside a coroutine, which the co_return below makes it, so the error would reach
        // whoever awaits the task.
        throw StateError(QStringLiteral("not claimed here"));
        co_return user::CheckinClaimResult();
    }
    std::shared_ptr<SharedCompletion> never = std::make_shared<SharedCompletion>();
};

// Lies on the day of kStatsNow, within the first load's reach, and under a scope of its own, so
// that it can be removed without touching booked figures.
const QString kBadStatsEntry = QStringLiteral("stats.w-9.2025-03-15");

// A status that can still be claimed today: six days of streak and a reward of 1 + 2 = 3.
user::CheckinStatus claimableStatus() {
    user::CheckinStatus status;
    status.canClaim = true;
    status.streakDays = 6;
    status.rewardDetail = {.baseReward = 1, .streakReward = 2, .totalReward = 3};
    return status;
}

// Everything one page test needs, built anew for each test or scene. Members are public so that a
// test can script the server, damage the store or fire timers directly. Pages are children of the
// window, which owns them.
struct StatsPageSpace {
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<StatsRepository> repository =
        std::make_shared<StatsRepository>(preferences, [] { return kStatsNow; });
    std::shared_ptr<user::test::ScriptedCheckinRepository> checkin = std::make_shared<user::test::ScriptedCheckinRepository>();
    std::shared_ptr<user::test::FakeUserAuthRepository> accounts =
        std::make_shared<user::test::FakeUserAuthRepository>();
    // The session keeps its identity data in a store of its own, so it never mixes with the
    // statistics entries.
    std::shared_ptr<platform::MemoryPreferenceStore> sessionPreferences =
        std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<settings::AppSettingsNotifier> settings = std::make_shared<settings::AppSettingsNotifier>();
    QWidget window;
    // The second callback drops the work it is asked to run later, so nothing deferred through it
    // ever happens and a toast stays in the window for toastTitles() to find.
    std::shared_ptr<app::AppToastService> toasts = std::make_shared<app::AppToastService>(
        [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
    FixedStatsClock clock;
    test::FakeSingleShotTimer timers;
    QStringList signIns;
    QStringList openedRoutes;
    int closes = 0;

    explicit StatsPageSpace(bool signedIn = true) {
        user::UserSessionControllerServices services;
        services.repository = accounts;
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(sessionPreferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(sessionPreferences);
        // The session gets a separate fake timer; otherwise its timers would mix with those of the
        // page, which the tests count and fire.
        services.timer = std::make_shared<test::FakeSingleShotTimer>();
        session = std::make_shared<user::UserSessionController>(std::nullopt, std::move(services));
        // The scripted result must be set before bootstrap() runs. The run completes here, so the
        // page meets a settled session, either signed in or guest.
        accounts->restoreResult = signedIn ? user::test::signedInState() : user::test::guestState();
        test::run(session->bootstrap());
        window.resize(1280, 820);
    }

    StatsPageServices services(bool withCheckin = true) {
        StatsPageServices services;
        services.statsRepository = repository;
        // Otherwise the pointer stays null, which is how a page without a check-in service is set
        // up.
        if (withCheckin) services.checkin = checkin;
        services.session = session;
        services.settings = settings;
        services.toast = toasts;
        services.signIn = [this](const QString& from) { signIns << from; };
        services.openRoute = [this](const QString& name) { openedRoutes << name; };
        services.close = [this] { ++closes; };
        // Clock and timers are passed as addresses and the callbacks above capture this, so the
        // space must not be copied or moved once services have been handed out.
        services.clock = &clock;
        services.timers = &timers;
        services.reduceMotion = true;
        return services;
    }

    // A page in the window, its first load done.
    StatsPage* open(bool dialogForm = false, bool withCheckin = true) {
        // The window owns the page, so the tests never delete it.
        auto* page = new StatsPage(services(withCheckin), dialogForm, &window);
        page->resize(window.size());
        QSignalSpy loaded(page, &StatsPage::loaded);
        // Waits up to two seconds for the first load. A timeout does not fail here but in the
        // checks of the calling test. The events processed afterwards let work queued by the load
        // settle.
        if (loaded.isEmpty()) loaded.wait(2000);
        QCoreApplication::processEvents();
        return page;
    }

    // Writes the complete entry of that scope and day, replacing an earlier one and not adding to
    // it. The key comes from the repository itself, so both use the same format.
    void book(QDate day, double words, double readingSeconds, const QString& scope = QStringLiteral("w-1")) {
        preferences->writeString(StatsRepository::entryKey(scope, day),
                                 QStringLiteral(R"({"word_count":%1,"reading_seconds":%2})")
                                     .arg(words)
                                     .arg(readingSeconds));
    }

    QStringList toastTitles(app::ToastKind kind) const {
        QStringList titles;
        for (app::ToastCard* card : window.findChildren<app::ToastCard*>(QStringLiteral("toast"))) {
            // Filtering by kind lets a test expect exactly one toast of the right sort, with
            // others not counted.
            if (card->kind() != kind) continue;
            titles << card->findChild<QLabel*>(QStringLiteral("toastTitle"))->text();
        }
        return titles;
    }
};

QAbstractButton* nextButtonOf(StatsPage& page, const char* header) {
    return page.findChild<StatsMonthHeader*>(QString::fromLatin1(header))->nextButton();
}

QAbstractButton* previousButtonOf(StatsPage& page, const char* header) {
    return page.findChild<StatsMonthHeader*>(QString::fromLatin1(header))->previousButton();
}

// Tells which view the body shows: the tests expect 1 for the error view and 2 for the content.
int bodyIndex(StatsPage& page) { return page.findChild<QStackedWidget*>()->currentIndex(); }

QString labelText(QWidget& root, const char* name) {
    auto* label = root.findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label yields an empty text, so the test fails in its comparison instead of
    // crashing on a null pointer.
    return label != nullptr ? label->text() : QString();
}

}  // namespace quillory::stats_page_test

using namespace quillory::stats_page_test;

// The statistics page over a scripted check-in server and an in-memory store.
class StatsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void monthHeadersMoveTheirOwnMonths() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        StatsPageSpace space;
        StatsPage* page = space.open();
        QCOMPARE(page->trendMonth(), QDate(2025, 3, 1));
        QCOMPARE(page->heatmapMonth(), QDate(2025, 3, 1));
        for (const char* header : {"stats-heatmap-header", "stats-writing-header", "stats-reading-header"}) {
            // March 2025 is the clock's month, so no header can go further forward.
            QVERIFY2(!nextButtonOf(*page, header)->isEnabled(), header);
        }
        QCOMPARE(page->findChild<StatsMonthHeader*>(QStringLiteral("stats-writing-header"))->monthLabel()->text(),
                 QStringLiteral("3/2025"));

        // A trend step moves both trend charts and leaves the heat map alone.
        QTest::mouseClick(previousButtonOf(*page, "stats-reading-header"), Qt::LeftButton);
        QCOMPARE(page->trendMonth(), QDate(2025, 2, 1));
        QCOMPARE(page->heatmapMonth(), QDate(2025, 3, 1));
        QVERIFY(nextButtonOf(*page, "stats-writing-header")->isEnabled());
        QVERIFY(nextButtonOf(*page, "stats-reading-header")->isEnabled());
        QVERIFY(!nextButtonOf(*page, "stats-heatmap-header")->isEnabled());
        // The month changes at once, but its data is loaded afterwards, hence the waiting check.
        // February 2025 has 28 days and so 28 points.
        QTRY_COMPARE(page->findChild<StatsTrendChart*>(QStringLiteral("stats-writing-chart"))->line()->count(), 28);

        // And the reverse; the heat map goes back across the year.
        QTest::mouseClick(nextButtonOf(*page, "stats-writing-header"), Qt::LeftButton);
        QCOMPARE(page->trendMonth(), QDate(2025, 3, 1));
        // Three steps back from March lead over February and January to December of the year
        // before.
        for (int step = 0; step < 3; ++step) {
            QTest::mouseClick(previousButtonOf(*page, "stats-heatmap-header"), Qt::LeftButton);
        }
        QCOMPARE(page->heatmapMonth(), QDate(2024, 12, 1));
        QCOMPARE(page->trendMonth(), QDate(2025, 3, 1));
        QVERIFY(nextButtonOf(*page, "stats-heatmap-header")->isEnabled());
        QVERIFY(!nextButtonOf(*page, "stats-writing-header")->isEnabled());
        // The header's month is set at the click; this waits until the heat map itself has taken
        // over the loaded month.
        QTRY_COMPARE(page->findChild<ReadingHeatmap*>()->month(), QDate(2024, 12, 1));
        QTest::mouseClick(nextButtonOf(*page, "stats-heatmap-header"), Qt::LeftButton);
        QCOMPARE(page->heatmapMonth(), QDate(2025, 1, 1));
    }

    void theDashboardShowsTodaysFigures() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        StatsPageSpace space;
        space.book(QDate(2025, 3, 15), 12345, 90);
        // A second work on the same day, so the figures must be sums: 12345 + 5 = 12350 words, and
        // 90 s are rounded to 2 minutes.
        space.book(QDate(2025, 3, 15), 5, 0, QStringLiteral("w-2"));
        space.checkin->status = claimableStatus();
        StatsPage* page = space.open();
        QTRY_VERIFY(page->overview().has_value());
        QCOMPARE(page->overview()->wordsWritten, 12350);
        QCOMPARE(page->overview()->readingMinutes, 2);
        QCOMPARE(page->overview()->checkinStreakDays, 6);
        const auto shown = [page](const char* card) {
            return page->findChild<QWidget*>(QString::fromLatin1(card))->accessibleName();
        };
        // The leading blank in the expected ending keeps a value such as 12 min from passing as 2
        // min.
        QVERIFY2(shown("stats-reading-metric-card").endsWith(QStringLiteral(" 2 min")),
                 qPrintable(shown("stats-reading-metric-card")));
        // Only the first digits are compared, so the check does not depend on how thousands are
        // written.
        QVERIFY2(shown("stats-writing-metric-card").contains(QStringLiteral("12")),
                 qPrintable(shown("stats-writing-metric-card")));
        QVERIFY2(shown("stats-streak-metric-card").endsWith(QStringLiteral(" 6 days")),
                 qPrintable(shown("stats-streak-metric-card")));
    }

    void theCheckinSectionForms_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withRepository");
        QTest::addColumn<bool>("statusFails");
        QTest::addColumn<QString>("shown");
        // Three different causes end in the same view with an action button; only a signed-in user
        // with an available status gets the claim button.
        QTest::newRow("no repository") << true << false << false << QStringLiteral("stats-checkin-action");
        QTest::newRow("signed out") << false << true << false << QStringLiteral("stats-checkin-action");
        QTest::newRow("status unavailable") << true << true << true << QStringLiteral("stats-checkin-action");
        QTest::newRow("claimable") << true << true << false << QStringLiteral("stats-claim-button");
    }
    void theCheckinSectionForms() {
        QFETCH(bool, signedIn);
        QFETCH(bool, withRepository);
        QFETCH(bool, statusFails);
        QFETCH(QString, shown);
        const test::ScopedLanguage english(QStringLiteral("en"));
        StatsPageSpace space(signedIn);
        // The server has a claimable status in each row, so the action view can only result from
        // the row's own condition.
        space.checkin->status = claimableStatus();
        space.checkin->statusFails = statusFails;
        StatsPage* page = space.open(false, withRepository);
        QTRY_VERIFY(!page->isCheckinLoading());
        QVERIFY(page->findChild<QWidget*>(shown) != nullptr);
        // A guest has no token, so the server must not even be asked.
        if (!signedIn) QVERIFY(space.checkin->statusTokens.isEmpty());
        if (shown == u"stats-claim-button") {
            QCOMPARE(labelText(*page, "stats-checkin-streak"), QStringLiteral("6 days"));
            QVERIFY(page->findChild<StatsInfoChip*>(QStringLiteral("stats-streak-reward-chip")) != nullptr);
        } else {
            QVERIFY(page->findChild<StatsInfoChip*>(QStringLiteral("stats-login-chip")) != nullptr);
        }
    }

    void aSilentServerEndsInTheUnavailableView() {
        StatsPageSpace space;
        space.checkin->status = claimableStatus();
        StatsPageServices services = space.services();
        services.checkin = std::make_shared<SilentCheckinRepository>();
        // Built directly, not with open(), because open() would wait for a load while this test
        // looks at the state right after construction. Declared after the space, the page is also
        // destroyed before it.
        StatsPage page(std::move(services), false, &space.window);
        QVERIFY(page.isCheckinLoading());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("stats-checkin-loading")) != nullptr);
        // Other limits may be pending at the same time, so the one for the status is looked up by
        // its delay of ten seconds.
        const auto limit = std::find_if(space.timers.pending.begin(), space.timers.pending.end(),
                                        [](const auto& timer) { return timer.delay == std::chrono::seconds(10); });
        QVERIFY(limit != space.timers.pending.end());
        // Fires every pending timer, after which the section must leave its loading state although
        // the request itself never ends.
        space.timers.fireAll();
        QTRY_VERIFY(!page.isCheckinLoading());
        QVERIFY(!page.checkinStatus());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("stats-checkin-action")) != nullptr);
    }

    void rewardTexts_data() {
        QTest::addColumn<bool>("canClaim");
        QTest::addColumn<qint64>("reward");
        QTest::addColumn<qint64>("streakReward");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing received") << false << qint64(0) << qint64(0) << QStringLiteral("No reward today");
        QTest::newRow("base only") << false << qint64(1) << qint64(0)
                                   << QStringLiteral("Received 1 feather point today (1 base)");
        // The total is split into its parts, 1 + 2 = 3, and the streak part is named only when it
        // is not 0, as the row above shows.
        QTest::newRow("with streak") << false << qint64(3) << qint64(2)
                                     << QStringLiteral("Received 3 feather points today (1 base + 2 streak bonus)");
        // Before the claim the text names the base of 1; neither the total of 0 nor the streak
        // part of 2 appears. A single point also takes the singular.
        QTest::newRow("claimable") << true << qint64(0) << qint64(2)
                                   << QStringLiteral("Today's reward: 1 feather point");
    }
    void rewardTexts() {
        QFETCH(bool, canClaim);
        QFETCH(qint64, reward);
        QFETCH(qint64, streakReward);
        QFETCH(QString, text);
        const test::ScopedLanguage english(QStringLiteral("en"));
        user::CheckinStatus status;
        status.canClaim = canClaim;
        status.reward = reward;
        status.rewardDetail = {.baseReward = 1, .streakReward = streakReward, .totalReward = reward};
        QCOMPARE(statsCheckinRewardText(status), text);
    }

    void claims_data() {
        // This column and toastKind carry enum values as int; claims() casts them back.
        QTest::addColumn<int>("answer");
        QTest::addColumn<std::optional<double>>("balance");
        QTest::addColumn<int>("toastKind");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("statusLoads");
        // A balance is shown with two decimals, 12.5 as 12.50; without one, that part of the
        // sentence is left out.
        QTest::newRow("done with a balance")
            << int(user::test::ClaimAnswer::done) << std::optional<double>(12.5) << int(app::ToastKind::Success)
            << QStringLiteral("Checked in! +3 feather points, balance 12.50") << 1;
        QTest::newRow("done without a balance")
            << int(user::test::ClaimAnswer::done) << std::optional<double>() << int(app::ToastKind::Success)
            << QStringLiteral("Checked in! +3 feather points") << 1;
        // The refused answer carries a balance too, but the message must not mention it, and the
        // toast is informational, not an error.
        QTest::newRow("refused") << int(user::test::ClaimAnswer::refused) << std::optional<double>(4.0)
                                 << int(app::ToastKind::Info)
                                 << QStringLiteral("Check-in was not completed. Try again.") << 0;
        QTest::newRow("failing") << int(user::test::ClaimAnswer::failure) << std::optional<double>() << int(app::ToastKind::Error)
                                 << QStringLiteral("Check-in failed: HTTP 503") << 0;
        // The server never answers this one; the message comes from the claim's time limit, which
        // the test fires itself.
        QTest::newRow("silent") << int(user::test::ClaimAnswer::silence) << std::optional<double>() << int(app::ToastKind::Error)
                                << QStringLiteral("Check-in failed: No answer in time.") << 0;
    }
    void claims() {
        QFETCH(int, answer);
        QFETCH(std::optional<double>, balance);
        QFETCH(int, toastKind);
        QFETCH(QString, toast);
        QFETCH(int, statusLoads);
        const test::ScopedLanguage english(QStringLiteral("en"));
        StatsPageSpace space;
        space.checkin->status = claimableStatus();
        space.checkin->claimAnswer = user::test::ClaimAnswer(answer);
        space.checkin->claim.reward = {.baseReward = 1, .streakReward = 2, .totalReward = 3};
        space.checkin->claim.balanceAfter = balance;
        StatsPage* page = space.open();
        // The claim button appears only after the status has arrived.
        QTRY_VERIFY(page->findChild<QPushButton*>(QStringLiteral("stats-claim-button")) != nullptr);
        // Drops the timers left from the first load, so the single one counted below belongs to
        // the claim.
        space.timers.pending.clear();
        // Opening the page has already asked for the status, so only requests beyond this number
        // count as a reload.
        const qsizetype statusLoadsBefore = space.checkin->statusTokens.size();
        // The spy must exist before the click, because a claim answered at once may finish during
        // it. For the same reason the next check accepts either a running or a finished claim.
        QSignalSpy finished(page, &StatsPage::claimFinished);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("stats-claim-button")), Qt::LeftButton);
        QVERIFY(page->isClaiming() || !finished.isEmpty());
        if (user::test::ClaimAnswer(answer) == user::test::ClaimAnswer::silence) {
            // While a claim is open the button is disabled, so a second click cannot send another
            // one.
            QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("stats-claim-button"))->isEnabled());
            QCOMPARE(space.timers.pending.size(), std::size_t(1));
            QCOMPARE(space.timers.pending.front().delay, std::chrono::milliseconds(15000));
            space.timers.fireAll();
        }
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!page->isClaiming());
        // Exactly one claim was sent, with the token of the signed-in session.
        QCOMPARE(space.checkin->claimTokens, QStringList{QStringLiteral("jwt-u-1")});
        const QStringList shown = space.toastTitles(app::ToastKind(toastKind));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first(), toast);
        // Only a done claim reloads the status.
        QTRY_COMPARE(space.checkin->statusTokens.size() - statusLoadsBefore, qsizetype(statusLoads));
    }

    void aSignedOutClaimOpensSignIn_data() {
        QTest::addColumn<bool>("dialogForm");
        QTest::addColumn<QString>("from");
        // Sign-in is told where to return to: the page names its own route, while the dialog names
        // the home route.
        QTest::newRow("page") << false << QStringLiteral("/stats");
        QTest::newRow("dialog") << true << QStringLiteral("/home");
    }
    void aSignedOutClaimOpensSignIn() {
        QFETCH(bool, dialogForm);
        QFETCH(QString, from);
        StatsPageSpace space(false);
        StatsPage* page = space.open(dialogForm);
        QTRY_VERIFY(page->findChild<QPushButton*>(QStringLiteral("stats-checkin-action")) != nullptr);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("stats-checkin-action")), Qt::LeftButton);
        QCOMPARE(space.signIns, QStringList{from});
        QVERIFY(space.checkin->claimTokens.isEmpty());
        // The two forms exclude each other's way out: a dialog has a close button and no back
        // button, a page the reverse.
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("desktop-stats-close")) != nullptr, dialogForm);
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("stats-back-button")) != nullptr, !dialogForm);
        if (dialogForm) {
            QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("desktop-stats-close")), Qt::LeftButton);
            QCOMPARE(space.closes, 1);
        } else {
            // Nothing to go back to: the user's own page.
            QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("stats-back-button")), Qt::LeftButton);
            QCOMPARE(space.openedRoutes, QStringList{QStringLiteral("library-mine")});
        }
    }

    void aSignInChangeReloadsOnlyTheCheckin() {
        StatsPageSpace space(false);
        space.checkin->status = claimableStatus();
        space.book(QDate(2025, 3, 15), 100, 0);
        StatsPage* page = space.open();
        // Both spies are attached after the first load, so they record only what the sign-in
        // change sets off.
        QSignalSpy loads(page, &StatsPage::loaded);
        QSignalSpy checkins(page, &StatsPage::checkinLoaded);
        // Changes the store behind the page's back. The overview still showing 100 words at the
        // end proves that the statistics were not read again.
        space.book(QDate(2025, 3, 15), 900, 0);
        space.accounts->restoreResult = user::test::signedInState();
        // Running bootstrap() a second time turns the guest session into a signed-in one, which
        // the open page has to notice by itself.
        test::run(space.session->bootstrap());
        QTRY_VERIFY(page->checkinStatus().has_value());
        QVERIFY(!checkins.isEmpty());
        QVERIFY(loads.isEmpty());
        QCOMPARE(page->overview()->wordsWritten, 100);
        // One request in all: none was made for the guest and one after signing in.
        QCOMPARE(space.checkin->statusTokens, QStringList{QStringLiteral("jwt-u-1")});
    }

    void aFailedLoadShowsTheErrorViewAndRetryRecovers() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        StatsPageSpace space;
        // Has to be stored before the page opens, since the first load is the one meant to fail.
        space.preferences->writeString(kBadStatsEntry, QStringLiteral("not json"));
        StatsPage* page = space.open();
        QTRY_COMPARE(bodyIndex(*page), 1);
        // Without removing the entry first, the retry would fail on it again.
        space.preferences->remove(kBadStatsEntry);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("stats-retry")), Qt::LeftButton);
        QTRY_COMPARE(bodyIndex(*page), 2);
        // F5 reloads as well, and a reload keeps the content shown.
        QSignalSpy loads(page, &StatsPage::loaded);
        // Qt matches keyboard shortcuts only in the active window, so the key is pressed after the
        // window is shown and active.
        page->window()->show();
        page->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page->window()));
        QTest::keyClick(page, Qt::Key_F5);
        QTRY_COMPARE(loads.size(), 1);
        QCOMPARE(bodyIndex(*page), 2);
    }

    void dismissingTheNoticeStoresTheSetting() {
        StatsPageSpace space;
        StatsPage* page = space.open();
        // A child widget counts as visible only when its window is shown, so the notice could not
        // be checked before this.
        space.window.show();
        auto* notice = page->findChild<StatsOverviewPanel*>(QStringLiteral("stats-overview-notice"));
        QVERIFY(notice->isVisible());
        QTest::mouseClick(notice->findChild<QAbstractButton*>(QStringLiteral("stats-overview-close")), Qt::LeftButton);
        QTRY_VERIFY(!notice->isVisible());
        QVERIFY(!space.settings->value().showStatsOverviewCard);
        // Uses the same settings object, so the new page has to respect the choice stored by the
        // first.
        StatsPage* again = space.open();
        // This page joins a window already on show and is not shown itself, so isVisible() would
        // be false in any case; isHidden() reads the notice's own state.
        QVERIFY(again->findChild<StatsOverviewPanel*>(QStringLiteral("stats-overview-notice"))->isHidden());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("chinese") << QStringLiteral("zh");
        QTest::newRow("english") << QStringLiteral("en");
    }
    void screenshots() {
        QFETCH(QString, language);
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        // Sizes both page and window, waits until the window is exposed and saves the picture
        // under a name with the language, so the two rows do not overwrite each other. A failed
        // check in here leaves only the lambda, but still marks the test as failed.
        const auto picture = [&](QWidget& page, const QSize& size, const QString& name) {
            page.resize(size);
            page.window()->resize(size);
            page.window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.window()));
            QCoreApplication::processEvents();
            test::saveProductScreenshot(page, QStringLiteral("stats/%1-%2").arg(name, language));
            const QStringList illegible = test::illegibleButtons(page);
            QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        };
        {
            StatsPageSpace space;
            for (int day = 1; day <= 15; ++day) {
                // The remainders give uneven but repeatable bars: day 5 has 3665 % 3200 = 465
                // words and 1985 s of reading.
                space.book(QDate(2025, 3, day), (day * 733) % 3200, (day * 397) % 5400);
            }
            space.checkin->status = claimableStatus();
            space.checkin->status->lastCheckinAt = QStringLiteral("2025-03-14 08:12");
            StatsPage* page = space.open();
            QTRY_VERIFY(!page->isCheckinLoading());
            picture(*page, QSize(1280, 820), QStringLiteral("page-month"));
            // The scroll bar limits the value to its maximum, so a large number simply means the
            // bottom of the page.
            page->findChild<QScrollArea*>()->verticalScrollBar()->setValue(10000);
            picture(*page, QSize(1280, 820), QStringLiteral("page-month-charts"));
        }
        {
            StatsPageSpace space;
            // A day already claimed: the reward of 3 is made up of a base of 1 and a streak part
            // of 2.
            space.checkin->status = user::CheckinStatus{.checkedIn = true, .streakDays = 7, .reward = 3,
                                                        .rewardDetail = {1, 2, 3}};
            StatsPage* page = space.open(true);
            QTRY_VERIFY(!page->isCheckinLoading());
            picture(*page, QSize(640, 640), QStringLiteral("dialog"));
        }
        {
            // A guest with an empty store, which shows the page before anything was booked.
            StatsPageSpace space(false);
            StatsPage* page = space.open();
            picture(*page, QSize(1280, 820), QStringLiteral("empty-first-day"));
        }
        {
            StatsPageSpace space;
            space.preferences->writeString(kBadStatsEntry, QStringLiteral("not json"));
            StatsPage* page = space.open();
            // The picture may only be taken once the error view has replaced the loading state.
            QTRY_COMPARE(bodyIndex(*page), 1);
            picture(*page, QSize(1280, 820), QStringLiteral("error"));
        }
    }
};

QUILLORY_TEST_CLASS(StatsPageTest)
#include "stats_page_test.moc"
