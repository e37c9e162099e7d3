/*
 * Runs the find and replace shortcuts against an editor state and a plain QTextEdit that hosts the
 * panel. The commands are built for that widget, looked up by their key text and run on the state;
 * the panel is then found among the widget's children and driven through its named fields and
 * buttons. Results are read from the panel's labels and from the document and undo stack of the
 * state. A last test looks at the highlight colours alone.
 */
#include "test_registry.h"

#include "features/editor/presentation/editor_find_replace_commands.h"
#include "platform/editor/editor_state.h"
#include "shared/appearance/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace quillory::editor;

namespace editor_find_replace_commands_test {

quillory::appearance::AppColorScheme scheme() {
    quillory::appearance::AppColorScheme colours;
    colours.primary = QColor(0x4C, 0x64, 0xB8);
    colours.onPrimary = Qt::white;
    colours.tertiary = QColor(0xB4, 0x5F, 0x3A);
    return colours;
}

// Holds "rain" three times in three spellings, Rain, rain and RAIN, over two blocks, so a search
// has to ignore case and cross a block border to find them all.
Document story() {
    return Document::fromBlocks({Node::paragraph(QStringLiteral("Rain on the roof, rain on the road.")),
                                 Node::paragraph(QStringLiteral("RAIN again."))});
}

}  // namespace editor_find_replace_commands_test

class EditorFindReplaceCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysOpenThePanel_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("macKeys");
        QTest::addColumn<bool>("replaceShown");
        QTest::newRow("find") << "ctrl+f" << "cmd+f" << false;
        QTest::newRow("find and replace") << "ctrl+h" << "cmd+h" << true;
    }
    void keysOpenThePanel() {
        QFETCH(QString, keys);
        QFETCH(QString, macKeys);
        QFETCH(bool, replaceShown);
        EditorState state(editor_find_replace_commands_test::story());
        // Declared after the state, so the widget and the panel inside it are gone before the
        // state that the panel was opened on.
        QTextEdit edit;
        edit.show();
        const auto commands = buildEditorFindReplaceCommands(&edit, editor_find_replace_commands_test::scheme());
        // Looked up by key text and not by position, so the order of the commands does not matter
        // here.
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const CommandShortcut& shortcut) { return shortcut.keys == keys; });
        QVERIFY(command != commands.end());
        QCOMPARE(command->macKeys, macKeys);
        // The command is run directly, without a key event, so this checks the command and its key
        // text but not how keys are delivered.
        QVERIFY(command->run(state));
        auto* panel = edit.findChild<FindReplacePanel*>();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->isReplaceShown(), replaceShown);
        // Both keys share one panel.
        for (const CommandShortcut& other : commands) {
            // Runs the command for the first key again as well as the other one, so reopening must
            // reuse the panel too.
            QVERIFY(other.run(state));
        }
        QCOMPARE(edit.findChildren<FindReplacePanel*>().size(), 1);
    }

    void replaceAllFromCtrlHIsOneUndoStep() {
        EditorState state(editor_find_replace_commands_test::story());
        // The caret stands at the very start, and the count below reads 1/3: the first of three
        // matches is the current one.
        state.setSelection(Selection::collapsed({0}, 0));
        QTextEdit edit;
        edit.show();
        const auto commands = buildEditorFindReplaceCommands(&edit, editor_find_replace_commands_test::scheme());
        QVERIFY(std::find_if(commands.begin(), commands.end(), [](const CommandShortcut& shortcut) {
                    return shortcut.keys == QLatin1String("ctrl+h");
                })->run(state));
        auto* panel = edit.findChild<FindReplacePanel*>();
        QTest::keyClicks(panel->findChild<QLineEdit*>(QStringLiteral("editorFindField")), QStringLiteral("rain"));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("editorFindCount"))->text(), QStringLiteral("1/3"));
        QTest::keyClicks(panel->findChild<QLineEdit*>(QStringLiteral("editorReplaceField")), QStringLiteral("snow"));
        QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("editorReplaceAll")), Qt::LeftButton);
        // The replacement goes in as typed, without taking on the case of the match: RAIN becomes
        // snow. Blocks are joined by an empty line in the plain text.
        QCOMPARE(state.document().plainText(), QStringLiteral("snow on the roof, snow on the road.\n\nsnow again."));
        // Three replacements in two blocks make one undo entry, and a single undo must bring back
        // the whole story, capitals included.
        QCOMPARE(state.undoManager().undoCount(), 1);
        QVERIFY(state.undo());
        QVERIFY(state.document().sameContent(editor_find_replace_commands_test::story()));
    }

    void theDefaultStyleTellsTheCurrentMatchApart() {
        const FindReplaceStyle style = defaultEditorFindReplaceStyle(editor_find_replace_commands_test::scheme());
        // Validity is checked first because a valid colour also differs from an unset one, so the
        // comparison alone could pass with one colour missing.
        QVERIFY(style.matchBackground.isValid() && style.currentMatchBackground.isValid());
        QVERIFY(style.matchBackground != style.currentMatchBackground);
    }
};

QUILLORY_TEST_CLASS(EditorFindReplaceCommandsTest)

#include "editor_find_replace_commands_test.moc"
