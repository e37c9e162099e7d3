/*
 * Drives a fresh tabs controller through its public calls and checks the tabs, the active work,
 * the answer and the number of changed signals. Most tests are tables: a data slot lists rows and
 * the matching slot replays one of them, with tabs written as "id|title|location" strings so that
 * a whole state fits in one comparison. State is built by observing locations, as navigation would
 * do, and the signal spy is usually attached after that setup so that it counts the tested call
 * alone. The rows together fix the limit of three tabs, the default title 作品 and the rule that a
 * call without effect emits nothing.
 */
#include "test_registry.h"

#include "features/desktop/presentation/desktop_tabs_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory::app;
using namespace quillory::desktop;

namespace tabs_controller_test {

// "id|title|location" per tab, in order.
QStringList describe(const QList<DesktopWorkTab>& tabs) {
    QStringList rows;
    for (const DesktopWorkTab& tab : tabs) {
        rows << tab.workId + u'|' + tab.title + u'|' + tab.location;
    }
    return rows;
}

// Reverses describe(). A missing part becomes an empty string because value() tolerates a short
// list, and a title or id containing '|' would be split in the wrong place.
QList<DesktopWorkTab> parseTabs(const QStringList& rows) {
    QList<DesktopWorkTab> tabs;
    for (const QString& row : rows) {
        const QStringList parts = row.split(u'|');
        tabs.append({parts.value(0), parts.value(1), parts.value(2)});
    }
    return tabs;
}

// Adds the id without percent-encoding, so it suits plain ids such as "A"; rows with ids like
// "a/b" spell out the encoded location instead.
QString root(const QString& id) { return QStringLiteral("/library/work/") + id; }

// Opens each work at its root; the last one stays active.
void openWorks(DesktopTabsController& tabs, const QStringList& ids) {
    // At most three different ids fit, since a fourth is refused. A failed QVERIFY leaves this
    // helper and not the calling test, which then goes on with fewer tabs.
    for (const QString& id : ids) {
        QVERIFY(tabs.observeLocation(root(id)));
    }
}

}  // namespace tabs_controller_test

