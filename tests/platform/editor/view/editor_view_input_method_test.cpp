/*
 * Sends input method events to a view and checks that pre-edit text is shown without entering the
 * model, while committed text enters it. The table-driven test replays short event scripts and
 * compares the model, the number of transactions and the displayed pre-edit. The remaining tests
 * put a recording interceptor between input and model, or apply a transaction from code while a
 * composition is open. Where the mirror is checked, an empty difference string means that view and
 * model agree.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "mirror_projection.h"
#include "view_input.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"

#include <QTest>
#include <QTextLayout>

using namespace quillory::editor;
using quillory::editor::test::mirrorDifference;
using quillory::editor::test::parseSample;
using quillory::editor::test::renderSample;

namespace {

// Records every change it sees; consumes those whose text is `consume`.
class RecordingInterceptor : public TextInputInterceptor {
public:
    bool interceptInsert(const TextInputDelta& delta) override { return record("insert", delta); }
    bool interceptReplace(const TextInputDelta& delta) override { return record("replace", delta); }
    bool interceptDelete(const TextInputDelta& delta) override { return record("delete", delta); }
    bool interceptNonTextUpdate(const TextInputDelta& delta) override { return record("non-text", delta); }

    QStringList seen;
    // Empty means that nothing is consumed.
    QString consume;

private:
    // Builds one line for each change, such as "insert 'n' 2-2 composing 2-3", where the first
    // range is the one being replaced. The composing part is left out when no composition is
    // active.
    bool record(const char* kind, const TextInputDelta& delta) {
        seen << QStringLiteral("%1 '%2' %3-%4%5")
                    .arg(QLatin1String(kind), delta.text)
                    .arg(delta.rangeStart)
                    .arg(delta.rangeEnd)
                    .arg(delta.isComposing()
                             ? QStringLiteral(" composing %1-%2").arg(delta.composingStart).arg(delta.composingEnd)
                             : QString());
        // A deletion carries an empty text, so without the isEmpty() test a recorder with no
        // consume text would swallow every deletion.
        return !consume.isEmpty() && delta.text == consume;
    }
};

}  // namespace

class EditorViewInputMethodTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row sends events: "p:<text>" a pre-edit, "c:<text>" a commit,
    // "r:<start>,<length>:<text>" a commit replacing a range around the caret.
    void appliesCommitsOnlyAndShowsThePreedit_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("shownPreedit");
        QTest::addColumn<int>("undoSteps");
        QTest::newRow("a pre-edit leaves the model alone")
            << "paragraph: ab|c" << QStringList{"p:n", "p:ni"} << "paragraph: ab|c" << "ni" << 0;
        QTest::newRow("a commit inserts once")
            << "paragraph: ab|c" << QStringList{"p:n", "p:ni", "c:你"} << QString::fromUtf8("paragraph: ab你|c") << "" << 1;
        // One event both commits and opens the next composition: the text of "h" is shown but
        // stays out of the expected model.
        QTest::newRow("a commit with a new pre-edit")
            << "paragraph: |" << QStringList{"p:ni", "c:你 p:h"} << QString::fromUtf8("paragraph: 你|") << "h" << 1;
        // The range is relative to the caret. With the caret at 3, start -3 and length 3 cover
        // offsets 0 to 3, the whole of "teh".
        QTest::newRow("a commit replacing text before the caret")
            << "paragraph: teh|" << QStringList{"r:-3,3:the"} << "paragraph: the|" << "" << 1;
        // Two transactions are expected although only one commit is sent, unlike the rows that
        // start from a collapsed caret.
        QTest::newRow("a composition over a range replaces it")
            << "paragraph: a[bc]d" << QStringList{"p:x", "c:X"} << "paragraph: aX|d" << "" << 2;
        QTest::newRow("a cancelled composition leaves nothing")
            << "paragraph: ab|" << QStringList{"p:ni", "p:"} << "paragraph: ab|" << "" << 0;
    }
    void appliesCommitsOnlyAndShowsThePreedit() {
        QFETCH(QString, start);
        QFETCH(QStringList, events);
        QFETCH(QString, expected);
        QFETCH(QString, shownPreedit);
        QFETCH(int, undoSteps);
        const auto sample = parseSample(start);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        EditorView view(state);
        quillory::editor::test::showView(view);
        int transactions = 0;
        // Connected after the setup, so the count covers just what the events cause. The undoSteps
        // column is compared with this count of applied transactions, not with the undo history.
        connect(&state, &EditorState::transactionApplied, this, [&](const AppliedTransaction&) { ++transactions; });
        for (const QString& event : events) {
            if (event.startsWith(QLatin1String("p:"))) {
                quillory::editor::test::sendPreedit(view, event.mid(2));
            } else if (event.startsWith(QLatin1String("c:"))) {
                const QString rest = event.mid(2);
                // Splits "你 p:h" into the commit "你" and the new pre-edit "h". Without " p:" the
                // second section is empty, so the commit leaves no pre-edit behind.
                quillory::editor::test::sendCommit(view, rest.section(QStringLiteral(" p:"), 0, 0), 0, 0,
                                                   rest.section(QStringLiteral(" p:"), 1));
            } else {
                // For "r:-3,3:the" section 1 is "-3,3" and everything from section 2 on is the
                // text "the".
                const QString range = event.section(QLatin1Char(':'), 1, 1);
                quillory::editor::test::sendCommit(view, event.section(QLatin1Char(':'), 2),
                                                   range.section(QLatin1Char(','), 0, 0).toInt(),
                                                   range.section(QLatin1Char(','), 1).toInt());
            }
            // Checked after each event, so a mismatch in the middle of a composition cannot be
            // hidden by a later commit.
            QCOMPARE(mirrorDifference(view), QString());
        }
        QCOMPARE(renderSample(state.document(), state.selection()), parseSampleText(expected));
        QCOMPARE(transactions, undoSteps);
        QCOMPARE(view.preeditText(), shownPreedit);
        // The layout's pre-edit area is what is painted at the caret, so it has to agree with the
        // text that the view reports.
        QCOMPARE(view.textCursor().block().layout()->preeditAreaText(), shownPreedit);
        QCOMPARE(view.isComposing(), !shownPreedit.isEmpty());
    }

    // Composing ranges count the pre-edit as if it were in the text: "n" typed at 2 occupies 2-3,
    // and "ni" replaces that range and occupies 2-4. The commit is reported as a plain insert at
    // 2-2, because the model never held the pre-edit. The "x" then goes in at 3-3 and Backspace
    // removes 3-4, which leaves "ab你".
    void interceptorsSeeComposingChanges() {
        EditorState state(parseSample("paragraph: ab|").document);
        state.setSelection(Selection::collapsed({0}, 2));
        RecordingInterceptor interceptor;
        state.addTextInputInterceptor(&interceptor);
        EditorView view(state);
        quillory::editor::test::showView(view);
        quillory::editor::test::sendPreedit(view, QStringLiteral("n"));
        quillory::editor::test::sendPreedit(view, QStringLiteral("ni"));
        quillory::editor::test::sendCommit(view, QString::fromUtf8("你"));
        QTest::keyClicks(&view, "x");
        QTest::keyClick(&view, Qt::Key_Backspace);
        QCOMPARE(interceptor.seen, (QStringList{"insert 'n' 2-2 composing 2-3", "replace 'ni' 2-3 composing 2-4",
                                                QString::fromUtf8("insert '你' 2-2"), "insert 'x' 3-3",
                                                "delete '' 3-4"}));
        QCOMPARE(state.document().nodeAt({0}).plainText(), QString::fromUtf8("ab你"));
    }

    // Tries the same "@" by commit, by key press and by pre-edit. All three must reach the
    // interceptor, hence three records, and none may alter the text or open a composition.
    void aConsumingInterceptorStopsTheChange() {
        EditorState state(parseSample("paragraph: ab|").document);
        state.setSelection(Selection::collapsed({0}, 2));
        RecordingInterceptor interceptor;
        interceptor.consume = QStringLiteral("@");
        state.addTextInputInterceptor(&interceptor);
        EditorView view(state);
        quillory::editor::test::showView(view);
        quillory::editor::test::sendCommit(view, QStringLiteral("@"));
        QTest::keyClicks(&view, "@");
        quillory::editor::test::sendPreedit(view, QStringLiteral("@"));
        QCOMPARE(state.document().nodeAt({0}).plainText(), QStringLiteral("ab"));
        QVERIFY(!view.isComposing());
        QCOMPARE(interceptor.seen.size(), 3);
    }

    // The transaction touches the second block while the composition is in the first. The pending
    // "ni" must end up as real text with the caret after it, at offset 4, and not be dropped.
    void aTransactionFromCodeCommitsTheCompositionFirst() {
        EditorState state(parseSample("paragraph: ab|\nparagraph: second").document);
        state.setSelection(Selection::collapsed({0}, 2));
        EditorView view(state);
        quillory::editor::test::showView(view);
        quillory::editor::test::sendPreedit(view, QStringLiteral("ni"));
        Transaction transaction(TransactionOrigin::Program);
        transaction.insertText({1}, 0, QStringLiteral(">> "));
        state.apply(transaction);
        QVERIFY(!view.isComposing());
        QCOMPARE(renderSample(state.document(), state.selection()),
                 QStringLiteral("paragraph: abni|\nparagraph: >> second"));
        QCOMPARE(view.textCursor().block().layout()->preeditAreaText(), QString());
        QCOMPARE(mirrorDifference(view), QString());
    }

private:
    // Parses and renders the expected notation once, so that both sides of the comparison are in
    // the form that renderSample writes. Differences in spelling between equal samples then do not
    // matter.
    static QString parseSampleText(const QString& notation) {
        const auto sample = parseSample(notation);
        return renderSample(sample.document, sample.selection);
    }
};

QUILLORY_TEST_CLASS(EditorViewInputMethodTest)
#include "editor_view_input_method_test.moc"
