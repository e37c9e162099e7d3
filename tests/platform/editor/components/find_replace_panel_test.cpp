/*
 * Drives the find and replace panel through its real fields and buttons and checks what the user
 * would see. The fixture ties an editor state to a plain QTextEdit that copies its text after each
 * transaction, and the panel works on both. Key presses and clicks go to child widgets found by
 * object name, and results are read from the count label, the edit's extra selections and its
 * text. Highlights are mostly awaited with QTRY_COMPARE, while labels and text are compared at
 * once.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "scoped_product_look.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/find_replace_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace quillory::editor;
using quillory::editor::test::parseSample;

namespace find_replace_panel_test {

// Holds four matches for "ship" in any case (one, two and one per paragraph) and three for
// "light", the first of them inside "lighthouse". The expected counts below depend on this
// wording. The "|" puts the caret at the very start.
const QString kSample =
    QStringLiteral("paragraph: |The lighthouse keeper counted the ships.\nparagraph: Every ship carried a light; "
                   "every light meant a ship.\nparagraph: Ships came and went.");

// A plain text edit showing each text block of the state as one block.
void mirror(const EditorState& state, QTextEdit& edit) {
    // Rebuilds the whole text each time, one line per text node in document order, so no
    // incremental update can drift away from the state.
    QStringList blocks;
    for (const Path& path : state.document().textNodePaths()) {
        blocks.append(state.document().nodeAt(path).plainText());
    }
    edit.setPlainText(blocks.join(QLatin1Char('\n')));
}

// Sets up state, text edit and panel for one test. The connection captures this, so a fixture must
// stay where it was built and not be copied or moved.
struct Fixture {
    Fixture() : state(parseSample(kSample).document) {
        state.setSelection(parseSample(kSample).selection);
        edit.resize(640, 320);
        mirror(state, edit);
        // Connected before the panel exists. Qt runs directly connected slots in connection order,
        // so the edit already holds the new text when a slot that the panel adds to this signal
        // runs.
        QObject::connect(&state, &EditorState::transactionApplied, &edit, [this] { mirror(state, edit); });
        // The second colour marks the current match, and highlights() looks for exactly this
        // value. Change both together.
        panel = new FindReplacePanel(state, &edit, {QColor(255, 230, 120), QColor(40, 90, 200), Qt::white});
    }
    template <typename T>
    T* child(const char* name) const {
        // findChild gives null for an unknown name, and the callers use the result unchecked, so a
        // renamed widget crashes the test instead of failing a comparison.
        return panel->findChild<T*>(QString::fromLatin1(name));
    }
    // The highlighted texts, the current one in brackets.
    QStringList highlights() const {
        QStringList texts;
        for (const QTextEdit::ExtraSelection& selection : edit.extraSelections()) {
            // Tells the current match apart by its background colour alone; any other selection in
            // the edit is listed without brackets.
            const bool current = selection.format.background().color() == QColor(40, 90, 200);
            texts.append(current ? QLatin1Char('[') + selection.cursor.selectedText() + QLatin1Char(']')
                                 : selection.cursor.selectedText());
        }
        return texts;
    }

    // Declared before the edit so that it is destroyed after it, which ends the mirroring
    // connection while the state is still alive.
    EditorState state;
    QTextEdit edit;
    FindReplacePanel* panel;
};

}  // namespace find_replace_panel_test

class FindReplacePanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void highlightsMatchesAndTheCurrentOne_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("nextPresses");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("highlights");
        // With no button pressed, typing alone makes the first match after the caret the current
        // one.
        QTest::newRow("typed query: the first after the caret") << "ship" << 0 << "1/4" << "[ship]|ship|ship|Ship";
        // The first press stays on match 1, which typing had already made current. From then on
        // press n lands on match n, so press 4 reaches 4/4 and press 5 wraps round to 1/4.
        QTest::newRow("the first next shows it") << "ship" << 1 << "1/4" << "[ship]|ship|ship|Ship";
        QTest::newRow("case-insensitive last") << "ship" << 4 << "4/4" << "ship|ship|ship|[Ship]";
        QTest::newRow("wraps to the first") << "ship" << 5 << "1/4" << "[ship]|ship|ship|Ship";
        QTest::newRow("no match") << "harbour" << 1 << "0/0" << "";
    }
    void highlightsMatchesAndTheCurrentOne() {
        QFETCH(QString, query);
        QFETCH(int, nextPresses);
        QFETCH(QString, count);
        QFETCH(QString, highlights);
        find_replace_panel_test::Fixture fixture;
        fixture.edit.show();
        fixture.panel->open(false);
        QTest::keyClicks(fixture.child<QLineEdit>("editorFindField"), query);
        for (int i = 0; i < nextPresses; ++i) {
            QTest::mouseClick(fixture.child<QToolButton>("editorFindNext"), Qt::LeftButton);
        }
        QCOMPARE(fixture.child<QLabel>("editorFindCount")->text(), count);
        // The highlights may arrive only after events are processed, so this comparison retries,
        // unlike the one for the count label.
        QTRY_COMPARE(fixture.highlights().join(QLatin1Char('|')), highlights);
    }

    void theReplaceRowReplacesAllInOneUndoStep() {
        find_replace_panel_test::Fixture fixture;
        fixture.edit.show();
        fixture.panel->open(true);
        QVERIFY(fixture.panel->isReplaceShown());
        // isVisible is true only when all ancestors are shown as well, so the edit has to be shown
        // first.
        QVERIFY(fixture.child<QWidget>("editorReplaceRow")->isVisible());
        QTest::keyClicks(fixture.child<QLineEdit>("editorFindField"), QStringLiteral("light"));
        QTest::keyClicks(fixture.child<QLineEdit>("editorReplaceField"), QStringLiteral("lamp"));
        QTest::mouseClick(fixture.child<QToolButton>("editorReplaceAll"), Qt::LeftButton);
        // "lighthouse" becomes "lamphouse" because matches are found inside words too. The edit
        // has the new text through the mirroring connection.
        QCOMPARE(fixture.edit.toPlainText(),
                 QStringLiteral("The lamphouse keeper counted the ships.\nEvery ship carried a lamp; every lamp meant "
                                "a ship.\nShips came and went."));
        // "lamp" does not contain "light", so a fresh search finds nothing.
        QCOMPARE(fixture.child<QLabel>("editorFindCount")->text(), QStringLiteral("0/0"));
        QVERIFY(fixture.state.undo());
        // One undo has emptied the history, which shows that the three replacements were a single
        // step.
        QVERIFY(!fixture.state.canUndo());
        QVERIFY(fixture.edit.toPlainText().startsWith(QStringLiteral("The lighthouse")));
    }

    void escapeClosesAndDropsTheHighlights() {
        find_replace_panel_test::Fixture fixture;
        fixture.edit.show();
        fixture.panel->open(false);
        QVERIFY(!fixture.panel->isReplaceShown());
        // The state keeps its focus while the panel is open, since typing goes to the find field,
        // and gives that up on closing.
        QVERIFY(fixture.state.keepsFocus());
        QTest::keyClicks(fixture.child<QLineEdit>("editorFindField"), QStringLiteral("ship"));
        QTRY_COMPARE(fixture.edit.extraSelections().size(), 4);
        QTest::keyClick(fixture.child<QLineEdit>("editorFindField"), Qt::Key_Escape);
        QVERIFY(fixture.panel->isHidden());
        QVERIFY(!fixture.state.keepsFocus());
        // Checked without retrying: the highlights must be gone by the time the key press returns.
        QVERIFY(fixture.edit.extraSelections().isEmpty());
    }

    void keepsTheTextEditsOwnExtraSelections() {
        find_replace_panel_test::Fixture fixture;
        QTextEdit::ExtraSelection own;
        own.cursor = QTextCursor(fixture.edit.document());
        // Selects the first word, giving the edit a highlight of its own before the panel opens.
        own.cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        own.format.setBackground(Qt::green);
        fixture.edit.setExtraSelections({own});
        fixture.edit.show();
        fixture.panel->open(false);
        QTest::keyClicks(fixture.child<QLineEdit>("editorFindField"), QStringLiteral("ships"));
        // "ships" occurs twice, in the first and last paragraphs, so with the edit's own selection
        // there are 3.
        QTRY_COMPARE(fixture.edit.extraSelections().size(), 3);
        fixture.panel->dismiss();
        QCOMPARE(fixture.edit.extraSelections().size(), 1);
        // The colour shows that the surviving selection is the edit's own and not a leftover
        // match.
        QCOMPARE(fixture.edit.extraSelections().first().format.background().color(), QColor(Qt::green));
    }

    void screenshotWithTheReplaceRow() {
        // Declared before the fixture, so the look is in place when the widgets are created and
        // stays until they are destroyed.
        quillory::test::ScopedProductLook look;
        find_replace_panel_test::Fixture fixture;
        fixture.edit.show();
        fixture.panel->open(true);
        QTest::keyClicks(fixture.child<QLineEdit>("editorFindField"), QStringLiteral("ship"));
        QTest::keyClicks(fixture.child<QLineEdit>("editorReplaceField"), QStringLiteral("boat"));
        QTest::mouseClick(fixture.child<QToolButton>("editorFindNext"), Qt::LeftButton);
        QTest::mouseClick(fixture.child<QToolButton>("editorFindNext"), Qt::LeftButton);
        // The first press stays on match 1 and the second moves to match 2. Waiting for this also
        // makes sure the highlights are painted into the picture's state before it is saved.
        QTRY_COMPARE(fixture.highlights().join(QLatin1Char('|')), QStringLiteral("ship|[ship]|ship|Ship"));
        QVERIFY(!quillory::test::saveProductScreenshot(fixture.edit, QStringLiteral("editor_find_replace")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(FindReplacePanelTest)

#include "find_replace_panel_test.moc"
