/*
 * Drives the binding of a selected passage to a planted thread, from the selection through the
 * picker to the stored row, and checks what is written and what the page is told. PayoffScreen
 * plants threads in a database and starts the binding; PayoffRecorder plays the page, with hooks
 * that log the requests and answer the pick. Where only the outcome matters, the recorder answers
 * by title and the task runs straight to its end. Where the picker itself is tested, the recorder
 * gets a window, and the task stays pending while the test inspects and clicks the panel.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "core/json.h"
#include "features/chapter_page/application/foreshadowing_payoff_binding.h"
#include "features/chapter_page/presentation/foreshadowing_payoff_list.h"
#include "features/chapter_page/presentation/foreshadowing_payoff_picker.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/editor/node.h"
#include "shell/app_panel.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include "features/story/data/story_record_mapping.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using chapter_page::ForeshadowingPayoffHooks;
using story::ForeshadowingAnchor;
using story::ForeshadowingEntry;
using story::ForeshadowingStatus;

namespace payoff_binding_test {

using chapter_page_test::EditorSpace;
using quillory::test::run;

const QString kPayoffWork = QStringLiteral("w");
// Raw offsets 3..20 of the second paragraph are " opened the door ".
const QString kPayoffParagraph = QStringLiteral("He  opened the door  slowly.");

// Threads are planted on paragraph 0 and passage() selects in paragraph 1, so a payoff anchor that
// merely copied the plant's place would show up as a wrong index.
editor::Document payoffDocument() {
    return editor::Document::fromBlocks({editor::Node::paragraph(QStringLiteral("Once upon a time.")),
                                         editor::Node::paragraph(kPayoffParagraph)});
}

// The path {1} is the second block. The end offset is excluded: 3 to 20 covers 17 characters, the
// 15 of "opened the door" and one space on each side.
editor::Selection passage(int from, int to) { return editor::Selection::single({1}, from, to); }

// Both parameters are taken by value because a coroutine keeps its own copies in its frame, while
// a reference could dangle once the caller's objects are gone. The first entry with the title
// wins; nullopt stands for a picker left without a choice.
QCoro::Task<std::optional<ForeshadowingEntry>> answerWithTitle(std::vector<ForeshadowingEntry> offered,
                                                              QString title) {
    for (const ForeshadowingEntry& entry : offered) {
        if (entry.title == title) co_return entry;
    }
    co_return std::nullopt;
}

QStringList titlesOf(const std::vector<ForeshadowingEntry>& entries) {
    QStringList titles;
    for (const ForeshadowingEntry& entry : entries) titles << entry.title;
    return titles;
}

// What the binding asked of the page. Without a window, the picker answers
// with the thread titled pickTitle (none when empty); with one, the real
// picker opens over it.
struct PayoffRecorder {
    QList<QStringList> offered;
    QString pickTitle;
    QWidget* window = nullptr;
    bool shown = true;
    bool hideWhilePicking = false;
    QStringList snacks;
    QStringList errors;
    int annotationChanges = 0;

    // The lambdas capture this, so the recorder must stay in place and outlive every task started
    // with its hooks.
    ForeshadowingPayoffHooks hooks() {
        return {.isShown = [this] { return shown; },
                .pick = [this](std::vector<ForeshadowingEntry> entries) {
                    // Logged before the entries are moved away. An offer without threads still
                    // adds an empty list, which keeps "asked with nothing" apart from "not asked
                    // at all".
                    offered << titlesOf(entries);
                    // Turns hidden after the binding has asked for a thread but before it gets the
                    // answer, so a check made only at the start would not notice.
                    if (hideWhilePicking) shown = false;
                    if (window != nullptr) return chapter_page::showForeshadowingPayoffPicker(window, std::move(entries));
                    return answerWithTitle(std::move(entries), pickTitle);
                },
                .showSnackBar = [this](const QString& text) { snacks << text; },
                .showError = [this](const QString& text) { errors << text; },
                .onAnnotationsChanged = [this] { ++annotationChanges; }};
    }
};

// A work with a chapter over a real database, English texts, and a shown
// window for the picker.
class PayoffScreen {
public:
    // The language is written before initialize() so that the scope reads it, and the texts are
    // installed before any widget is made. The tests compare English wording and would fail under
    // another language.
    PayoffScreen() : scope_(preferences_, l10n::QuilloryAssetLoader(quillory::test::sourceAssetFolder())) {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope_.initialize();
        scope_.install();
        chapterId = space.addChapter(QStringLiteral("One"));
        window.resize(760, 560);
        window.show();
    }

    // Stores a complete thread anchored on "Once", characters 0 to 4 of the first paragraph. An
    // empty summary becomes the title plus " summary"; an empty thread is stored as it is, which
    // the picker row test relies on.
    QString plant(const QString& title, ForeshadowingStatus status = ForeshadowingStatus::Planted,
                  const QString& thread = QStringLiteral("the key"), const QString& summary = QString()) {
        ForeshadowingEntry entry;
        entry.workId = kPayoffWork;
        entry.title = title;
        entry.summary = summary.isEmpty() ? title + QStringLiteral(" summary") : summary;
        entry.thread = thread;
        entry.status = status;
        entry.plant = ForeshadowingAnchor{.chapterId = chapterId,
                                          .paragraphIndex = 0,
                                          .startOffset = 0,
                                          .endOffset = 4,
                                          .excerpt = QStringLiteral("Once")};
        return plantPayload(title, entry.summary, entry.toPayload());
    }
    // Takes the payload as raw JSON so that a test can store shapes that ForeshadowingEntry would
    // not produce, such as an array or wrongly typed fields. The block itself names no chapter; in
    // a thread made by plant() the chapter stands in the payload's anchor. Returns the id of the
    // new block.
    QString plantPayload(const QString& title, const QString& summary, json::Json payload) {
        const story::StoryBlockDraft draft{.workId = kPayoffWork,
                                           .chapterId = std::nullopt,
                                           .kind = story::kForeshadowingBlockKind.toString(),
                                           .title = title,
                                           .summary = summary,
                                           .payload = std::move(payload)};
        return run(space.story->blocks().createBlock(draft)).id;
    }

    // Hands back the running task without waiting for it. The recorder is taken by reference
    // because the hooks point into it: it has to be declared before the task and live until the
    // task ends.
    QCoro::Task<void> bind(std::optional<editor::Selection> selection, PayoffRecorder& recorder) {
        return chapter_page::bindForeshadowingPayoff(space.story, chapterId, kPayoffWork, payoffDocument(), selection,
                                                recorder.hooks());
    }
    // Reads through the same listing that decodes the payloads, so a compare covers the decoded
    // fields. An id that is not listed gives a default entry instead of a failure.
    ForeshadowingEntry stored(const QString& id) {
        for (const ForeshadowingEntry& entry : run(space.story->foreshadowings().listForeshadowingEntries(kPayoffWork))) {
            if (entry.id == id) return entry;
        }
        return {};
    }
    // The row as stored, payload text included. Comparing two of these catches any write to the
    // block, even one that decodes to the same entry.
    database::StoryBlock block(const QString& id) { return run(space.story->blocks().getBlock(id)).value(); }

    // Null while no panel is open; tests poll this to wait for the picker to come and go.
    app::AppPanelLayer* layer() const { return window.findChild<app::AppPanelLayer*>(); }
    template <class Widget>
    QList<Widget*> all(QLatin1String name) const {
        return window.findChildren<Widget*>(QString(name));
    }

private:
    // Members are destroyed in reverse order, so the window and the space go before the
    // localization scope, and the scope before the preferences it was built with. The split into
    // two sections keeps this order while leaving the fixtures public.
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;

public:
    EditorSpace space;
    QString chapterId;
    QWidget window;
};

}  // namespace payoff_binding_test

using namespace payoff_binding_test;

class ForeshadowingPayoffBindingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The picker opens with an empty list and says so; cancelling stores nothing.
    void withoutPlantedThreadsThePickerIsEmpty_data() {
        QTest::addColumn<bool>("settledThreads");
        QTest::newRow("no threads") << false;
        QTest::newRow("only paid off and abandoned") << true;
    }
    void withoutPlantedThreadsThePickerIsEmpty() {
        QFETCH(bool, settledThreads);
        PayoffScreen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QStringList ids;
        if (settledThreads) {
            ids << screen.plant(QStringLiteral("Paid"), ForeshadowingStatus::PaidOff)
                << screen.plant(QStringLiteral("Dropped"), ForeshadowingStatus::Abandoned);
        }
        QList<database::StoryBlock> before;
        // Read before the binding starts. In the row without threads both lists stay empty and the
        // later compare loop has nothing to do.
        for (const QString& id : ids) before << screen.block(id);
        PayoffRecorder recorder;
        recorder.window = &screen.window;

        // A QCoro task starts at once and is suspended while the picker is open, so the test can
        // go on to look at the panel.
        QCoro::Task<void> binding = screen.bind(passage(3, 20), recorder);
        QTRY_VERIFY(screen.layer() != nullptr);
        // One request with no entries: settled threads are filtered out before the picker is
        // asked, and the picker is still shown.
        QCOMPARE(recorder.offered, QList<QStringList>{QStringList()});
        const QList<QLabel*> empty = screen.all<QLabel>(chapter_page::kForeshadowingPayoffEmptyName);
        QCOMPARE(empty.size(), 1);
        QCOMPARE(empty.front()->text(), QStringLiteral("No unresolved foreshadowing to pay off."));
        QVERIFY(screen.all<QListView>(chapter_page::kForeshadowingPayoffListName).isEmpty());
        QCOMPARE(screen.layer()->options().title, QStringLiteral("Which foreshadowing does this pay off?"));
        const QList<QPushButton*> cancel = screen.all<QPushButton>(chapter_page::kForeshadowingPayoffCancelName);
        QCOMPARE(cancel.size(), 1);
        QCOMPARE(cancel.front()->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel.front(), Qt::LeftButton);
        // Cancelling lets the task finish; running it to the end before the compares makes sure
        // that no late write is missed.
        run(std::move(binding));

        QTRY_VERIFY(screen.layer() == nullptr);
        for (int i = 0; i < ids.size(); ++i) QCOMPARE(screen.block(ids[i]), before[i]);
        QCOMPARE(recorder.snacks, QStringList());
        QCOMPARE(recorder.errors, QStringList());
        QCOMPARE(recorder.annotationChanges, 0);
    }

    // The excerpt is the trimmed text; the offsets are the selection's own,
    // in either direction. An earlier payoff anchor is replaced.
    void bindsTheSelectedPassage_data() {
        QTest::addColumn<editor::Selection>("selection");
        QTest::addColumn<bool>("earlierPayoff");
        QTest::newRow("forward") << passage(3, 20) << false;
        // The anchor is at 20 and the head at 3. The stored offsets must still come out as 3 and
        // 20, start before end.
        QTest::newRow("backward") << editor::Selection{{{1}, 20}, {{1}, 3}} << false;
        QTest::newRow("earlier payoff replaced") << passage(3, 20) << true;
    }
    void bindsTheSelectedPassage() {
        QFETCH(editor::Selection, selection);
        QFETCH(bool, earlierPayoff);
        PayoffScreen screen;
        const QString id = screen.plant(QStringLiteral("The rusty key"));
        if (earlierPayoff) {
            ForeshadowingEntry planted = screen.stored(id);
            // The status stays planted, so the thread is still offered although it already has a
            // payoff. The old anchor has another chapter and excerpt, so any part of it left over
            // would fail the compare.
            planted.payoff = ForeshadowingAnchor{.chapterId = QStringLiteral("elsewhere"), .excerpt = QStringLiteral("old")};
            run(screen.space.story->foreshadowings().saveForeshadowingEntry(planted));
        }
        // Read after the optional save above, because that save may raise the revision as well.
        const ForeshadowingEntry before = screen.stored(id);
        PayoffRecorder recorder;
        recorder.pickTitle = QStringLiteral("The rusty key");

        run(screen.bind(selection, recorder));

        // The excerpt drops the outer spaces but the offsets do not shrink with it: 3 to 20 stays,
        // where the bare words alone would be 4 to 19.
        const ForeshadowingAnchor expected{.chapterId = screen.chapterId,
                                           .paragraphIndex = 1,
                                           .startOffset = 3,
                                           .endOffset = 20,
                                           .excerpt = QStringLiteral("opened the door")};
        const ForeshadowingEntry after = screen.stored(id);
        QCOMPARE(after.status, ForeshadowingStatus::PaidOff);
        QCOMPARE(after.payoff, std::optional<ForeshadowingAnchor>(expected));
        // Puts the three fields that may change back to their old values and compares the whole
        // entry, so a change to any other field, such as the plant anchor or the summary, fails
        // here.
        ForeshadowingEntry unchanged = after;
        unchanged.status = before.status;
        unchanged.payoff = before.payoff;
        unchanged.revision = before.revision;
        QCOMPARE(unchanged, before);
        QVERIFY(after.revision > before.revision);
        QCOMPARE(recorder.snacks, QStringList{QStringLiteral("Marked as the payoff of \"The rusty key\"")});
        QCOMPARE(recorder.annotationChanges, 1);
        QCOMPARE(recorder.errors, QStringList());
    }

    void bindingASecondThreadLeavesTheFirstPaidOff() {
        PayoffScreen screen;
        const QString first = screen.plant(QStringLiteral("First"));
        const QString second = screen.plant(QStringLiteral("Second"));
        PayoffRecorder recorder;
        recorder.pickTitle = QStringLiteral("First");
        run(screen.bind(passage(3, 20), recorder));
        // Taken between the two bindings. The later whole compare includes the revision, so it
        // also fails if the second binding merely saves the first thread again.
        const ForeshadowingEntry firstPaid = screen.stored(first);
        recorder.pickTitle = QStringLiteral("Second");
        run(screen.bind(passage(3, 20), recorder));

        // The first offer has both threads, newest first. By the second offer "First" is paid off
        // and has dropped out.
        QCOMPARE(recorder.offered, (QList<QStringList>{{QStringLiteral("Second"), QStringLiteral("First")},
                                                       {QStringLiteral("Second")}}));
        QCOMPARE(screen.stored(first), firstPaid);
        QCOMPARE(firstPaid.status, ForeshadowingStatus::PaidOff);
        QCOMPARE(screen.stored(second).status, ForeshadowingStatus::PaidOff);
        // The same passage may pay off several threads; both anchors are equal because both
        // bindings used the same selection.
        QCOMPARE(screen.stored(second).payoff, firstPaid.payoff);
    }

    // Newest first; a payload that is no JSON object reads as a planted
    // thread with the defaults.
    void offersOnlyPlantedThreadsNewestFirst() {
        PayoffScreen screen;
        screen.plant(QStringLiteral("Oldest"));
        screen.plant(QStringLiteral("Paid"), ForeshadowingStatus::PaidOff);
        screen.plantPayload(QStringLiteral("Array payload"), QString(), json::Json::array({1, 2}));
        screen.plant(QStringLiteral("Dropped"), ForeshadowingStatus::Abandoned);
        // Created with a valid object and then overwritten by SQL, since a draft takes parsed JSON
        // and cannot carry text that does not parse. The update touches only the payload column.
        const QString broken = screen.plantPayload(QStringLiteral("Broken payload"), QString(), json::Json::object());
        run(screen.space.db->execute(QStringLiteral("UPDATE story_blocks SET payload_json = ? WHERE id = ?"),
                                     database::sqlArgs(QStringLiteral("{not json"), broken)));
        screen.plant(QStringLiteral("Newest"));
        PayoffRecorder recorder;

        // With pickTitle left empty no title matches, so the pick ends without a choice and
        // nothing is bound.
        run(screen.bind(passage(3, 20), recorder));

        QCOMPARE(recorder.offered, (QList<QStringList>{{QStringLiteral("Newest"), QStringLiteral("Broken payload"),
                                                        QStringLiteral("Array payload"), QStringLiteral("Oldest")}}));
        QCOMPARE(recorder.snacks, QStringList());
    }

    void aMistypedThreadIsSkippedAndTheOthersBind() {
        PayoffScreen screen;
        const QString good = screen.plant(QStringLiteral("Good"));
        // This is an object, so it gets past the decoding, but its fields have the wrong types: a
        // number for the status, an array for the thread, a string for the anchor. Unlike a
        // payload that is no object, which falls back to defaults, such a thread is left out of
        // the offer.
        json::Json mistyped = json::Json::object();
        mistyped["status"] = 7;
        mistyped["thread"] = json::Json::array({1});
        mistyped["plant"] = "here";
        screen.plantPayload(QStringLiteral("Mistyped"), QString(), std::move(mistyped));
        screen.plant(QStringLiteral("Newest"));
        PayoffRecorder recorder;
        recorder.pickTitle = QStringLiteral("Good");

        run(screen.bind(passage(3, 20), recorder));

        QCOMPARE(recorder.offered, (QList<QStringList>{{QStringLiteral("Newest"), QStringLiteral("Good")}}));
        // Reads this one block by id and decodes it here, instead of using stored(), which lists
        // all threads of the work and so would pass over the mistyped one too.
        const database::StoryBlock bound = screen.block(good);
        QCOMPARE(ForeshadowingEntry::fromBlock(story::toRecord(bound),
                                               chapter_page::decodeForeshadowingPayload(bound.payloadJson))
                     .status,
                 ForeshadowingStatus::PaidOff);
        QCOMPARE(recorder.errors, QStringList());
    }

    void decodesOnlyObjects_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        // The text must come back unchanged, with the key "n" kept although it belongs to no
        // thread field, and after "status", so the order of the keys is kept as well.
        QTest::newRow("object") << R"({"status":"paid_off","n":1})" << R"({"status":"paid_off","n":1})";
        QTest::newRow("array") << "[1,2]"
                               << "{}";
        QTest::newRow("text") << R"("planted")"
                              << "{}";
        QTest::newRow("null") << "null"
                              << "{}";
        QTest::newRow("not json") << "{status"
                                  << "{}";
        QTest::newRow("empty") << ""
                               << "{}";
    }
    void decodesOnlyObjects() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        // Compared as compact text, so a fallback shows as exactly "{}", whichever way the input
        // was unusable.
        QCOMPARE(json::dumpCompactText(chapter_page::decodeForeshadowingPayload(text)), decoded);
    }

    // The row shows the title and the thread, or the summary without one;
    // clicking it binds that thread.
    void pickerRowShowsTheThreadOrTheSummary_data() {
        QTest::addColumn<QString>("thread");
        QTest::addColumn<QString>("line");
        QTest::newRow("thread") << "the key under the well"
                                << "Thread: the key under the well";
        // The label stays "Thread:" even when the summary takes the place of the missing thread.
        QTest::newRow("no thread") << ""
                                   << "Thread: A key nobody remembers";
    }
    void pickerRowShowsTheThreadOrTheSummary() {
        QFETCH(QString, thread);
        QFETCH(QString, line);
        PayoffScreen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // Planted first so that "The well" is the newer one and lands in row 0, with "Other" below
        // it.
        screen.plant(QStringLiteral("Other"));
        const QString id = screen.plant(QStringLiteral("The well"), ForeshadowingStatus::Planted, thread,
                                        QStringLiteral("A key nobody remembers"));
        PayoffRecorder recorder;
        recorder.window = &screen.window;

        QCoro::Task<void> binding = screen.bind(passage(3, 20), recorder);
        QTRY_VERIFY(screen.layer() != nullptr);
        // Lets pending layout work run; the width and the row rectangles below are read from the
        // laid-out panel.
        QCoreApplication::processEvents();
        const QList<QListView*> lists = screen.all<QListView>(chapter_page::kForeshadowingPayoffListName);
        QCOMPARE(lists.size(), 1);
        QAbstractItemModel* rows = lists.front()->model();
        // Checks the model's consistency while it is in use and reports a violation as a failure
        // of this test.
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("The well"));
        QCOMPARE(rows->index(0, 0).data(chapter_page::ForeshadowingPayoffListModel::kThreadLineRole).toString(), line);
        QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("Other"));
        QCOMPARE(screen.window.findChild<QWidget*>(QString(chapter_page::kForeshadowingPayoffPickerName))->width(),
                 chapter_page::kForeshadowingPayoffPickerWidth);
        // Every row in view without scrolling.
        const QRect last = lists.front()->visualRect(rows->index(1, 0));
        QVERIFY(lists.front()->viewport()->rect().contains(last));
        // The click goes to the viewport because that is the widget of a list view that receives
        // mouse events, and visualRect() is in viewport coordinates.
        QTest::mouseClick(lists.front()->viewport(), Qt::LeftButton, {},
                          lists.front()->visualRect(rows->index(0, 0)).center());
        run(std::move(binding));

        QTRY_VERIFY(screen.layer() == nullptr);
        QCOMPARE(screen.stored(id).status, ForeshadowingStatus::PaidOff);
        QCOMPARE(recorder.snacks, QStringList{QStringLiteral("Marked as the payoff of \"The well\"")});
    }

    void unusableSelectionIsRefused_data() {
        QTest::addColumn<std::optional<editor::Selection>>("selection");
        QTest::newRow("across paragraphs")
            << std::optional<editor::Selection>(editor::Selection{{{0}, 2}, {{1}, 8}});
        QTest::newRow("caret") << std::optional<editor::Selection>(passage(6, 6));
        // Characters 19 and 20 are the two spaces before "slowly", so the selection is not empty
        // but its trimmed excerpt is.
        QTest::newRow("white space only") << std::optional<editor::Selection>(passage(19, 21));
        QTest::newRow("none") << std::optional<editor::Selection>();
    }
    void unusableSelectionIsRefused() {
        QFETCH(std::optional<editor::Selection>, selection);
        PayoffScreen screen;
        const QString id = screen.plant(QStringLiteral("The rusty key"));
        const database::StoryBlock before = screen.block(id);
        PayoffRecorder recorder;
        // The recorder would pick this thread if asked, so a selection that slipped through would
        // be bound and change the block.
        recorder.pickTitle = QStringLiteral("The rusty key");

        run(screen.bind(selection, recorder));

        QCOMPARE(recorder.snacks, QStringList{QStringLiteral("Select text within a single paragraph.")});
        // An empty list of offers: the selection is refused before the picker is asked.
        QCOMPARE(recorder.offered, QList<QStringList>());
        QCOMPARE(screen.block(id), before);
        QCOMPARE(recorder.annotationChanges, 0);
    }

    // A body that goes while the picker is open stores nothing.
    void hiddenBodyStoresNothing() {
        PayoffScreen screen;
        const QString id = screen.plant(QStringLiteral("The rusty key"));
        const database::StoryBlock before = screen.block(id);
        PayoffRecorder recorder;
        recorder.pickTitle = QStringLiteral("The rusty key");
        recorder.hideWhilePicking = true;

        run(screen.bind(passage(3, 20), recorder));

        // The picker was asked and did answer with the thread, so it is the check after the answer
        // that keeps the row unchanged.
        QCOMPARE(recorder.offered.size(), 1);
        QCOMPARE(screen.block(id), before);
        QCOMPARE(recorder.snacks, QStringList());
        QCOMPARE(recorder.annotationChanges, 0);
    }

    void failingSaveShowsTheErrorAndKeepsTheThread() {
        PayoffScreen screen;
        const QString id = screen.plant(QStringLiteral("The rusty key"));
        const database::StoryBlock before = screen.block(id);
        // Makes SQLite abort each update of a block with the text "refused". It is added after
        // planting and blocks no inserts or reads, so only the save of the payoff fails.
        run(screen.space.db->execute(QStringLiteral("CREATE TRIGGER keep_threads BEFORE UPDATE ON story_blocks "
                                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        PayoffRecorder recorder;
        recorder.pickTitle = QStringLiteral("The rusty key");
        // The warning is expected and kept out of the log. Qt also fails the test if the message
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("payoff not saved: .*refused")));

        run(screen.bind(passage(3, 20), recorder));

        QCOMPARE(recorder.errors.size(), 1);
        // The database's own reason must reach the text shown on the page, not just a general
        // message.
        QVERIFY2(recorder.errors.front().contains(QStringLiteral("refused")), qPrintable(recorder.errors.front()));
        QCOMPARE(screen.block(id), before);
        QCOMPARE(recorder.snacks, QStringList());
        QCOMPARE(recorder.annotationChanges, 0);
    }

    // A picture of the picker in the product's look, for a person to check.
    void rendersThePickerInTheProductLook() {
        // Set up before the screen, so that the widgets are created under this look and are gone
        // before it is undone.
        const quillory::test::ScopedProductLook look;
        PayoffScreen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // A long title together with a long summary and no thread makes the row carry its widest
        // texts; the second thread is short, for contrast.
        screen.plant(QStringLiteral("The letter that never arrived at the lighthouse keeper's door in winter"),
                     ForeshadowingStatus::Planted, QString(),
                     QStringLiteral("Mara hides an unopened letter in the lamp room; its seal carries the crest of "
                                    "the family that vanished from the harbour twenty years before the storm."));
        screen.plant(QStringLiteral("The rusty key"), ForeshadowingStatus::Planted,
                     QStringLiteral("the key under the well"));
        PayoffRecorder recorder;
        recorder.window = &screen.window;

        QCoro::Task<void> binding = screen.bind(passage(3, 20), recorder);
        QTRY_VERIFY(screen.layer() != nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(screen.all<QListView>(chapter_page::kForeshadowingPayoffListName).front()->model()->rowCount(), 2);
        const QStringList illegible = quillory::test::illegibleButtons(*screen.layer());
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(screen.window, QStringLiteral("library/foreshadowing-payoff-picker"))));
        // Closes the panel without a choice, so the pending task can finish and binds nothing.
        QVERIFY(screen.layer()->dismiss());
        run(std::move(binding));
        QCOMPARE(recorder.snacks, QStringList());
    }
};

// The class with Q_OBJECT lives in a source file, so its generated moc code has to be included
// here, below the class definition.
QUILLORY_TEST_CLASS(ForeshadowingPayoffBindingTest)
#include "foreshadowing_payoff_binding_test.moc"
