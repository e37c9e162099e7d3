/*
 * Checks the stored text formats of the desktop workspace and how the store orders reads and
 * writes, with preferences held in memory. Damaged, outdated or padded JSON goes through the
 * decoders and again through the store's own reads, and both paths must give the same result.
 * Writes go to a recording store that logs key and text, so member order, number format and key
 * are compared exactly. The last test makes the first write fail and then follows a read and a
 * second write queued behind it. Tasks returned by the store are driven to their end with
 * `quillory::test::run`.
 */
#include "test_registry.h"

#include "task_runner.h"

#include "features/desktop/application/desktop_workspace_store.h"
#include "core/json.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

#include <memory>

using namespace quillory::app;
using namespace quillory::desktop;
using quillory::platform::MemoryPreferenceStore;
using quillory::platform::PreferenceWriteError;

namespace workspace_store_test {

// Keeps every write attempt in order; the first failingWrites attempts throw.
class RecordingPreferenceStore final : public quillory::platform::PreferenceStore {
public:
    // Reads see just what was written successfully, since a failed attempt never reaches `values`.
    std::optional<QVariant> value(const QString& key) const override { return values.value(key); }
    QStringList keys() const override { return values.keys(); }
    void write(const QString& key, const QVariant& value) override {
        // Logged before the failure check, so a write that throws still leaves its "key=text"
        // entry and the tests can count and order failed attempts too.
        attempts << key + u'=' + value.toString();
        if (failingWrites > 0) {
            --failingWrites;
            throw PreferenceWriteError(QStringLiteral("disk full"));
        }
        values.write(key, value);
    }
    void remove(const QString& key) override { values.remove(key); }
    void clear() override { values.clear(); }

    MemoryPreferenceStore values;
    QStringList attempts;
    // Counts down by one with each throw; at 0 writes go through again.
    int failingWrites = 0;
};

// Compact JSON lets one string comparison cover every member and the tab order; a snapshot that
// was rejected as a whole reads "none".
QString snapshotText(const std::optional<DesktopWorkspaceSnapshot>& snapshot) {
    return snapshot ? quillory::json::dumpCompactText(snapshot->toJson()) : QStringLiteral("none");
}

}  // namespace workspace_store_test

