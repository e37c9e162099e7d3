/*
 * Exercises the drawer that plans the chapters of one story beat: the slots it shows for a chapter
 * range, and the flows that create, edit, analyse and summarise them. A fixture keeps one work in
 * a real repository, hosts the drawer in a visible widget where its dialogs open as panels, and
 * records messages and hand-offs in lists. A test seeds chapters, opens the drawer over a beat,
 * then clicks card or dialog buttons. The flows are coroutines that may finish later on the event
 * loop, so results are often polled. The AI is a function set by the test, which can also change
 * data mid-request.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "screenshots.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/app_error.h"
#include "features/library/presentation/rhythm_tree_chapter_planner_drawer.h"
#include "features/library/presentation/rhythm_tree_planner_slot_delegate.h"
#include "features/story/data/story_repository.h"
#include "l10n/localized_text.h"
#include "scoped_language.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using quillory::test::run;

namespace planner_drawer_test {

// Builds expected texts from the translation keys, so "range" becomes rhythmTree.drawer.range and
// the tests hold no copy of the wording.
QString drawerText(const char* key, const l10n::TextArgs& args = {}) {
    return l10n::textOf(QStringLiteral("rhythmTree.drawer.") + QLatin1String(key), args);
}

// The drawer is a child of host and its callbacks capture this object, yet the test owns it
// through a unique_ptr. It must therefore be destroyed before the fixture, which declaring it
// later ensures: its destructor detaches it from host, and host does not delete it a second time.
struct PlannerSpace {
    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryRepository> story = space.story;
    QString workId;
    QStringList messages;
    QStringList opened;
    QStringList analysed;
    // Chapters whose ancestor review was offered. An accepted prose summary adds one here; applied
    // outlines must not.
    QStringList offered;
    // Read when the drawer asks for the setting, so a test changes it before calling drawer().
    bool aiOn = true;
    // The AI's answer to each prompt; counts the prompts.
    std::function<QString(const story::SummaryAiPrompt&)> answer;
    // Raised before the answer is looked up, so a request that ends in an error counts too.
    int prompts = 0;
    QWidget host;

    // The tests rely on a work made this way having no chapters, so that the first one added is
    // number 1. The host is shown because clicks and isVisible() checks need a visible window.
    PlannerSpace() {
        story::StoryWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        workId = run(story->createWork(draft)).id;
        host.resize(900, 760);
        host.show();
    }
    // Chapters numbered from 1 with the summaries given ("" for none).
    void addChapters(const QStringList& summaries) {
        for (const QString& summary : summaries) {
            story::StoryChapterDraft draft;
            // The number comes from the current count, so a second call carries on where the first
            // ended.
            draft.title = QStringLiteral("Lamp ") + QString::number(chapters().size() + 1);
            const database::StoryChapter chapter = run(story->addChapter(draft, workId));
            // The outline update takes summary and title together, so the title is passed back
            // unchanged. With an empty summary the chapter stays exactly as it was created.
            if (!summary.isEmpty()) run(story->updateChapterOutline(chapter.id, summary, chapter.title));
        }
    }
    // Reads the repository again on each call, which lets a polled comparison see a write that
    // lands late. An index equals the chapter number minus one only while the numbering has no
    // gap.
    std::vector<database::StoryChapter> chapters() { return run(story->listChapters(workId)); }
    // Both ends are inclusive, so 3 to 7 gives a count of 5. The node id decides whether the
    // drawer sees the same beat with new details or another beat; tests pass a different id for
    // the latter.
    RhythmTreeMinorBeatSelection beat(int start, int end, const QString& nodeId = QStringLiteral("beat-1")) {
        RhythmTreeMinorBeatSelection selection;
        selection.workId = workId;
        selection.nodeId = nodeId;
        selection.blockId = QStringLiteral("no-block");
        selection.title = QStringLiteral("The lamp goes dark");
        selection.summary = QStringLiteral("The keeper loses the light and must find oil.");
        selection.startChapter = start;
        selection.endChapter = end;
        selection.chapterCount = end - start + 1;
        return selection;
    }
    // Without withAi the generating callback stays unset, which stands for a page that offers no
    // AI call, whatever the setting says.
    std::unique_ptr<RhythmTreeChapterPlannerDrawer> drawer(const RhythmTreeMinorBeatSelection& selection,
                                                           bool withAi = true) {
        RhythmTreeChapterPlannerDrawerInputs inputs;
        inputs.repository = story;
        inputs.selection = selection;
        inputs.onOpenChapter = [this](const QString& id) { opened << id; };
        // The setting arrives through a coroutine, so the drawer can be on screen before it knows
        // whether AI is on.
        inputs.loadAiEnabled = [this]() -> QCoro::Task<bool> { co_return aiOn; };
        inputs.openAiPanel = [this](QString id) -> QCoro::Task<void> {
            analysed << id;
            co_return;
        };
        inputs.onOfferAncestorReview = [this](QString id) -> QCoro::Task<void> {
            offered << id;
            co_return;
        };
        if (withAi) {
            inputs.onGenerateOutlines = [this](story::SummaryAiPrompt prompt) -> QCoro::Task<QString> {
                ++prompts;
                // Turns a forgotten answer into an error the drawer's flow can report, in place of
                // a call on an empty std::function.
                if (!answer) throw StateError(QStringLiteral("no answer"));
                co_return answer(prompt);
            };
        }
        // Gives only the "too short" state a label of its own, enough for a test to tell that the
        // status reached the row.
        inputs.statusLook = [](const story::ChapterAnalysisStatusSnapshot& status) {
            PlannerStatusLook look;
            look.label = status.state() == story::ChapterAnalysisState::Insufficient
                             ? QStringLiteral("Too short")
                             : QStringLiteral("Other");
            look.hint = QStringLiteral("Write more first");
            look.background = QColor(QStringLiteral("#fde7c8"));
            look.border = QColor(QStringLiteral("#e0b060"));
            look.foreground = QColor(QStringLiteral("#8a5a00"));
            return look;
        };
        // Records the text and returns an empty handle, so no toast covers the host in the
        // screenshots.
        inputs.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        auto made = std::make_unique<RhythmTreeChapterPlannerDrawer>(std::move(inputs), &host);
        // Docks the drawer at the host's right edge: 900 - 372 puts it at x = 528 over the full
        // height.
        made->setGeometry(900 - 372, 0, 372, 760);
        made->show();
        RhythmTreeChapterPlannerDrawer* shown = made.get();
        // The QTRY macros leave with a plain return when they fail, which does not compile in a
        // function returning a unique_ptr. The lambda returns void and takes that return; the
        // drawer is then still handed out while the test is marked as failed.
        [shown, this] {
            QTRY_VERIFY(!shown->isLoading());
            // Waits for the setting as well as the chapters, since the actions on a card depend on
            // it and a click made too early could miss its button.
            QTRY_COMPARE(shown->aiEnabled(), aiOn);
        }();
        return made;
    }
    app::AppPanelLayer* panel() { return test::waitForOpenPanel(host); }
    // Finds a button by object name in the open panel. A failed check leaves only this helper, so
    // the calling test runs on although it is already marked as failed.
    void click(const QString& name) {
        app::AppPanelLayer* layer = panel();
        QVERIFY2(layer != nullptr, qPrintable(name));
        QPushButton* button = nullptr;
        // The lookup is assigned inside the polled expression, so it repeats until the dialog has
        // built the button and the pointer then holds the last result.
        QTRY_VERIFY2((button = layer->findChild<QPushButton*>(name)) != nullptr, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// The card buttons of a row, as the delegate lays them out.
std::vector<std::pair<PlannerSlotAction, bool>> actionsOf(const RhythmTreeChapterPlannerDrawer& drawer,
                                                          int row) {
    // Each pair holds an action and whether it is enabled; its place in the vector is the button's
    // place on the card.
    return drawer.slotModel().actions(row);
}

// The delegate paints the card buttons, so there is no widget to find. The click goes to the
// rectangle the delegate computes for the action. The row counts from 0 at the beat's first
// chapter, not from the start of the work.
void clickSlot(RhythmTreeChapterPlannerDrawer& drawer, int row, PlannerSlotAction action) {
    const auto actions = actionsOf(drawer, row);
    int position = -1;
    for (int i = 0; i < int(actions.size()); ++i) {
        if (actions[std::size_t(i)].first == action) position = i;
    }
    QVERIFY(position >= 0);
    QListView* list = drawer.slotList();
    // visualRect is in viewport coordinates, which is why the click is sent to the viewport and
    // not to the list itself.
    const QRect row_ = list->visualRect(drawer.slotModel().index(row));
    const QRect button = PlannerSlotDelegate::buttonRect(row_, position, int(actions.size()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
}

// Tells whether the card lists the action at all; whether it can be used goes into enabled. That
// is written only when the action is found, so callers initialise it first.
bool hasAction(const RhythmTreeChapterPlannerDrawer& drawer, int row, PlannerSlotAction action,
               bool* enabled = nullptr) {
    for (const auto& [each, on] : actionsOf(drawer, row)) {
        if (each != action) continue;
        if (enabled != nullptr) *enabled = on;
        return true;
    }
    return false;
}

// Chapters 1 to 7 of which 5 was removed (its number stays free), none with
// a summary, under a beat over 3 to 7.
std::unique_ptr<RhythmTreeChapterPlannerDrawer> gappedBeat(PlannerSpace& space) {
    // Leaves chapters 1, 2, 3, 4, 6 and 7. The beat then has four chapters without a summary (3,
    // 4, 6, 7) and one missing slot, 5, so the first three to outline are 3, 4 and 6.
    space.addChapters(QStringList(7, QString()));
    // Index 4 is number 5, because the numbering has no gap yet.
    run(space.story->deleteChapter(space.chapters()[4].id));
    return space.drawer(space.beat(3, 7));
}

// Writes one line per number in the form the drawer parses: number, full-width bar, summary. The
// number is repeated at the end, as in "3｜The keeper climbs3", so a summary stored on the wrong
// chapter shows.
QString outlineAnswer(const QList<int>& numbers,
                      const QString& summary = QStringLiteral("The keeper climbs")) {
    QStringList lines;
    for (int number : numbers)
        lines << QString::number(number) + QStringLiteral("｜") + summary + QString::number(number);
    return lines.join(QLatin1Char('\n'));
}

// Summaries of the work's chapters by number, "" for none.
QMap<int, QString> summariesByNumber(PlannerSpace& space) {
    // Keyed by chapter number, since vector positions shift after a deletion. sortOrder counts
    // from 0: with chapter 5 gone, chapter 6 still has 5 there and lands under key 6.
    QMap<int, QString> summaries;
    for (const database::StoryChapter& chapter : space.chapters())
        summaries[int(chapter.sortOrder) + 1] = chapter.summary;
    return summaries;
}

// Starts the outline flow from the expansion dialog and answers the consent.
void startOutlines(PlannerSpace& space, RhythmTreeChapterPlannerDrawer& drawer) {
    // Returns as soon as consent is given. The request may still be running, so callers poll for
    // the outcome.
    QTest::mouseClick(drawer.findChild<QPushButton*>(QStringLiteral("rhythm-expand-chapters")),
                      Qt::LeftButton);
    space.click(QStringLiteral("rhythm-expansion-outlines"));
    // The expansion dialog is a panel too, so waiting for just any panel could catch the old one;
    // the content key tells them apart.
    QTRY_VERIFY(space.panel() != nullptr &&
                space.panel()->options().contentKey == QStringLiteral("rhythm-ai-outline-consent"));
    space.click(QStringLiteral("rhythm-ai-outline-consent-start"));
}

// Looks at the present moment only. Tests poll it to wait for the review, and negate it after a
// flow has ended to show that none opened.
bool reviewShown(PlannerSpace& space) {
    app::AppPanelLayer* layer = test::openPanel(space.host);
    return layer != nullptr && layer->options().contentKey == QStringLiteral("rhythm-ai-outline-review");
}

}  // namespace planner_drawer_test

using namespace planner_drawer_test;

class RhythmTreeChapterPlannerDrawerTest : public QObject {
    Q_OBJECT

private:
    // Held as an optional so that each test function and data row sets the language afresh and
    // gives it up afterwards.
    std::optional<test::ScopedLanguage> language_;

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("en")); }
    // Qt Test calls this after a failed test as well, so the language does not leak into the next
    // one.
    void cleanup() { language_.reset(); }

    void slotsAndChips_data() {
        QTest::addColumn<QString>("fifthSummary");
        QTest::addColumn<int>("outlined");
        QTest::newRow("chapter 5 without a summary") << "" << 0;
        QTest::newRow("chapter 5 with a summary") << "The oil runs out." << 1;
    }
    void slotsAndChips() {
        QFETCH(QString, fifthSummary);
        QFETCH(int, outlined);
        PlannerSpace space;
        // The work ends at 5 while the beat runs to 7, so the first slot has a chapter and the
        // slots for 6 and 7 are missing.
        space.addChapters({"", "", "", "", fifthSummary});
        auto drawer = space.drawer(space.beat(5, 7));
        // The tester takes a non-const model, hence the cast. It reports a broken model rule as a
        // failure of the running test.
        QAbstractItemModelTester tester(const_cast<PlannerSlotModel*>(&drawer->slotModel()),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const std::vector<PlannerChapterSlot> slots = drawer->buildSlots();
        QCOMPARE(int(slots.size()), 3);
        QVERIFY(slots[0].chapter.has_value());
        QVERIFY(!slots[1].chapter && !slots[2].chapter);
        QCOMPARE(drawer->chipTexts(),
                 (QStringList{
                     drawerText("range", {{QStringLiteral("start"), "5"}, {QStringLiteral("end"), "7"}}),
                     drawerText("chapterCount", {{QStringLiteral("count"), "3"}}),
                     drawerText("expansionProgress", {{QStringLiteral("outlined"), QString::number(outlined)},
                                                      {QStringLiteral("total"), "3"}}),
                     drawerText("missingCount", {{QStringLiteral("count"), "2"}})}));
        // Row 1 is number 6, since the rows start at the beat's first chapter, 5.
        const QModelIndex missing = drawer->slotModel().index(1);
        QCOMPARE(missing.data(PlannerSlotModel::TitleRole).toString(),
                 drawerText("emptyChapter", {{QStringLiteral("number"), "6"}}));
        QCOMPARE(missing.data(PlannerSlotModel::SummaryRole).toString(), drawerText("emptyChapterHint"));
        QCOMPARE(drawer->slotModel().index(0).data(PlannerSlotModel::SummaryRole).toString(),
                 fifthSummary.isEmpty() ? drawerText("emptySummary") : fifthSummary);
        // An empty new chapter is too short to analyse: the status shows with its advice.
        QTRY_COMPARE(drawer->slotModel().index(0).data(PlannerSlotModel::StatusLabelRole).toString(),
                     QStringLiteral("Too short"));
        space.host.grab().save(test::screenshotPath(QStringLiteral("library/planner_drawer.png")));
    }

    // "how" picks the way in: "slot" clicks the card of 6, "slot-5" that of 5, "expansion" uses
    // the dialog. "after" is the size of the whole work. In the last row the work has 3 chapters
    // and slot 5 is asked for, so chapter 4, which lies before the beat, is created too and the
    // total is 5.
    void createsUpToASlot_data() {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("after");
        QTest::newRow("slot 6's button") << 5 << 5 << "slot" << 6;
        QTest::newRow("the expansion's create answer") << 5 << 5 << "expansion" << 7;
        QTest::newRow("a 3-chapter work, a beat from 5") << 3 << 5 << "slot-5" << 5;
    }
    void createsUpToASlot() {
        QFETCH(int, existing);
        QFETCH(int, start);
        QFETCH(QString, how);
        QFETCH(int, after);
        PlannerSpace space;
        space.addChapters(QStringList(existing, QString()));
        auto drawer = space.drawer(space.beat(start, 7));
        if (how == QStringLiteral("expansion")) {
            QTest::mouseClick(drawer->findChild<QPushButton*>(QStringLiteral("rhythm-expand-chapters")),
                              Qt::LeftButton);
            // The dialog fills the beat to its end, here 6 and 7, while a card creates no further
            // than its own slot.
            space.click(QStringLiteral("rhythm-expansion-create"));
        } else {
            // The first missing slot of the range.
            const int number = how == QStringLiteral("slot") ? 6 : 5;
            // The row is the number less the beat's start: slot 6 of a beat from 5 is row 1, slot
            // 5 is row 0.
            clickSlot(*drawer, number - start, PlannerSlotAction::createToHere);
        }
        // One message covers the whole run, also when two chapters were made.
        QTRY_COMPARE(space.messages, QStringList{drawerText("fillSuccess")});
        QTRY_VERIFY(!drawer->isBusy());
        const std::vector<database::StoryChapter> chapters = space.chapters();
        QCOMPARE(int(chapters.size()), after);
        // Checks only the new chapters, whose titles are the generated labels with their numbers.
        for (int number = existing + 1; number <= after; ++number) {
            QCOMPARE(
                chapters[std::size_t(number - 1)].title,
                drawerText("aiOutlineChapterLabel", {{QStringLiteral("number"), QString::number(number)}}));
        }
        // Slots still missing up to 7: 7 - 6 = 1, 7 - 7 = 0 and 7 - 5 = 2 for the three rows. The
        // max keeps chapters before the range out of the count if the work ends before the beat
        // starts.
        QCOMPARE(drawer->counts().missing, 7 - std::max(start - 1, after));
    }

    // A numbering gap can show a missing slot the work already counts: asking
    // for it makes nothing, and says nothing was made.
    void askingForSlotsAlreadyCountedReportsNoCreation() {
        PlannerSpace space;
        space.addChapters(QStringList(5, QString()));
        auto drawer = space.drawer(space.beat(3, 7));
        // Called directly, since chapter 4 exists here and its card is no missing slot. Five
        // chapters already reach 4, so there is nothing to add.
        run(drawer->ensureChaptersTo(4));
        QTRY_VERIFY(!drawer->isBusy());
        QCOMPARE(int(space.chapters().size()), 5);
        QVERIFY(space.messages.isEmpty());
    }

    void aCreationFailingPartWayKeepsWhatWasMade() {
        PlannerSpace space;
        space.addChapters(QStringList(5, QString()));
        const QString seventh = drawerText("aiOutlineChapterLabel", {{QStringLiteral("number"), "7"}});
        // The trigger refuses a single title, so chapter 6 is stored and chapter 7 fails. It
        // matches the full title, which is why that is built from the same label the drawer uses.
        space.space.sql(QStringLiteral("CREATE TRIGGER refuse_seventh BEFORE INSERT ON story_chapters "
                                       "WHEN NEW.title = '%1' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                            .arg(seventh));
        auto drawer = space.drawer(space.beat(5, 7));
        run(drawer->ensureChaptersTo(7));
        QCOMPARE(int(space.chapters().size()), 6);
        // The failure is the only message, although chapter 6 was made: the work keeps 6 chapters
        // and one slot stays missing.
        QCOMPARE(space.messages, QStringList{drawerText("expansionCreateFailed")});
        QCOMPARE(drawer->counts().missing, 1);
        QVERIFY(!drawer->isBusy());
    }

    // The beat covers 2 to 4. With "a", "b" and two empty ones, number 3 is the first without a
    // summary. When all have one, the choice is the beat's first chapter, 2, and not chapter 1
    // outside it.
    void theManualAnswerEditsTheFirstChapterWanting_data() {
        QTest::addColumn<QStringList>("summaries");
        QTest::addColumn<int>("edited");
        QTest::newRow("the first without a summary") << QStringList{"a", "b", "", ""} << 3;
        QTest::newRow("all summarised: the first") << QStringList{"a", "b", "c", "d"} << 2;
    }
    void theManualAnswerEditsTheFirstChapterWanting() {
        QFETCH(QStringList, summaries);
        QFETCH(int, edited);
        PlannerSpace space;
        space.addChapters(summaries);
        auto drawer = space.drawer(space.beat(2, 4));
        QTest::mouseClick(drawer->findChild<QPushButton*>(QStringLiteral("rhythm-expand-chapters")),
                          Qt::LeftButton);
        // Each slot of the beat has a chapter, so the dialog has no create answer to offer.
        QVERIFY(space.panel()->findChild<QPushButton*>(QStringLiteral("rhythm-expansion-create")) == nullptr);
        space.click(QStringLiteral("rhythm-expansion-edit"));
        QTRY_VERIFY(space.panel() != nullptr &&
                    space.panel()->options().contentKey == QStringLiteral("rhythm-planner-edit"));
        QCOMPARE(space.panel()->options().title,
                 drawerText("editDialogTitle", {{QStringLiteral("number"), QString::number(edited)}}));
        auto* summary =
            space.panel()->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-chapter-edit-summary"));
        summary->setPlainText(QStringLiteral("  The keeper climbs.  "));
        space.click(QStringLiteral("rhythm-chapter-edit-save"));
        // The blanks typed around the text are gone in storage, so saving trims the summary. Index
        // edited - 1 holds because this work has no gap.
        QTRY_COMPARE(space.chapters()[std::size_t(edited - 1)].summary, QStringLiteral("The keeper climbs."));
        QTRY_VERIFY(!drawer->isBusy());
    }

    void aBlankTitleIsRefused() {
        PlannerSpace space;
        space.addChapters({"a"});
        auto drawer = space.drawer(space.beat(1, 1));
        clickSlot(*drawer, 0, PlannerSlotAction::edit);
        // The pointer is kept to show later that the refused save left this very dialog open, and
        // not a new one like it.
        app::AppPanelLayer* dialog = space.panel();
        QVERIFY(dialog != nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("rhythm-chapter-edit-title"))
            ->setText(QStringLiteral("   "));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-chapter-edit-summary"))->clear();
        space.click(QStringLiteral("rhythm-chapter-edit-save"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("rhythm-chapter-edit-error"))->isVisible());
        QVERIFY(test::openPanel(space.host) == dialog);
        space.host.grab().save(test::screenshotPath(QStringLiteral("library/planner_edit_dialog.png")));
        // The same dialog accepts a second try, so a refusal does not lock it. The summary stays
        // empty throughout, which shows that only the title held back the save.
        dialog->findChild<QLineEdit*>(QStringLiteral("rhythm-chapter-edit-title"))
            ->setText(QStringLiteral("Dark"));
        space.click(QStringLiteral("rhythm-chapter-edit-save"));
        // An empty summary is stored as empty.
        QTRY_COMPARE(space.chapters().front().title, QStringLiteral("Dark"));
        QCOMPARE(space.chapters().front().summary, QString());
    }

    // The two rows sit on either side of the limit: 99 words bring up the question, 100 go
    // straight to the analysis.
    void theShortChapterQuestion_data() {
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("asks");
        QTest::newRow("99 words asks first") << 99 << true;
        QTest::newRow("100 words does not") << 100 << false;
    }
    void theShortChapterQuestion() {
        QFETCH(int, words);
        QFETCH(bool, asks);
        PlannerSpace space;
        space.addChapters({"a"});
        // Sets the count in the table, so no text of an exact length is needed. It comes before
        // the drawer, which reads the chapters when it opens.
        space.space.sql(QStringLiteral("UPDATE story_chapters SET word_count = ?"), {qint64(words)});
        auto drawer = space.drawer(space.beat(1, 1));
        clickSlot(*drawer, 0, PlannerSlotAction::analyze);
        if (asks) {
            QVERIFY(space.panel() != nullptr);
            // While the question is open the analysis must not have started; only the answer lets
            // it go on.
            QVERIFY(space.analysed.isEmpty());
            space.click(QStringLiteral("rhythm-short-chapter-continue"));
        }
        QTRY_COMPARE(space.analysed, QStringList{space.chapters().front().id});
    }

    void aBlankSummaryCountsAsMissingButShowsAsItIs() {
        PlannerSpace space;
        space.addChapters({"x"});
        // Written by SQL because the edit dialog trims summaries and so could not store blanks
        // alone.
        space.space.sql(QStringLiteral("UPDATE story_chapters SET summary = '   '"));
        auto drawer = space.drawer(space.beat(1, 1));
        // The count trims before it judges, while the summary role hands out the stored text
        // untouched, so three blanks are not outlined and still show as three blanks.
        QCOMPARE(drawer->counts().outlined, 0);
        QCOMPARE(drawer->slotModel().index(0).data(PlannerSlotModel::SummaryRole).toString(),
                 QStringLiteral("   "));
        QTest::mouseClick(drawer->findChild<QPushButton*>(QStringLiteral("rhythm-expand-chapters")),
                          Qt::LeftButton);
        QVERIFY(space.panel() != nullptr);
        // A blank summary also makes the chapter one that wants an outline, so the dialog offers
        // to write it.
        QTRY_VERIFY(space.panel()->findChild<QPushButton*>(QStringLiteral("rhythm-expansion-outlines")) !=
                    nullptr);
        space.host.grab().save(test::screenshotPath(QStringLiteral("library/planner_expansion_dialog.png")));
        space.click(QStringLiteral("rhythm-expansion-cancel"));
    }

    // Tells two conditions apart: the user's setting, and whether the page supplied a generating
    // callback.
    void withAiOff_data() {
        QTest::addColumn<bool>("aiOn");
        QTest::addColumn<bool>("generate");
        QTest::newRow("on") << true << true;
        QTest::newRow("off in settings") << false << true;
        QTest::newRow("no AI call from the page") << true << false;
    }
    void withAiOff() {
        QFETCH(bool, aiOn);
        QFETCH(bool, generate);
        PlannerSpace space;
        space.aiOn = aiOn;
        space.addChapters({""});
        auto drawer = space.drawer(space.beat(1, 1), generate);
        bool analyse = false;
        // The analyse button stays on the card and is merely disabled when AI is off. It does not
        // depend on the callback, so it is enabled in the last row.
        QVERIFY(hasAction(*drawer, 0, PlannerSlotAction::analyze, &analyse));
        QCOMPARE(analyse, aiOn);
        // Unlike analyse, the prose action vanishes from the card unless both conditions hold.
        QCOMPARE(hasAction(*drawer, 0, PlannerSlotAction::proseReview), aiOn && generate);
        QTest::mouseClick(drawer->findChild<QPushButton*>(QStringLiteral("rhythm-expand-chapters")),
                          Qt::LeftButton);
        QVERIFY(space.panel() != nullptr);
        QCOMPARE(
            space.panel()->findChild<QPushButton*>(QStringLiteral("rhythm-expansion-outlines")) != nullptr,
            aiOn && generate);
        space.click(QStringLiteral("rhythm-expansion-cancel"));
    }

    void anotherBeatReloadsWhileANewRangeRecomputes() {
        PlannerSpace space;
        space.addChapters({"", "", ""});
        auto drawer = space.drawer(space.beat(1, 2));
        // Watches the row changes during the moves below, so a range that is inserted, removed or
        // replaced without the proper signals fails here.
        QAbstractItemModelTester tester(const_cast<PlannerSlotModel*>(&drawer->slotModel()),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(drawer->reloadCount(), 1);
        // Same node id, new range: the slots are worked out again from the chapters already
        // loaded. With three chapters, 2 to 4 leaves number 4 missing.
        drawer->setSelection(space.beat(2, 4));
        QCOMPARE(drawer->slotModel().rowCount(), 3);
        QCOMPARE(drawer->slotModel().index(0).data(PlannerSlotModel::NumberRole).toInt(), 2);
        QCOMPARE(drawer->counts().missing, 1);
        // The ends move both ways, and a range apart replaces every row.
        drawer->setSelection(space.beat(1, 3));
        QCOMPARE(drawer->slotModel().index(0).data(PlannerSlotModel::NumberRole).toInt(), 1);
        QCOMPARE(drawer->slotModel().rowCount(), 3);
        // Shares no number with 1 to 3, so no row can be kept; row 1 is now 8.
        drawer->setSelection(space.beat(7, 8));
        QCOMPARE(drawer->slotModel().index(1).data(PlannerSlotModel::NumberRole).toInt(), 8);
        // Still the one load from opening, after three changes of range.
        QCOMPARE(drawer->reloadCount(), 1);
        // A different node id is another beat and makes the drawer read the chapters again, which
        // is why the count is polled.
        drawer->setSelection(space.beat(1, 1, QStringLiteral("beat-2")));
        QTRY_COMPARE(drawer->reloadCount(), 2);
        QCOMPARE(drawer->slotModel().rowCount(), 1);
    }

    void theOutlinesGoToTheFirstThreeChaptersWithout() {
        PlannerSpace space;
        auto drawer = gappedBeat(space);
        QString asked;
        // Keeps the prompt's user text, so the test can check below that the beat's title reached
        // the AI.
        space.answer = [&asked](const story::SummaryAiPrompt& prompt) {
            asked = prompt.user;
            return outlineAnswer({3, 4, 6});
        };
        QTest::mouseClick(drawer->findChild<QPushButton*>(QStringLiteral("rhythm-expand-chapters")),
                          Qt::LeftButton);
        space.click(QStringLiteral("rhythm-expansion-outlines"));
        QTRY_VERIFY(space.panel() != nullptr &&
                    space.panel()->options().contentKey == QStringLiteral("rhythm-ai-outline-consent"));
        // Four chapters lack a summary, but the consent names 3: one request covers at most three
        // chapters.
        QCOMPARE(space.panel()->findChild<QLabel*>(QStringLiteral("rhythm-ai-outline-consent-body"))->text(),
                 drawerText("aiOutlineConsentBody", {{QStringLiteral("count"), "3"}}));
        space.click(QStringLiteral("rhythm-ai-outline-consent-start"));
        QTRY_VERIFY(reviewShown(space));
        QVERIFY(asked.contains(QStringLiteral("The lamp goes dark")));
        // The fields are named after chapter numbers, not positions, so the gap at 5 shows as a
        // jump from 4 to 6.
        for (int number : {3, 4, 6}) {
            QVERIFY(space.panel()->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-ai-chapter-summary-") +
                                                              QString::number(number)) != nullptr);
        }
        space.host.grab().save(test::screenshotPath(QStringLiteral("library/planner_outline_review.png")));
        space.click(QStringLiteral("rhythm-ai-outline-apply"));
        QTRY_COMPARE(space.messages,
                     QStringList{drawerText("aiOutlineSuccess", {{QStringLiteral("count"), "3"}})});
        const QMap<int, QString> summaries = summariesByNumber(space);
        QCOMPARE(summaries[3], QStringLiteral("The keeper climbs3"));
        QCOMPARE(summaries[6], QStringLiteral("The keeper climbs6"));
        // Chapter 7 was the fourth without a summary and stays empty.
        QCOMPARE(summaries[7], QString());
        for (const database::StoryChapter& chapter : space.chapters()) {
            // Each written summary is marked as coming from the AI.
            if (!chapter.summary.isEmpty()) QCOMPARE(chapter.summarySource, QStringLiteral("ai"));
        }
        // AI outlines offer no ancestor review.
        QVERIFY(space.offered.isEmpty());
        QTRY_VERIFY(!drawer->isBusy());
    }

    // The request is for 3, 4 and 6, and each row breaks one rule: order, too few lines, too many,
    // a number not asked for (5, the removed chapter), and a summary of 601 characters.
    void aBadAnswerWritesNothing_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("reordered") << outlineAnswer({4, 3, 6});
        QTest::newRow("a line missing") << outlineAnswer({3, 4});
        QTest::newRow("a line too many") << outlineAnswer({3, 4, 6, 7});
        QTest::newRow("a wrong number") << outlineAnswer({3, 4, 5});
        QTest::newRow("601 characters")
            << outlineAnswer({3, 4}) + QStringLiteral("\n6｜") + QString(601, QLatin1Char('x'));
    }
    void aBadAnswerWritesNothing() {
        QFETCH(QString, answer);
        PlannerSpace space;
        auto drawer = gappedBeat(space);
        space.answer = [answer](const story::SummaryAiPrompt&) { return answer; };
        startOutlines(space, *drawer);
        QTRY_COMPARE(space.messages, QStringList{drawerText("aiOutlineFailed")});
        QVERIFY(!reviewShown(space));
        // The correct lines of a bad answer are dropped with the rest, so no chapter gets a
        // summary.
        for (const QString& summary : summariesByNumber(space)) QCOMPARE(summary, QString());
        QVERIFY(!drawer->isBusy());
    }

    // "written" is the number of summaries stored, or a code: -1 when the apply button must be
    // disabled, -2 when applying must be refused. "blanked" names the chapter whose text is wiped,
    // empty for none.
    void theReviewWritesWhatIsTicked_data() {
        QTest::addColumn<QList<int>>("unticked");
        QTest::addColumn<QString>("blanked");
        QTest::addColumn<int>("written");
        QTest::newRow("one of three unticked") << QList<int>{4} << "" << 2;
        QTest::newRow("all unticked") << QList<int>{3, 4, 6} << "" << -1;
        QTest::newRow("one edited down to blanks") << QList<int>{} << "6" << -2;
    }
    void theReviewWritesWhatIsTicked() {
        QFETCH(QList<int>, unticked);
        QFETCH(QString, blanked);
        QFETCH(int, written);
        PlannerSpace space;
        auto drawer = gappedBeat(space);
        space.answer = [](const story::SummaryAiPrompt&) { return outlineAnswer({3, 4, 6}); };
        startOutlines(space, *drawer);
        QTRY_VERIFY(reviewShown(space));
        app::AppPanelLayer* review = space.panel();
        for (int number : unticked) {
            review
                ->findChild<QCheckBox*>(QStringLiteral("rhythm-ai-chapter-check-") + QString::number(number))
                ->setChecked(false);
        }
        if (!blanked.isEmpty()) {
            review->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-ai-chapter-summary-") + blanked)
                ->setPlainText(QStringLiteral("   "));
        }
        auto* apply = review->findChild<QPushButton*>(QStringLiteral("rhythm-ai-outline-apply"));
        if (written == -1) {
            // With nothing ticked there is nothing to apply, so cancelling is the way out, and it
            // ends the flow without a message.
            QVERIFY(!apply->isEnabled());
            space.click(QStringLiteral("rhythm-ai-outline-cancel"));
            QTRY_VERIFY(!drawer->isBusy());
            QVERIFY(space.messages.isEmpty());
            return;
        }
        QTest::mouseClick(apply, Qt::LeftButton);
        if (written == -2) {
            // Compared without polling: the refusal comes during the click itself.
            QCOMPARE(space.messages, QStringList{drawerText("aiOutlineInvalid")});
            // The review stays open so the author can correct the text. One blank field holds back
            // all three summaries, as the loop below confirms.
            QVERIFY(test::openPanel(space.host) == review);
            space.click(QStringLiteral("rhythm-ai-outline-cancel"));
            QTRY_VERIFY(!drawer->isBusy());
            for (const QString& summary : summariesByNumber(space)) QCOMPARE(summary, QString());
            return;
        }
        QTRY_COMPARE(space.messages,
                     QStringList{drawerText("aiOutlineSuccess", {{QStringLiteral("count"), "2"}})});
        const QMap<int, QString> summaries = summariesByNumber(space);
        // The unticked chapter is left alone while its ticked neighbours 3 and 6 are written,
        // which makes the count 2.
        QCOMPARE(summaries[4], QString());
        QCOMPARE(summaries[3], QStringLiteral("The keeper climbs3"));
    }

    // In the first four rows the beat stays the same and the review still opens, but applying
    // fails. In the last the drawer has moved to another beat and the flow ends without a word.
    void aChangeAfterConsentWritesNothing_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("a target chapter's summary") << "chapter";
        QTest::newRow("a target chapter's title") << "title";
        QTest::newRow("the beat's title") << "beat";
        QTest::newRow("the beat's range") << "range";
        QTest::newRow("another beat during the request") << "another";
    }
    void aChangeAfterConsentWritesNothing() {
        QFETCH(QString, change);
        PlannerSpace space;
        auto drawer = gappedBeat(space);
        RhythmTreeChapterPlannerDrawer* shown = drawer.get();
        // Index 2 is chapter 3, since the gap only starts at 5. It is one of the three chapters
        // the request covers.
        const QString third = space.chapters()[2].id;
        space.answer = [&space, shown, change, third](const story::SummaryAiPrompt&) {
            // While the AI answers, the author works on.
            if (change == QStringLiteral("chapter")) {
                // Goes past the drawer straight to the table, so nothing tells the drawer of the
                // change; applying has to compare with what is stored.
                space.space.sql(QStringLiteral("UPDATE story_chapters SET summary = 'mine' WHERE id = ?"),
                                {third});
            } else if (change == QStringLiteral("title")) {
                space.space.sql(QStringLiteral("UPDATE story_chapters SET title = 'Mine' WHERE id = ?"),
                                {third});
            } else if (change == QStringLiteral("beat")) {
                // Starts from the current selection and keeps its node id, so this counts as an
                // edit of the same beat.
                RhythmTreeMinorBeatSelection beat = shown->selection();
                beat.title = QStringLiteral("The lamp burns");
                shown->setSelection(beat);
            } else if (change == QStringLiteral("range")) {
                RhythmTreeMinorBeatSelection beat = shown->selection();
                // From 3 to 8 inclusive makes 6 chapters, so the count changes along with the end.
                beat.endChapter = 8;
                beat.chapterCount = 6;
                shown->setSelection(beat);
            } else {
                shown->setSelection(space.beat(1, 2, QStringLiteral("beat-2")));
            }
            // The answer itself is correct for 3, 4 and 6, so a refusal can only come from the
            // change made above.
            return outlineAnswer({3, 4, 6});
        };
        startOutlines(space, *drawer);
        if (change == QStringLiteral("another")) {
            // Waiting for the flow to end first gives the checks for no review and no message
            // their meaning.
            QTRY_VERIFY(!drawer->isBusy());
            QVERIFY(!reviewShown(space));
            QVERIFY(space.messages.isEmpty());
        } else {
            QTRY_VERIFY(reviewShown(space));
            space.click(QStringLiteral("rhythm-ai-outline-apply"));
            QTRY_COMPARE(space.messages, QStringList{drawerText("aiOutlineFailed")});
        }
        // Chapter 3 is not compared, as one of the rows writes a summary to it by hand.
        const QMap<int, QString> summaries = summariesByNumber(space);
        QCOMPARE(summaries[4], QString());
        QCOMPARE(summaries[6], QString());
    }

    // "prompts" is how many times the AI is asked and "message" is a text key. Blank text stops
    // before the consent, so it costs no prompt. An unchanged or outdated chapter is only found
    // out after one.
    void theProseSummary_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("during");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << "The keeper climbs the tower and lights the lamp."
                               << "" << 1 << "proseSaved";
        QTest::newRow("blank text") << "   \n  "
                                    << "" << 0 << "proseEmpty";
        QTest::newRow("saved in the editor meanwhile") << "The keeper climbs."
                                                       << "save" << 1 << "proseStale";
        QTest::newRow("the same summary") << "The keeper climbs."
                                          << "same" << 1 << "proseUnchanged";
    }
    void theProseSummary() {
        QFETCH(QString, text);
        QFETCH(QString, during);
        QFETCH(int, prompts);
        QFETCH(QString, message);
        PlannerSpace space;
        space.addChapters({"Old summary"});
        const database::StoryChapter chapter = space.chapters().front();
        run(space.story->saveChapterMarkdown(chapter.id, text));
        auto drawer = space.drawer(space.beat(1, 1));
        // Saves a new text while the AI is still summarising the old one. The review opens all the
        // same, and the outdated text is noticed on accepting.
        space.answer = [&space, during, chapter](const story::SummaryAiPrompt&) {
            if (during == QStringLiteral("save")) {
                run(space.story->saveChapterMarkdown(chapter.id,
                                                     QStringLiteral("A new text, saved meanwhile.")));
            }
            // Both answers carry outer blanks. Trimmed, the first equals the stored "Old summary"
            // and counts as no change; the second must appear trimmed in the review.
            return during == QStringLiteral("same") ? QStringLiteral("  Old summary ")
                                                    : QStringLiteral(" The tower is lit. ");
        };
        clickSlot(*drawer, 0, PlannerSlotAction::proseReview);
        if (prompts > 0) {
            QTRY_VERIFY(space.panel() != nullptr &&
                        space.panel()->options().contentKey == QStringLiteral("rhythm-prose-consent"));
            space.click(QStringLiteral("rhythm-prose-consent-generate"));
            // An answer equal to the stored summary leaves nothing to decide, so no review opens
            // for it.
            if (during != QStringLiteral("same")) {
                QTRY_VERIFY(space.panel() != nullptr &&
                            space.panel()->options().contentKey == QStringLiteral("rhythm-prose-review"));
                QCOMPARE(space.panel()
                             ->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-prose-candidate"))
                             ->toPlainText(),
                         QStringLiteral("The tower is lit."));
                if (during.isEmpty()) {
                    space.host.grab().save(
                        test::screenshotPath(QStringLiteral("library/planner_prose_review.png")));
                }
                space.click(QStringLiteral("rhythm-prose-accept"));
            }
        }
        QTRY_VERIFY(!space.messages.isEmpty());
        QTRY_VERIFY(!drawer->isBusy());
        QCOMPARE(space.prompts, prompts);
        const QString summary = space.chapters().front().summary;
        if (message == QStringLiteral("proseSaved")) {
            QCOMPARE(space.messages, QStringList{drawerText("proseSaved")});
            QCOMPARE(summary, QStringLiteral("The tower is lit."));
            QCOMPARE(space.chapters().front().summarySource, QStringLiteral("ai"));
            // Polled, because the offer may follow the saved message and the end of the busy
            // state.
            QTRY_COMPARE(space.offered, QStringList{chapter.id});
            return;
        }
        QCOMPARE(summary, QStringLiteral("Old summary"));
        QVERIFY(space.offered.isEmpty());
        if (message == QStringLiteral("proseUnchanged")) {
            QCOMPARE(space.messages, QStringList{drawerText("proseUnchanged")});
        } else {
            // The reason is a text of its own, set into the general failure message as its error
            // argument. The bytes from qPrintable live until the end of the full expression, long
            // enough for the lookup.
            QCOMPARE(space.messages,
                     QStringList{drawerText("proseFailed",
                                            {{QStringLiteral("error"), drawerText(qPrintable(message))}})});
        }
    }

    void theOpenButtonOpensTheChapter() {
        PlannerSpace space;
        space.addChapters({"a"});
        auto drawer = space.drawer(space.beat(1, 1));
        clickSlot(*drawer, 0, PlannerSlotAction::open);
        // Compared at once, without polling: the callback runs during the click.
        QCOMPARE(space.opened, QStringList{space.chapters().front().id});
    }
};

QUILLORY_TEST_CLASS(RhythmTreeChapterPlannerDrawerTest)
#include "rhythm_tree_chapter_planner_drawer_test.moc"
