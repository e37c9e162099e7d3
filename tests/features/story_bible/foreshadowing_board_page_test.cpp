/*
 * Drives the foreshadowing board page in a shown window and checks both what the page displays and
 * what the repository holds afterwards. Apart from one test of the payoff dialog alone, each test
 * fills a BoardWork with chapters and threads first and then builds a BoardRig over it, whose
 * constructor waits for the first load. Input arrives as clicks, keys, drags and wheel events, or
 * as direct calls on the page. Saves and reloads finish later in the event loop, so tests poll
 * with the QTRY macros before they read results.
 */
#include "foreshadowing_board_fixture.h"

#include "features/story_bible/presentation/foreshadowing_board_dialogs.h"
#include "features/story_bible/presentation/foreshadowing_board_page.h"
#include "features/story_bible/presentation/foreshadowing_thread_cards.h"
#include "open_panel.h"
#include "platform/preferences/preference_store.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTest>

namespace board_test {

using story::ForeshadowingStatus;
using story_bible::ForeshadowingBoardFilter;
using story_bible::ForeshadowingBoardPage;
using story_bible::ForeshadowingCardAction;

// A board page in a window of its own, over the work's repository.
struct BoardRig {
    // Without a given store each rig gets a fresh in-memory one, so a dismissed guide carries over
    // between rigs only when the caller passes the same store to both. An empty workId means the
    // id of the work itself.
    explicit BoardRig(BoardWork& work, std::shared_ptr<platform::PreferenceStore> preferences = nullptr,
                      const QString& workId = QString()) {
        window.resize(720, 900);
        story_bible::ForeshadowingBoardPageInputs inputs;
        inputs.repository = work.repository;
        inputs.annotations = work.annotations;
        inputs.preferences = preferences ? preferences : std::make_shared<platform::MemoryPreferenceStore>();
        inputs.workId = workId.isEmpty() ? work.workId : workId;
        // The callback holds this, which stays valid because the QWidget member keeps the rig from
        // being copied or moved.
        inputs.showError = [this](const QString& message) { errors << message; };
        page = new ForeshadowingBoardPage(std::move(inputs), &window);
        // The window has no layout, so nothing else would give the page the window's size; a child
        // widget keeps its own default geometry.
        page->resize(window.size());
        window.show();
        waitLoaded();
    }

    // By default a timeout records the failure and returns from this function alone, so the
    // calling test goes on to its next line.
    void waitLoaded() const { QTRY_VERIFY_WITH_TIMEOUT(!page->state().loading, 10000); }
    // Searches all descendants of the page by object name and type, and gives null when none fits.
    template <class T>
    T* find(const QString& name) const { return page->findChild<T*>(name); }
    // isVisibleTo asks whether the widget is hidden anywhere up to the window, not whether it is
    // on screen, so a card scrolled out of view still counts as shown. A widget that does not
    // exist counts as not shown.
    bool shows(const QString& name) const {
        auto* widget = find<QWidget>(name);
        return widget != nullptr && widget->isVisibleTo(&window);
    }
    // Searches the rows under the current filter, so a thread that the filter leaves out gives -1.
    int rowOf(const QString& entryId) const {
        for (int row = 0; row < page->threads()->rowCount(); ++row) {
            if (page->threads()->entryAt(row).id == entryId) return row;
        }
        return -1;
    }
    // Clicks the button of the action on the entry's card.
    void press(const QString& entryId, ForeshadowingCardAction action) const {
        const int row = rowOf(entryId);
        QVERIFY(row >= 0);
        // The click is sent to the viewport, where a scroll area takes its mouse input, and the
        // rectangle is used in the viewport's coordinates. An empty rectangle ends the helper
        // before the click, since its center would point at no button.
        const QRect button = page->threadList()->buttonRect(row, action);
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(page->threadList()->viewport(), Qt::LeftButton, {}, button.center());
    }
    app::AppPanelLayer* dialog() const { return quillory::test::waitForOpenPanel(window); }

