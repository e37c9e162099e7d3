/*
 * Runs a JSON-backed search history store against in-memory preferences and checks both the list
 * it returns and the text it leaves behind. Most cases are table rows: seed the stored value,
 * list, apply a few text steps, list again, then compare the stored value and the write count. The
 * count matters because it shows which operations touch the preferences and which leave them
 * alone. The last tests cover a refused write and two stores sharing one set of preferences.
 */
#include "test_registry.h"

#include "features/community/data/search_history_store.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::community;
using quillory::test::run;

namespace search_history_test {

// Memory preferences that count writes and can refuse them.
class CountingPreferences final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override { return memory.value(key); }
    QStringList keys() const override { return memory.keys(); }
    void write(const QString& key, const QVariant& value) override {
        // The refusal comes before the counter and the memory, so a refused write changes neither.
        if (refuseWrites) throw platform::PreferenceWriteError(QStringLiteral("disk full"));
        ++writes;
        memory.write(key, value);
    }
    // Removing a key counts as a write but ignores refuseWrites.
    void remove(const QString& key) override {
        ++writes;
        memory.remove(key);
    }
    void clear() override { memory.clear(); }

    // Public so that a test can seed a value here without raising the write count.
    platform::MemoryPreferenceStore memory;
    int writes = 0;
    bool refuseWrites = false;
};