using namespace workspace_store_test;

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name. Values must be streamed in the order and type of the `addColumn` calls,
// which `QFETCH` then reads by name.
class DesktopWorkspaceStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snapshotDecoding_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version 2") << R"({"version":2,"activeWorkId":null,"tabs":[]})" << "none";
        // The version has to be a JSON number: the text "1" rejects the whole snapshot, just as
        // version 2 does.
        QTest::newRow("version as text") << R"({"version":"1","activeWorkId":null,"tabs":[]})" << "none";
        QTest::newRow("tabs not an array") << R"({"version":1,"activeWorkId":null,"tabs":{}})" << "none";
        QTest::newRow("not json") << "{\"version\":1," << "none";
        QTest::newRow("not an object") << "[1]" << "none";
        // Bad tabs are dropped one by one without losing the snapshot. " a " is trimmed to "a" and
        // kept; the second "a" is a duplicate, so its title "B" is lost and the first tab gets the
        // default title; the empty id and the number 5 go. The missing location becomes the work's
        // root.
        QTest::newRow("cleaned tabs")
            << R"({"version":1,"activeWorkId":"a","tabs":[{"workId":" a "},{"workId":"a","title":"B"},{"workId":""},5]})"
            << R"({"version":1,"activeWorkId":"a","tabs":[{"workId":"a","title":"作品","location":"/library/work/a"}]})";
        // Tab ids are trimmed but the active id is not: " a " matches no tab, so it becomes null
        // while the tab stays.
        QTest::newRow("padded active id")
            << R"({"version":1,"activeWorkId":" a ","tabs":[{"workId":"a","title":"T","location":"/library/work/a"}]})"
            << R"({"version":1,"activeWorkId":null,"tabs":[{"workId":"a","title":"T","location":"/library/work/a"}]})";
        QTest::newRow("active id of no tab")
            << R"({"version":1,"activeWorkId":"b","tabs":[{"workId":"a","title":"T","location":"/library/work/a"}]})"
            << R"({"version":1,"activeWorkId":null,"tabs":[{"workId":"a","title":"T","location":"/library/work/a"}]})";
        // A blank title or location counts as missing. The default location percent-encodes the
        // id, so "a/b c" gives "a%2Fb%20c" and its slash cannot be taken for a path separator. The
        // unknown member "extra" is ignored and not written back.
        QTest::newRow("trimmed members and encoded root")
            << R"({"version":1,"activeWorkId":"a/b c","extra":1,"tabs":[{"workId":"a/b c","title":"  ","location":" "},)"
               R"({"workId":"w","title":" T ","location":" /library/work/w/chapter/c "}]})"
            << R"({"version":1,"activeWorkId":"a/b c","tabs":[{"workId":"a/b c","title":"作品","location":"/library/work/a%2Fb%20c"},)"
               R"({"workId":"w","title":"T","location":"/library/work/w/chapter/c"}]})";
    }
    void snapshotDecoding() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(snapshotText(DesktopWorkspaceSnapshot::decode(stored)), expected);

        // The same text again by way of the preference key, so `read()` cannot drift from
        // `decode()`.
        auto preferences = std::make_shared<MemoryPreferenceStore>();
        preferences->writeString(DesktopWorkspaceStore::kSnapshotKey, stored);
        DesktopWorkspaceStore store(preferences);
        QCOMPARE(snapshotText(quillory::test::run(store.read())), expected);
    }

    void layoutDecoding_data() {
        QTest::addColumn<QString>("stored");  // null: nothing stored
        QTest::addColumn<double>("outline");
        QTest::addColumn<bool>("outlineCollapsed");
        QTest::addColumn<double>("inspector");
        QTest::addColumn<bool>("railCollapsed");
        QTest::addColumn<double>("editor");
        QTest::newRow("absent") << QString() << 260.0 << false << 400.0 << false << 760.0;
        // Widths out of range move to the nearest bound: 100 becomes 180 and 2000 becomes 1040.
        // The inspector width of a version 1 record is not taken over, so 470 gives the default
        // 400; the next row shows version 2 keeping the same 470.
        QTest::newRow("version 1 clamped")
            << R"({"version":1,"outlineWidth":100,"inspectorWidth":470,"editorWidth":2000})" << 180.0 << false
            << 400.0 << false << 1040.0;
        QTest::newRow("version 2 inspector only")
            << R"({"version":2,"inspectorWidth":470})" << 260.0 << false << 470.0 << false << 760.0;
        QTest::newRow("no version is version 1") << R"({"inspectorWidth":470})" << 260.0 << false << 400.0 << false
                                                 << 760.0;
        // Together with the version 1 row this pins the limits: outline 180 to 400, editor 640 to
        // 1040, inspector at least 360.
        QTest::newRow("bounds from above and below")
            << R"({"version":2,"outlineWidth":500.5,"inspectorWidth":300,"editorWidth":600})" << 400.0 << false
            << 360.0 << false << 640.0;
        // Values are not converted between JSON types. The number 1 does not collapse the outline,
        // and the text "300" leaves its width at the default 260.
        QTest::newRow("true only for true")
            << R"({"version":2,"outlineCollapsed":1,"rightRailCollapsed":true,"outlineWidth":"300"})" << 260.0
            << false << 400.0 << true << 760.0;
        QTest::newRow("fractions kept")
            << R"({"version":2,"outlineWidth":255.5,"outlineCollapsed":true,"inspectorWidth":401.25,"editorWidth":900})"
            << 255.5 << true << 401.25 << false << 900.0;
        QTest::newRow("not an object") << "[260]" << 260.0 << false << 400.0 << false << 760.0;
        QTest::newRow("not json") << "{" << 260.0 << false << 400.0 << false << 760.0;
    }
    void layoutDecoding() {
        QFETCH(QString, stored);
        QFETCH(double, outline);
        QFETCH(bool, outlineCollapsed);
        QFETCH(double, inspector);
        QFETCH(bool, railCollapsed);
        QFETCH(double, editor);
        const DesktopWorkLayoutPreferences expected{outline, outlineCollapsed, inspector, railCollapsed, editor};
        // A null QString stands for an absent entry: `decode` gets `nullopt`, and further down
        // nothing is written to the preferences.
        const std::optional<QString> storedText = stored.isNull() ? std::nullopt : std::optional(stored);
        QCOMPARE(DesktopWorkLayoutPreferences::decode(storedText), expected);

        auto preferences = std::make_shared<MemoryPreferenceStore>();
        if (!stored.isNull()) {
            preferences->writeString(DesktopWorkspaceStore::kDefaultLayoutKey, stored);
        }
        DesktopWorkspaceStore store(preferences);
        QCOMPARE(quillory::test::run(store.readDefaultLayout()), expected);
    }

    // Lookup goes from the work's own layout to the stored default to the built-in values. The
    // fallback is for entries that are absent or not a JSON object; a readable layout with a width
    // out of range is still the work's own, so 10 gives 180 and not the default's 300. With both
    // entries corrupt the width is 260.
    void workLayoutFallsBackToTheStoredDefault_data() {
        QTest::addColumn<QString>("workValue");     // null: nothing stored
        QTest::addColumn<QString>("defaultValue");  // null: nothing stored
        QTest::addColumn<double>("outline");
        const QString storedDefault = R"({"version":2,"outlineWidth":300.0})";
        QTest::newRow("own layout") << R"({"version":2,"outlineWidth":200.0})" << storedDefault << 200.0;
        QTest::newRow("own layout, clamped") << R"({"version":2,"outlineWidth":10})" << storedDefault << 180.0;
        QTest::newRow("not json") << "not json" << storedDefault << 300.0;
        QTest::newRow("not an object") << "[200]" << storedDefault << 300.0;
        QTest::newRow("absent") << QString() << storedDefault << 300.0;
        QTest::newRow("corrupt default too") << "not json" << "{" << 260.0;
    }
    void workLayoutFallsBackToTheStoredDefault() {
        QFETCH(QString, workValue);
        QFETCH(QString, defaultValue);
        QFETCH(double, outline);
        auto preferences = std::make_shared<MemoryPreferenceStore>();
        if (!workValue.isNull()) {
            // The key is spelled out instead of built with `layoutKey`, so a change in the
            // encoding fails here rather than moving both sides together.
            preferences->writeString(QStringLiteral("desktop.workspace.layout.v1.a%2Fb"), workValue);
        }
        if (!defaultValue.isNull()) {
            preferences->writeString(DesktopWorkspaceStore::kDefaultLayoutKey, defaultValue);
        }
        DesktopWorkspaceStore store(preferences);
        QCOMPARE(quillory::test::run(store.readLayout(QStringLiteral("a/b"))).outlineWidth, outline);
    }

    // Works on UTF-8 bytes, so "作" becomes the three escapes %E4%BD%9C. The marks !*'()~ stay
    // unescaped; escaping them would change the key and layouts already stored under it would not
    // be found.
    void layoutKey_data() {
        QTest::addColumn<QString>("workId");
        QTest::addColumn<QString>("key");
        QTest::newRow("slash") << "a/b" << "desktop.workspace.layout.v1.a%2Fb";
        QTest::newRow("blank and marks") << "a b!*'()~" << "desktop.workspace.layout.v1.a%20b!*'()~";
        QTest::newRow("non-latin") << "作" << "desktop.workspace.layout.v1.%E4%BD%9C";
    }
    void layoutKey() {
        QFETCH(QString, workId);
        QFETCH(QString, key);
        QCOMPARE(DesktopWorkspaceStore::layoutKey(workId), key);
    }

    void writesExactTexts_data() {
        QTest::addColumn<int>("record");  // 0 snapshot, 1 empty snapshot, 2 work layout, 3 default layout
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("snapshot")
            << 0 << "desktop.workspace.snapshot.v1"
            << R"({"version":1,"activeWorkId":"w1","tabs":[{"workId":"w1","title":"第一卷 晨","location":"/library/work/w1/chapter/c1"},)"
               R"({"workId":"a/b","title":"作品","location":"/library/work/a%2Fb"}]})";
        QTest::newRow("empty snapshot") << 1 << "desktop.workspace.snapshot.v1"
                                        << R"({"version":1,"activeWorkId":null,"tabs":[]})";
        // Whole widths keep a decimal part, as in 470.0, and the members come in this fixed order.
        QTest::newRow("work layout")
            << 2 << "desktop.workspace.layout.v1.a%2Fb"
            << R"({"version":2,"outlineWidth":255.5,"outlineCollapsed":true,"inspectorWidth":470.0,"rightRailCollapsed":true,"editorWidth":2000.0})";
        QTest::newRow("default layout")
            << 3 << "desktop.workspace.layout.default.v1"
            << R"({"version":2,"outlineWidth":260.0,"outlineCollapsed":false,"inspectorWidth":400.0,"rightRailCollapsed":false,"editorWidth":760.0})";
    }
    void writesExactTexts() {
        QFETCH(int, record);
        QFETCH(QString, key);
        QFETCH(QString, text);
        auto preferences = std::make_shared<RecordingPreferenceStore>();
        DesktopWorkspaceStore store(preferences);
        DesktopWorkspaceSnapshot snapshot;
        if (record == 0) {
            snapshot.tabs = {{QStringLiteral("w1"), QStringLiteral("第一卷 晨"), QStringLiteral("/library/work/w1/chapter/c1")},
                             {QStringLiteral("a/b"), QStringLiteral("作品"), QStringLiteral("/library/work/a%2Fb")}};
            snapshot.activeWorkId = QStringLiteral("w1");
        }
        // Unclamped: the frame's widths are kept as they are.
        DesktopWorkLayoutPreferences layout{255.5, true, 470, true, 2000};
        // Just the selected call is made, so each row expects exactly one attempt.
        QCoro::Task<void> writing = record <= 1   ? store.write(snapshot)
                                    : record == 2 ? store.writeLayout(QStringLiteral("a/b"), layout)
                                                  : store.writeDefaultLayout(DesktopWorkLayoutPreferences{});
        // What the caller changes afterwards does not reach the write.
        snapshot.tabs.clear();
        layout.outlineWidth = 1;
        quillory::test::run(std::move(writing));
        QCOMPARE(preferences->attempts, QStringList{key + u'=' + text});
    }

    void writeChain_data() {
        QTest::addColumn<bool>("readBetween");
        QTest::newRow("read after both writes") << false;
        QTest::newRow("read issued between the writes") << true;
    }
    // A failed write must neither stop the write queued after it nor leak its error into the read.
    // In the row with the early read, that read is requested before the second write, yet it still
    // has to return the second layout.
    void writeChain() {
        QFETCH(bool, readBetween);
        auto preferences = std::make_shared<RecordingPreferenceStore>();
        preferences->failingWrites = 1;
        DesktopWorkspaceStore store(preferences);
        const DesktopWorkLayoutPreferences first{200, false, 400, false, 760};
        const DesktopWorkLayoutPreferences second{300, true, 400, false, 760};

        QCoro::Task<void> failing = store.writeLayout(QStringLiteral("w"), first);
        // Optional because the early read exists in one row only; the task is moved out later, as
        // it cannot be copied.
        std::optional<QCoro::Task<DesktopWorkLayoutPreferences>> early;
        if (readBetween) {
            early.emplace(store.readLayout(QStringLiteral("w")));
        }
        QCoro::Task<void> succeeding = store.writeLayout(QStringLiteral("w"), second);
        QCoro::Task<DesktopWorkLayoutPreferences> reading =
            early ? std::move(*early) : store.readLayout(QStringLiteral("w"));

        // The read is finished first, before either write task has been run by the test, and must
        // not throw the first write's error.
        QCOMPARE(quillory::test::run(std::move(reading)), second);
        // The error is kept for the caller whose write failed.
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, quillory::test::run(std::move(failing)));
        quillory::test::run(std::move(succeeding));
        const QString key = DesktopWorkspaceStore::layoutKey(QStringLiteral("w"));
        // Exactly two entries in call order: the failed write is not retried and the second does
        // not overtake it. The extra parentheses keep the macro from splitting its argument at the
        // comma inside the braces.
        QCOMPARE(preferences->attempts,
                 (QStringList{key + u'=' + quillory::json::dumpCompactText(first.toJson()),
                              key + u'=' + quillory::json::dumpCompactText(second.toJson())}));
    }
};

// The .moc include after this is needed because a class with `Q_OBJECT` is defined in a .cpp file.
QUILLORY_TEST_CLASS(DesktopWorkspaceStoreTest)

#include "desktop_workspace_store_test.moc"
