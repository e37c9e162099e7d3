/*
 * Opens the library's plot event page over a SQL-backed BoardWork and checks what a reader would
 * find there. A test writes its chapters and events first, then builds an EventsRig, which shows
 * the page and waits for the first load to end. Rows are then read through the list model's roles,
 * and page states by looking widgets up by object name. The rig waits for that first load alone,
 * so a write made afterwards has to be awaited by the test itself. Tests that compare display
 * texts hold a ScopedLanguage for their whole body.
 */
#include "foreshadowing_board_fixture.h"

#include "features/story_bible/presentation/library_events_page.h"
#include "scoped_language.h"
#include "screenshots.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QTest>

namespace board_test {

using story_bible::LibraryEventListModel;
using story_bible::LibraryEventsPage;

// The page is a child of window, so Qt deletes it together with the rig. It is built on the work's
// workspace, so the BoardWork must outlive the rig; the tests ensure this by declaring it first.
struct EventsRig {
    explicit EventsRig(BoardWork& work) {
        window.resize(640, 720);
        page = new LibraryEventsPage(work.workspace(), work.workId, true, &window);
        page->resize(window.size());
        window.show();
        // Loading goes on through the event loop, which this macro keeps running for up to ten
        // seconds. Reading rows straight after show() could meet a list that is still empty.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 10000);
    }
    // Absent data and empty text both read as "", so a comparison with an empty string accepts
    // either.
    QString line(int row, int role) const { return page->events()->index(row).data(role).toString(); }
    // isVisibleTo() ignores whether the window itself is on screen yet, and answers false when the
    // widget or a parent below the window is hidden. A name that finds nothing also counts as not
    // shown.
    bool shows(const QString& name) const {
        auto* widget = page->findChild<QWidget*>(name);
        return widget != nullptr && widget->isVisibleTo(&window);
    }

    QWidget window;
    LibraryEventsPage* page = nullptr;
};

class LibraryEventsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { quillory::test::applyProductLook(); }

