/*
 * Checks how the editor state applies transactions: all or nothing, with signals for real changes,
 * an undo history and a selection that follows the edits. Most tests write the document and caret
 * in the compact notation, run a transaction or command, and compare the rendered result, so a
 * misplaced caret fails like a wrong text. Signal counters and a clock moved by hand make visible
 * what the document alone doesn't show. Tests connect their listeners after the setup whose
 * signals should not count.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_error.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "core/clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::parseSample;
using quillory::editor::test::renderSample;

// Lets an Operation travel through the data tables' columns. It has to stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(quillory::editor::Operation)

namespace {

// Time stands still until a test changes the field, so a pause in typing needs no waiting. The
// state gets a pointer to it, and the clock is therefore declared before the state and outlives
// it.
class ManualClock final : public quillory::Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'000'000;
};

// Gives three top-level blocks: {0} is "abc" with the caret at 1, {1} an image without text, and
// {2} is "de" with one child {2, 0}, "f". The tests' paths and offsets are chosen against this
// shape.
const char* kSample = "paragraph: a|bc\nimage{\"url\":\"x\"}\nbulleted_list: de\n  paragraph: f";

struct Counter {
    int transactions = 0;
    int selections = 0;
};

// The counter is captured by reference and must live as long as signals can arrive. The state is
// its own receiver, so the connections end with it.
void count(EditorState& state, Counter& counter) {
    QObject::connect(&state, &EditorState::transactionApplied, &state, [&](const AppliedTransaction&) { ++counter.transactions; });
    QObject::connect(&state, &EditorState::selectionChanged, &state, [&](const SelectionChange&) { ++counter.selections; });
}

}  // namespace

class EditorStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusesInvalidOperationsWithoutChange_data() {
        QTest::addColumn<Operation>("operation");
        // Rows are wrapped in Operation because the table takes a value's type as it is written,
        // and a bare InsertNodes would not match the column.
        QTest::newRow("insert under a missing parent") << Operation(InsertNodes{{9, 0}, {Node::paragraph()}});
        // With three blocks, 3 is the last index where an insertion fits.
        QTest::newRow("insert past the end") << Operation(InsertNodes{{5}, {Node::paragraph()}});
        QTest::newRow("insert an invalid node") << Operation(InsertNodes{{0}, {Node()}});
        QTest::newRow("insert as root") << Operation(InsertNodes{{}, {Node::paragraph()}});
        // Block 2 exists, but it is the last one, so a run of two reaches past the end.
        QTest::newRow("delete past the end") << Operation(DeleteNodes{{2}, 2});
        // An empty deletion is refused, not passed over as a change without effect.
        QTest::newRow("delete nothing") << Operation(DeleteNodes{{0}, 0});
        QTest::newRow("delete a negative index") << Operation(DeleteNodes{{-1}, 1});
        QTest::newRow("update a missing node") << Operation(UpdateAttributes{{2, 3}, {{"a", 1}}, false});
        QTest::newRow("replace the root") << Operation(ReplaceNode{{}, Node::paragraph()});
        QTest::newRow("replace with nothing") << Operation(ReplaceNode{{0}, Node()});
        // The test first inserts "ok", so the text is "okabc" with length 5 when this runs. Offset
        // 4 lies inside it, but the range ends at 6.
        QTest::newRow("edit text past the end") << Operation(EditText{{0}, 4, 2, TextDelta("x")});
        QTest::newRow("edit a negative offset") << Operation(EditText{{0}, -1, 0, TextDelta("x")});
        QTest::newRow("edit text of an image") << Operation(EditText{{1}, 0, 0, TextDelta("x")});
        // The text there is "f", so a range of five characters is too long.
        QTest::newRow("format past the end") << Operation(FormatText{{2, 0}, 0, 5, {{names::bold, true}}});
    }
    void refusesInvalidOperationsWithoutChange() {
        QFETCH(Operation, operation);
        const auto sample = parseSample(kSample);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        // Connected after the selection is set, so that its signal isn't counted and both counts
        // must stay at zero.
        Counter counter;
        count(state, counter);
        // A valid step before the bad one is not applied either.
        Transaction transaction;
        transaction.insertText({0}, 0, "ok");
        transaction.add(operation);
        bool refused = false;
        try {
            state.apply(transaction);
        } catch (const EditorError&) {
            refused = true;
        }
        QVERIFY(refused);
        // The very same document is expected, which also shows that the inserted "ok" is gone.
        QVERIFY(state.document().isSame(sample.document));
        QCOMPARE(state.selection(), sample.selection);
        QCOMPARE(counter.transactions, 0);
        QCOMPARE(counter.selections, 0);
        QVERIFY(!state.canUndo());
    }

    void refusesASelectionOutsideTheDocument() {
        EditorState state(parseSample(kSample).document);
        Transaction transaction;
        transaction.insertText({0}, 0, "x");
        // The insertion is valid, but there is no block {7} for the caret. The whole transaction
        // has to fail, and the text checked below is still "abc".
        transaction.selectionAfter = Selection::collapsed({7}, 0);
        QVERIFY_THROWS_EXCEPTION(EditorError, state.apply(transaction));
        QCOMPARE(state.document().nodeAt({0}).plainText(), QString("abc"));
        // The same rule without a transaction: block {0} has no children, so {0, 4} names nothing.
        QVERIFY_THROWS_EXCEPTION(EditorError, state.setSelection(Selection::collapsed({0, 4}, 0)));
    }

    void reportsOnlyRealDocumentChanges() {
        const auto sample = parseSample(kSample);
        EditorState state(sample.document);
        Counter counter;
        count(state, counter);
        state.setSelection(Selection::collapsed({0}, 2));
        QCOMPARE(counter.selections, 1);
        QCOMPARE(counter.transactions, 0);

        // A caret move carried by a transaction is no document change.
        Transaction move;
        // Moves the caret from 2 to 0, which raises the selection count to 2 and leaves the
        // transaction count alone.
        move.selectionAfter = Selection::collapsed({0}, 0);
        state.apply(move);
        // Neither is a format that is already in place, or an edit with the same text.
        Transaction same;
        // Removing a bold that isn't there. Together with the next two steps it makes a
        // transaction with three operations and no effect, which must give no signal and no undo
        // step.
        same.formatText({0}, 0, 1, {{names::bold, nullptr}});
        same.replaceText({0}, 0, 1, TextDelta("a"));
        same.updateAttributes({1}, {{names::url, "x"}});
        state.apply(same);
        QCOMPARE(counter.transactions, 0);
        QCOMPARE(counter.selections, 2);
        QVERIFY(!state.canUndo());

        std::optional<QString> before;
        std::optional<QString> after;
        // Starts with another value than the one expected, so the check at the end passes only if
        // the signal delivered it.
        TransactionOrigin origin = TransactionOrigin::User;
        connect(&state, &EditorState::transactionApplied, this, [&](const AppliedTransaction& applied) {
            // Both documents come with the signal, so a listener can compare the old text with the
            // new one.
            before = applied.before.nodeAt({0}).plainText();
            after = applied.after.nodeAt({0}).plainText();
            origin = applied.transaction.origin;
        });
        Transaction edit(TransactionOrigin::Program);
        edit.insertText({0}, 3, "!");
        state.apply(edit);
        QCOMPARE(counter.transactions, 1);
        QCOMPARE(*before, QString("abc"));
        QCOMPARE(*after, QString("abc!"));
        QVERIFY(origin == TransactionOrigin::Program);
    }

    void undoesAndRedoesWithSelections() {
        const auto sample = parseSample("paragraph: ab|\nparagraph: cd");
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        QSignalSpy undoChanges(&state, &EditorState::undoStateChanged);
        // Splitting at the end of "ab" leaves an empty paragraph for the X. The line break and the
        // typing stay separate steps, hence a count of 2.
        insertNewLine(state);
        insertText(state, "X");
        const Document edited = state.document();
        QCOMPARE(renderSample(state.document(), state.selection()), QString("paragraph: ab\nparagraph: X|\nparagraph: cd"));
        QCOMPARE(state.undoManager().undoCount(), 2);

        std::vector<TransactionOrigin> origins;
        // Connected after the edits, so the list holds just the two undos and two redos.
        connect(&state, &EditorState::transactionApplied, this,
                [&](const AppliedTransaction& applied) { origins.push_back(applied.transaction.origin); });
        QVERIFY(state.undo());
        QCOMPARE(renderSample(state.document(), state.selection()), QString("paragraph: ab\nparagraph: |\nparagraph: cd"));
        QVERIFY(state.undo());
        // Undo also brings the caret back to where it stood before the line break.
        QCOMPARE(renderSample(state.document(), state.selection()), QString("paragraph: ab|\nparagraph: cd"));
        QVERIFY(!state.undo());
        QVERIFY(state.redo());
        QVERIFY(state.redo());
        QVERIFY(!state.redo());
        QVERIFY(state.document().sameContent(edited));
        QCOMPARE(renderSample(state.document(), state.selection()), QString("paragraph: ab\nparagraph: X|\nparagraph: cd"));
        QCOMPARE(origins, (std::vector<TransactionOrigin>{TransactionOrigin::Undo, TransactionOrigin::Undo,
                                                          TransactionOrigin::Redo, TransactionOrigin::Redo}));
        // Two edits, two undos and two redos make at least six changes. More signals are allowed.
        QVERIFY(undoChanges.count() >= 6);

        // A new change drops what could be redone.
        state.undo();
        // Typing here starts a different branch, and the X taken back just before no longer fits
        // after it.
        insertText(state, "Y");
        QVERIFY(!state.canRedo());
    }

    // Each row names what happens between typing "cd" and typing "e", and how many undo steps
    // should result.
    void joinsTyping_data() {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("steps");
        QTest::newRow("continuous typing") << "" << 1;
        QTest::newRow("a pause") << "pause" << 2;
        // The caret goes away and comes back to the same offset. The move itself ends the step,
        // although the next letter lands where typing stopped.
        QTest::newRow("the caret moved") << "move" << 2;
        QTest::newRow("backspace while typing") << "backspace" << 1;
        // The letters before, the line break and the letter after are three steps.
        QTest::newRow("a new line") << "newline" << 3;
    }
    void joinsTyping() {
        QFETCH(QString, between);
        QFETCH(int, steps);
        ManualClock clock;
        EditorState state(Document::fromBlocks({Node::paragraph("ab")}), &clock);
        state.setSelection(Selection::collapsed({0}, 2));
        insertText(state, "c");
        insertText(state, "d");
        // This much time passes in every row. The row with nothing in between expects one step, so
        // 400 ms must still count as continuous typing.
        clock.now += 400;
        if (between == "pause") {
            // Comes on top of the 400 ms, so the gap is longer than the limit and not right at it.
            clock.now += UndoManager::kTypingPauseMs;
        } else if (between == "move") {
            state.setSelection(Selection::collapsed({0}, 0));
            state.setSelection(Selection::collapsed({0}, 4));
        } else if (between == "backspace") {
            deleteBackward(state);
        } else if (between == "newline") {
            insertNewLine(state);
        }
        insertText(state, "e");
        QCOMPARE(state.undoManager().undoCount(), steps);
        // However the steps were joined, undoing all of them must lead back to "ab" in a single
        // block.
        while (state.undo()) {
        }
        QCOMPARE(state.document().nodeAt({0}).plainText(), QString("ab"));
        QCOMPARE(state.document().blockCount(), 1);
    }

    void typedTextIsOneSmallStep() {
        EditorState state(Document::fromBlocks({Node::paragraph()}));
        state.setSelection(Selection::collapsed({0}, 0));
        // 39 separate insertions, which have to end up as one step.
        for (QChar c : QStringLiteral("A whole sentence typed without a pause.")) {
            insertText(state, c);
        }
        QCOMPARE(state.undoManager().undoCount(), 1);
        // The joined step should cost about as much as its text, 78 bytes in UTF-16. Keeping a
        // full record for every keystroke would grow far beyond that.
        QVERIFY(state.undoManager().approximateBytes() < 1024);
    }

    void changesWithoutUndoDropTheHistory() {
        EditorState state(Document::fromBlocks({Node::paragraph("ab")}));
        state.setSelection(Selection::collapsed({0}, 2));
        insertText(state, "c");
        QVERIFY(state.canUndo());
        Transaction conversion(TransactionOrigin::Program);
        conversion.replaceNode({0}, state.document().nodeAt({0}).withType(names::sceneParagraph));
        // The stored steps were made for the document as it was before this change. Undoing them
        // afterwards would run them against a document they don't know, so the whole history goes,
        // including the typed "c".
        conversion.recordUndo = false;
        state.apply(conversion);
        QVERIFY(!state.canUndo());
    }

    void carriesTheSelectionThroughEdits_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("after");
        // Two characters before the caret push it from offset 2 to 4.
        QTest::newRow("text inserted before the caret")
            << "paragraph: ab|c" << Operation(EditText{{0}, 0, 0, TextDelta("XY")}) << "paragraph: XYab|c";
        // The caret at 1 lies before the insertion at 2 and stays put.
        QTest::newRow("text inserted after the caret")
            << "paragraph: a|bc" << Operation(EditText{{0}, 2, 0, TextDelta("X")}) << "paragraph: a|bXc";
        // The offset is kept while the path goes from {0} to {1}.
        QTest::newRow("a block inserted above")
            << "paragraph: a|" << Operation(InsertNodes{{0}, {Node::paragraph("n")}}) << "paragraph: n\nparagraph: a|";
        // Its block is gone, so the caret goes to the end of the text before it, offset 2 in "ab".
        QTest::newRow("the caret's block deleted")
            << "paragraph: ab\nparagraph: c|d" << Operation(DeleteNodes{{1}, 1}) << "paragraph: ab|";
        // The start stays at 0 and the end goes from 4 to 2, as two characters inside the range
        // are removed.
        QTest::newRow("a range around removed text")
            << "paragraph: [abcd]" << Operation(EditText{{0}, 1, 2, TextDelta()}) << "paragraph: [ad]";
    }
    void carriesTheSelectionThroughEdits() {
        QFETCH(QString, before);
        QFETCH(Operation, operation);
        QFETCH(QString, after);
        const auto sample = parseSample(before);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        // No selectionAfter is given, so the state has to work out the new selection from the
        // operation.
        Transaction transaction(TransactionOrigin::Program);
        transaction.add(operation);
        state.apply(transaction);
        QCOMPARE(renderSample(state.document(), state.selection()), after);
    }

    void holdsViewHooks() {
        EditorState state;
        // Raised twice and lowered once, the hold is still there, since it is a count and not a
        // flag.
        state.raiseKeepFocus();
        state.raiseKeepFocus();
        state.lowerKeepFocus();
        QVERIFY(state.keepsFocus());
        state.lowerKeepFocus();
        // One call more than was raised. The count stops at zero, because a negative one would
        // swallow the next raise.
        state.lowerKeepFocus();
        QCOMPARE(state.keepFocusCount(), 0);

        struct Watcher final : TextInputInterceptor {
            bool interceptInsert(const TextInputDelta&) override { return false; }
            bool interceptReplace(const TextInputDelta&) override { return false; }
            bool interceptDelete(const TextInputDelta&) override { return false; }
            bool interceptNonTextUpdate(const TextInputDelta&) override { return false; }
        } first, second;
        state.addTextInputInterceptor(&first);
        state.addTextInputInterceptor(&second);
        // Adding the first one again neither lists it twice nor moves it to the end, so one
        // removal is enough to take it out.
        state.addTextInputInterceptor(&first);
        QCOMPARE(state.textInputInterceptors(), (QList<TextInputInterceptor*>{&first, &second}));
        state.removeTextInputInterceptor(&first);
        QCOMPARE(state.textInputInterceptors(), (QList<TextInputInterceptor*>{&second}));
        QVERIFY(state.scrollService() == nullptr);
        QVERIFY(state.selectionGeometryService() == nullptr);
        TextInputDelta composing;
        composing.composingStart = 1;
        composing.composingEnd = 3;
        QVERIFY(composing.isComposing());
    }

    void clearsTheTypingStyleWhenTheCaretMoves() {
        EditorState state(Document::fromBlocks({Node::paragraph("ab")}));
        state.setSelection(Selection::collapsed({0}, 1));
        // Set after the caret is placed, as the next move must clear it.
        state.setTypingStyle({{names::bold, true}});
        state.setSelection(Selection::collapsed({0}, 2));
        QVERIFY(state.typingStyle().isEmpty());
    }
};

QUILLORY_TEST_CLASS(EditorStateTest)

#include "editor_state_test.moc"