// "+text" records text, "-text" removes text (both exactly as written), "clear" clears.
void apply(SearchHistoryStore& store, const QString& step) {
    // The text after the sign is passed on untouched, so "+ a" records " a" with its space;
    // trimming is left to the store under test.
    if (step == QStringLiteral("clear")) {
        run(store.clear());
    } else if (step.startsWith(u'+')) {
        run(store.recordSearch(step.mid(1)));
    } else if (step.startsWith(u'-')) {
        run(store.removeSearch(step.mid(1)));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Both ends are included and the direction follows the arguments: numbered(1, 11, "+") gives "+q1"
// to "+q11", while numbered(11, 2, "") counts down from "q11" to "q2", ten entries.
QStringList numbered(int from, int to, const QString& prefix) {
    QStringList steps;
    if (from <= to) {
        for (int i = from; i <= to; ++i) steps << prefix + QStringLiteral("q%1").arg(i);
    } else {
        for (int i = from; i >= to; --i) steps << prefix + QStringLiteral("q%1").arg(i);
    }
    return steps;
}

}  // namespace search_history_test

using namespace search_history_test;

class SearchHistoryStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLibraryStoreUsesItsKey() {
        auto preferences = std::make_shared<CountingPreferences>();
        const auto store = SharedPreferencesSearchHistoryStore::fromPrefs(preferences);
        QCOMPARE(store->key(), QStringLiteral("library.search_history.v1"));
        run(store->recordSearch(QStringLiteral("lamp")));
        QCOMPARE(preferences->readString(QStringLiteral("library.search_history.v1")),
                 std::optional<QString>(QStringLiteral("[\"lamp\"]")));
    }

    void stepsLeaveTheHistory_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: no value under the key
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("listedBefore");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QVariant>("storedAfter");  // invalid: the key is gone
        QTest::addColumn<int>("writes");

        const QVariant none;
        // The list goes [a], then [b, a], then [a, b]: " a" is trimmed, found equal to the old
        // entry and moved to the front instead of being stored twice.
        QTest::newRow("a, b, ' a' leaves a then b")
            << none << QStringList{"+a", "+b", "+ a"} << QStringList{} << QStringList{"a", "b"}
            << QVariant(QStringLiteral("[\"a\",\"b\"]")) << 3;
        QTest::newRow("letter case counts")
            << none << QStringList{"+Lamp", "+lamp"} << QStringList{} << QStringList{"lamp", "Lamp"}
            << QVariant(QStringLiteral("[\"lamp\",\"Lamp\"]")) << 2;
        // The eleventh query pushes out q1, the oldest. Recording writes the list once per query,
        // hence 11 writes.
        QTest::newRow("eleven queries keep the newest ten")
            << none << numbered(1, 11, QStringLiteral("+")) << QStringList{} << numbered(11, 2, QString())
            << QVariant(QStringLiteral("[\"") + numbered(11, 2, QString()).join(QStringLiteral("\",\"")) +
                        QStringLiteral("\"]"))
            << 11;
        // The second step mixes spaces, a tab and the ideographic space U+3000, and still counts
        // as blank.
        QTest::newRow("a blank query writes nothing")
            << QVariant(QStringLiteral("[\"a\"]")) << QStringList{"+", "+  \t\u3000"} << QStringList{"a"}
            << QStringList{"a"} << QVariant(QStringLiteral("[\"a\"]")) << 0;
        // Listing does not repair what it cannot read: the two spaces are still stored afterwards.
        QTest::newRow("blank stored text lists as empty")
            << QVariant(QStringLiteral("  ")) << QStringList{} << QStringList{} << QStringList{}
            << QVariant(QStringLiteral("  ")) << 0;
        QTest::newRow("not JSON lists as empty and is replaced")
            << QVariant(QStringLiteral("[\"a\"")) << QStringList{"+b"} << QStringList{} << QStringList{"b"}
            << QVariant(QStringLiteral("[\"b\"]")) << 1;
        QTest::newRow("an object lists as empty and is replaced")
            << QVariant(QStringLiteral("{\"a\":\"b\"}")) << QStringList{"+c"} << QStringList{}
            << QStringList{"c"} << QVariant(QStringLiteral("[\"c\"]")) << 1;
        QTest::newRow("a value that is not text lists as empty")
            << QVariant(qint64(7)) << QStringList{} << QStringList{} << QStringList{} << QVariant(qint64(7)) << 0;
        // Listing skips the entries that are not text, and the next recorded query stores the
        // filtered list, so 1, 2.5 and null are gone from the stored text too.
        QTest::newRow("numbers are dropped for good")
            << QVariant(QStringLiteral("[\"a\",1,\"b\",2.5,null]")) << QStringList{"+c"}
            << QStringList{"a", "b"} << QStringList{"c", "a", "b"}
            << QVariant(QStringLiteral("[\"c\",\"a\",\"b\"]")) << 1;
        // Recording trims but removing compares exactly, so " a" matches nothing. The list is
        // written back all the same, hence one write.
        QTest::newRow("removing an untrimmed query leaves the trimmed one")
            << QVariant(QStringLiteral("[\"a\",\"b\"]")) << QStringList{"- a"} << QStringList{"a", "b"}
            << QStringList{"a", "b"} << QVariant(QStringLiteral("[\"a\",\"b\"]")) << 1;
        QTest::newRow("removing drops the exact entry")
            << QVariant(QStringLiteral("[\"a\",\"b\"]")) << QStringList{"-a"} << QStringList{"a", "b"}
            << QStringList{"b"} << QVariant(QStringLiteral("[\"b\"]")) << 1;
        // Clearing takes the key away rather than storing "[]". The single write is the counted
        // remove().
        QTest::newRow("clearing deletes the key")
            << QVariant(QStringLiteral("[\"a\",\"b\"]")) << QStringList{"clear"} << QStringList{"a", "b"}
            << QStringList{} << QVariant() << 1;
    }

    void stepsLeaveTheHistory() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, listedBefore);
        QFETCH(QStringList, history);
        QFETCH(QVariant, storedAfter);
        QFETCH(int, writes);

        auto preferences = std::make_shared<CountingPreferences>();
        const QString key = SharedPreferencesSearchHistoryStore::libraryKey();
        if (stored.isValid()) preferences->memory.write(key, stored);
        const auto store = SharedPreferencesSearchHistoryStore::fromPrefs(preferences);

        // Listing before and after the steps also shows that reading costs no write, since the
        // count below covers both.
        QCOMPARE(run(store->listHistory()), listedBefore);
        for (const QString& step : steps) apply(*store, step);
        QCOMPARE(run(store->listHistory()), history);
        QCOMPARE(preferences->writes, writes);
        if (storedAfter.isValid()) {
            QCOMPARE(preferences->value(key), std::optional<QVariant>(storedAfter));
        } else {
            QVERIFY(!preferences->value(key).has_value());
        }
    }

    void aFailingWriteReachesTheCaller() {
        auto preferences = std::make_shared<CountingPreferences>();
        preferences->refuseWrites = true;
        const auto store = SharedPreferencesSearchHistoryStore::fromPrefs(preferences);
        QVERIFY_THROWS_EXCEPTION(platform::PreferenceWriteError, run(store->recordSearch(QStringLiteral("a"))));
        // The history is empty, yet removing still throws: removeSearch writes the list back even
        // without a match. The exception has to come from write(), as remove() in this class does
        // not refuse.
        QVERIFY_THROWS_EXCEPTION(platform::PreferenceWriteError, run(store->removeSearch(QStringLiteral("a"))));
    }

    void communityAndLibraryKeepTheirOwnHistories() {
        const auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        const auto community = SharedPreferencesSearchHistoryStore::forCommunity(preferences);
        const auto library = SharedPreferencesSearchHistoryStore::fromPrefs(preferences);
        QCOMPARE(community->key(), QStringLiteral("community.search_history.v1"));
        // Both stores share one preferences object and are kept apart by their keys alone.
        run(community->recordSearch(QStringLiteral(" 书院 ")));
        run(library->recordSearch(QStringLiteral("lamp")));
        QCOMPARE(run(community->listHistory()), QStringList{QStringLiteral("书院")});
        QCOMPARE(run(library->listHistory()), QStringList{QStringLiteral("lamp")});
    }
};

QUILLORY_TEST_CLASS(SearchHistoryStoreTest)
#include "search_history_store_test.moc"