    QWidget window;
    ForeshadowingBoardPage* page = nullptr;
    QStringList errors;
};

// The test methods share no member state: each makes its own data, so any of them can run alone.
// Only the product look is applied once for all of them.
class ForeshadowingBoardPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { quillory::test::applyProductLook(); }

    // A chapter with text but no thread is still an empty board, so the empty state must stand
    // without the guide, the import, audit or filter sections. QVERIFY2 prints the name of the
    // section that is wrongly shown.
    void anEmptyBoardShowsOnlyTheEmptyState() {
        BoardWork work;
        work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        BoardRig rig(work);
        QVERIFY(rig.shows(QStringLiteral("foreshadowing-board-empty")));
        for (const char* name : {"foreshadowing-guide-card", "foreshadowing-imported", "foreshadowing-audit",
                                 "foreshadowing-filter-group"}) {
            QVERIFY2(!rig.shows(QString::fromLatin1(name)), name);
        }
    }

    // The counts describe the whole load, not the filtered rows. With one thread of the default
    // status and one abandoned, the segments read 2, 1, 0 and 1, and they keep these numbers while
    // the paid off filter lists nothing.
    void aFilterWithoutThreadsKeepsTheCounts() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")));
        work.addThread(QStringLiteral("the dark"), work.anchor(chapter, QStringLiteral("dark")),
                       ForeshadowingStatus::Abandoned);
        BoardRig rig(work);
        QVERIFY(!rig.shows(QStringLiteral("foreshadowing-filter-empty")));

        rig.page->setFilter(ForeshadowingBoardFilter::PaidOff);
        // No wait comes before this check: setFilter has to change the rows before it returns.
        QCOMPARE(rig.page->threads()->rowCount(), 0);
        QVERIFY(rig.shows(QStringLiteral("foreshadowing-filter-group")));
        QVERIFY(rig.shows(QStringLiteral("foreshadowing-filter-empty")));
        const QList<QAbstractButton*> segments =
            rig.find<QWidget>(QStringLiteral("foreshadowing-filter-group"))->findChildren<QAbstractButton*>();
        QCOMPARE(segments.size(), 4);
        QStringList counts;
        // The count is what follows the last space of the segment's text, so a label of several
        // words does not disturb it.
        for (QAbstractButton* segment : segments) counts << segment->text().section(u' ', -1);
        QCOMPARE(counts, (QStringList{"2", "1", "0", "1"}));
        QVERIFY(segments[2]->isChecked());

