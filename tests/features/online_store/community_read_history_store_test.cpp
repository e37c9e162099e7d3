/*
 * Checks the reading history kept in the preferences: how many works it holds, which entries count
 * as the same work, and what it makes of unreadable text. Tests write through recordItem and read
 * back through listItems, and test::run finishes one task before the next starts, so the order of
 * records is fixed.
 */
#include "test_registry.h"

#include "task_runner.h"

#include "features/online_store/data/community_read_history_store.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::online_store;

namespace read_history_test {

// rating, readerCount and serialStatus get values other than the defaults, so a test can see that
// the history drops them.
OnlineStoreWorkItem historyWork(const QString& id, std::optional<QString> storeItemId) {
    OnlineStoreWorkItem item;
    item.id = id;
    item.storeItemId = std::move(storeItemId);
    item.title = QStringLiteral("Work ") + id;
    item.rating = 4.5;
    item.readerCount = 9;
    item.serialStatus = QStringLiteral("completed");
    return item;
}

QStringList idsOf(const QList<OnlineStoreWorkItem>& items) {
    QStringList ids;
    for (const OnlineStoreWorkItem& item : items) ids.append(item.id);
    return ids;
}

}  // namespace read_history_test

using namespace read_history_test;

class CommunityReadHistoryStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Records w0 to w40, which is 41 works: the limit of 40 pushes out the oldest, w0, and leaves
    // w40 first and w1 last.
    void keepsTheNewestFortyOnceEach() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        auto history = SharedPreferencesCommunityReadHistoryStore::create(preferences);
        for (int i = 0; i < 41; ++i) {
            test::run(history->recordItem(historyWork(QStringLiteral("w%1").arg(i), QStringLiteral("s%1").arg(i))));
        }
        QList<OnlineStoreWorkItem> items = test::run(history->listItems());
        QCOMPARE(items.size(), 40);
        QCOMPARE(items.first().id, QStringLiteral("w40"));
        QCOMPARE(items.last().id, QStringLiteral("w1"));
        // Reopened: to the front, once.
        test::run(history->recordItem(historyWork(QStringLiteral("w-again"), QStringLiteral("s5"))));
        // w-again carries the store id s5, as w5 did, so it replaces w5 although their ids differ:
        // 40 - 1 + 1 stays 40.
        items = test::run(history->listItems());
        QCOMPARE(items.size(), 40);
        QCOMPARE(items.first().id, QStringLiteral("w-again"));
        QVERIFY(!idsOf(items).contains(QStringLiteral("w5")));
        // What the history does not keep comes back at its defaults.
        QCOMPARE(items.first().rating, 0.0);
        QCOMPARE(items.first().readerCount, 0);
        QCOMPARE(items.first().serialStatus, QStringLiteral("ongoing"));
        test::run(history->clear());
        // clear removes the key itself; an empty list written back would fail this check.
        QVERIFY(!preferences->value(SharedPreferencesCommunityReadHistoryStore::key()));
    }

    // With no store id the work's own id is the key, so recording w1, w2 and w1 again gives two
    // entries with w1 in front.
    void aWorkWithoutStoreIdIsKeptByItsId() {
        auto history = SharedPreferencesCommunityReadHistoryStore::create(std::make_shared<platform::MemoryPreferenceStore>());
        test::run(history->recordItem(historyWork(QStringLiteral("w1"), std::nullopt)));
        test::run(history->recordItem(historyWork(QStringLiteral("w2"), std::nullopt)));
        test::run(history->recordItem(historyWork(QStringLiteral("w1"), std::nullopt)));
        QCOMPARE(idsOf(test::run(history->listItems())), (QStringList{QStringLiteral("w1"), QStringLiteral("w2")}));
    }

    // Text that is no JSON array reads as an empty history, without an error. Inside an array, an
    // element that is no object is skipped and the works around it survive.
    void readsWhatItCan_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("not JSON") << "[{" << QStringList();
        QTest::newRow("an object") << R"({"id":"w1"})" << QStringList();
        QTest::newRow("blank") << "  " << QStringList();
        QTest::newRow("a number among the works") << R"([{"id":"w1"},7,{"id":"w2"}])"
                                                  << QStringList{QStringLiteral("w1"), QStringLiteral("w2")};
    }
    void readsWhatItCan() {
        QFETCH(QString, stored);
        QFETCH(QStringList, ids);
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        preferences->writeString(SharedPreferencesCommunityReadHistoryStore::key(), stored);
        auto history = SharedPreferencesCommunityReadHistoryStore::create(preferences);
        QCOMPARE(idsOf(test::run(history->listItems())), ids);
        // The next recording replaces an unreadable history.
        test::run(history->recordItem(historyWork(QStringLiteral("w9"), QStringLiteral("s9"))));
        // One more than could be read: 0 + 1 after unusable text, 2 + 1 after the array with the
        // number in it.
        QCOMPARE(test::run(history->listItems()).size(), ids.size() + 1);
    }
};

QUILLORY_TEST_CLASS(CommunityReadHistoryStoreTest)
#include "community_read_history_store_test.moc"
