/*
 * Drives a view through scripted and random editing and checks after each step that its
 * QTextDocument still matches the model. Steps are plain strings: the tables or randomStep supply
 * them, runStep carries them out through key events, input method events, the clipboard or
 * transactions, and mirrorDifference then gives an empty string if both sides agree. Two further
 * tests cover the edges of that rule: a direct edit of the QTextDocument is counted as a
 * violation, while formats that live only in the layout are not.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "mirror_projection.h"
#include "view_input.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/default_block_component.h"
#include "platform/editor/view/editor_view.h"

#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextLayout>

using namespace quillory::editor;
using quillory::editor::test::mirrorDifference;
using quillory::editor::test::parseSample;

namespace {

// Runs one step of a script against the view: "type:<text>", "key:<name>"
// ("enter", "backspace", "delete", "left", "shift+left", "up", "ctrl+z",
// "ctrl+y", "ctrl+b", "shift+enter"), "paste:<text>", "preedit:<text>",
// "commit:<text>", "program:<what>" (a transaction from code: "block",
// "text", "format", "replace", "delete"), "select:<from>-<to>" of the first
// block.
void runStep(EditorView& view, EditorState& state, const QString& step) {
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    // Takes everything after the first colon, so the argument may itself contain colons.
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("type")) {
        quillory::editor::test::typeText(view, argument);
    } else if (kind == QLatin1String("key")) {
        // Parses names such as "shift+left" into a key and its modifiers; only the first chord of
        // the sequence is sent.
        const QKeySequence sequence = QKeySequence::fromString(argument, QKeySequence::PortableText);
        QTest::keyClick(&view, sequence[0].key(), sequence[0].keyboardModifiers());
    } else if (kind == QLatin1String("paste")) {
        // Pastes through the clipboard and Ctrl+V, so the step runs the view's own paste handling.
        // It overwrites the clipboard's earlier content.
        QGuiApplication::clipboard()->setText(argument);
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    } else if (kind == QLatin1String("preedit")) {
        quillory::editor::test::sendPreedit(view, argument);
    } else if (kind == QLatin1String("commit")) {
        quillory::editor::test::sendCommit(view, argument);
    } else if (kind == QLatin1String("select")) {
        // Splits "0-4" at the hyphen into the two offsets, both within block {0}.
        state.setSelection(Selection::single({0}, argument.section('-', 0, 0).toInt(), argument.section('-', 1).toInt()));
    } else if (kind == QLatin1String("program")) {
        Transaction transaction(TransactionOrigin::Program);
        if (argument == QLatin1String("block")) {
            transaction.insertNode({0}, Node::paragraph(QStringLiteral("from code")));
        } else if (argument == QLatin1String("text")) {
            transaction.insertText({0}, 0, QStringLiteral("AI "), {{names::italic, true}});
        } else if (argument == QLatin1String("format")) {
            // Limits the range to the text, so a first block of two characters is formatted from 0
            // to 2 and not beyond its end.
            transaction.formatText({0}, 0, std::min(3, state.document().nodeAt({0}).textLength()), {{names::bold, true}});
        } else if (argument == QLatin1String("replace")) {
            // The new node has a child, so the mirror has to replace one block by a nested
            // structure.
            transaction.replaceNode({0}, Node::create(names::bulletedList, {}, TextDelta(QStringLiteral("item")),
                                                      {Node::paragraph(QStringLiteral("child"))}));
        } else if (argument == QLatin1String("delete")) {
            // Removes the last top-level block.
            transaction.deleteNode({state.document().blockCount() - 1});
        }
        state.apply(transaction);
    } else {
        // QFAIL records the failure and returns from this function only, not from the test that
        // called it.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Random editing from one seed, so a failing seed reproduces.
QString randomStep(QRandomGenerator& random, const EditorState& state) {
    static const QStringList pieces = {"a", "Z", " ", "x y", QString::fromUtf8("夜"), QString::fromUtf8("é")};
    static const QStringList keys = {"enter", "backspace", "backspace", "delete", "left", "right", "up", "down",
                                     "shift+left", "shift+down", "ctrl+z", "ctrl+y", "ctrl+b", "shift+enter", "home",
                                     "end", "ctrl+backspace"};
    // Nine equally likely draws: typing and keys take two each, while paste, pre-edit, commit,
    // transactions and selection take one each. A pre-edit is not closed here, so the next step
    // may well arrive during a composition.
    switch (random.bounded(9)) {
    case 0:
    case 1: return QStringLiteral("type:") + pieces[random.bounded(pieces.size())];
    case 2:
    case 3: return QStringLiteral("key:") + keys[random.bounded(keys.size())];
    case 4: return QStringLiteral("paste:line one\nline two") + (random.bounded(2) ? QStringLiteral("\nthree") : QString());
    case 5: return QStringLiteral("preedit:") + pieces[random.bounded(pieces.size())];
    case 6: return QStringLiteral("commit:") + pieces[random.bounded(pieces.size())];
    case 7: {
        static const QStringList programs = {"block", "text", "format", "replace", "delete"};
        const QString what = programs[random.bounded(programs.size())];
        // With a single block left, inserts one instead of deleting it, so these steps do not
        // empty the document.
        if (what == QLatin1String("delete") && state.document().blockCount() < 2) {
            return QStringLiteral("program:block");
        }
        if (what == QLatin1String("format") && state.document().nodeAt({0}).textLength() == 0) {
            return QStringLiteral("program:text");
        }
        if ((what == QLatin1String("text") || what == QLatin1String("format")) &&
            !state.document().nodeAt({0}).hasDelta()) {
            return QStringLiteral("program:block");
        }
        return QStringLiteral("program:") + what;
    }
    default: {
        const int length = state.document().nodeAt({0}).textLength();
        // The upper bound of bounded() is exclusive, hence the + 1 here and below. With length 5,
        // from lies in 0 to 5; if it is 2, the end lies in 2 to 5. An empty block gives "0-0".
        const int from = static_cast<int>(random.bounded(length + 1));
        return QStringLiteral("select:%1-%2").arg(from).arg(from + static_cast<int>(random.bounded(length - from + 1)));
    }
    }
}

// Mixes the cases the mirror has to handle: styled runs, a nested child, a divider without text
// and plain paragraphs. The caret stands in the second block, after "Rain fell".
const char* kStart =
    "heading{\"level\":1}: The <storm>{\"bold\":true}\n"
    "paragraph: Rain fell| on the <roof>{\"italic\":true}.\n"
    "bulleted_list: first\n"
    "  paragraph: nested\n"
    "divider\n"
    "paragraph: Last line";

// A component whose layout-only formats hide the first two characters.
class HidingComponent : public DefaultBlockComponent {
public:
    // Appends to the default decoration, so whatever the base class supplies is kept.
    BlockDecoration decorate(const BlockContext& context) const override {
        BlockDecoration decoration = DefaultBlockComponent::decorate(context);
        decoration.formats.push_back(LayoutFormatRange{0, 2, layout_formats::hidden()});
        decoration.formats.push_back(LayoutFormatRange{2, 3, layout_formats::dottedUnderline(Qt::red)});
        return decoration;
    }
};

}  // namespace

class EditorViewMirrorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTheMirrorAfterEveryScriptedStep_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("typing and Enter") << kStart << QStringList{"type:abc", "key:enter", "type:new line", "key:enter", "key:enter"};
        QTest::newRow("Backspace across blocks")
            << kStart << QStringList{"key:home", "key:backspace", "key:backspace", "key:up", "key:home", "key:backspace",
                                     "key:backspace", "key:backspace"};
        QTest::newRow("multi-line paste over a range")
            << kStart << QStringList{"key:shift+down", "paste:one\ntwo\nthree", "paste:x", "key:enter"};
        QTest::newRow("undo and redo")
            << kStart << QStringList{"type:xyz", "key:enter", "paste:a\nb", "key:ctrl+z", "key:ctrl+z", "key:ctrl+z",
                                     "key:ctrl+y", "key:ctrl+y", "key:ctrl+y"};
        // The Left key arrives while "h" is still being composed, so the script also covers a
        // caret key during a composition.
        QTest::newRow("input method pre-edit and commit")
            << kStart << QStringList{"preedit:n", "preedit:ni", "commit:你", "preedit:h", "key:left", "type:q"};
        // The second "program:text" comes while "zh" is being composed in the view.
        QTest::newRow("transactions from code")
            << kStart << QStringList{"program:text", "program:format", "program:block", "program:replace",
                                     "program:delete", "preedit:zh", "program:text", "key:ctrl+z"};
        QTest::newRow("soft breaks and styles")
            << "paragraph: ab|c" << QStringList{"key:shift+enter", "type:d", "key:ctrl+b", "type:bold", "select:0-4",
                                                 "key:ctrl+b", "key:ctrl+i", "key:shift+enter"};
        // The selection covers all the text of both blocks, so Backspace leaves nothing to type
        // into but what the editor itself keeps.
        QTest::newRow("everything deleted")
            << "paragraph: [one\nparagraph: two]" << QStringList{"key:backspace", "type:again", "key:ctrl+z", "key:ctrl+z"};
    }
    void keepsTheMirrorAfterEveryScriptedStep() {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        const auto sample = parseSample(start);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        EditorView view(state);
        quillory::editor::test::showView(view);
        // Checks the first build on its own, so that a mismatch there is not blamed on the first
        // step.
        QCOMPARE(mirrorDifference(view), QString());
        for (const QString& step : steps) {
            runStep(view, state, step);
            const QString difference = mirrorDifference(view);
            QVERIFY2(difference.isEmpty(), qPrintable(step + QStringLiteral(": ") + difference));
        }
    }

    void keepsTheMirrorThroughRandomEditing_data() {
        QTest::addColumn<quint32>("seed");
        // Each seed is a row of its own, so one failing sequence can be run alone.
        for (quint32 seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
            QTest::addRow("seed %u", seed) << seed;
        }
    }
    void keepsTheMirrorThroughRandomEditing() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        EditorState state(parseSample(kStart).document);
        // Replaces the caret of the sample, which this test does not take over, with offset 3 of
        // the second block.
        state.setSelection(Selection::collapsed({1}, 3));
        EditorView view(state);
        quillory::editor::test::showView(view);
        QStringList done;
        for (int i = 0; i < 80; ++i) {
            // The step is drawn from the state as it is now, because its offsets and block counts
            // must fit the document left by the step before.
            const QString step = randomStep(random, state);
            done << step;
            runStep(view, state, step);
            const QString difference = mirrorDifference(view);
            // Prints all steps so far and not just the last, since a mismatch can depend on the
            // edits that led up to it.
            QVERIFY2(difference.isEmpty(), qPrintable(done.join(" | ") + QStringLiteral("\n") + difference));
        }
    }

    void countsChangesThatBypassTheMirror() {
        EditorState state(parseSample("paragraph: abc|").document);
        EditorView view(state);
        quillory::editor::test::showView(view);
        // A pre-edit lives in the layout only: no violation.
        quillory::editor::test::sendPreedit(view, QStringLiteral("ni"));
        QCOMPARE(view.mirrorViolationCount(), 0);
        // This cursor writes to the QTextDocument directly and passes by EditorState, which is the
        // kind of change the counter must notice.
        QTextCursor cursor(view.document());
        cursor.insertText(QStringLiteral("sneaky"));
        QCOMPARE(view.mirrorViolationCount(), 1);
    }

    void layoutFormatsLeaveTheDocumentAlone() {
        EditorState state(parseSample("paragraph: hidden text|").document);
        EditorView view(state);
        quillory::editor::test::showView(view);
        const QString before = view.document()->toPlainText();
        // Swaps the component while the view is shown, so the existing paragraph has to be
        // decorated again.
        view.setBlockComponent(names::paragraph, std::make_shared<HidingComponent>());
        QCOMPARE(view.document()->toPlainText(), before);
        QCOMPARE(view.mirrorViolationCount(), 0);
        // The document's own undo stack must stay empty too: a format applied as a document edit
        // would have left an entry there.
        QVERIFY(!view.document()->isUndoAvailable());
        const QList<QTextLayout::FormatRange> formats = view.document()->firstBlock().layout()->formats();
        QCOMPARE(formats.size(), 2);
        // Hidden text is still in the document and is merely painted with a fully transparent
        // colour.
        QCOMPARE(formats[0].format.foreground().color().alpha(), 0);
        QCOMPARE(formats[1].format.underlineStyle(), QTextCharFormat::DotLine);
        // The formats follow the text as it changes.
        QTest::keyClicks(&view, "!");
        QCOMPARE(view.document()->firstBlock().layout()->formats().size(), 2);
        QCOMPARE(mirrorDifference(view), QString());
    }
};

QUILLORY_TEST_CLASS(EditorViewMirrorTest)
#include "editor_view_mirror_test.moc"
