/*
 * Tests the menu that opens when "/" is typed: filtering, offering entries by block type, running
 * a choice and closing. The fixture stands in for the editor by offering "/" to the menu's
 * character shortcut first and inserting other characters into the state. While the menu is open,
 * keys are sent to the editor widget and must be caught by the menu. Chosen entries log their name
 * with the document as they found it, so the tests can see what was already removed when the
 * command ran.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/slash_command_menu.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace quillory::editor;
using quillory::editor::test::parseSample;
using quillory::editor::test::renderSample;

namespace slash_command_menu_test {

// Joins a state, a text edit and a menu with three entries. The text edit is never given the
// state's text, so it stays empty unless a key slips past the menu. The entries' handlers capture
// this, so the fixture must not be copied or moved.
struct Fixture {
    explicit Fixture(const QString& sample) : state(parseSample(sample).document) {
        state.setSelection(parseSample(sample).selection);
        editor.resize(500, 300);
        // Each entry has a name, search keywords, a handler and the block types it is offered in.
        // Divider's empty type list means no restriction.
        menu = new SlashCommandMenu(
            state, &editor,
            {{QStringLiteral("Continue"), {QStringLiteral("write on")}, {}, record(QStringLiteral("continue")),
              {names::paragraph}},
             {QStringLiteral("Polish"), {QStringLiteral("improve")}, {}, record(QStringLiteral("polish")),
              {names::paragraph}},
             {QStringLiteral("Divider"), {QStringLiteral("line"), QStringLiteral("rule")}, {},
              record(QStringLiteral("divider")), {}}});
        // A fixed rectangle serves as the caret position, since the text edit does not show the
        // state's text.
        shortcut = menu->characterShortcut([] { return QRect(40, 40, 2, 18); });
        editor.show();
    }
    // Logs the name, "@" and the document with its selection at the moment the handler runs, not
    // when the entry was made.
    std::function<void(EditorState&)> record(const QString& name) {
        return [this, name](EditorState& state) {
            ran.append(name + QLatin1Char('@') + renderSample(state.document(), state.selection()));
        };
    }
    // Types like the editor: the "/" goes to the shortcut first.
    void type(const QString& text) {
        for (const QChar character : text) {
            // The shortcut returns false when it does not open the menu, and the "/" is then
            // inserted like any other character. When it returns true the "/" is not inserted
            // again here.
            if (!(character == shortcut.character && shortcut.run(state))) {
                insertText(state, QString(character));
            }
        }
    }

    EditorState state;
    QTextEdit editor;
    SlashCommandMenu* menu;
    CharacterShortcut shortcut;
    QStringList ran;
};

}  // namespace slash_command_menu_test

class SlashCommandMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtersByTheTypedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("just the slash") << "/" << "Continue|Polish|Divider";
        // "po" occurs only in "Polish", and the capital P does not matter.
        QTest::newRow("by name, any case") << "/po" << "Polish";
        QTest::newRow("by keyword") << "/rule" << "Divider";
        // The text may occur anywhere in a name: all three contain an i.
        QTest::newRow("shared letters") << "/i" << "Continue|Polish|Divider";
    }
    void filtersByTheTypedText() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        slash_command_menu_test::Fixture fixture(QStringLiteral("paragraph: Once |"));
        fixture.type(typed);
        QVERIFY(fixture.menu->isVisible());
        // The filter is the text after the slash, so "/po" gives "po".
        QCOMPARE(fixture.menu->filterText(), typed.mid(1));
        QCOMPARE(fixture.menu->visibleNames().join(QLatin1Char('|')), shown);
    }

    void offersOnlyEntriesOfTheBlocksType_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("shown");
        QTest::newRow("paragraph") << "paragraph: |" << true << "Continue|Polish|Divider";
        // Continue and Polish are limited to paragraphs, which leaves only Divider.
        QTest::newRow("heading keeps the unrestricted entry") << "heading: |" << true << "Divider";
        // The shortcut declines when text is selected, so the menu stays hidden and lists nothing.
        QTest::newRow("a range is no caret") << "paragraph: [ab]" << false << "";
    }
    void offersOnlyEntriesOfTheBlocksType() {
        QFETCH(QString, sample);
        QFETCH(bool, opens);
        QFETCH(QString, shown);
        slash_command_menu_test::Fixture fixture(sample);
        QCOMPARE(fixture.shortcut.run(fixture.state), opens);
        QCOMPARE(fixture.menu->isVisible(), opens);
        QCOMPARE(fixture.menu->visibleNames().join(QLatin1Char('|')), shown);
    }

    void aSlashWhereNothingIsOfferedIsPlainText() {
        slash_command_menu_test::Fixture fixture(QStringLiteral("heading: |"));
        // A second menu on the same state, whose single entry does not fit a heading.
        SlashCommandMenu onlyParagraphs(fixture.state, &fixture.editor,
                                        {{QStringLiteral("Continue"), {}, {}, {}, {names::paragraph}}});
        const CharacterShortcut shortcut = onlyParagraphs.characterShortcut({});
        // With nothing to offer the shortcut returns false, which tells the caller to insert the
        // "/" as ordinary text.
        QVERIFY(!shortcut.run(fixture.state));
        QVERIFY(onlyParagraphs.isHidden());
    }

    void choosingRemovesTheTypedCommandThenRuns_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ran");
        // "/pol" leaves only Polish, which is selected from the start. The key "enter" has no
        // branch of its own below, because every row ends with Return.
        QTest::newRow("enter on the first") << "/pol" << "enter" << "polish@paragraph: Once | upon";
        QTest::newRow("down then enter") << "/" << "down" << "polish@paragraph: Once | upon";
        // Up from the first entry goes to the last, Divider.
        QTest::newRow("up wraps to the last") << "/" << "up" << "divider@paragraph: Once | upon";
    }
    void choosingRemovesTheTypedCommandThenRuns() {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, ran);
        slash_command_menu_test::Fixture fixture(QStringLiteral("paragraph: Once | upon"));
        fixture.type(typed);
        if (key == QLatin1String("down")) {
            QTest::keyClick(&fixture.editor, Qt::Key_Down);
        } else if (key == QLatin1String("up")) {
            QTest::keyClick(&fixture.editor, Qt::Key_Up);
        }
        // Counted after typing, so that only the steps added by the choice are measured.
        const int steps = fixture.state.undoManager().undoCount();
        QTest::keyClick(&fixture.editor, Qt::Key_Return);
        // The logged document no longer has the slash or the filter text, and the caret is back
        // where the slash was typed. This proves the removal comes before the handler.
        QCOMPARE(fixture.ran.join(QLatin1Char(';')), ran);
        QVERIFY(fixture.menu->isHidden());
        // The logging handler edits nothing, so the one new step is the removal of the typed
        // command.
        QCOMPARE(fixture.state.undoManager().undoCount(), steps + 1);
        // The key went to the menu, not to the editor.
        QVERIFY(fixture.editor.toPlainText().isEmpty());
    }

    void escapeAndLeavingTheCommandClose_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("deleting the slash") << "delete";
        QTest::newRow("caret moved away") << "move";
        QTest::newRow("nothing matches") << "type";
    }
    void escapeAndLeavingTheCommandClose() {
        QFETCH(QString, how);
        slash_command_menu_test::Fixture fixture(QStringLiteral("paragraph: Once |"));
        fixture.type(QStringLiteral("/"));
        // Created once the menu is open, so it counts only the closing.
        QSignalSpy dismissed(fixture.menu, &SlashCommandMenu::dismissed);
        if (how == QLatin1String("escape")) {
            QTest::keyClick(&fixture.editor, Qt::Key_Escape);
        } else if (how == QLatin1String("delete")) {
            deleteBackward(fixture.state);
        } else if (how == QLatin1String("move")) {
            // Offset 1 lies before the slash, so the caret has left the command.
            fixture.state.setSelection(Selection::collapsed({0}, 1));
        } else {
            // No name or keyword contains a z, so the menu closes while the text is still being
            // typed.
            fixture.type(QStringLiteral("zzz"));
        }
        QVERIFY(fixture.menu->isHidden());
        // One signal for each way of closing; in the "zzz" row, letters typed after the menu has
        // closed must not add another.
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(fixture.ran.isEmpty());
        // The typed text stays where the author left it.
        QVERIFY(how != QLatin1String("escape") || fixture.state.document().nodeAt({0}).plainText() == QStringLiteral("Once /"));
    }
};

QUILLORY_TEST_CLASS(SlashCommandMenuTest)

#include "slash_command_menu_test.moc"
