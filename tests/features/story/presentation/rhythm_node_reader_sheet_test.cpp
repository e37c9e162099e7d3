/*
 * Tests the sheet that shows one rhythm node: its texts and chips, the chapter range editor, and
 * the actions that generate, summarise or edit. A test fills an inputs struct with a node, its
 * parent, the path from the book down and optional callbacks, builds the sheet from it and finds
 * widgets by object name. Callbacks append to shared lists or counters, which show what the sheet
 * asked for. As the actions are coroutines, a test clicks, waits for the settled signal or a
 * changed count, and only then reads the result. Tests that open the edit sheet need a host window
 * for its panel.
 */
#include "rhythm_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/story/presentation/rhythm_beat_range_editor.h"
#include "features/story/presentation/rhythm_node_reader_body.h"
#include "features/story/presentation/rhythm_node_reader_sheet.h"
#include "core/app_error.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/app_range_slider.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QFileInfo>
#include <QTest>

using namespace quillory;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;
using test::rhythm_sheets::outlineNode;

namespace {

// Holds an operation until the test opens it.
class ReaderGate final : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Has to be emitted after an operation has started waiting: a signal is not stored, so an
    // earlier one would be missed and the operation would hang.
    void opened();
};

// Lets a test look at the sheet while an action is under way. The gate is held by plain pointer
// and must outlive the coroutine, so the tests declare it before the sheet.
QCoro::Task<std::optional<QString>> summaryAfter(ReaderGate* gate, std::optional<QString> summary) {
    co_await qCoro(gate, &ReaderGate::opened);
    co_return summary;
}

QCoro::Task<void> childrenNow() { co_return; }

// The throw happens inside a coroutine body, so the exception is kept in the task and reaches
// whoever awaits it, not the code that made the call.
QCoro::Task<void> childrenFailing(QString message) {
    throw AppError(QStringLiteral("ai_disabled"), message);
    // Not reached, but its presence is what turns the function into a coroutine. Without it the
    // exception would be thrown straight at the caller.
    co_return;
}

RhythmTreeOutlineNode readerBook() {
    RhythmTreeOutlineNode book = outlineNode(RhythmTreeOutlineLevel::book, QStringLiteral("book"),
                                             QStringLiteral("山海书"), 1, 12);
    book.summary = QStringLiteral("少年离乡，终成一方守护。");
    return book;
}

// The range 3-7 serves as the bounds for the range editor in the tests that place a beat under
// this stage.
RhythmTreeOutlineNode readerStage() {
    RhythmTreeOutlineNode stage = outlineNode(RhythmTreeOutlineLevel::stage, QStringLiteral("stage"),
                                              QStringLiteral("离乡"), 3, 7);
    stage.summary = QStringLiteral("他在雪夜里离开了村子。");
    return stage;
}

// The range is a parameter because the range tests depend on where the beat lies inside its
// parent.
RhythmTreeOutlineNode readerBeat(int start, int end) {
    RhythmTreeOutlineNode beat = outlineNode(RhythmTreeOutlineLevel::beat, QStringLiteral("beat"),
                                             QStringLiteral("雪夜"), start, end);
    beat.summary = QStringLiteral("雪夜出门。");
    return beat;
}

QCoro::Task<std::optional<QString>> rangeAnswer(std::shared_ptr<QList<QPair<int, int>>> calls, int start, int end,
                                                std::optional<QString> refusal) {
    // The call is noted even when the answer is a refusal, so tests can count attempts and not
    // just stored ranges. An empty answer means the range was stored.
    calls->append({start, end});
    co_return refusal;
}

QCoro::Task<bool> editAnswer(std::shared_ptr<QStringList> calls, QString title, QString summary, QString content,
                             bool stored) {
    // Joining the three parts with a bar lets one string comparison check the title, summary and
    // content of a save together.
    calls->append(title + u'|' + summary + u'|' + content);
    co_return stored;
}

// Both flags are on but only generating children has an operation. A test that wants a summary
// must set that callable itself, and tests of refusals switch the flag off.
story::RhythmNodeDetailActions readerActions() {
    story::RhythmNodeDetailActions actions;
    actions.status = {story::RhythmNodeDetailStatus::missing};
    actions.canGenerate = true;
    actions.canSummarize = true;
    actions.generateChildren = [] { return childrenNow(); };
    return actions;
}

