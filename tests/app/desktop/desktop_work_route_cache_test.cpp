/*
 * Checks how a work location is taken apart and how the route cache keeps, moves and drops pages
 * per work, with bare widgets as pages. The parsing test puts each location through the tabs
 * controller too, so that both readers of a location stay in agreement. The cache raises its
 * changed notice later, from the event loop, so the cache tests run pending events before they
 * compare a count.
 */
#include "test_registry.h"

#include "features/desktop/presentation/desktop_tabs_controller.h"
#include "features/desktop/presentation/desktop_work_route_cache.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace quillory::app;
using namespace quillory::desktop;

class DesktopWorkRouteCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before fromLocation() and runs that test once per row, in a row's column
    // order.
    void fromLocation_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("workId");
        QTest::addColumn<QString>("chapterId");
        // True for a bare work path only: /library/work/w is the root, while the same path with
        // ?tab=outline yields the same work id but false.
        QTest::addColumn<bool>("root");
        QTest::newRow("work root") << "/library/work/w" << "w" << "" << true;
        // Without a usable work id the chapter is dropped too: chapter c stands in the path, yet
        // both ids come out empty.
        QTest::newRow("blank work segment") << "/library/work/%20/chapter/c" << "" << "" << false;
        QTest::newRow("empty work segment") << "/library/work//chapter/c" << "" << "" << false;
        QTest::newRow("work list") << "/library" << "" << "" << false;
        QTest::newRow("works without id") << "/library/work" << "" << "" << false;
        QTest::newRow("other section") << "/library/works/w" << "" << "" << false;
        QTest::newRow("home") << "/home" << "" << "" << false;
        QTest::newRow("chapter") << "/library/work/w/chapter/c" << "w" << "c" << false;
        QTest::newRow("blank chapter segment") << "/library/work/w/chapter/%20" << "w" << "" << false;
        QTest::newRow("chapter without id") << "/library/work/w/chapter" << "w" << "" << false;
        // Segments after the chapter id do not disturb it.
        QTest::newRow("extra segments") << "/library/work/w/chapter/c/notes/2" << "w" << "c" << false;
        QTest::newRow("other sub-page") << "/library/work/w/graph/g" << "w" << "" << false;
        QTest::newRow("query on the root") << "/library/work/w?tab=outline" << "w" << "" << false;
        // The path has to be split before it is decoded. Decoding a%2Fb first would add a slash
        // and cut the work id down to a.
        QTest::newRow("slash inside an id") << "/library/work/a%2Fb/chapter/c%2Fd" << "a/b" << "c/d" << false;
        // Trimming decides only whether an id is blank, not what is stored: %20w%20 keeps both
        // spaces, while %20 alone counts as no id.
        QTest::newRow("padded id kept") << "/library/work/%20w%20" << " w " << "" << true;
        QTest::newRow("blank id") << "/library/work/%20" << "" << "" << false;
        QTest::newRow("encoded blank in the id") << "/library/work/w%201/chapter/c9" << "w 1" << "c9" << false;
    }
    void fromLocation() {
        QFETCH(QString, location);
        QFETCH(QString, workId);
        QFETCH(QString, chapterId);
        QFETCH(bool, root);
        const DesktopWorkRouteState state = DesktopWorkRouteState::fromLocation(location);
        QCOMPARE(state.workId, workId);
        QCOMPARE(state.chapterId, chapterId);
        QCOMPARE(state.isWorkRoot, root);
        // The state reports a missing work as an empty string, the controller as nullopt, so an
        // empty expectation is turned into nullopt here.
        QCOMPARE(DesktopTabsController::workIdForLocation(location),
                 workId.isEmpty() ? std::nullopt : std::optional(workId));
    }

    void retainOnly_data() {
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("notices");
        // z was never cached. Keeping an unknown id adds no entry, and as nothing is removed no
        // notice follows.
        QTest::newRow("all cached works") << QStringList{"a", "b", "z"} << QStringList{"a", "b"} << 0;
        QTest::newRow("one of them") << QStringList{"b"} << QStringList{"b"} << 1;
        // Both works leave in one call, and they share one notice.
        QTest::newRow("none") << QStringList{} << QStringList{} << 1;
    }
    void retainOnly() {
        QFETCH(QStringList, kept);
        QFETCH(QStringList, remaining);
        QFETCH(int, notices);
        DesktopWorkRouteCache cache;
        // A QPointer turns null when its widget is destroyed, which lets the test see the cache
        // delete the page.
        QPointer<QWidget> chapterPage = new QWidget;
        QVERIFY(cache.update(QStringLiteral("/library/work/a/chapter/c"), chapterPage,
                             QStringLiteral("/library/work/a/chapter/c"), QStringLiteral("a")));
        QVERIFY(cache.update(QStringLiteral("/library/work/b"), new QWidget, QStringLiteral("/library/work/b"),
                             QStringLiteral("b")));
        // Delivers the notices of the two updates before the spy exists, so that it counts
        // retainOnly() alone.
        QCoreApplication::processEvents();
        QSignalSpy changed(&cache, &DesktopWorkRouteCache::changed);

        cache.retainOnly(QSet<QString>(kept.cbegin(), kept.cend()));
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), notices);
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")}) {
            QCOMPARE(cache.entries(id) != nullptr, remaining.contains(id));
        }
        // Work a was cached at a chapter, so its visited mark must go and stay together with its
        // entry.
        QCOMPARE(cache.hasVisitedChapter(QStringLiteral("a")), remaining.contains(QStringLiteral("a")));
        // Retried because the page may be destroyed only on a later pass of the event loop.
        QTRY_COMPARE(chapterPage.isNull(), !remaining.contains(QStringLiteral("a")));
    }

    void relocateKeepsThePage() {
        DesktopWorkRouteCache cache;
        QPointer<QWidget> page = new QWidget;
        const QString path = QStringLiteral("/library/work/a");
        QVERIFY(cache.update(path, page, path, QStringLiteral("a")));
        QCoreApplication::processEvents();
        QSignalSpy changed(&cache, &DesktopWorkRouteCache::changed);

        const QString outline = path + QStringLiteral("?tab=outline");
        // The padded id finds the entry stored under a, so ids are trimmed on lookup.
        QCOMPARE(cache.relocate(QStringLiteral(" a "), path, outline), page.data());
        QCOMPARE(cache.entries(QStringLiteral("a"))->back().location, outline);
        // The entry has already left path for outline. Repeating the move still returns the page
        // and adds no notice, as the count of 1 below shows.
        QCOMPARE(cache.relocate(QStringLiteral("a"), path, outline), page.data());
        // A location that was never cached, or a work that is not there, gives nullptr and leaves
        // the entry alone.
        QCOMPARE(cache.relocate(QStringLiteral("a"), path + QStringLiteral("/characters"), path), nullptr);
        QCOMPARE(cache.relocate(QStringLiteral("b"), path, path), nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(cache.entries(QStringLiteral("a"))->size(), std::size_t(1));
        QVERIFY(!page.isNull());
    }

    void disposeStopsAPendingNotice() {
        DesktopWorkRouteCache cache;
        QSignalSpy changed(&cache, &DesktopWorkRouteCache::changed);
        QPointer<QWidget> page = new QWidget;
        QVERIFY(cache.update(QStringLiteral("/library/work/a"), page, QStringLiteral("/library/work/a"),
                             QStringLiteral(" a ")));
        QVERIFY(cache.entries(QStringLiteral("a")) != nullptr);
        // No events run between update() and here, so the notice of that update is still waiting
        // when the cache is disposed.
        cache.dispose();
        QVERIFY(cache.entries(QStringLiteral("a")) == nullptr);
        QTRY_VERIFY(page.isNull());
        QCOMPARE(changed.count(), 0);
        // A disposed cache refuses updates. No page is passed, so the refusal leaves no widget
        // without an owner.
        QVERIFY(!cache.update(QStringLiteral("/library/work/b"), nullptr, QStringLiteral("/library/work/b"),
                              QStringLiteral("b")));
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
    }
};

// The include below brings in moc's output for the Q_OBJECT class defined in this .cpp; without it
// the class would not link.
QUILLORY_TEST_CLASS(DesktopWorkRouteCacheTest)

#include "desktop_work_route_cache_test.moc"