    void aWorkWithoutEventsShowsTheEmptyState() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BoardWork work;
        // The chapter shows that the empty state depends on events, not on the work being blank.
        work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        EventsRig rig(work);
        QVERIFY(rig.shows(QStringLiteral("library-events-empty")));
        QVERIFY(!rig.shows(QStringLiteral("library-events-list")));
        QCOMPARE(rig.page->findChild<QLabel*>(QStringLiteral("library-events-empty-title"))->text(),
                 QStringLiteral("No plot events yet"));
    }

    void eventsAreListedByChapterWithUnlinkedOnesLast() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BoardWork work;
        const QString first = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("a"));
        const QString second = work.addChapter(QStringLiteral("Dusk"), QStringLiteral("b"));
        const QString gone = work.addChapter(QStringLiteral("Gone"), QStringLiteral("c"));
        // The closing numbers are chosen so that sorting by them alone gives the wrong list.
        // "Storm" has 7000 yet must follow both "Dawn" events, so chapter order comes first;
        // inside "Dawn", 2000 must precede 1000.
        work.addEvent(QStringLiteral("e-none"), std::nullopt, QStringLiteral("Adrift"), QStringLiteral("{}"), 9000);
        work.addEvent(QStringLiteral("e-gone"), gone, QStringLiteral("Lost"), QStringLiteral("{}"), 8000);
        work.addEvent(QStringLiteral("e-2"), second, QStringLiteral("Storm"), QStringLiteral("{}"), 7000);
        work.addEvent(QStringLiteral("e-1-old"), first, QStringLiteral("Arrival"), QStringLiteral("{}"), 1000);
        work.addEvent(QStringLiteral("e-1-new"), first, QString(), QStringLiteral("{}"), 2000);
        run(work.repository->deleteChapter(gone));
        // Deleting the chapter took its blocks; an event that still names it stays unlinked.
        work.addEvent(QStringLiteral("e-gone"), gone, QStringLiteral("Lost"), QStringLiteral("{}"), 8000);
        EventsRig rig(work);
        // Runs Qt's own consistency checks on the filled model and turns a violation into a test
        // failure.
        QAbstractItemModelTester tester(rig.page->events(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList heads;
        QStringList chapters;
        for (int row = 0; row < rig.page->events()->rowCount(); ++row) {
            heads << rig.line(row, Qt::DisplayRole);
            chapters << rig.line(row, LibraryEventListModel::kChapterLabelRole);
        }
        // Just three titles are compared, which leaves the order of the two unlinked events open.
        // The label check from row 3 on still fixes the total at five rows, and covers both ways
        // of being unlinked: no chapter at all, and the id of a deleted one.
        QCOMPARE(heads.mid(0, 3), (QStringList{"Untitled event", "Arrival", "Storm"}));
        QCOMPARE(chapters.mid(0, 3), (QStringList{"Dawn", "Dawn", "Dusk"}));
        QCOMPARE(chapters.mid(3), (QStringList{"Unlinked chapter", "Unlinked chapter"}));
    }

    void anEventWrittenElsewhereIsListedWithoutReopening() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("a"));
        work.addEvent(QStringLiteral("e-1"), chapter, QStringLiteral("Arrival"), QStringLiteral("{}"), 1000);
        EventsRig rig(work);
        QCOMPARE(rig.page->events()->rowCount(), 1);
        // As an accept in the AI inbox writes one.
        work.addEvent(QStringLiteral("e-2"), chapter, QStringLiteral("Storm"), QStringLiteral("{}"), 2000);
        // The page hears of the write by itself and reloads later, hence the retry in place of a
        // plain compare.
        QTRY_COMPARE(rig.page->events()->rowCount(), 2);
    }

    // Participants and consequence from the payload; any source but "manual" is marked as analysed.
    void tileLinesFollowThePayload_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("participants");
        QTest::addColumn<QString>("consequence");
        QTest::addColumn<bool>("sourceLine");
        // Null and blank names are dropped, but a kept name is joined as stored: "Mo " keeps its
        // trailing space. The consequence, in contrast, is trimmed.
        QTest::newRow("names and consequence")
            << R"({"participantNames":["Lin", null, " ", "Mo "],"consequence":"  the tower falls "})"
            << "ai"
            << "Participants: Lin, Mo "
            << "Consequence: the tower falls" << true;
        QTest::newRow("names not a list") << R"({"participantNames":"Lin"})" << "analysis" << "" << "" << true;
        QTest::newRow("blank names") << R"({"participantNames":["", "  "]})" << "ai" << "" << "" << true;
        // Valid JSON of the wrong shape and broken JSON end alike: the lines stay empty and the
        // event is still listed.
        QTest::newRow("not an object") << R"(["Lin"])" << "ai" << "" << "" << true;
        QTest::newRow("not json") << R"({"participantNames":)" << "ai" << "" << "" << true;
        QTest::newRow("manual") << R"({"consequence":"peace"})" << "manual" << "" << "Consequence: peace" << false;
    }
    void tileLinesFollowThePayload() {
        QFETCH(QString, payload);
        QFETCH(QString, source);
        QFETCH(QString, participants);
        QFETCH(QString, consequence);
        QFETCH(bool, sourceLine);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("a"));
        work.addEvent(QStringLiteral("e"), chapter, QStringLiteral("Storm"), payload, 1000, source,
                      QStringLiteral("  The sea rose.  "));
        EventsRig rig(work);
        QCOMPARE(rig.line(0, LibraryEventListModel::kSummaryRole), QStringLiteral("The sea rose."));
        QCOMPARE(rig.line(0, LibraryEventListModel::kParticipantsLineRole), participants);
        QCOMPARE(rig.line(0, LibraryEventListModel::kConsequenceLineRole), consequence);
        // Only presence is checked, so the wording of the source line may change freely.
        QCOMPARE(rig.line(0, LibraryEventListModel::kSourceLineRole).isEmpty(), !sourceLine);
    }

    void aFailedReadShowsItsText() {
        BoardWork work;
        // The table has to go before the page opens, so that its first read fails. The rig's wait
        // also requires loading to end after a failure.
        work.sql(QStringLiteral("DROP TABLE story_chapters"));
        EventsRig rig(work);
        QVERIFY(rig.shows(QStringLiteral("library-events-failure")));
        QVERIFY(!rig.page->findChild<QLabel*>(QStringLiteral("library-events-failure"))->text().isEmpty());
    }
};

QUILLORY_TEST_CLASS(LibraryEventsPageTest)

}  // namespace board_test

#include "library_events_page_test.moc"
