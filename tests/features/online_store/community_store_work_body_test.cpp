/*
 * Holds every page request and every server answer on a latch, so a test can look at the screen
 * while a load is still under way and then let it finish. A request goes into a queue when the
 * body asks for it, and the test answers it by its index there. The scroll's signals cause further
 * requests, so the queue is also the record of what was asked. The last test uses the same kind of
 * latch to close a page before its answer comes.
 */
#include "test_registry.h"

#include "latch.h"

#include "features/online_store/presentation/community_store_work_page_parts.h"
#include "shared/controls/app_busy_indicator.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <memory>
#include <stdexcept>

using namespace quillory;
using namespace quillory::online_store;
using controls::RemoteListBody;

namespace store_work_body_test {

// Pages that wait until the test answers them, by their place in the order asked.
struct HeldPages {
    struct Ask {
        int number = 0;
        test::Latch latch;
        bool more = false;
    };

    // Records the request before any waiting starts, so it is in asks as soon as the body has
    // called its source.
    QCoro::Task<int> ask(int number) {
        auto held = std::make_shared<Ask>();
        held->number = number;
        asks.push_back(held);
        return wait(held);
    }
    // Takes the shared pointer by value, so the coroutine's frame keeps the request alive while it
    // waits. It reads more only after the latch opens.
    static QCoro::Task<int> wait(std::shared_ptr<Ask> held) {
        co_await held->latch.wait();
        co_return held->more ? 1 : 0;
    }
    // Sets more before the release, since the waiting coroutine reads it once it resumes. An index
    // that was never asked for throws from at().
    void answer(int index, bool more) {
        asks.at(index)->more = more;
        asks.at(index)->latch.release();
    }

    // Entries are never removed, so an index stays valid. The same page asked for twice gets two
    // entries.
    std::deque<std::shared_ptr<Ask>> asks;
};

// A body over a scroll of no works, with a first page already answered.
struct ShownBody {
    HeldPages pages;
    int taken = 0;
    CommunityStoreWorkScroll* scroll = new CommunityStoreWorkScroll(OnlineStoreWorkListInputs{});
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    RemoteListBody* body = nullptr;

    // Request 0 is still waiting when this returns; a test ends it with answer(0, ...).
    ShownBody() {
        RemoteListBody::Parts parts;
        // Counts pages taken, not works, so the scroll passes as content after one page although
        // it holds no works.
        parts.hasContent = [this] { return taken > 0; };
        parts.emptyPanel = [] { return new QLabel(QStringLiteral("empty")); };
        parts.failurePanel = [](const std::exception_ptr&) { return new QLabel(QStringLiteral("failed")); };
        body = communityStoreWorkBody(scroll, QStringLiteral("test-loading"), std::move(parts), page.get());
        body->setSource<int>([this](int number) { return pages.ask(number); },
                             [this](int more, int) {
                                 ++taken;
                                 return more == 1;
                             });
    }
};

}  // namespace store_work_body_test

using namespace store_work_body_test;

class CommunityStoreWorkBodyTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theRingShowsUntilTheFirstPageIsTaken() {
        ShownBody shown;
        auto* ring = shown.body->currentWidget()->findChild<controls::AppBusyIndicator*>(QStringLiteral("test-loading"));
        QVERIFY(ring != nullptr);
        shown.pages.answer(0, true);
        QCOMPARE(shown.body->currentWidget(), shown.scroll);
        QCOMPARE(shown.body->state(), RemoteListBody::State::content);
    }

    // What the scroll's signals ask of the body, and whether its busy row shows while that page loads.
    void theScrollDrivesTheBody_data() {
        QTest::addColumn<bool>("pull");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<bool>("busyRow");
        QTest::newRow("near the end, more follow") << false << true << QList<int>{1, 2} << true;
        QTest::newRow("near the end, none follow") << false << false << QList<int>{1} << false;
        // A pull asks for page 1 again even though the first answer said none follow, and it
        // leaves the busy row hidden.
        QTest::newRow("a pull") << true << false << QList<int>{1, 1} << false;
    }
    void theScrollDrivesTheBody() {
        QFETCH(bool, pull);
        QFETCH(bool, more);
        QFETCH(QList<int>, asked);
        QFETCH(bool, busyRow);

        ShownBody shown;
        shown.page->show();
        shown.pages.answer(0, more);
        if (pull) {
            Q_EMIT shown.scroll->pulled();
        } else {
            Q_EMIT shown.scroll->nearEnd();
        }
        QList<int> numbers;
        for (const auto& held : shown.pages.asks) numbers << held->number;
        QCOMPARE(numbers, asked);
        auto* row = shown.scroll->findChild<controls::AppBusyIndicator*>(QStringLiteral("communityStoreWorkLoadingMore"));
        QVERIFY(row != nullptr);
        QCOMPARE(row->isVisibleTo(shown.scroll), busyRow);
        // With one request there is no index 1 to answer, and at() would throw.
        if (numbers.size() > 1) shown.pages.answer(1, false);
        QVERIFY(!row->isVisibleTo(shown.scroll));
    }

    // A favourite or follow change: the server's answer, or a refusal told as the sign-in notice while the page stands.
    void aWorkChangeIsAnsweredOrRefused_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("pageCloses");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("notices");
        QTest::newRow("answered") << false << false << true << 0;
        QTest::newRow("refused") << true << false << false << 1;
        QTest::newRow("refused after the page closed") << true << true << false << 0;
    }
    void aWorkChangeIsAnsweredOrRefused() {
        QFETCH(bool, refused);
        QFETCH(bool, pageCloses);
        QFETCH(bool, answered);
        QFETCH(int, notices);
        test::Latch server;
        // Gets the latch and the flag as parameters, which are copied into the coroutine's frame.
        const auto send = [](test::Latch* latch, bool refuses) -> QCoro::Task<OnlineStoreWorkItem> {
            co_await latch->wait();
            if (refuses) throw std::runtime_error("refused");
            OnlineStoreWorkItem item;
            item.isCollected = true;
            co_return item;
        };
        auto page = std::make_unique<QWidget>();
        int told = 0;
        // The outer optional says that the change has finished, the inner one whether it brought
        // back a work. A refusal therefore ends as a set outer value around an empty inner one.
        std::optional<std::optional<OnlineStoreWorkItem>> result;
        const auto run = [](QCoro::Task<std::optional<OnlineStoreWorkItem>> sending,
                            std::optional<std::optional<OnlineStoreWorkItem>>* out) -> QCoro::Task<void> {
            *out = co_await sending;
        };
        QCoro::Task<void> running =
            run(sentStoreWorkChange(page.get(), [&told] { ++told; }, send(&server, refused)), &result);
        // Closes the page while the change still waits at the latch, so the refusal arrives with
        // no page left to tell.
        if (pageCloses) page.reset();
        server.release();
        QVERIFY(result.has_value());
        QCOMPARE(result->has_value(), answered);
        if (answered) QVERIFY((*result)->isCollected);
        QCOMPARE(told, notices);
    }
};

QUILLORY_TEST_CLASS(CommunityStoreWorkBodyTest)
#include "community_store_work_body_test.moc"