        // Another segment filters the same load.
        QTest::mouseClick(segments[1], Qt::LeftButton);
        QCOMPARE(rig.page->threads()->rowCount(), 1);
        QVERIFY(!rig.page->state().loading);
        QVERIFY(!rig.shows(QStringLiteral("foreshadowing-filter-empty")));
    }

    void eachFindingIsARowWithItsIcon() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BoardWork work;
        QString first;
        QString last;
        // The loop leaves first at chapter 1 and last at chapter 32, so a thread anchored in first
        // lies 31 chapters before last.
        for (int number = 1; number <= 32; ++number) {
            last = work.addChapter(QStringLiteral("Chapter %1").arg(number), QStringLiteral("Text %1.").arg(number));
            if (number == 1) first = last;
        }
        const QString gone = work.addChapter(QStringLiteral("Gone"), QStringLiteral("Lost words."));
        work.addThread(QStringLiteral("the old lamp"), work.anchor(first, QStringLiteral("Text 1.")));
        work.addThread(QStringLiteral("the lost letter"), work.anchor(gone, QStringLiteral("Lost words.")));
        work.addThread(QStringLiteral("the twin A"), work.anchor(last, QString(), false), ForeshadowingStatus::Planted,
                       std::nullopt, QStringLiteral("twins"));
        work.addThread(QStringLiteral("the twin B"), work.anchor(last, QString(), false), ForeshadowingStatus::Planted,
                       std::nullopt, QStringLiteral("twins"));
        // The order matters: the thread is anchored while its chapter still exists, and the
        // deletion then leaves the thread pointing at a chapter the work no longer has.
        run(work.repository->deleteChapter(gone));
        // The stored analysis disagrees with the threads in two ways: it lists a comet that no
        // thread is named after, and it calls the old lamp resolved although that thread was added
        // without a payoff. It has to be stored before the rig is built, because the rig's first
        // load reads it.
        work.addSuggestion(QStringLiteral("s"), QStringLiteral("ai_analyzeBook"),
                           QStringLiteral("{\"foreshadowingOverview\":{\"unresolved\":[\"a comet over the sea\"],"
                                          "\"resolved\":[\"the old lamp\"]}}"),
                           5000);
        BoardRig rig(work);
        QVERIFY(rig.shows(QStringLiteral("foreshadowing-audit")));
        // This refers into the page's loaded state, so nothing may start another load while the
        // loop below reads it.
        const std::vector<story::ForeshadowingAuditItem>& findings = rig.page->state().data->findings;
        QCOMPARE(int(findings.size()), 5);
        int counted = 0;
        for (int row = 0; row < int(findings.size()); ++row) {
            auto* line = rig.find<QWidget>(QStringLiteral("foreshadowing-audit-row-%1").arg(row));
            QVERIFY(line != nullptr);
            // One kind is informative rather than a problem: it takes the info icon and is left
            // out of the number in the title. Of the five findings one is of this kind, so counted
            // ends at 4 and the title must show 4, not 5.
            const bool informative = findings[std::size_t(row)].kind == story::ForeshadowingAuditKind::ModelUnresolvedMissing;
            counted += informative ? 0 : 1;
            QCOMPARE(line->findChild<QLabel*>(QStringLiteral("foreshadowing-audit-icon"))->property("iconRole").toString(),
                     informative ? QStringLiteral("info") : QStringLiteral("errorOutline"));
            const QString text = line->findChild<QLabel*>(QStringLiteral("foreshadowing-audit-text"))->text();
            const story::ForeshadowingAuditItem& finding = findings[std::size_t(row)];
            // A brace left in the text would mean that a placeholder of the message was never
            // filled.
            QVERIFY2(!text.isEmpty() && !text.contains(u'{'), qPrintable(text));
            // A finding need not fill all three fields. An empty one passes, since each string
            // contains the empty string, so the check bears on the fields that are set.
            for (const QString& argument : {finding.title, finding.text, finding.thread}) {
                QVERIFY2(text.contains(argument), qPrintable(text));
            }
        }
        QCOMPARE(counted, 4);
        QVERIFY(rig.find<QLabel>(QStringLiteral("foreshadowing-audit-title"))->text().contains(u'4'));
        rig.page->grab().save(quillory::test::screenshotPath(QStringLiteral("story_bible/foreshadowing-board-audit.png")));
    }

    // Confirming with only a chapter chosen is a valid payoff. The entry must become paid off with
    // that chapter and an empty excerpt.
    void aPayoffWithAnEmptyExcerptStoresAnEmptyExcerpt() {
        BoardWork work;
        const QString plant = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const QString payoff = work.addChapter(QStringLiteral("Dusk"), QStringLiteral("The lamp was lit."));
        const story::ForeshadowingEntry entry =
            work.addThread(QStringLiteral("the lamp"), work.anchor(plant, QStringLiteral("The lamp")));
        BoardRig rig(work);
        rig.press(entry.id, ForeshadowingCardAction::MarkPaidOff);
        app::AppPanelLayer* dialog = rig.dialog();
        QVERIFY(dialog != nullptr);
        auto* chapter = dialog->findChild<QComboBox*>(QString(story_bible::ForeshadowingPayoffDialog::kChapterName));
        QCOMPARE(chapter->count(), 2);
        // The combo box starts with both chapters; index 1 is the second, Dusk, which the stored
        // chapter id confirms below.
        chapter->setCurrentIndex(1);
        QVERIFY(dialog->findChild<QPlainTextEdit*>(QString(story_bible::ForeshadowingPayoffDialog::kExcerptName))
                    ->toPlainText()
                    .isEmpty());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString(story_bible::ForeshadowingPayoffDialog::kConfirmName)),
                          Qt::LeftButton);
        // The click only starts the save, so the repository is polled until the new status is
        // there. The entry is read again afterwards for its other fields.
        QTRY_COMPARE(work.entryOf(entry.id).status, ForeshadowingStatus::PaidOff);
        const story::ForeshadowingEntry stored = work.entryOf(entry.id);
        QVERIFY(stored.payoff.has_value());
        QCOMPARE(stored.payoff->chapterId, payoff);
        QCOMPARE(stored.payoff->excerpt, QString());
        // With no excerpt there is no place in the chapter to point at, so the payoff must carry
        // neither offsets nor a paragraph.
        QVERIFY(!stored.payoff->startOffset && !stored.payoff->endOffset && !stored.payoff->paragraphIndex);
        rig.waitLoaded();
        // The status can reach the store before the page has begun its reload, in which case
        // waitLoaded returns at once. This polling compare is what really waits for the new count.
        QTRY_COMPARE(rig.page->threads()->count(ForeshadowingBoardFilter::PaidOff), 1);
    }

    // Reopening changes the status from paid off to planted and nothing about the payoff: it stays
    // in the store, and the card still has its payoff line.
    void reopeningKeepsThePayoffLine() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const story::ForeshadowingEntry entry =
            work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")),
                           ForeshadowingStatus::PaidOff, work.anchor(chapter, QStringLiteral("dark")));
        BoardRig rig(work);
        rig.press(entry.id, ForeshadowingCardAction::Reopen);
        QTRY_COMPARE(work.entryOf(entry.id).status, ForeshadowingStatus::Planted);
        // Both conditions are polled together. Loading alone may be false because the reload has
        // not started yet, while the count of 1 shows that the new data has arrived.
        QTRY_VERIFY(!rig.page->state().loading && rig.page->threads()->count(ForeshadowingBoardFilter::Unresolved) == 1);
        // The index is taken only after the reload, because a plain QModelIndex must not be kept
        // across changes of the model.
        const QModelIndex row = rig.page->threads()->index(rig.rowOf(entry.id));
        QVERIFY(!row.data(story_bible::ForeshadowingThreadListModel::kPayoffLineRole).toString().isEmpty());
        QVERIFY(work.entryOf(entry.id).payoff.has_value());
    }

    // A reason made of blanks counts as no reason: the dialog closes on confirm, but the thread is
    // not abandoned.
    void anEmptyReasonChangesNothing() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const story::ForeshadowingEntry entry =
            work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")));
        BoardRig rig(work);
        // By keys: the card, then its first button, abandon.
        rig.page->threadList()->setFocus();
        QTest::keyClick(rig.page->threadList(), Qt::Key_Space);
        app::AppPanelLayer* dialog = rig.dialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->findChild<QWidget*>(QString(story_bible::ForeshadowingReasonDialog::kName)) != nullptr);
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>(QString(story_bible::ForeshadowingReasonDialog::kReasonName)),
                         QStringLiteral("   "));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString(story_bible::ForeshadowingReasonDialog::kConfirmName)),
                          Qt::LeftButton);
        QTRY_VERIFY(quillory::test::openPanel(rig.window) == nullptr);
        // The whole entry is compared with the one first stored, not the status alone.
        QCOMPARE(work.entryOf(entry.id), entry);
    }

    // The reason is stored trimmed: "  cut from the plot " becomes "cut from the plot". The thread
    // list is worked by keys alone up to the opening of the dialog.
    void aReasonAbandonsTheThreadByKeys() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const story::ForeshadowingEntry entry =
            work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")));
        BoardRig rig(work);
        rig.page->threadList()->setFocus();
        // Right moves to mark paid off, Left back to abandon.
        QTest::keyClick(rig.page->threadList(), Qt::Key_Right);
        QTest::keyClick(rig.page->threadList(), Qt::Key_Left);
        // Return presses the selected button here, as Space does in the test above.
        QTest::keyClick(rig.page->threadList(), Qt::Key_Return);
        app::AppPanelLayer* dialog = rig.dialog();
        QVERIFY(dialog != nullptr);
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>(QString(story_bible::ForeshadowingReasonDialog::kReasonName)),
                         QStringLiteral("  cut from the plot "));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString(story_bible::ForeshadowingReasonDialog::kConfirmName)),
                          Qt::LeftButton);
        QTRY_COMPARE(work.entryOf(entry.id).status, ForeshadowingStatus::Abandoned);
        QCOMPARE(work.entryOf(entry.id).abandonedReason, QStringLiteral("cut from the plot"));
    }

    // With an empty chapter list there is nothing to choose, so the combo box stays at -1 and
    // confirming is disabled, even though an excerpt is given.
    void thePayoffDialogNeedsAChapter() {
        QWidget window;
        window.resize(600, 600);
        window.show();
        // A QCoro task starts when it is called, so the dialog opens while asking is held here
        // unfinished. Cancelling has to complete the task with an empty optional; a task that
        // never became ready would leave its caller waiting.
        QCoro::Task<std::optional<story_bible::ForeshadowingPayoffDraft>> asking =
            story_bible::ForeshadowingPayoffDialog::show(&window, {}, std::nullopt, QStringLiteral("a line"));
        app::AppPanelLayer* dialog = quillory::test::waitForOpenPanel(window);
        QVERIFY(dialog != nullptr);
        auto* confirm = dialog->findChild<QPushButton*>(QString(story_bible::ForeshadowingPayoffDialog::kConfirmName));
        QVERIFY(!confirm->isEnabled());
        QCOMPARE(dialog->findChild<QComboBox*>(QString(story_bible::ForeshadowingPayoffDialog::kChapterName))->currentIndex(),
                 -1);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString(story_bible::ForeshadowingPayoffDialog::kCancelName)),
                          Qt::LeftButton);
        QTRY_VERIFY(asking.isReady());
        QVERIFY(!run(std::move(asking)).has_value());
    }

    // The dismissal belongs to the preference store, not to a work. The inner scope destroys the
    // first rig before the second is built, so the shared store is the only thing that can carry
    // the choice to the other work.
    void aDismissedGuideStaysHiddenOnEveryWork() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")));
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        {
            BoardRig rig(work, preferences);
            QVERIFY(rig.shows(QStringLiteral("foreshadowing-guide-card")));
            QTest::mouseClick(rig.find<QWidget>(QStringLiteral("foreshadowing-guide-card"))
                                  ->findChild<QAbstractButton*>(QStringLiteral("noticeClose")),
                              Qt::LeftButton);
            QVERIFY(!rig.shows(QStringLiteral("foreshadowing-guide-card")));
            // The flag is read without a wait: the click must have stored it by the time it
            // returns.
            QCOMPARE(preferences->readBool(QStringLiteral("foreshadowing_board_guide_dismissed_v1")), true);
            // A reload sets up the board again and must not bring the card back.
            run(rig.page->refresh());
            QVERIFY(!rig.shows(QStringLiteral("foreshadowing-guide-card")));
        }
        BoardWork other;
        const QString otherChapter = other.addChapter(QStringLiteral("One"), QStringLiteral("A bell rang."));
        other.addThread(QStringLiteral("the bell"), other.anchor(otherChapter, QStringLiteral("A bell")));
        BoardRig again(other, preferences);
        // The thread list is checked first because the guide is hidden on an empty board too; this
        // shows that the board has content and the guide is absent because of the preference.
        QVERIFY(again.shows(QStringLiteral("foreshadowing-thread-list")));
        QVERIFY(!again.shows(QStringLiteral("foreshadowing-guide-card")));
    }

    void aFailedSaveShowsTheToastAndTheStoredBoard() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        const story::ForeshadowingEntry entry = work.addThread(
            QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")), ForeshadowingStatus::PaidOff);
        work.addThread(QStringLiteral("the dark"), work.anchor(chapter, QStringLiteral("dark")));
        // The rig has to load before the row is deleted. Its card can then still be pressed,
        // although the store no longer has the thread.
        BoardRig rig(work);
        // The thread goes from under the board.
        work.sql(QStringLiteral("DELETE FROM story_blocks WHERE id = ?"), database::sqlArgs(entry.id));
        rig.press(entry.id, ForeshadowingCardAction::Reopen);
        QTRY_COMPARE(rig.errors.size(), 1);
        QVERIFY(!rig.errors.front().isEmpty());
        // After the failed save the page loads again and lists what is stored: two threads were
        // added and one was deleted, so one row is left.
        QTRY_VERIFY(!rig.page->state().loading && rig.page->threads()->rowCount() == 1);
    }

    void aPullPastTheTopAndF5LoadAgain() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")));
        BoardRig rig(work);
        // The spy is made after the rig's first load, so its count starts at 0. Each gesture below
        // waits for its own load before the next begins, which ties each count to one gesture.
        QSignalSpy loads(rig.page, &ForeshadowingBoardPage::loaded);
        QWidget* viewport = rig.find<QScrollArea>(QStringLiteral("foreshadowing-board-list"))->viewport();
        const auto turnUp = [viewport] {
            // The pixel delta is empty and the angle delta is 120, which is one notch of an
            // ordinary wheel turned up in Qt's units.
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        // One notch is 40 pixels: the second passes 64.
        turnUp();
        QCOMPARE(loads.size(), 0);
        QVERIFY(!rig.page->state().loading);
        turnUp();
        QTRY_COMPARE(loads.size(), 1);
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(40, 20));
        // The drag goes down by exactly the refresh distance, so reaching it has to be enough, and
        // the press, move and release together cause one load.
        QTest::mouseMove(viewport, QPoint(40, 20 + ForeshadowingBoardPage::kPullToRefreshDistance));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(40, 20 + ForeshadowingBoardPage::kPullToRefreshDistance));
        QTRY_COMPARE(loads.size(), 2);
        // A shortcut needs its window active and the focus inside the page.
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        rig.page->threadList()->setFocus();
        QTest::keyClick(rig.page->threadList(), Qt::Key_F5);
        QTRY_COMPARE(loads.size(), 3);
    }

    void theThreadModelHoldsItsContract() {
        BoardWork work;
        const QString chapter = work.addChapter(QStringLiteral("Dawn"), QStringLiteral("The lamp was dark."));
        work.addThread(QStringLiteral("the lamp"), work.anchor(chapter, QStringLiteral("The lamp")));
        work.addThread(QStringLiteral("the dark"), work.anchor(chapter, QStringLiteral("dark")), ForeshadowingStatus::PaidOff);
        BoardRig rig(work);
        // The tester listens to the model's signals and checks rows and indexes at each change,
        // reporting errors as test failures. It has to exist before the filter changes and the
        // reload, which make the rows go from two to one and back. Declared after the rig, it is
        // destroyed before the model.
        QAbstractItemModelTester tester(rig.page->threads(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        rig.page->setFilter(ForeshadowingBoardFilter::PaidOff);
        rig.page->setFilter(ForeshadowingBoardFilter::All);
        run(rig.page->refresh());
        QCOMPARE(rig.page->threads()->rowCount(), 2);
    }
};

QUILLORY_TEST_CLASS(ForeshadowingBoardPageTest)

}  // namespace board_test

#include "foreshadowing_board_page_test.moc"
