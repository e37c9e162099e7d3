#include "test_registry.h"

#include "fake_message_repository.h"
#include "latch.h"
#include "task_runner.h"

#include "features/message/presentation/message_paged_tab.h"
#include "features/message/presentation/message_state_panel.h"
#include "features/message/presentation/message_tile.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <deque>
#include <memory>

using namespace quillory;
using namespace quillory::message;
using quillory::message::test::FakeMessageRepository;

namespace message_paged_tab_test {

// A paged tab whose every page waits until the test answers it (a row count) or refuses it.
class HeldTab final : public MessagePagedTab {
public:
    // One page asked for. Rows left empty at release mean a refusal. The test and the waiting
    // coroutine share ownership, so the latch outlives whichever lets go first.
    struct Ask {
        qint64 offset = 0;
        quillory::test::Latch latch;
        std::optional<int> rows;
        bool more = false;
    };

    explicit HeldTab(int revision = 0)
        : MessagePagedTab(MessageScreenServices{}, revision,
                          {.objectName = QStringLiteral("held-tab"), .namePrefix = QStringLiteral("held"),
                           .emptyText = QStringLiteral("nothing")},
                          nullptr) {
        // Loading starts here and not in the base constructor, because a virtual call made there
        // would not reach the overrides of this class.
        startLoading();
    }

    void answer(int index, int rows, bool more) {
        // Both values must be set before the release, since the waiting page reads them as soon as
        // it resumes.
        asks.at(index)->rows = rows;
        asks.at(index)->more = more;
        asks.at(index)->latch.release();
    }
    void refuse(int index) { asks.at(index)->latch.release(); }
    int shownPage() const { return findChild<QStackedWidget*>()->currentIndex(); }

    std::deque<std::shared_ptr<Ask>> asks;
    int shownRows = 0;

private:
    void forgetRows() override { shownRows = 0; }
    // Asks for one page and waits. Everything after the wait must first make sure that the tab
    // still exists and that no newer cycle has begun.
    QCoro::Task<void> loadPage() override {
        QPointer<HeldTab> self(this);
        // Remembered before the wait; a refresh in the meantime makes it differ from the member.
        const quint64 cycle = cycle_;
        loading_ = true;
        rebuild();
        auto ask = std::make_shared<Ask>();
        ask->offset = offset_;
        // Recorded before the wait so the test can find and answer it.
        asks.push_back(ask);
        co_await ask->latch.wait();
        // The order matters: reading cycle_ goes through the tab, so its existence is checked
        // first. An outdated page leaves without touching loading_, which by then belongs to the
        // newer cycle.
        if (self.isNull() || cycle != cycle_) co_return;
        loading_ = false;
        if (!ask->rows) {
            // A refusal counts as failed only without rows. If a further page is refused, the rows
            // already there stay.
            failed_ = shownRows == 0;
        } else {
            failed_ = false;
            shownRows += *ask->rows;
            // The offset moves by the rows received, so after a first page of 3 the next one is
            // asked from 3.
            offset_ += *ask->rows;
            hasMore_ = ask->more;
        }
        rebuild();
        Q_EMIT loadSettled();
    }
    void rebuild() override {
        // True means that a state was shown in place of the rows, so nothing is left to draw.
        if (showStateWithoutRows(shownRows == 0)) return;
        showRows();
    }
};

// The frame's stack, in its order.
enum Shown { Busy, Empty, Retry, Rows };

}  // namespace message_paged_tab_test

using namespace message_paged_tab_test;

class MessagePagedTabTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theStateFollowsTheFirstPage_data() {
        QTest::addColumn<int>("rows");  // -1 refuses the page
        QTest::addColumn<int>("shown");
        // -2 neither answers nor refuses, so the tab stays in its first read.
        QTest::newRow("loading") << -2 << int(Busy);
        QTest::newRow("empty") << 0 << int(Empty);
        QTest::newRow("refused") << -1 << int(Retry);
        QTest::newRow("rows") << 3 << int(Rows);
    }
    void theStateFollowsTheFirstPage() {
        QFETCH(int, rows);
        QFETCH(int, shown);
        HeldTab tab;
        QVERIFY(tab.isLoading());
        if (rows == -1) tab.refuse(0);
        if (rows >= 0) tab.answer(0, rows, false);
        QCOMPARE(tab.shownPage(), shown);
        QCOMPARE(tab.isLoading(), rows == -2);
    }

    void theRetryCardReadsTheFirstPageAgain() {
        HeldTab tab;
        tab.refuse(0);
        auto* retry = tab.findChild<MessageStatePanel*>(QStringLiteral("held-retry"));
        QVERIFY(retry != nullptr);
        QTest::mouseClick(retry->button(), Qt::LeftButton);
        QCOMPARE(tab.asks.size(), std::size_t(2));
        // A refused page does not move the offset, so the retry starts at 0 again.
        QCOMPARE(tab.asks.at(1)->offset, qint64(0));
        tab.answer(1, 2, false);
        QCOMPARE(tab.shownPage(), int(Rows));
    }

    // A further page is asked only while more follow and none runs; a refresh drops a page of the cycle before.
    void furtherPagesAndRefreshes_data() {
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("refreshWhileLoading");
        QTest::addColumn<int>("asks");
        QTest::addColumn<int>("shownRows");
        // Two pages are asked and their rows add up: 3 + 2 = 5.
        QTest::newRow("more follow") << true << false << 2 << 5;
        QTest::newRow("none follow") << false << false << 1 << 3;
        // Three pages are asked: the first, the further one and the refresh. Only the refresh's 4
        // rows remain, because the first 3 are forgotten and the late 2 are dropped.
        QTest::newRow("a refresh overtakes the further page") << true << true << 3 << 4;
    }
    void furtherPagesAndRefreshes() {
        QFETCH(bool, more);
        QFETCH(bool, refreshWhileLoading);
        QFETCH(int, asks);
        QFETCH(int, shownRows);
        HeldTab tab;
        tab.answer(0, 3, more);
        tab.loadMore();
        // One further read at a time.
        tab.loadMore();
        if (refreshWhileLoading) {
            // The tab was built with revision 0, so 1 is a change and starts a new cycle while the
            // further page still waits.
            tab.setRefreshRevision(1);
            // The same revision again asks nothing.
            tab.setRefreshRevision(1);
            // This answers the page of the old cycle. The row count stays at 0, since its two rows
            // must not be added to the refreshed list.
            tab.answer(1, 2, true);
            QCOMPARE(tab.shownRows, 0);
            QCOMPARE(tab.asks.at(2)->offset, qint64(0));
            tab.answer(2, 4, false);
        } else if (more) {
            QCOMPARE(tab.asks.at(1)->offset, qint64(3));
            tab.answer(1, 2, false);
        }
        QCOMPARE(int(tab.asks.size()), asks);
        QCOMPARE(tab.shownRows, shownRows);
        QVERIFY(!tab.isLoading());
    }

    // Asked, then deleted on the server; a refusal at either step deletes nothing.
    void deletingAMessage_data() {
        QTest::addColumn<bool>("confirms");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("told");
        // The last column counts the notices: the user is told something only when the server
        // refuses, not after declining or when signed out.
        QTest::newRow("confirmed") << true << true << false << true << 0;
        QTest::newRow("declined") << false << true << false << false << 0;
        QTest::newRow("signed out") << true << false << false << false << 0;
        QTest::newRow("the server refuses") << true << true << true << false << 1;
    }
    void deletingAMessage() {
        QFETCH(bool, confirms);
        QFETCH(bool, signedIn);
        QFETCH(bool, fails);
        QFETCH(bool, deleted);
        QFETCH(int, told);
        auto repository = std::make_shared<FakeMessageRepository>();
        repository->deleteFails = fails;
        QStringList snacks;
        MessageScreenServices services;
        services.repository = repository;
        services.userId = [signedIn] { return signedIn ? QStringLiteral("u1") : QString(); };
        services.snack = [&snacks](const QString& text) { snacks << text; };
        // This lambda is a coroutine and reads its capture from the closure, so the closure has to
        // stay alive until the answer is given.
        services.confirmDelete = [confirms](QWidget*) -> QCoro::Task<bool> { co_return confirms; };
        QWidget asker;
        QCOMPARE(quillory::test::run(deleteMessageAsked(services, &asker, QStringLiteral("m1"))), deleted);
        QCOMPARE(repository->deleted, deleted ? QStringList{QStringLiteral("m1")} : QStringList{});
        QCOMPARE(snacks.size(), told);
    }

    void aPageGoneWhileAskingDeletesNothing() {
        auto repository = std::make_shared<FakeMessageRepository>();
        quillory::test::Latch answer;
        MessageScreenServices services;
        services.repository = repository;
        services.userId = [] { return QStringLiteral("u1"); };
        services.confirmDelete = [&answer](QWidget*) -> QCoro::Task<bool> {
            co_await answer.wait();
            co_return true;
        };
        // Created on the heap so that the test can destroy it in the middle of the question.
        auto* asker = new QWidget;
        // Starts as true, so the check at the end passes only if the coroutine really ran on and
        // wrote false.
        bool deleted = true;
        // Captures nothing and takes what it needs as parameters, which are kept in the
        // coroutine's frame for as long as it is suspended.
        auto asking = [](MessageScreenServices given, QWidget* page, bool* result) -> QCoro::Task<void> {
            QCoro::Task<bool> deleting = deleteMessageAsked(std::move(given), page, QStringLiteral("m1"));
            *result = co_await deleting;
        };
        // A QCoro task starts at once, so this call already runs up to the open question.
        QCoro::Task<void> task = asking(services, asker, &deleted);
        // The page must go before the answer comes. The confirmation is then a yes, and still
        // nothing may be deleted.
        delete asker;
        answer.release();
        QVERIFY(!deleted);
        QVERIFY(repository->deleted.isEmpty());
    }
};

QUILLORY_TEST_CLASS(MessagePagedTabTest)
#include "message_paged_tab_test.moc"
