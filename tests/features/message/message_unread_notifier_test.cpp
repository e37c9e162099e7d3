/*
 * Drives the unread notifier through sign-in, polling, overlap, failure and disposal, with a fake
 * repository and hand-advanced timers in place of a server and a clock. A refresh makes four count
 * calls, so held calls are numbered in blocks: the first refresh is 0 to 3, the next 4 to 7, and
 * answerRefresh takes the first index of the block to answer. Tests either set autoAnswer for
 * immediate replies or leave it unset and answer late, out of order or not at all. They then
 * compare the published value, the number of held calls and the timers still running.
 */
#include "test_registry.h"

#include "fake_message_repository.h"
#include "manual_interval_timers.h"
#include "task_runner.h"

#include "features/message/application/message_unread_controller.h"
#include "features/message/application/message_unread_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory::message;
using quillory::message::test::FakeMessageRepository;
using quillory::IntervalTimer;
using quillory::qtIntervalTimerFactory;
using quillory::test::ManualIntervalTimers;
using namespace std::chrono_literals;

namespace {

// The three states differ as a whole, so comparing them tells which reply was published.
// privateCount is 2 in both kFirst and kSecond, so that field alone wouldn't.
const MessageUnreadState kZero{};
const MessageUnreadState kFirst{.allCount = 5, .trendCount = 1, .notificationCount = 2, .privateCount = 2};
const MessageUnreadState kSecond{.allCount = 9, .trendCount = 4, .notificationCount = 3, .privateCount = 2};

// A notifier on manual timers with a repository that holds its replies.
struct Rig {
    // The timers are declared before the notifier because its initialiser calls timers.factory(),
    // and because members are destroyed in reverse order, so the notifier can still stop its timer
    // on the way out.
    ManualIntervalTimers timers;
    std::shared_ptr<FakeMessageRepository> repository = std::make_shared<FakeMessageRepository>();
    MessageUnreadNotifier notifier{timers.factory()};

    Rig() { notifier.init(repository); }
    // Counts single calls, not refreshes. Calls answered through autoAnswer aren't included: the
    // polling test below ends at 8 after four refreshes, of which only the last two were held.
    std::size_t calls() const { return repository->countCalls.size(); }
};

}  // namespace

class MessageUnreadNotifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signingInShowsZerosThenRefreshesAtOnce() {
        Rig rig;
        QSignalSpy changes(&rig.notifier, &MessageUnreadNotifier::changed);
        rig.notifier.setUserId(QStringLiteral("u-1"));
        QVERIFY(rig.notifier.isPolling());
        QCOMPARE(rig.notifier.value(), kZero);
        QCOMPARE(rig.calls(), std::size_t(4));
        const auto& calls = rig.repository->countCalls;
        // An empty type asks for the total; the three kinds follow in a fixed order that the
        // failure rows below rely on.
        QCOMPARE(calls.at(0)->type, std::optional<MessageType>());
        QCOMPARE(calls.at(1)->type, std::optional<MessageType>(MessageType::Trend));
        QCOMPARE(calls.at(2)->type, std::optional<MessageType>(MessageType::Notification));
        QCOMPARE(calls.at(3)->type, std::optional<MessageType>(MessageType::Private));
        for (const auto& call : calls) QCOMPARE(call->userId, QStringLiteral("u-1"));

