/*
 * Sends every kind of editing input to a read-only view and checks that the model stays as it was,
 * then checks that copying, moving the caret and selecting still work. Both tests start from the
 * same sample, in which "two" is selected, so that cut, delete, bold and copy all have something
 * to act on.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "mirror_projection.h"
#include "view_input.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"

#include <QClipboard>
#include <QMimeData>
#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::mirrorDifference;
using quillory::editor::test::parseSample;

namespace {

// "two" covers offsets 4 to 7 of the first paragraph, which is 13 characters long.
const char* kSample = "paragraph: one [two] three\nparagraph: four";

// Plays a drop at the caret as a drag enter followed by the drop itself. Both go to the viewport,
// which is where a scroll area receives its mouse and drag events. The events keep only a pointer
// to the local mime data, which works because sendEvent returns after the event has been handled.
void dropText(EditorView& view, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint point = view.cursorRect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
}

}  // namespace

class EditorViewReadOnlyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changesNothing_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("typing") << "type";
        QTest::newRow("Enter and Backspace") << "keys";
        QTest::newRow("paste") << "paste";
        QTest::newRow("cut") << "cut";
        QTest::newRow("drop") << "drop";
        QTest::newRow("input method commit") << "commit";
        QTest::newRow("shortcuts") << "shortcuts";
    }
    void changesNothing() {
        QFETCH(QString, input);
        const auto sample = parseSample(kSample);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        EditorView view(state);
        view.setReadOnlyMode(true);
        quillory::editor::test::showView(view);
        // Gives paste something to insert and gives cut a known content that it must not
        // overwrite.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        if (input == QLatin1String("type")) {
            QTest::keyClicks(&view, "xyz");
        } else if (input == QLatin1String("keys")) {
            QTest::keyClick(&view, Qt::Key_Return);
            QTest::keyClick(&view, Qt::Key_Backspace);
            QTest::keyClick(&view, Qt::Key_Delete);
        } else if (input == QLatin1String("paste")) {
            QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        } else if (input == QLatin1String("cut")) {
            QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("pasted"));
        } else if (input == QLatin1String("drop")) {
            dropText(view, QStringLiteral("dropped"));
        } else if (input == QLatin1String("commit")) {
            quillory::editor::test::sendPreedit(view, QStringLiteral("ni"));
            quillory::editor::test::sendCommit(view, QStringLiteral("X"));
            // The refused input must not leave a composition open either.
            QVERIFY(!view.isComposing());
        } else {
            QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
            QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        }
        // Compares with the parsed sample, which the state was built from and which this test does
        // not change.
        QVERIFY(state.document().isSame(sample.document));
        QCOMPARE(mirrorDifference(view), QString());
    }

    // Runs in sequence, each step going on from the selection before it. Right moves the caret
    // from 7 to 8, Shift+End extends from there to the paragraph's end at 13, and Ctrl+A spans
    // from the start of the first block to offset 4, the end of "four".
    void caretSelectionAndCopyWork() {
        const auto sample = parseSample(kSample);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        EditorView view(state);
        view.setReadOnlyMode(true);
        quillory::editor::test::showView(view);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
        // The caret moves and selects from the keyboard.
        state.setSelection(Selection::collapsed({0}, 7));
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(state.selection(), Selection::collapsed({0}, 8));
        QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(state.selection(), (Selection{{{0}, 8}, {{0}, 13}}));
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(state.selection(), (Selection{{{0}, 0}, {{1}, 4}}));
        QCOMPARE(mirrorDifference(view), QString());
    }
};

QUILLORY_TEST_CLASS(EditorViewReadOnlyTest)
#include "editor_view_read_only_test.moc"
