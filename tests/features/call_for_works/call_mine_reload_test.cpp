/*
 * Checks that the tab with the user's own calls keeps the newest list when two reads overlap and
 * the older one is answered last. A fake repository parks each read on a latch, so the test
 * decides the order of the answers. It starts two reads, answers the second, then the first, and
 * looks at what the tab shows.
 */
#include "test_registry.h"

#include "features/call_for_works/data/call_repository.h"
#include "features/call_for_works/presentation/call_list_model.h"
#include "features/call_for_works/presentation/call_mine_page.h"
#include "latch.h"

#include <QTest>

#include <deque>
#include <memory>
#include <stdexcept>

using namespace quillory;
using namespace quillory::calls;

namespace call_mine_reload_test {

// The user's calls, each read held until the test answers it; the tab asks for nothing else.
class HeldCallRepository final : public CallRepository {
public:
    // One parked read: the latch that holds it back and the page it will return once released.
    struct Read {
        test::Latch latch;
        CallPage page;
    };

    bool isAuthenticated() const override { return true; }
    QCoro::Task<CallPage> listMyCalls(qint64) override { return held(this); }
    QCoro::Task<CallPage> listMyFavorites(qint64) override { return held(this); }
    // This and the other unexpected calls are plain functions without co_await, so they throw at
    // the moment of the call and not when the task is awaited.
    QCoro::Task<CallPage> listCalls(CallFilter, qint64, qint64) override {
        throw std::logic_error("not asked");
    }
    QCoro::Task<CallItem> getCall(QString) override { throw std::logic_error("not asked"); }
    QCoro::Task<CallDictionary> loadDictionary() override { throw std::logic_error("not asked"); }
    QCoro::Task<CallItem> setFavorite(QString, bool) override { throw std::logic_error("not asked"); }
    QCoro::Task<void> reportCall(QString, std::optional<QString>) override {
        throw std::logic_error("not asked");
    }
    QCoro::Task<CallItem> createCall(CallDraft) override { throw std::logic_error("not asked"); }
    QCoro::Task<CallItem> updateCall(QString, CallDraft) override { throw std::logic_error("not asked"); }
    QCoro::Task<CallItem> closeCall(QString) override { throw std::logic_error("not asked"); }
    QCoro::Task<void> deleteCall(QString) override { throw std::logic_error("not asked"); }
    social::SocialApiException normalizeError(const std::exception_ptr&) const override {
        return social::SocialApiException(QStringLiteral("failed"));
    }

    // Answers the read asked `index`-th with one call of that title.
    void answer(int index, const QString& title) {
        CallItem call;
        call.id = title;
        call.title = title;
        // The page is filled before the latch is released, since the waiting coroutine returns it
        // as soon as it goes on.
        reads.at(index)->page.items = {call};
        reads.at(index)->latch.release();
    }

    // In the order they were asked, so index 0 is the oldest. Answered reads stay in place and the
    // indexes never shift.
    std::deque<std::shared_ptr<Read>> reads;

private:
    // Records the read before waiting, so the test can count it while it is still open. The
    // coroutine shares ownership of the read and uses nothing else after the wait.
    static QCoro::Task<CallPage> held(HeldCallRepository* repository) {
        auto read = std::make_shared<Read>();
        repository->reads.push_back(read);
        co_await read->latch.wait();
        co_return read->page;
    }
};

}  // namespace call_mine_reload_test

using call_mine_reload_test::HeldCallRepository;

class CallMineReloadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A pull while the first read runs: the first read's later answer must not
    // replace the list the pull brought.
    void anOvertakenReadLeavesTheNewerList_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("posts") << int(CallMineTab::Kind::posts);
        QTest::newRow("favourites") << int(CallMineTab::Kind::favorites);
    }

    void anOvertakenReadLeavesTheNewerList() {
        QFETCH(int, kind);
        auto repository = std::make_shared<HeldCallRepository>();
        CallMineServices services;
        services.page.repository = repository;
        services.page.push = [](const QString&, const QHash<QString, QString>&,
                                const QList<std::pair<QString, QString>>&) {};
        CallMineTab tab(CallMineTab::Kind(kind), services);
        tab.resize(400, 600);
        tab.show();
        // Showing the tab is enough to start the first read.
        QCOMPARE(repository->reads.size(), std::size_t(1));
        tab.reload();
        QCOMPARE(repository->reads.size(), std::size_t(2));
        // Answered in reverse order: the pull finishes first, and only then does the first read
        // come back.
        repository->answer(1, QStringLiteral("newer"));
        QTRY_VERIFY(!tab.isLoading());
        repository->answer(0, QStringLiteral("older"));
        // Gives the late answer a chance to reach the tab; without this the checks below could
        // pass before it had any effect.
        QCoreApplication::processEvents();
        // One row, not two: the late answer must be dropped, neither replacing the list nor being
        // added to it.
        QCOMPARE(tab.calls().rowCount(), 1);
        QCOMPARE(tab.calls().at(0).title, QStringLiteral("newer"));
        QVERIFY(!tab.isLoading());
    }
};

QUILLORY_TEST_CLASS(CallMineReloadTest)
#include "call_mine_reload_test.moc"