        rig.repository->answerRefresh(0, kFirst);
        QCOMPARE(rig.notifier.value(), kFirst);
        // One signal in all: signing in left the value at zero and so announced nothing.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).value<MessageUnreadState>(), kFirst);
    }

    void pollsEveryThirtySecondsWhileSignedIn() {
        Rig rig;
        rig.repository->autoAnswer = kFirst;
        QSignalSpy changes(&rig.notifier, &MessageUnreadNotifier::changed);
        rig.notifier.setUserId(QStringLiteral("u-1"));
        QCOMPARE(rig.notifier.value(), kFirst);

        rig.repository->autoAnswer = kSecond;
        // One millisecond short of the interval nothing may happen; the next one completes 30 s
        // and brings the tick.
        rig.timers.advance(29'999ms);
        QCOMPARE(rig.notifier.value(), kFirst);
        rig.timers.advance(1ms);
        QCOMPARE(rig.notifier.value(), kSecond);

        rig.repository->autoAnswer.reset();
        // Ticks at 60 s and 90 s make two held refreshes, 2 x 4 = 8 calls. A waiting refresh
        // therefore doesn't hold up the next, and unanswered ones leave the signal count at 2.
        rig.timers.advance(60s);
        QCOMPARE(rig.calls(), std::size_t(8));
        QCOMPARE(changes.size(), 2);
    }

    void signingOutStopsPollingAndDropsTheLateReply() {
        Rig rig;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        rig.repository->answerRefresh(0, kFirst);
        rig.timers.advance(30s);
        QCOMPARE(rig.calls(), std::size_t(8));

        rig.notifier.setUserId(std::nullopt);
        QVERIFY(!rig.notifier.isPolling());
        QCOMPARE(rig.timers.running(), 0);
        QCOMPARE(rig.notifier.value(), kZero);
        // Block 4 is the poll begun before sign-out. Its reply arrives with no user set and must
        // not bring the counts back.
        rig.repository->answerRefresh(4, kSecond);
        QCOMPARE(rig.notifier.value(), kZero);
        rig.timers.advance(5min);
        QCOMPARE(rig.calls(), std::size_t(8));
        QCOMPARE(rig.notifier.userId(), std::optional<QString>());
    }

    void switchingUsersZeroesAndDropsTheFormerUsersReply() {
        Rig rig;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        rig.repository->answerRefresh(0, kFirst);
        rig.timers.advance(30s);  // a second refresh for u-1, still waiting

        rig.notifier.setUserId(QStringLiteral("u-2"));
        QCOMPARE(rig.notifier.value(), kZero);
        // Two timers started and one running shows that the switch replaced the old timer.
        QCOMPARE(rig.timers.started(), 2);
        QCOMPARE(rig.timers.running(), 1);
        QCOMPARE(rig.repository->countCalls.at(8)->userId, QStringLiteral("u-2"));

        rig.repository->answerRefresh(4, kFirst);
        QCOMPARE(rig.notifier.value(), kZero);
        rig.repository->answerRefresh(8, kSecond);
        QCOMPARE(rig.notifier.value(), kSecond);
        // The new user's timer counts from the switch.
        rig.timers.advance(30s);
        // Blocks 0, 4 and 8 make 12 calls, and one tick adds 4. The former user's timer would be
        // due at this same moment, so had it survived the total would be 20.
        QCOMPARE(rig.calls(), std::size_t(16));
    }

    void overlappingRefreshesPublishOnlyTheLatest() {
        Rig rig;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        // The task runs up to its first wait as soon as it is called, so its four calls are
        // already recorded on the next line. The sign-in refresh is still unanswered, which gives
        // two in flight.
        QCoro::Task<void> second = rig.notifier.refresh();
        QCOMPARE(rig.calls(), std::size_t(8));

        rig.repository->answerRefresh(4, kSecond);
        QVERIFY(second.isReady());
        QCOMPARE(rig.notifier.value(), kSecond);
        // The older refresh answers last and loses: what counts is the order in which refreshes
        // began, not the order of replies.
        rig.repository->answerRefresh(0, kFirst);
        QCOMPARE(rig.notifier.value(), kSecond);
    }

    // The number is the position of the failing call within its block of four, so the rows must
    // keep the order in which the notifier asks.
    void aFailedCountLeavesAllCountsUnchanged_data() {
        QTest::addColumn<int>("failing");
        QTest::newRow("all") << 0;
        QTest::newRow("trend") << 1;
        QTest::newRow("notification") << 2;
        QTest::newRow("private") << 3;
    }
    void aFailedCountLeavesAllCountsUnchanged() {
        QFETCH(int, failing);
        Rig rig;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        rig.repository->answerRefresh(0, kFirst);
        QCoro::Task<void> refreshing = rig.notifier.refresh();
        // Three of the four counts arrive with kSecond's numbers, yet none may show: a refresh
        // publishes all four together or nothing.
        rig.repository->answerRefresh(4, kSecond, std::size_t(failing));
        QVERIFY(refreshing.isReady());
        quillory::test::run(std::move(refreshing));
        QCOMPARE(rig.notifier.value(), kFirst);
        // A later good answer publishes again.
        rig.timers.advance(30s);
        rig.repository->answerRefresh(8, kSecond);
        QCOMPARE(rig.notifier.value(), kSecond);
    }

    void theSameUserAgainChangesNothing() {
        Rig rig;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        rig.repository->answerRefresh(0, kFirst);
        rig.timers.advance(20s);
        rig.notifier.setUserId(QStringLiteral("u-1"));
        QCOMPARE(rig.notifier.value(), kFirst);
        QCOMPARE(rig.timers.started(), 1);
        QCOMPARE(rig.calls(), std::size_t(4));
        // 20 s + 10 s reaches the tick of the first sign-in. Had the repeated id restarted the
        // timer, the next tick would come only at 50 s and the calls would still be 4.
        rig.timers.advance(10s);
        QCOMPARE(rig.calls(), std::size_t(8));
        // Ids compare exactly: blanks make another user.
        rig.notifier.setUserId(QStringLiteral(" u-1"));
        QCOMPARE(rig.notifier.value(), kZero);
        QCOMPARE(rig.timers.started(), 2);
    }

    // A user may be set before the repository. The timer runs anyway and its ticks do nothing, and
    // init itself asks for no counts, so the first four calls come with the tick after it.
    void doesNothingWithoutARepository() {
        ManualIntervalTimers timers;
        MessageUnreadNotifier notifier(timers.factory());
        notifier.setUserId(QStringLiteral("u-1"));
        QVERIFY(notifier.isPolling());
        timers.advance(30s);
        quillory::test::run(notifier.refresh());
        quillory::test::run(notifier.markAllRead(MessageType::Trend));
        QCOMPARE(notifier.value(), kZero);

        auto repository = std::make_shared<FakeMessageRepository>();
        notifier.init(repository);
        QCOMPARE(repository->countCalls.size(), std::size_t(0));
        timers.advance(30s);
        QCOMPARE(repository->countCalls.size(), std::size_t(4));
    }

    void marksAKindReadThenRefreshes() {
        Rig rig;
        rig.repository->autoAnswer = kFirst;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        // The reply changes after sign-in, so kSecond can only come from the refresh that follows
        // the marking.
        rig.repository->autoAnswer = kSecond;
        quillory::test::run(rig.notifier.markAllRead(MessageType::Private));
        // The private kind is recorded under "user", while the trend kind below is recorded under
        // "trend".
        QCOMPARE(rig.repository->markAllReadCalls, QStringList{QStringLiteral("user:u-1")});
        QCOMPARE(rig.notifier.value(), kSecond);

        Rig signedOut;
        quillory::test::run(signedOut.notifier.markAllRead(MessageType::Trend));
        QVERIFY(signedOut.repository->markAllReadCalls.isEmpty());
    }

    void marksReadButSkipsTheRefreshAfterAUserChange() {
        Rig rig;
        rig.repository->autoAnswer = kFirst;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        // The gate must be in place before markAllRead is called, so that the call is still
        // waiting when the user changes.
        rig.repository->markAllReadGate = std::make_unique<quillory::test::Latch>();
        QCoro::Task<bool> marking = rig.notifier.markAllRead(MessageType::Trend);
        // From here replies are held, so u-2's refresh is recorded and stays unanswered, while
        // u-1's earlier one was answered at once and never counted.
        rig.repository->autoAnswer.reset();
        rig.notifier.setUserId(QStringLiteral("u-2"));
        QCOMPARE(rig.calls(), std::size_t(4));  // u-2's first refresh
        rig.repository->markAllReadGate->release();
        quillory::test::run(std::move(marking));
        // The marking keeps the user it began with, u-1, even though u-2 is signed in when it
        // finishes. The call count staying at 4 shows that no refresh followed.
        QCOMPARE(rig.repository->markAllReadCalls, QStringList{QStringLiteral("trend:u-1")});
        QCOMPARE(rig.calls(), std::size_t(4));
        QCOMPARE(rig.notifier.value(), kZero);
    }

    void disposalStopsPollingForGood() {
        Rig rig;
        rig.notifier.setUserId(QStringLiteral("u-1"));
        rig.notifier.dispose();
        QVERIFY(!rig.notifier.isPolling());
        // Disposal also drops replies under way. After it, refresh and setUserId are harmless
        // no-ops, which is why the calls stay at the 4 made on sign-in.
        rig.repository->answerRefresh(0, kFirst);
        QCOMPARE(rig.notifier.value(), kZero);
        quillory::test::run(rig.notifier.refresh());
        rig.notifier.setUserId(QStringLiteral("u-2"));
        QVERIFY(!rig.notifier.isPolling());
        rig.timers.advance(2min);
        QCOMPARE(rig.calls(), std::size_t(4));
    }

    void aReplyAfterTheNotifierIsGoneIsDropped() {
        auto repository = std::make_shared<FakeMessageRepository>();
        ManualIntervalTimers timers;
        auto notifier = std::make_unique<MessageUnreadNotifier>(timers.factory());
        notifier->init(repository);
        notifier->setUserId(QStringLiteral("u-1"));
        notifier.reset();
        QCOMPARE(timers.running(), 0);
        // Four calls are still waiting when the notifier is destroyed, and answering them resumes
        // code that must not touch it. Nothing is compared afterwards; the test passes by getting
        // through this line.
        repository->answerRefresh(0, kFirst);
    }

    // The one test here on real Qt timers. The first tick comes after an interval, not on
    // creation, and destroying the returned object is what stops it.
    void qtTimersTickUntilDestroyed() {
        int ticks = 0;
        std::unique_ptr<IntervalTimer> timer = qtIntervalTimerFactory()(5ms, [&ticks] { ++ticks; });
        QCOMPARE(ticks, 0);
        QTRY_VERIFY(ticks >= 2);
        timer.reset();
        const int stopped = ticks;
        // Gives any tick left in the event queue its chance to run before the count is compared.
        QCoreApplication::processEvents();
        QCOMPARE(ticks, stopped);
    }

    void theControllerDisposesItsNotifier() {
        ManualIntervalTimers timers;
        auto repository = std::make_shared<FakeMessageRepository>();
        repository->autoAnswer = kFirst;
        MessageUnreadController controller(timers.factory());
        controller.notifier().init(repository);
        controller.notifier().setUserId(QStringLiteral("u-1"));
        QCOMPARE(controller.notifier().value(), kFirst);
        // Disposing the controller must reach the notifier it holds, seen both in its flag and in
        // the stopped timer.
        controller.dispose();
        QVERIFY(controller.notifier().isDisposed());
        QCOMPARE(timers.running(), 0);
    }
};

QUILLORY_TEST_CLASS(MessageUnreadNotifierTest)
#include "message_unread_notifier_test.moc"