using namespace tabs_controller_test;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row. Q_OBJECT
// inside a .cpp file is why the matching .moc is included at the end.
class DesktopTabsControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void observeLocation_data() {
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<bool>("lastAnswer");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("active");  // empty: none
        QTest::addColumn<int>("notices");
        const QString a = root("A");
        // A, B and C give three notices; D answers false, adds no tab, leaves C active and emits
        // nothing, so the count stays at 3.
        QTest::newRow("fourth work refused") << QStringList{a, root("B"), root("C"), root("D")} << false
                                             << QStringList{"A|作品|" + a, "B|作品|" + root("B"), "C|作品|" + root("C")}
                                             << "C" << 3;
        // Leaving for a page outside the works keeps the tab and only drops the active id, which
        // is the second notice.
        QTest::newRow("home clears the active work")
            << QStringList{a, "/home"} << true << QStringList{"A|作品|" + a} << "" << 2;
        // A refusal does not stick: the next location is answered with true again. Notices are 3
        // for the opened works, 0 for D and 1 for clearing C.
        QTest::newRow("home after a refusal")
            << QStringList{a, root("B"), root("C"), root("D"), "/home"} << true
            << QStringList{"A|作品|" + a, "B|作品|" + root("B"), "C|作品|" + root("C")} << "" << 4;
        // Nothing was active, so there is nothing to clear and no signal.
        QTest::newRow("home without an active work") << QStringList{"/home"} << true << QStringList{} << "" << 0;
        QTest::newRow("same location notifies nothing") << QStringList{a, a} << true << QStringList{"A|作品|" + a}
                                                         << "A" << 1;
        // The tab is updated in place: still one tab, now with the chapter as its location, and a
        // second notice for the change.
        QTest::newRow("new chapter of the active work")
            << QStringList{a, a + "/chapter/c1"} << true << QStringList{"A|作品|" + a + "/chapter/c1"} << "A" << 2;
        // Returning to A makes it active without moving it behind B, so tab order is opening order
        // and not order of use.
        QTest::newRow("switching back keeps the place")
            << QStringList{a, root("B"), a} << true << QStringList{"A|作品|" + a, "B|作品|" + root("B")} << "A"
            << 3;
        // The id is decoded to "a/b" while the location keeps %2F. Decoding the path before
        // splitting it would cut the id at its slash.
        QTest::newRow("encoded id") << QStringList{"/library/work/a%2Fb/chapter/c"} << true
                                    << QStringList{"a/b|作品|/library/work/a%2Fb/chapter/c"} << "a/b" << 1;
    }
    void observeLocation() {
        QFETCH(QStringList, locations);
        QFETCH(bool, lastAnswer);
        QFETCH(QStringList, tabs);
        QFETCH(QString, active);
        QFETCH(int, notices);
        DesktopTabsController controller;
        QSignalSpy changed(&controller, &DesktopTabsController::changed);
        bool answer = false;
        for (const QString& location : locations) {
            // Only the answer to the last location survives the loop; earlier ones show up through
            // the tabs and the notice count.
            answer = controller.observeLocation(location);
        }
        QCOMPARE(answer, lastAnswer);
        QCOMPARE(describe(controller.tabs()), tabs);
        // No active work is folded into an empty string, which compares equal to the empty
        // "active" column.
        QCOMPARE(controller.activeWorkId().value_or(QString()), active);
        QCOMPARE(changed.count(), notices);
    }

    void setTitle_data() {
        QTest::addColumn<QString>("workId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("notices");
        QTest::newRow("trimmed") << "A" << "  Night Road " << "Night Road" << 1;
        // A title of nothing but whitespace is ignored, so the tab keeps its default instead of
        // going blank.
        QTest::newRow("blank") << "A" << " \t" << "作品" << 0;
        QTest::newRow("unchanged") << "A" << "作品" << "作品" << 0;
        // The title is for B, while the column shows A's tab: it must stay untouched, and no tab
        // may appear for B.
        QTest::newRow("work without a tab") << "B" << "Other" << "作品" << 0;
    }
    void setTitle() {
        QFETCH(QString, workId);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QFETCH(int, notices);
        DesktopTabsController controller;
        openWorks(controller, {"A"});
        // Attached after the tab is opened, otherwise that notice would be counted too.
        QSignalSpy changed(&controller, &DesktopTabsController::changed);
        controller.setTitle(workId, title);
        QCOMPARE(controller.tabs().value(0).title, shown);
        QCOMPARE(controller.tabs().size(), 1);
        QCOMPARE(changed.count(), notices);
    }

    void restore_data() {
        QTest::addColumn<QStringList>("current");  // tabs open before, the last one active
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("savedActive");  // empty: none
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("active");
        // The saved location belongs to Y, so it is replaced by the root of X; id and title are
        // kept.
        QTest::newRow("location of another work")
            << QStringList{} << QStringList{"X|Tale|/library/work/Y/chapter/c"} << "X" << false
            << QStringList{"X|Tale|/library/work/X"} << "X";
        // Parts are trimmed, the second "a" loses to the first, and the blank id is dropped. "b/c"
        // has neither title nor location and gets the default title and its encoded root. "d%20"
        // stands for "d " with a trailing space, and the tab ends at the root of "d". That last
        // row survives as the fifth of five, so dropped rows do not count towards the limit.
        QTest::newRow("cleaning")
            << QStringList{}
            << QStringList{" a | T | /library/work/a/chapter/c ", "a|Again|/library/work/a", " |Blank|/library/work/b",
                           "b/c| |", "d|D|/library/work/d%20"}
            << "" << false
            << QStringList{"a|T|/library/work/a/chapter/c", "b/c|作品|/library/work/b%2Fc", "d|D|/library/work/d"} << "";
        // Over the limit the active work is placed first, then the others fill up in saved order:
        // D, A, B. Cutting at three without this step would lose D.
        QTest::newRow("five saved, the fourth active")
            << QStringList{} << QStringList{"A|A|" + root("A"), "B|B|" + root("B"), "C|C|" + root("C"),
                                            "D|D|" + root("D"), "E|E|" + root("E")}
            << "D" << false << QStringList{"D|D|" + root("D"), "A|A|" + root("A"), "B|B|" + root("B")} << "D";
        QTest::newRow("five saved, none active")
            << QStringList{} << QStringList{"A|A|" + root("A"), "B|B|" + root("B"), "C|C|" + root("C"),
                                            "D|D|" + root("D"), "E|E|" + root("E")}
            << "" << false << QStringList{"A|A|" + root("A"), "B|B|" + root("B"), "C|C|" + root("C")} << "";
        // An active id without a tab becomes none instead of pointing at nothing.
        QTest::newRow("active of no tab") << QStringList{} << QStringList{"A|A|" + root("A")} << "Z" << false
                                          << QStringList{"A|A|" + root("A")} << "";
        QTest::newRow("without merge the saved tabs replace")
            << QStringList{"C|作品|" + root("C")} << QStringList{"A|A|" + root("A")} << "A" << false
            << QStringList{"A|A|" + root("A")} << "A";
        // Saved tabs lead and open ones missing from them follow, giving A, B, C. For B the open
        // location L1 beats the saved L2, but the saved title "T" replaces the default one. The
        // saved active id wins over C, which was active before.
        QTest::newRow("merge")
            << QStringList{"B|作品|/library/work/B/chapter/L1", "C|Sea|" + root("C")}
            << QStringList{"A|Hill|" + root("A"), "B|T|/library/work/B/chapter/L2"} << "B" << true
            << QStringList{"A|Hill|" + root("A"), "B|T|/library/work/B/chapter/L1", "C|Sea|" + root("C")} << "B";
        // A title other than the default counts as loaded and beats the saved one, and the open
        // location wins again.
        QTest::newRow("merge keeps a loaded title")
            << QStringList{"B|Loaded|" + root("B")} << QStringList{"B|Saved|/library/work/B/chapter/c"} << "B" << true
            << QStringList{"B|Loaded|" + root("B")} << "B";
        // The merged order A, B, C, D exceeds three, so active B moves to the front and D falls
        // off, although D was active before. In the "merge" row, with exactly three tabs, B stays
        // in its place.
        QTest::newRow("merge past the limit")
            << QStringList{"C|作品|" + root("C"), "D|作品|" + root("D")}
            << QStringList{"A|A|" + root("A"), "B|B|" + root("B")} << "B" << true
            << QStringList{"B|B|" + root("B"), "A|A|" + root("A"), "C|作品|" + root("C")} << "B";
    }
    void restore() {
        QFETCH(QStringList, current);
        QFETCH(QStringList, saved);
        QFETCH(QString, savedActive);
        QFETCH(bool, merge);
        QFETCH(QStringList, tabs);
        QFETCH(QString, active);
        DesktopTabsController controller;
        // Opening by location and then titling leaves the last row active; a title of 作品 changes
        // nothing because it is already the default.
        for (const DesktopWorkTab& tab : parseTabs(current)) {
            QVERIFY(controller.observeLocation(tab.location));
            controller.setTitle(tab.workId, tab.title);
        }
        QSignalSpy changed(&controller, &DesktopTabsController::changed);
        controller.restore(parseTabs(saved), savedActive.isEmpty() ? std::nullopt : std::optional(savedActive), merge);
        QCOMPARE(describe(controller.tabs()), tabs);
        QCOMPARE(controller.activeWorkId().value_or(QString()), active);
        // However many tabs are cleaned, merged or dropped, one restore gives one signal.
        QCOMPARE(changed.count(), 1);
    }

    void close_data() {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QString>("active");  // empty: the location is no work's
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("next");  // null: no navigation
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QString>("activeAfter");
        QTest::addColumn<int>("notices");
        const QStringList three{"A", "B", "C"};
        // The tab that moves into the closed position becomes active, here C on the right.
        QTest::newRow("active middle") << three << "B" << "B" << root("C") << QStringList{"A", "C"} << "C" << 1;
        // With no right neighbour the left one takes over, and without any tab left the answer is
        // "/home".
        QTest::newRow("active last") << three << "C" << "C" << root("B") << QStringList{"A", "B"} << "B" << 1;
        QTest::newRow("only") << QStringList{"A"} << "A" << "A" << "/home" << QStringList{} << "" << 1;
        // Closing a tab that is not active still notifies, but answers no location, so the page
        // shown stays.
        QTest::newRow("inactive") << three << "C" << "A" << QString() << QStringList{"B", "C"} << "C" << 1;
        QTest::newRow("inactive while home") << three << "" << "B" << QString() << QStringList{"A", "C"} << "" << 1;
        QTest::newRow("no such tab") << three << "C" << "Z" << QString() << three << "C" << 0;
    }
    void close() {
        QFETCH(QStringList, open);
        QFETCH(QString, active);
        QFETCH(QString, closed);
        QFETCH(QString, next);
        QFETCH(QStringList, remaining);
        QFETCH(QString, activeAfter);
        QFETCH(int, notices);
        DesktopTabsController controller;
        openWorks(controller, open);
        // Opening the tabs leaves the last one active, so this second observation selects the
        // wanted work, or none by going home.
        QVERIFY(controller.observeLocation(active.isEmpty() ? QStringLiteral("/home") : root(active)));
        QSignalSpy changed(&controller, &DesktopTabsController::changed);
        const std::optional<QString> answer = controller.close(closed);
        QCOMPARE(answer.value_or(QString()), next);
        // value_or alone cannot tell "no navigation" from an empty location, because null and
        // empty strings compare equal; this checks the difference.
        QCOMPARE(answer.has_value(), !next.isNull());
        QStringList ids;
        for (const DesktopWorkTab& tab : controller.tabs()) {
            ids << tab.workId;
        }
        QCOMPARE(ids, remaining);
        // close() has already switched the active work itself, before the returned location is
        // observed, all within one notice.
        QCOMPARE(controller.activeWorkId().value_or(QString()), activeAfter);
        QCOMPARE(changed.count(), notices);
    }

    void reorder_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("notices");
        // The target is a gap counted before the tab is taken out, so with three tabs 0 to 3 are
        // valid and 3 means behind the last.
        QTest::newRow("first to the end") << 0 << 3 << "BCA" << 1;
        // Gap 2 lies directly behind the tab at index 1, so nothing moves and nothing is emitted.
        QTest::newRow("onto its own place") << 1 << 2 << "ABC" << 0;
        QTest::newRow("same index") << 1 << 1 << "ABC" << 0;
        QTest::newRow("last to the front") << 2 << 0 << "CAB" << 1;
        // Taking A out shifts the gap from 2 to 1, and inserting there gives B, A, C.
        QTest::newRow("first behind the second") << 0 << 2 << "BAC" << 1;
        QTest::newRow("old index out of range") << 3 << 0 << "ABC" << 0;
        QTest::newRow("negative old index") << -1 << 0 << "ABC" << 0;
        // A gap beyond 3 is rejected and not clamped to the end, which would have given "BCA".
        QTest::newRow("new index past the end") << 0 << 4 << "ABC" << 0;
    }
    void reorder() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        QFETCH(int, notices);
        DesktopTabsController controller;
        openWorks(controller, {"A", "B", "C"});
        QSignalSpy changed(&controller, &DesktopTabsController::changed);
        controller.reorder(from, to);
        QString ids;
        for (const DesktopWorkTab& tab : controller.tabs()) {
            ids += tab.workId;
        }
        QCOMPARE(ids, order);
        // The active work is held by id, so C stays active wherever the move puts it.
        QCOMPARE(controller.activeWorkId(), std::optional(QStringLiteral("C")));
        QCOMPARE(changed.count(), notices);
    }

    void lookups() {
        DesktopTabsController controller;
        openWorks(controller, {"A", "B"});
        QVERIFY(controller.observeLocation(QStringLiteral("/library/work/A/chapter/c")));
        QCOMPARE(controller.locationFor(QStringLiteral("A")), QStringLiteral("/library/work/A/chapter/c"));
        // A work without a tab gets its root location, with the slash and the space of its id
        // encoded.
        QCOMPARE(controller.locationFor(QStringLiteral("a/b c")), QStringLiteral("/library/work/a%2Fb%20c"));
        QVERIFY(controller.hasWork(QStringLiteral("B")));
        // Two tabs are open, so a third work still fits.
        QVERIFY(controller.canOpenWork(QStringLiteral("Z")));
        QVERIFY(controller.observeLocation(root("C")));
        QVERIFY(!controller.canOpenWork(QStringLiteral("Z")));
        // With all three places taken, a work that already has a tab can still be opened.
        QVERIFY(controller.canOpenWork(QStringLiteral("A")));

        const DesktopWorkTab tab{QStringLiteral("A"), QStringLiteral("T"), root("A")};
        QCOMPARE(tab.copyWith({}), tab);
        // A field left out of the change keeps its old value, so title and location can be
        // replaced independently.
        QCOMPARE(tab.copyWith({.title = QStringLiteral("U")}),
                 (DesktopWorkTab{QStringLiteral("A"), QStringLiteral("U"), root("A")}));
        QCOMPARE(tab.copyWith({.location = QStringLiteral("/library/work/A/chapter/c")}),
                 (DesktopWorkTab{QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("/library/work/A/chapter/c")}));
    }
};

QUILLORY_TEST_CLASS(DesktopTabsControllerTest)

#include "desktop_tabs_controller_test.moc"