QStringList labelTexts(const QWidget* root) {
    QStringList texts;
    // Includes labels whose text is empty, so callers that compare a full list remove those first.
    for (const QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

QStringList pillTexts(const QWidget* root) {
    QStringList texts;
    for (const controls::AppPillLabel* pill : root->findChildren<controls::AppPillLabel*>()) texts << pill->text();
    return texts;
}

}  // namespace

class RhythmNodeReaderSheetTest : public QObject {
    Q_OBJECT

private:
    // The inputs of a stage or beat under a book, with a path of the three.
    static story::RhythmNodeReaderInputs beatInputs(const RhythmTreeOutlineNode& beat, const RhythmTreeOutlineNode& parent) {
        story::RhythmNodeReaderInputs inputs;
        inputs.node = beat;
        inputs.parent = parent;
        // When the parent passed in is the book itself, this path names the book twice. Tests that
        // read the breadcrumb of a stage therefore replace it with a path of two.
        inputs.path = {readerBook(), parent, beat};
        return inputs;
    }

private Q_SLOTS:
    void aPlainReaderShowsTheBodyAlone() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        story::RhythmNodeReaderInputs inputs;
        inputs.node = readerStage();
        inputs.parent = readerBook();
        inputs.path = {readerBook(), readerStage()};
        // The callback is present so that the missing range editor below has to be due to the node
        // being a stage, not to a missing save. It captures nothing, so being a coroutine lambda
        // is harmless here.
        inputs.onSaveRange = [](int, int) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        story::RhythmNodeReaderSheet sheet(inputs, {});
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("rhythm-reader-content")) != nullptr);
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("rhythm-detail-status")) == nullptr);
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("rhythm-detail-divider")) == nullptr);
        // Neither actions nor editing were supplied, so none of the three buttons may exist. The
        // name is passed as the failure message to tell which one did.
        for (const char* name : {"rhythm-detail-generate", "rhythm-detail-edit", "rhythm-detail-summarize"}) {
            QVERIFY2(sheet.findChild<QPushButton*>(QString::fromLatin1(name)) == nullptr, name);
        }
        // A stage: two titles in the path, its range, and no range editor even with a range save.
        QVERIFY(sheet.rangeEditor() == nullptr);
        auto* crumbs = sheet.findChild<QWidget*>(QStringLiteral("rhythm-reader-breadcrumb"));
        QVERIFY(crumbs != nullptr);
        QStringList titles = labelTexts(crumbs);
        // Leaves the titles alone by dropping the labels that have no text.
        titles.removeAll(QString());
        QCOMPARE(titles, (QStringList{QStringLiteral("山海书"), QStringLiteral("离乡")}));
        // The order counts: the level comes first and the chapter range second.
        QCOMPARE(pillTexts(&sheet), (QStringList{QStringLiteral("Major rhythm"), QStringLiteral("Ch. 3-7")}));
        QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("rhythm-reader-text"))->text(), readerStage().summary);
    }

    void theBookShowsItsOverview_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        // A summary wins over the content when both are filled, and it is shown without its outer
        // spaces.
        QTest::newRow("summary") << QStringLiteral(" 总述 ") << QStringLiteral("旧文") << QStringLiteral("总述");
        QTest::newRow("content when the summary is empty") << QString() << QStringLiteral(" 旧文 ") << QStringLiteral("旧文");
        // An empty expected text marks the row in which the hint takes the place of the text.
        QTest::newRow("the hint when both are empty") << QString() << QString() << QString();
    }
    void theBookShowsItsOverview() {
        QFETCH(QString, summary);
        QFETCH(QString, content);
        QFETCH(QString, shown);
        const test::ScopedLanguage english(QStringLiteral("en"));
        RhythmTreeOutlineNode book = readerBook();
        book.summary = summary;
        book.content = content;
        story::RhythmNodeReaderInputs inputs;
        inputs.node = book;
        // A book has nothing above it, so it is given as its own parent and is the sole entry of
        // its path.
        inputs.parent = book;
        inputs.path = {book};
        story::RhythmNodeReaderSheet sheet(inputs, {});
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("rhythm-reader-breadcrumb")) == nullptr);
        // The book carries no range chip.
        QCOMPARE(pillTexts(&sheet), QStringList{QStringLiteral("Book")});
        auto* text = sheet.findChild<QLabel*>(QStringLiteral("rhythm-reader-text"));
        // The text label must be missing altogether, not present and blank, and the hint must
        // exist. The checks that follow read the label, so this row has to stop here.
        if (shown.isEmpty()) {
            QVERIFY(text == nullptr);
            QVERIFY(sheet.findChild<QLabel*>(QStringLiteral("rhythm-reader-empty")) != nullptr);
            return;
        }
        QVERIFY(text != nullptr);
        QCOMPARE(text->text(), shown);
        QVERIFY(labelTexts(&sheet).contains(QStringLiteral("Book overview")));
    }

    void thePlaceholderBookShowsNoStripAndNoBar() {
        RhythmTreeOutlineNode placeholder = readerBook();
        // Swapping the graph node id is enough to make this ordinary book a placeholder, as the
        // next check confirms.
        placeholder.graphNode.id = story::kRhythmPlaceholderBookNodeId;
        QVERIFY(placeholder.isPlaceholder());
        // The workspace gives it neither actions nor editing.
        story::RhythmNodeReaderInputs inputs;
        inputs.node = placeholder;
        inputs.parent = placeholder;
        inputs.path = {placeholder};
        story::RhythmNodeReaderSheet sheet(inputs, {});
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("rhythm-detail-status")) == nullptr);
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("rhythm-detail-divider")) == nullptr);
    }

    void plannedWordsReadAsAPlainNumber() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        RhythmTreeOutlineNode beat = readerBeat(3, 4);
        beat.plannedWordCount = 1200;
        story::RhythmNodeReaderSheet sheet(beatInputs(beat, readerStage()), {});
        // The number is written without a thousands separator, even though the language is
        // English.
        QVERIFY(pillTexts(&sheet).contains(QStringLiteral("~1200 words")));
        // Zero means that no word count is planned, and the chip is then left out rather than
        // reading "~0 words". A second sheet is built because the first was given the old node.
        beat.plannedWordCount = 0;
        story::RhythmNodeReaderSheet none(beatInputs(beat, readerStage()), {});
        QVERIFY(none.findChild<QWidget*>(QStringLiteral("rhythm-reader-planned-words")) == nullptr);
    }

    void theRangeEditorTakesItsBoundsFromTheParent_data() {
        QTest::addColumn<int>("parentStart");
        QTest::addColumn<int>("parentEnd");
        QTest::addColumn<int>("beatEnd");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        // The ordinary case: the parent's 3-7 become the bounds although the beat itself ends at
        // 5.
        QTest::newRow("parent 3-7") << 3 << 7 << 5 << 3 << 7;
        // Chapters count from 1, so a parent starting at 0 has its low bound raised to 1.
        QTest::newRow("parent from 0") << 0 << 7 << 5 << 1 << 7;
        // A parent of 4-2 has no usable end. The beat's end, 6, lies above the low bound of 4 and
        // becomes the high bound.
        QTest::newRow("parent ending below its start") << 4 << 2 << 6 << 4 << 6;
        // Here the beat's end, 3, is below the low bound of 4 as well, so both bounds settle at 4
        // and the range does not turn over.
        QTest::newRow("the beat's end below the low bound") << 4 << 2 << 3 << 4 << 4;
    }
    void theRangeEditorTakesItsBoundsFromTheParent() {
        QFETCH(int, parentStart);
        QFETCH(int, parentEnd);
        QFETCH(int, beatEnd);
        QFETCH(int, low);
        QFETCH(int, high);
        RhythmTreeOutlineNode parent = readerStage();
        parent.startChapter = parentStart;
        parent.endChapter = parentEnd;
        // Keeps the beat's own start from passing its end: an end of 5 gives 4-5, and an end of 3
        // gives 3-3.
        story::RhythmNodeReaderInputs inputs = beatInputs(readerBeat(std::min(4, beatEnd), beatEnd), parent);
        inputs.onSaveRange = [](int, int) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        story::RhythmNodeReaderSheet sheet(inputs, {});
        QVERIFY(sheet.rangeEditor() != nullptr);
        auto* slider = sheet.findChild<controls::AppRangeSlider*>(QStringLiteral("rhythm-range-slider"));
        QVERIFY(slider != nullptr);
        QCOMPARE(slider->minimum(), low);
        QCOMPARE(slider->maximum(), high);
        // One step per chapter between the bounds: 3 to 7 gives 4 steps, and the collapsed range 4
        // to 4 gives 0.
        QCOMPARE(slider->steps(), high - low);
    }

    void aRangeIsSavedOnlyOnceChanged() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        auto calls = std::make_shared<QList<QPair<int, int>>>();
        // Shared so the test can change the answer between two saves. The callback reads it afresh
        // on each call.
        auto refusal = std::make_shared<std::optional<QString>>(QStringLiteral("相邻节点至少保留一章"));
        story::RhythmNodeReaderInputs inputs = beatInputs(readerBeat(4, 5), readerStage());
        inputs.onSaveRange = [calls, refusal](int start, int end) { return rangeAnswer(calls, start, end, *refusal); };
        int closes = 0;
        story::RhythmNodeReaderSheet sheet(inputs, [&closes] { ++closes; });
        sheet.show();
        auto* save = sheet.findChild<QPushButton*>(QStringLiteral("rhythm-range-save"));
        auto* slider = sheet.findChild<controls::AppRangeSlider*>(QStringLiteral("rhythm-range-slider"));
        auto* error = sheet.findChild<QLabel*>(QStringLiteral("rhythm-range-error"));
        // The range still equals the node's 4-5, so there is nothing to save yet.
        QVERIFY(!save->isEnabled());
        slider->setFocus();
        // The left key moves the start handle by one chapter, from 4 to 3, and leaves the end at
        // 5.
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(sheet.rangeStart(), 3);
        QVERIFY(save->isEnabled());
        // Both ends are counted, so 3 to 5 makes three chapters.
        QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("rhythm-range-summary"))->text(),
                 QStringLiteral("Ch. 3–5 · 3 chapters"));

        // A refusal stays under the editor until the slider moves again.
        QTest::mouseClick(save, Qt::LeftButton);
        // The save runs as a coroutine, so its effects are waited for and not read straight after
        // the click.
        QTRY_COMPARE(calls->size(), 1);
        QCOMPARE(calls->first(), qMakePair(3, 5));
        QTRY_VERIFY(error->isVisibleTo(&sheet));
        QCOMPARE(error->text(), QStringLiteral("相邻节点至少保留一章"));
        // A refused save must leave the sheet open, so the close callback has not run.
        QCOMPARE(closes, 0);
        // This brings the start back to 4. Any leftover message would now describe a range that is
        // no longer selected, so it has to vanish.
        QTest::keyClick(slider, Qt::Key_Right);
        QVERIFY(!error->isVisibleTo(&sheet));

        // A stored range closes the sheet.
        refusal->reset();
        // The slider is back on the stored range at this point, so it must be moved to 3 again
        // before the save button can respond.
        QTest::keyClick(slider, Qt::Key_Left);
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(closes, 1);
        // Two calls in total, the refused one and the stored one, so moving the slider did not
        // save anything by itself.
        QCOMPARE(calls->size(), 2);
    }

    void aPrefacedWorkShowsDisplayNumbersAndSavesStorageNumbers() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        // With a preface, the stored chapter number is one ahead of the number shown: stored 2
        // reads as 1. Parent and beat both carry this numbering.
        const auto numbering = test::rhythm_sheets::numberingWithPreface(8);
        RhythmTreeOutlineNode parent = readerStage();
        parent.startChapter = 2;
        parent.endChapter = 6;
        parent.numbering = numbering;
        RhythmTreeOutlineNode beat = readerBeat(3, 4);
        beat.numbering = numbering;
        auto calls = std::make_shared<QList<QPair<int, int>>>();
        story::RhythmNodeReaderInputs inputs = beatInputs(beat, parent);
        inputs.onSaveRange = [calls](int start, int end) { return rangeAnswer(calls, start, end, std::nullopt); };
        story::RhythmNodeReaderSheet sheet(inputs, {});
        sheet.show();
        auto* slider = sheet.findChild<controls::AppRangeSlider*>(QStringLiteral("rhythm-range-slider"));
        slider->setFocus();
        // Moves the start from stored chapter 3 to 2, the low bound set by the parent.
        QTest::keyClick(slider, Qt::Key_Left);
        // Storage 2-4 are body chapters 1-3, as the range chip beside it reads them.
        QCOMPARE(slider->labelOf(slider->start()), QStringLiteral("1"));
        QCOMPARE(slider->labelOf(slider->end()), QStringLiteral("3"));
        QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("rhythm-range-summary"))->text(),
                 QStringLiteral("Ch. 1–3 · 3 chapters"));
        // The chip describes the node, which is unsaved and still stored as 3-4, hence 2-3 on
        // display. The editor's summary already reads 1-3 for the new selection.
        QVERIFY(pillTexts(&sheet).contains(QStringLiteral("Ch. 2-3")));
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("rhythm-range-save")), Qt::LeftButton);
        QTRY_COMPARE(calls->size(), 1);
        // The callback gets stored numbers. Passing on the displayed 1 and 3 would move the beat
        // by one chapter.
        QCOMPARE(calls->first(), qMakePair(2, 4));
    }

    void aRefusedActionShowsItsReason_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the opener's reason") << QStringLiteral("已有下级，不能再生成") << QStringLiteral("已有下级，不能再生成");
        // An empty reason in this row means none is set on the actions, so the sheet has to supply
        // a text of its own.
        QTest::newRow("the fallback") << QString() << QStringLiteral("Cannot generate children now");
    }
    void aRefusedActionShowsItsReason() {
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        const test::ScopedLanguage english(QStringLiteral("en"));
        story::RhythmNodeReaderInputs inputs = beatInputs(readerStage(), readerBook());
        inputs.path = {readerBook(), readerStage()};
        story::RhythmNodeDetailActions actions = readerActions();
        // The operation is still set below while the flag is off, so the run count can show that
        // the flag is respected.
        actions.canGenerate = false;
        // Left unset when empty, because an optional holding an empty string is a different input
        // from no reason at all.
        if (!reason.isEmpty()) actions.generateDisabledReason = reason;
        int runs = 0;
        actions.generateChildren = [&runs] {
            ++runs;
            return childrenNow();
        };
        inputs.actions = actions;
        QStringList notices;
        inputs.showMessage = [&notices](const QString& text) {
            notices << text;
            return app::ToastHandle();
        };
        story::RhythmNodeReaderSheet sheet(inputs, {});
        // The refused button still takes the click, which is how the user gets to read the reason.
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("rhythm-detail-generate")), Qt::LeftButton);
        QCOMPARE(notices, QStringList{shown});
        // The message replaces the action: nothing may be started once it has been refused.
        QCOMPARE(runs, 0);
    }

    void aFailedRunShowsTheFailure() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        story::RhythmNodeReaderInputs inputs = beatInputs(readerStage(), readerBook());
        story::RhythmNodeDetailActions actions = readerActions();
        // The operation fails after it was accepted, so this goes through the error path and not
        // through the refusal tested above.
        actions.generateChildren = [] { return childrenFailing(QStringLiteral("AI 功能已关闭，请先在设置中开启")); };
        inputs.actions = actions;
        QStringList notices;
        inputs.showMessage = [&notices](const QString& text) {
            notices << text;
            return app::ToastHandle();
        };
        story::RhythmNodeReaderSheet sheet(inputs, {});
        // Attached before the click so that a signal sent early is counted too.
        QSignalSpy settled(&sheet, &story::RhythmNodeReaderSheet::settled);
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("rhythm-detail-generate")), Qt::LeftButton);
        QTRY_COMPARE(settled.count(), 1);
        // What is shown is the message of the error, unchanged and without its code.
        QCOMPARE(notices, QStringList{QStringLiteral("AI 功能已关闭，请先在设置中开启")});
        // A failure has to release the sheet as a success does, or its buttons would stay locked.
        QVERIFY(!sheet.isBusy());
    }

    void aSummaryTurnsTheChipAndTheText() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        // Declared before the sheet and thus destroyed after it, since the waiting operation holds
        // a pointer to the gate.
        ReaderGate gate;
        story::RhythmNodeReaderInputs inputs = beatInputs(readerStage(), readerBook());
        inputs.path = {readerBook(), readerStage()};
        inputs.canEdit = true;
        inputs.onSaveEdit = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        story::RhythmNodeDetailActions actions = readerActions();
        // The answer is held back until the gate opens, which gives the checks below a moment when
        // the action is surely still running.
        actions.summarize = [&gate] { return summaryAfter(&gate, QStringLiteral("新的总结")); };
        inputs.actions = actions;
        story::RhythmNodeReaderSheet sheet(inputs, {});
        QSignalSpy settled(&sheet, &story::RhythmNodeReaderSheet::settled);
        auto* status = sheet.findChild<QWidget*>(QStringLiteral("rhythm-detail-status"));
        QCOMPARE(status->accessibleName(), QStringLiteral("No summary yet"));
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("rhythm-detail-summarize")), Qt::LeftButton);
        // A running action holds all three buttons.
        QVERIFY(sheet.isBusy());
        for (const char* name : {"rhythm-detail-generate", "rhythm-detail-edit", "rhythm-detail-summarize"}) {
            QVERIFY2(!sheet.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(), name);
        }
        // The operation is already waiting at this point, so the signal wakes it and the new
        // summary arrives.
        Q_EMIT gate.opened();
        QTRY_COMPARE(settled.count(), 1);
        // The status turned from missing to derived without the sheet being rebuilt: it is the
        // same widget that was fetched before the click.
        QCOMPARE(status->accessibleName(), QStringLiteral("Summarized from children"));
        QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("rhythm-reader-text"))->text(), QStringLiteral("新的总结"));
        // The path holds its own entry for the node, so its last element has to be updated along
        // with the shown text.
        QCOMPARE(sheet.path().back().summary, QStringLiteral("新的总结"));
        QVERIFY(sheet.findChild<QPushButton*>(QStringLiteral("rhythm-detail-edit"))->isEnabled());
    }

    void aResultAfterTheSheetClosedChangesNothing() {
        ReaderGate gate;
        story::RhythmNodeReaderInputs inputs = beatInputs(readerStage(), readerBook());
        story::RhythmNodeDetailActions actions = readerActions();
        actions.summarize = [&gate] { return summaryAfter(&gate, QStringLiteral("迟到的总结")); };
        inputs.actions = actions;
        int notices = 0;
        inputs.showMessage = [&notices](const QString&) {
            ++notices;
            return app::ToastHandle();
        };
        // Made on the heap because the test itself destroys it halfway through the action.
        auto* sheet = new story::RhythmNodeReaderSheet(inputs, {});
        // Called directly so the test holds the task. It starts at once and stops at the gate,
        // which leaves it suspended when the sheet is deleted.
        QCoro::Task<void> running = sheet->summarize();
        delete sheet;
        Q_EMIT gate.opened();
        // The coroutine outlives the sheet and must still run to its end without touching it.
        QTRY_VERIFY(running.isReady());
        // A late result has no sheet to report to, so no message may appear.
        QCOMPARE(notices, 0);
    }

    void anEditChangesTheTitleAndTheChip() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        test::rhythm_sheets::SheetHost host;
        auto calls = std::make_shared<QStringList>();
        RhythmTreeOutlineNode stage = readerStage();
        // The edit form returns just a title and a summary. Content is set here to show that the
        // save also passes on the node's existing content.
        stage.content = QStringLiteral("旧正文");
        story::RhythmNodeReaderInputs inputs = beatInputs(stage, readerBook());
        inputs.path = {readerBook(), stage};
        inputs.canEdit = true;
        inputs.onSaveEdit = [calls](QString title, QString summary, QString content) {
            return editAnswer(calls, title, summary, content, true);
        };
        inputs.actions = readerActions();
        // The window is the parent, so it owns the sheet, and the edit panel opens in that same
        // window.
        auto* sheet = new story::RhythmNodeReaderSheet(inputs, {}, &host.window);
        sheet->show();
        QSignalSpy settled(sheet, &story::RhythmNodeReaderSheet::settled);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("rhythm-detail-edit")), Qt::LeftButton);
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        auto* title = panel->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-edit-title"));
        QVERIFY(title != nullptr);
        // The padding is there to show that the trimmed title is what gets saved and displayed.
        title->setPlainText(QStringLiteral(" 远行 "));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("rhythm-edit-submit")), Qt::LeftButton);
        QTRY_COMPARE(settled.count(), 1);
        // One save, with the new title trimmed and the untouched summary and content passed along
        // as they were.
        QCOMPARE(*calls, QStringList{QStringLiteral("远行|他在雪夜里离开了村子。|旧正文")});
        QCOMPARE(sheet->node().title, QStringLiteral("远行"));
        // The status was "missing" when the sheet was built. After a stored edit the node counts
        // as written by the author.
        QCOMPARE(sheet->findChild<QWidget*>(QStringLiteral("rhythm-detail-status"))->accessibleName(),
                 QStringLiteral("Written by author"));
        QStringList crumbs = labelTexts(sheet->findChild<QWidget*>(QStringLiteral("rhythm-reader-breadcrumb")));
        crumbs.removeAll(QString());
        // The breadcrumb must follow the new title as well, since it is drawn from the path and
        // not from the node alone.
        QCOMPARE(crumbs, (QStringList{QStringLiteral("山海书"), QStringLiteral("远行")}));
        QVERIFY(host.panelsClosed());
    }

    void aRefusedEditKeepsTheNode() {
        test::rhythm_sheets::SheetHost host;
        auto calls = std::make_shared<QStringList>();
        story::RhythmNodeReaderInputs inputs = beatInputs(readerStage(), readerBook());
        inputs.canEdit = true;
        inputs.onSaveEdit = [calls](QString title, QString summary, QString content) {
            // The save answers false, meaning that nothing was stored.
            return editAnswer(calls, title, summary, content, false);
        };
        auto* sheet = new story::RhythmNodeReaderSheet(inputs, {}, &host.window);
        sheet->show();
        QSignalSpy settled(sheet, &story::RhythmNodeReaderSheet::settled);
        // Opened by a direct call instead of a click, so the test can wait for the whole edit to
        // finish through its task.
        QCoro::Task<void> editing = sheet->openEditSheet();
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        panel->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-edit-summary"))->setPlainText(QStringLiteral("改"));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("rhythm-edit-submit")), Qt::LeftButton);
        QTRY_VERIFY(editing.isReady());
        // The save was really asked for once, so the unchanged summary below results from the
        // refusal and not from a skipped call.
        QCOMPARE(calls->size(), 1);
        QCOMPARE(sheet->node().summary, readerStage().summary);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        test::rhythm_sheets::SheetHost host;
        // A stage with its actions, then a beat with the range editor, each as the opener shows it.
        story::RhythmNodeReaderInputs stage = beatInputs(readerStage(), readerBook());
        stage.path = {readerBook(), readerStage()};
        stage.canEdit = true;
        stage.onSaveEdit = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        story::RhythmNodeDetailActions actions = readerActions();
        actions.status = {story::RhythmNodeDetailStatus::derivedFresh};
        // The summary gives back nothing, but it has to be set for the picture to include a
        // working summarise action.
        actions.summarize = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        stage.actions = actions;
        RhythmTreeOutlineNode beatNode = readerBeat(4, 5);
        beatNode.plannedWordCount = 6000;
        story::RhythmNodeReaderInputs beat = beatInputs(beatNode, readerStage());
        beat.onSaveRange = [](int, int) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        story::RhythmNodeDetailActions beatActions = readerActions();
        beatActions.status = {story::RhythmNodeDetailStatus::manualLocked};
        // A beat generates chapters, not children, so the callable from the shared helper is
        // cleared and the chapter one is set instead.
        beatActions.generateChildren = nullptr;
        beatActions.generateChapters = []() -> QCoro::Task<bool> { co_return true; };
        beat.actions = beatActions;
        const std::pair<story::RhythmNodeReaderInputs, QString> shots[] = {{stage, QStringLiteral("stage")},
                                                                           {beat, QStringLiteral("beat")}};
        for (const auto& [inputs, name] : shots) {
            QCoro::Task<void> shown = story::showRhythmNodeReaderSheet(&host.window, inputs);
            app::AppPanelLayer* panel = nullptr;
            QTRY_VERIFY((panel = host.panel()) != nullptr);
            QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
            // Node kind and language are both in the name, as in "story/rhythm-reader-stage-en",
            // so the four pictures do not overwrite each other.
            const QString path = test::saveProductScreenshot(
                host.window, QStringLiteral("story/rhythm-reader-%1-%2").arg(name, language));
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(test::illegibleButtons(host.window), QStringList());
            panel->dismiss();
            // The first sheet must be finished before the loop opens the next in the same window,
            // or the panel lookup could find the old one.
            QTRY_VERIFY(shown.isReady());
        }
    }
};

QUILLORY_TEST_CLASS(RhythmNodeReaderSheetTest)
#include "rhythm_node_reader_sheet_test.moc"
