/*
 * Checks the editor commands by writing documents and selections as short text samples, running a
 * command and comparing the rendered result with an expected sample. In the table-driven slots a
 * _data slot fills named rows, and its partner fetches one row at a time and compares strings,
 * often through run(). Slots that need a return value, the typing style, several steps or the
 * original document build an EditorState themselves, setting the document first and the selection
 * after it. In the samples | is a caret, and [ and ] are the start and end of a range, so one
 * string covers text, nesting, styles and selection.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/editing_commands.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/format_commands.h"
#include "platform/editor/node_types.h"
#include "platform/editor/selection_queries.h"
#include "platform/editor/shortcuts.h"

#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::parseSample;
using quillory::editor::test::renderSample;

namespace {

// Runs a command on the sample and renders the result.
template <typename Command>
QString run(const QString& before, Command command) {
    // Whatever the command returns is dropped here, so a test that cares about success must check
    // it inside the lambda or work on its own EditorState.
    const auto sample = parseSample(before);
    EditorState state(sample.document);
    state.setSelection(sample.selection);
    command(state);
    return renderSample(state.document(), state.selection());
}

const QString kBoldJson = QStringLiteral("{\"bold\":true}");

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only supplies rows
// for the slot of the same name. The names and types in QFETCH must match the addColumn calls, and
// each row must stream its values in column order.
class EditingCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertsText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("caret") << "paragraph: ab|c" << "X" << "paragraph: abX|c";
        QTest::newRow("replaces a range") << "paragraph: a[bc]d" << "X" << "paragraph: aX|d";
        // The end marker comes first, so the selection runs from offset 3 back to offset 1. The
        // result must equal that of the forward range above.
        QTest::newRow("backward range") << "paragraph: a]bc[d" << "X" << "paragraph: aX|d";
        // The middle block vanishes, and what is left of the first and last blocks meets in the
        // first one: "ab", the new text, then "f".
        QTest::newRow("range over blocks")
            << "paragraph: ab[c\nparagraph: middle\nparagraph: de]f" << "X" << "paragraph: abX|f";
        // The second block is merged into the first, but its child is not part of the range. It
        // survives and moves up from depth 1 to depth 0.
        QTest::newRow("range into a nested block keeps its children")
            << "paragraph: a[b\nbulleted_list: c]d\n  bulleted_list: child" << "X"
            << "paragraph: aX|d\nbulleted_list: child";
        QTest::newRow("inherits the style before the caret")
            << "paragraph: <ab>{\"bold\":true}|c" << "X" << "paragraph: <abX>{\"bold\":true}|c";
        // There is no character before the caret to inherit from, so the style comes from the one
        // after it.
        QTest::newRow("at a block start takes the first character's style")
            << "paragraph: |<ab>{\"italic\":true}" << "X" << "paragraph: <X|ab>{\"italic\":true}";
        // A link differs from bold here: text typed right after its last character stays outside
        // it, while the next row shows that typing between two linked characters stays inside.
        QTest::newRow("a link does not extend at its end")
            << "paragraph: <ab>{\"href\":\"u\"}|" << "X" << "paragraph: <ab>{\"href\":\"u\"}X|";
        QTest::newRow("a link extends inside")
            << "paragraph: <a|b>{\"href\":\"u\"}" << "X" << "paragraph: <aX|b>{\"href\":\"u\"}";
        // The choice is made per attribute. The new character drops code and keeps bold, which
        // yields two runs instead of one.
        QTest::newRow("code does not extend; bold does")
            << "paragraph: <ab>{\"bold\":true,\"code\":true}|" << "X"
            << "paragraph: <ab>{\"bold\":true,\"code\":true}<X>{\"bold\":true}|";
        QTest::newRow("empty block") << "heading{\"level\":1}: |" << "T" << "heading{\"level\":1}: T|";
        // An image block has no text to insert into, so the command must leave both the document
        // and the selection as they were.
        QTest::newRow("not into an image") << "image{\"url\":\"a\"} |" << "X" << "image{\"url\":\"a\"} |";
    }
    void insertsText() {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QCOMPARE(run(before, [&](EditorState& s) { insertText(s, text); }), after);
    }

    void typingStyleWinsOverInheritance() {
        const auto sample = parseSample("paragraph: <ab>{\"bold\":true}|");
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        QVERIFY(toggleAttribute(state, names::bold));
        // Toggling at a caret may change only the typing style, not the document.
        QCOMPARE(state.document().sameContent(sample.document), true);
        // The attribute must be present in the typing style even though the toggle switches bold
        // off. An absent entry would let the bold of "ab" be inherited again.
        QVERIFY(state.typingStyle().contains(names::bold));
        insertText(state, "c");
        // The second insertion shows that typing does not fall back to bold after the first
        // character.
        insertText(state, "d");
        QCOMPARE(renderSample(state.document(), state.selection()), QString("paragraph: <ab>{\"bold\":true}cd|"));
    }

    void insertsTextAtAPosition() {
        const auto sample = parseSample("paragraph: ab|c\nparagraph: xyz");
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        // The caret starts in the first block, yet the text goes to the given position, and the
        // caret moves to just after it: block 1, offset 2.
        QVERIFY(insertTextAt(state, Position{{1}, 1}, "@"));
        QCOMPARE(renderSample(state.document(), state.selection()), QString("paragraph: abc\nparagraph: x@|yz"));
        state.setSelection(Selection::single({0}, 0, 2));
        // With a range selected the call must refuse, although the target position itself exists.
        QVERIFY(!insertTextAt(state, Position{{1}, 0}, "#"));
    }

    void deletesBackward_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("byWord");
        QTest::addColumn<QString>("after");
        QTest::newRow("one character") << "paragraph: ab|c" << false << "paragraph: a|c";
        // The thumb and the skin tone are two code points and four UTF-16 units. Deleting by unit
        // or by code point would leave a broken or different character behind.
        QTest::newRow("an emoji with a skin tone is one grapheme")
            << QString::fromUtf8("paragraph: a\U0001F44D\U0001F3FD|b") << false << "paragraph: a|b";
        QTest::newRow("a flag is one grapheme")
            << QString::fromUtf8("paragraph: \U0001F1E8\U0001F1F3|") << false << "paragraph: |";
        // The letter and U+0301 are separate units that show as one character, so one step removes
        // both.
        QTest::newRow("a letter with a combining mark")
            << QString::fromUtf8("paragraph: e\u0301|x") << false << "paragraph: |x";
        QTest::newRow("a range") << "paragraph: a[bc]d" << false << "paragraph: a|d";
        // The block that receives the text keeps its own type; the scene paragraph's type is lost
        // in the join.
        QTest::newRow("joins the previous block")
            << "paragraph: ab\nscene_paragraph: |cd" << false << "paragraph: ab|cd";
        // The previous block is the one before in reading order, here the nested "b", not its
        // parent "a", although "a" is the sibling at the same level.
        QTest::newRow("joins the last descendant of the previous block")
            << "bulleted_list: a\n  bulleted_list: b\nparagraph: |c" << false
            << "bulleted_list: a\n  bulleted_list: b|c";
        // The child "c" belonged to the block that disappears. It becomes a top-level block after
        // the joined one, not a child of it.
        QTest::newRow("the joined block's children follow it")
            << "paragraph: a\nparagraph: |b\n  paragraph: c" << false << "paragraph: a|b\nparagraph: c";
        // The first step at the start of a heading only resets the type; it does not join "x" yet.
        // The level goes with the heading, while the alignment is kept.
        QTest::newRow("a heading becomes a paragraph")
            << "paragraph: x\nheading{\"level\":2,\"align\":\"center\"}: |ab" << false
            << "paragraph: x\nparagraph{\"align\":\"center\"}: |ab";
        QTest::newRow("a to-do item becomes a paragraph")
            << "todo_list{\"checked\":true}: |ab" << false << "paragraph: |ab";
        // The block moves up one level instead of joining its parent. Its later sibling "b"
        // becomes its child, which keeps the reading order p, a, b and leaves "b" at the same
        // depth.
        QTest::newRow("a nested block moves out, later siblings follow it")
            << "paragraph: p\n  paragraph: |a\n  paragraph: b" << false << "paragraph: p\nparagraph: |a\n  paragraph: b";
        QTest::newRow("the first block stays") << "paragraph: |ab" << false << "paragraph: |ab";
        // A block without text cannot take the joined text, so the image itself is removed and the
        // caret's block stays separate.
        QTest::newRow("an image before is deleted")
            << "paragraph: a\nimage{\"url\":\"x\"}\nparagraph: |b" << false << "paragraph: a\nparagraph: |b";
        // Unlike an image, a table is neither removed nor joined, so its cell contents cannot be
        // lost by a single key press.
        QTest::newRow("a table before stays")
            << "table\n  table/cell\n    paragraph: c\nparagraph: |b" << false
            << "table\n  table/cell\n    paragraph: c\nparagraph: |b";
        // A caret on a block without text stands for the selected block. After the deletion the
        // caret goes to the end of the text before it.
        QTest::newRow("a selected image is deleted")
            << "paragraph: ab\nimage{\"url\":\"x\"} |" << false << "paragraph: ab|";
        QTest::newRow("a word") << "paragraph: one two|" << true << "paragraph: one |";
        // Spaces directly before the caret are skipped first, then the word. The space between
        // "one" and "two" remains in both this row and the one above.
        QTest::newRow("a word and the spaces after it") << "paragraph: one two  |" << true << "paragraph: one |";
        // Only the part of the word before the caret goes, so the "o" after it is kept.
        QTest::newRow("a word inside") << "paragraph: one tw|o" << true << "paragraph: one |o";
    }
    void deletesBackward() {
        QFETCH(QString, before);
        QFETCH(bool, byWord);
        QFETCH(QString, after);
        QCOMPARE(run(before, [&](EditorState& s) { deleteBackward(s, byWord ? DeleteUnit::Word : DeleteUnit::Grapheme); }),
                 after);
    }

    void deletesForward_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("byWord");
        QTest::addColumn<QString>("after");
        QTest::newRow("one character") << "paragraph: a|bc" << false << "paragraph: a|c";
        // Three emoji joined by two zero-width joiners make eight UTF-16 units, all removed in one
        // step.
        QTest::newRow("an emoji family is one grapheme")
            << QString::fromUtf8("paragraph: |\U0001F468\u200D\U0001F469\u200D\U0001F467x") << false << "paragraph: |x";
        QTest::newRow("joins the next block") << "paragraph: ab|\nparagraph: cd" << false << "paragraph: ab|cd";
        // The next block in reading order is the first child. Its text joins the parent, and its
        // own child "c" moves up from depth 2 to depth 1 to take its place.
        QTest::newRow("joins the first child")
            << "bulleted_list: a|\n  bulleted_list: b\n    paragraph: c" << false
            << "bulleted_list: a|b\n  paragraph: c";
        QTest::newRow("the last block stays") << "paragraph: ab|" << false << "paragraph: ab|";
        // As with an image before the caret, a divider after it is deleted instead of joined.
        QTest::newRow("a divider after is deleted")
            << "paragraph: a|\ndivider\nparagraph: b" << false << "paragraph: a|\nparagraph: b";
        QTest::newRow("a word") << "paragraph: |one two" << true << "paragraph: | two";
        // Forward deletion takes leading spaces and then one word, and stops before the next
        // space, so " two" goes and " three" stays.
        QTest::newRow("spaces and a word") << "paragraph: one| two three" << true << "paragraph: one| three";
    }
    void deletesForward() {
        QFETCH(QString, before);
        QFETCH(bool, byWord);
        QFETCH(QString, after);
        QCOMPARE(run(before, [&](EditorState& s) { deleteForward(s, byWord ? DeleteUnit::Word : DeleteUnit::Grapheme); }),
                 after);
    }

    void insertsNewLines_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("splits a paragraph") << "paragraph: ab|cd" << "paragraph: ab\nparagraph: |cd";
        QTest::newRow("keeps the styles of the tail")
            << "paragraph: a|<bc>{\"bold\":true}" << "paragraph: a\nparagraph: |<bc>{\"bold\":true}";
        // Scene, dialogue and heading types do not carry over to the next block, unlike the list
        // types further down.
        QTest::newRow("a plain paragraph after a scene paragraph")
            << QString::fromUtf8("scene_paragraph: #夜晚|") << QString::fromUtf8("scene_paragraph: #夜晚\nparagraph: |");
        QTest::newRow("a plain paragraph after a dialogue paragraph")
            << QString::fromUtf8("dialogue_paragraph: @张三 说：“走吧”|")
            << QString::fromUtf8("dialogue_paragraph: @张三 说：“走吧”\nparagraph: |");
        QTest::newRow("a plain paragraph after a heading")
            << "heading{\"level\":1}: Title|" << "heading{\"level\":1}: Title\nparagraph: |";
        QTest::newRow("a bulleted item continues")
            << "bulleted_list: a|" << "bulleted_list: a\nbulleted_list: |";
        // The explicit number belongs to the first item only. Copying it would give two items the
        // number 3.
        QTest::newRow("a numbered item continues without its number")
            << "numbered_list{\"number\":3}: a|b" << "numbered_list{\"number\":3}: a\nnumbered_list: |b";
        // The new item gets an explicit false instead of inheriting true from the finished one.
        QTest::newRow("a to-do item continues unchecked")
            << "todo_list{\"checked\":true}: a|" << "todo_list{\"checked\":true}: a\ntodo_list{\"checked\":false}: |";
        // A new line in an empty item ends the list: the block changes type in place and no second
        // block appears.
        QTest::newRow("an empty item becomes a paragraph") << "todo_list{\"checked\":false}: |" << "paragraph: |";
        // Splitting normally would leave the scene type on an empty block and turn "#夜晚" into a
        // plain paragraph. An empty paragraph is placed above instead, and the caret stays with
        // its text.
        QTest::newRow("at a block start an empty block goes before")
            << QString::fromUtf8("scene_paragraph: |#夜晚") << QString::fromUtf8("paragraph:\nscene_paragraph: |#夜晚");
        // Children follow the tail of the split, so "c" still comes right after "b" in reading
        // order.
        QTest::newRow("children move to the new block")
            << "bulleted_list: a|b\n  bulleted_list: c" << "bulleted_list: a\nbulleted_list: |b\n  bulleted_list: c";
        QTest::newRow("a range is deleted first")
            << "paragraph: a[b\nparagraph: c]d" << "paragraph: a\nparagraph: |d";
        // The line break in the expected text lies inside the block's text; a second block would
        // start with its own type name.
        QTest::newRow("a code block takes a line break") << "code: a|b" << "code: a\n|b";
        QTest::newRow("after an image a paragraph") << "image{\"url\":\"x\"} |" << "image{\"url\":\"x\"}\nparagraph: |";
    }
    void insertsNewLines() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(run(before, [](EditorState& s) { insertNewLine(s); }), after);
    }

    void insertsSoftBreaks() {
        // The rendered text holds a raw line break within a single paragraph. A split would have
        // produced another "paragraph:" line.
        QCOMPARE(run("paragraph: a|b", [](EditorState& s) { insertSoftBreak(s); }), QString("paragraph: a\n|b"));
    }

    void pastesPlainText_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("one line") << "paragraph: a|b" << "xy" << "paragraph: axy|b";
        // The mark U+FEFF is dropped, and both \r\n and a lone \r count as one line end, so the
        // text gives three lines. The first joins the text before the caret and the last takes the
        // text after it.
        QTest::newRow("line endings and byte-order marks")
            << "paragraph: a|b" << QString::fromUtf8("\uFEFFx\r\ny\rz") << "paragraph: ax\nparagraph: y\nparagraph: z|b";
        // The empty line in the middle is rendered as "paragraph:" with no trailing space, because
        // it has neither text nor a marker.
        QTest::newRow("empty lines stay blocks") << "paragraph: |" << "x\n\ny" << "paragraph: x\nparagraph:\nparagraph: y|";
        QTest::newRow("replaces a range") << "paragraph: [ab]c" << "1\n2" << "paragraph: 1\nparagraph: 2|c";
        QTest::newRow("list items continue") << "bulleted_list: a|" << "b\nc" << "bulleted_list: ab\nbulleted_list: c|";
        // Once the mark is dropped nothing is left to paste, so the block is neither split nor
        // changed.
        QTest::newRow("only marks") << "paragraph: a|" << QString::fromUtf8("\uFEFF") << "paragraph: a|";
        // A code block keeps the line breaks in its own text, so the paste does not create new
        // blocks.
        QTest::newRow("into a code block as text") << "code: |" << "a\nb" << "code: a\nb|";
    }
    void pastesPlainText() {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QCOMPARE(run(before, [&](EditorState& s) { pastePlainText(s, text); }), after);
    }

    void copiesAndCuts_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QString>("afterCut");
        QTest::newRow("inside a block") << "paragraph: a[bc]d" << "bc" << 1 << "paragraph: a|d";
        // The image counts as one of the three copied nodes but adds no line to the plain text,
        // which is "b\nc" and not "b\n\nc".
        QTest::newRow("over blocks and an image")
            << "paragraph: a[b\nimage{\"url\":\"x\"}\nheading{\"level\":1}: c]d" << "b\nc" << 3
            << "paragraph: a|d";
        QTest::newRow("a caret copies nothing") << "paragraph: a|b" << "" << 0 << "paragraph: a|b";
    }
    void copiesAndCuts() {
        QFETCH(QString, before);
        QFETCH(QString, copied);
        QFETCH(int, nodes);
        QFETCH(QString, afterCut);
        const auto sample = parseSample(before);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        const ClipboardContent content = copySelection(state);
        QCOMPARE(content.plainText, copied);
        QCOMPARE(static_cast<int>(content.nodes.size()), nodes);
        // Copying must leave the document alone. This has to be checked before the cut, which
        // works on the same state and selection.
        QVERIFY(state.document().isSame(sample.document));
        cutSelection(state);
        QCOMPARE(renderSample(state.document(), state.selection()), afterCut);
    }

    void togglesAttributes_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("sets on a range") << "paragraph: a[bc]d" << "paragraph: a[<bc>{\"bold\":true}]d";
        // A mixed range is made bold throughout. The attribute is removed only when all of the
        // selected text has it, as in the next row.
        QTest::newRow("sets on a range partly bold")
            << "paragraph: [a<b>{\"bold\":true}]" << "paragraph: [<ab>{\"bold\":true}]";
        // The second paragraph lies outside the selection and must keep its bold text.
        QTest::newRow("removes when all have it")
            << "paragraph: [<ab>{\"bold\":true}]\nparagraph: <c>{\"bold\":true}" << "paragraph: [ab]\nparagraph: <c>{\"bold\":true}";
        QTest::newRow("over blocks")
            << "paragraph: a[b\nparagraph: c]d" << "paragraph: a[<b>{\"bold\":true}\nparagraph: <c>{\"bold\":true}]d";
        QTest::newRow("a caret changes no text") << "paragraph: ab|" << "paragraph: ab|";
    }
    void togglesAttributes() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(run(before, [](EditorState& s) { toggleAttribute(s, names::bold); }), after);
    }

    // The document does not change when a caret is toggled, so the result is made visible by
    // typing one character and reading its style.
    void togglesTheTypingStyleAtACaret_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<bool>("bold");
        QTest::newRow("plain text: on") << "paragraph: ab|" << 1 << true;
        QTest::newRow("after bold text: off") << "paragraph: <ab>{\"bold\":true}|" << 1 << false;
        // The second toggle must start from the typing style left by the first, not from the text,
        // or both would switch bold on.
        QTest::newRow("twice: back") << "paragraph: ab|" << 2 << false;
    }
    void togglesTheTypingStyleAtACaret() {
        QFETCH(QString, before);
        QFETCH(int, toggles);
        QFETCH(bool, bold);
        const auto sample = parseSample(before);
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        for (int i = 0; i < toggles; ++i) {
            toggleAttribute(state, names::bold);
        }
        insertText(state, "x");
        const Node node = state.document().nodeAt({0});
        // Every sample has the text "ab" with the caret at its end, so the typed "x" is the
        // character at offset 2.
        QCOMPARE(node.delta().attributesAt(2).isTrue(names::bold), bold);
    }

    void formatsText() {
        const auto sample = parseSample("paragraph: a[b\nimage{\"url\":\"x\"}\nparagraph: c]d");
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        QVERIFY(formatText(state, *state.selection(), {{names::fontColor, "#AD1A1A"}},
                           {{selection_extra::doNotAttachTextService, true}}));
        // The image between the paragraphs has no text to style and stays unchanged, and the
        // selection still covers the same characters.
        QCOMPARE(renderSample(state.document(), state.selection()),
                 QString("paragraph: a[<b>{\"font_color\":\"#AD1A1A\"}\nimage{\"url\":\"x\"}\n"
                         "paragraph: <c>{\"font_color\":\"#AD1A1A\"}]d"));
        // A null value removes the attribute, which brings back the original content exactly.
        QVERIFY(formatText(state, *state.selection(), {{names::fontColor, nullptr}}));
        QVERIFY(state.document().sameContent(sample.document));
        state.setSelection(Selection::collapsed({0}, 1));
        // At a caret there is no text to format, so the call reports false.
        QVERIFY(!formatText(state, *state.selection(), {{names::href, "u"}}));
    }

    void formatsAndUpdatesNodes() {
        const auto sample = parseSample("heading{\"level\":2,\"align\":\"center\"}: a[b\nparagraph: c]d\nparagraph: e");
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        // The callback builds a whole replacement node, so anything it does not pass on is lost.
        // Here that is the heading's level and alignment; text and children are handed over.
        QVERIFY(formatNodes(state, *state.selection(), [](const Node& node) {
            return Node::create(names::quote, node.attributes().only({names::blockBgColor}), node.delta(),
                                node.children().toVector());
        }));
        QCOMPARE(renderSample(state.document(), state.selection()),
                 QString("quote: a[b\nquote: c]d\nparagraph: e"));
        // This callback returns only attributes; type, text and children stay as they are.
        QVERIFY(updateNodes(state, *state.selection(),
                            [](const Node& node) { return node.attributes().with(names::align, "left"); }));
        QCOMPARE(renderSample(state.document(), state.selection()),
                 QString("quote{\"align\":\"left\"}: a[b\nquote{\"align\":\"left\"}: c]d\nparagraph: e"));
        // Each of the two commands changed two blocks, yet two undo steps restore everything, so
        // one command must be one step.
        QVERIFY(state.undo());
        QVERIFY(state.undo());
        QVERIFY(state.document().sameContent(sample.document));
    }

    void answersQueries() {
        const auto sample = parseSample("paragraph: a[<bc>{\"bold\":true,\"href\":\"u\"}\nparagraph: <d>{\"bold\":true}]e");
        const Selection selection = *sample.selection;
        QVERIFY(selectionHasAttribute(sample.document, selection, names::bold));
        QVERIFY(!selectionHasAttribute(sample.document, selection, names::italic));
        QCOMPARE(selectedPlainText(sample.document, selection), QString("bc\nd"));
        // The selection spans two blocks and "d" has no link, so there is no common value.
        QVERIFY(selectionAttributeValue(sample.document, selection, names::href).is_null());
        // Within one block the link is found although the first selected character, "a", does not
        // have it.
        QVERIFY(selectionAttributeValue(sample.document, Selection::single({0}, 0, 3), names::href) == "u");
        // Offset 2 lies between "b" and "c", inside the link. Offset 1, checked next, is just
        // before its first character and gives null.
        QVERIFY(selectionAttributeValue(sample.document, Selection::collapsed({0}, 2), names::href) == "u");
        QVERIFY(selectionAttributeValue(sample.document, Selection::collapsed({0}, 1), names::href).is_null());
        QCOMPARE(static_cast<int>(nodesInSelection(sample.document, selection).size()), 2);
        QCOMPARE(documentEnd(sample.document)->offset, 2);
    }

    void runsCharacterShortcuts_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("heading") << "paragraph: ##|Title" << " " << "heading{\"level\":2}: |Title";
        // Six is the deepest heading level, so a seventh sign leaves the whole marker as text and
        // the space is typed normally.
        QTest::newRow("seven signs are text") << "paragraph: #######|" << " " << "paragraph: ####### |";
        QTest::newRow("bulleted item") << "paragraph: -|" << " " << "bulleted_list: |";
        QTest::newRow("numbered item") << "paragraph: 12.|" << " " << "numbered_list{\"number\":12}: |";
        QTest::newRow("quote") << "paragraph: >|ab" << " " << "quote: |ab";
        QTest::newRow("not in a scene paragraph") << "scene_paragraph: #|" << " " << "scene_paragraph: # |";
        // A divider has no text for a caret, so an empty paragraph is added after it to go on
        // typing in.
        QTest::newRow("divider") << "paragraph: --|" << "-" << "divider\nparagraph: |";
        QTest::newRow("bold") << "paragraph: a **bc*|" << "*" << "paragraph: a <bc>{\"bold\":true}|";
        QTest::newRow("italic") << "paragraph: _bc|" << "_" << "paragraph: <bc>{\"italic\":true}|";
        QTest::newRow("strikethrough") << "paragraph: ~~bc~|" << "~" << "paragraph: <bc>{\"strikethrough\":true}|";
        QTest::newRow("code") << "paragraph: x`b c|" << "`" << "paragraph: x<b c>{\"code\":true}|";
        // With nothing between the markers there is no text to style, so the typed sign is
        // inserted as it is.
        QTest::newRow("no content") << "paragraph: **|" << "*" << "paragraph: ***|";
        QTest::newRow("new line") << "paragraph: a|b" << "\n" << "paragraph: a\nparagraph: |b";
    }
    void runsCharacterShortcuts() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QCOMPARE(run(before,
                     [&](EditorState& s) {
                         // The shortcut sees the document before the typed character is in it.
                         // Only when no shortcut handles the character is it inserted, so the
                         // samples contain all of the marker except its last character.
                         if (!runCharacterShortcuts(standardCharacterShortcuts(), s, typed.front())) {
                             insertText(s, typed);
                         }
                     }),
                 after);
    }

    void turnsBracketsIntoToDoItems_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("checked");
        QTest::newRow("empty") << "[]" << false;
        QTest::newRow("dash and empty") << "-[]" << false;
        QTest::newRow("checked") << "[x]" << true;
    }
    void turnsBracketsIntoToDoItems() {
        QFETCH(QString, marker);
        QFETCH(bool, checked);
        // The document is built directly because [ and ] would be read as selection markers in a
        // sample.
        EditorState state(Document::fromBlocks({Node::paragraph(marker + "ab")}));
        // The caret goes right after the marker, at offset 2 for "[]" and 3 for the others, with
        // "ab" behind it to show that only the marker is removed.
        state.setSelection(Selection::collapsed({0}, static_cast<int>(marker.size())));
        QVERIFY(runCharacterShortcuts(standardCharacterShortcuts(), state, QLatin1Char(' ')));
        QCOMPARE(renderSample(state.document(), state.selection()),
                 QString("todo_list{\"checked\":%1}: |ab").arg(checked ? "true" : "false"));
    }

    void keepsOnlyTheNewLineForTheNovelProfile() {
        // Two names are requested but just one shortcut comes back.
        const auto shortcuts = characterShortcutsNamed({shortcut_names::insertNewLine, "insertNewLine"});
        QCOMPARE(static_cast<int>(shortcuts.size()), 1);
        QCOMPARE(shortcuts.front().name, QString("insert a new line"));
        // With the heading shortcut left out of the list, a space after "#" is plain text, whereas
        // the standard list would turn the block into a heading.
        QCOMPARE(run("paragraph: #|", [&](EditorState& s) {
                     if (!runCharacterShortcuts(shortcuts, s, QLatin1Char(' '))) {
                         insertText(s, " ");
                     }
                 }),
                 QString("paragraph: # |"));
    }

    void runsCommandShortcuts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The range starts at the first block's start and ends at the last block's end, wherever
        // the caret was before.
        QTest::newRow("select all") << "select all" << "ctrl+a" << "paragraph: a|b\nparagraph: c"
                                    << "paragraph: [ab\nparagraph: c]";
        QTest::newRow("bold") << "toggle bold" << "ctrl+b" << "paragraph: [ab]" << "paragraph: [<ab>{\"bold\":true}]";
        QTest::newRow("backspace") << "backspace" << "backspace,shift+backspace" << "paragraph: ab|" << "paragraph: a|";
        QTest::newRow("word delete") << "delete word forward" << "ctrl+delete" << "paragraph: |ab cd" << "paragraph: | cd";
        QTest::newRow("soft break") << "insert soft break" << "shift+enter" << "paragraph: a|" << "paragraph: a\n|";
    }
    void runsCommandShortcuts() {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const CommandShortcut* shortcut = findCommandShortcut(name);
        // Must come before the pointer is used, since an unknown name would otherwise be
        // dereferenced below.
        QVERIFY(shortcut);
        QCOMPARE(shortcut->keys, keys);
        // By default a failing QVERIFY returns only from the lambda, so the outer comparison still
        // runs and may report a second failure.
        QCOMPARE(run(before, [&](EditorState& s) { QVERIFY(shortcut->run(s)); }), after);
    }

    void leavesClipboardCommandsToTheView() {
        for (const QString name : {"copy", "cut", "paste", "paste plain text"}) {
            QVERIFY(findCommandShortcut(name));
            // These entries exist by name but carry no function, so a caller must test run before
            // calling it. The check on "undo" shows that this is not so for every shortcut.
            QVERIFY(!findCommandShortcut(name)->run);
        }
        QVERIFY(findCommandShortcut("undo")->run);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output is included at the end, where the
// class is already defined.
QUILLORY_TEST_CLASS(EditingCommandsTest)

#include "editing_commands_test.moc"
