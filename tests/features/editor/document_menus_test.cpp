/*
 * Drives the document editor's text, list and table menus by clicking buttons found by object
 * name, then reads the outcome from the EditorState and from the buttons' checked marks. Tests
 * with several cases come in pairs: the _data slot fills the rows, and the slot it is named after
 * runs once per row on a fresh state. A state gets its blocks first, then its selection, and the
 * menu is built last, because it opens showing what the selection holds. The localization scope is
 * shared and set up once before the tests run. The last test draws the text menu into an image.
 */
#include "test_registry.h"

#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_locations.h"

#include "features/editor/presentation/document/document_format_menu.h"
#include "features/editor/presentation/document/document_list_table_menus.h"
#include "features/editor/presentation/document/document_toolbar_items.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/preferences/preference_store.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::editor;

namespace document_menus_test {

using Blocks = std::vector<Node>;

// The search goes through nested children too, so callers need not know how the menu lays out its
// rows. The name has to exist in the menu, which the assertion enforces in builds that keep
// assertions.
QAbstractButton* button(const QWidget& menu, const QString& name) {
    auto* found = menu.findChild<QAbstractButton*>(name);
    Q_ASSERT(found);
    return found;
}

// Checked buttons of the menu whose object name starts with prefix.
QStringList checkedButtons(const QWidget& menu, const QString& prefix) {
    QStringList names;
    for (const QAbstractButton* candidate : menu.findChildren<QAbstractButton*>()) {
        if (candidate->objectName().startsWith(prefix) && candidate->isChecked()) {
            names.append(candidate->objectName());
        }
    }
    // Sorting makes the result independent of the order in which the menu creates its buttons.
    // Expected lists therefore have to be alphabetical, with the bg_color names ahead of the
    // font_color ones.
    names.sort();
    return names;
}

// Builds a paragraph of two runs, of which the second carries the href. With "See " and "here" the
// link covers offsets 4 to 8, the range the link tests select.
Node linked(const QString& before, const QString& link, const QString& href) {
    return Node::text(names::paragraph,
                      TextDelta::fromRuns({{before, {}}, {link, {{names::href, href.toStdString()}}}}));
}

// Holds a state and the text menu working on it. The state is declared before the menu, so it is
// destroyed after it and the menu never outlives the state it edits.
struct MenuSpace {
    explicit MenuSpace(Blocks blocks, const Selection& selection) : state(Document::fromBlocks(blocks)) {
        state.setSelection(selection);
    }
    // Builds the menu on the first call and returns the same one afterwards. The state's selection
    // is dereferenced here, so it must be set by then, which the constructor sees to.
    DocumentAaMenu& aaMenu() {
        if (!aa) {
            aa = std::make_unique<DocumentAaMenu>(state, *state.selection(), test::sourceAssetFolder());
        }
        return *aa;
    }
    EditorState state;
    std::unique_ptr<DocumentAaMenu> aa;
};

// The blocks and the selection a row starts from.
struct Start {
    Blocks blocks;
    Selection selection;
};

// Wraps the optional in a named type that can serve as a column of a data table. No value means
// that the text carries no link.
struct Href {
    std::optional<QString> value;
};

// The complete attributes a block should have after the tap, wrapped so that a data table can hold
// them as a column. The default value expects a block with no attributes at all.
struct Expected {
    Attributes attributes;
};

}  // namespace document_menus_test

// Makes the structs known to Qt's meta-type system, which addColumn and QFETCH use to store and
// fetch them. The macro belongs outside the namespace, hence the full names.
Q_DECLARE_METATYPE(document_menus_test::Start)
Q_DECLARE_METATYPE(document_menus_test::Href)
Q_DECLARE_METATYPE(document_menus_test::Expected)

using document_menus_test::Blocks;
using document_menus_test::Start;
using document_menus_test::MenuSpace;

class DocumentMenusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the first test. The language is stored before the scope is
    // initialised, since the scope is built on the same preference store.
    void initTestCase() {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope_.initialize();
        scope_.install();
    }

    // With a caret there is no text to format, so the tap has to leave the document alone and
    // change the style of what is typed next. The button shows that typing style as checked.
    void boldAtACaretSetsTheTypingStyle() {
        MenuSpace space({Node::paragraph(QStringLiteral("Harbour"))}, Selection::collapsed({0}, 3));
        const Document before = space.state.document();
        DocumentAaMenu& menu = space.aaMenu();
        QVERIFY(!document_menus_test::button(menu, QStringLiteral("documentAaBold"))->isChecked());
        QTest::mouseClick(document_menus_test::button(menu, QStringLiteral("documentAaBold")), Qt::LeftButton);
        QVERIFY(space.state.document().root().sameContent(before.root()));
        QVERIFY(space.state.typingStyle().isTrue(names::bold));
        QVERIFY(document_menus_test::button(menu, QStringLiteral("documentAaBold"))->isChecked());
        QVERIFY(space.state.keepsFocus());
        // Destroying the menu has to end the focus keeping it caused. The reference taken from
        // aaMenu() is dangling from here on and must not be used again.
        space.aa.reset();
        QVERIFY(!space.state.keepsFocus());
    }

    // Swatch names consist of a fixed prefix, the attribute key and the hex digits without the
    // number sign, so a change to the palette means changing these names too.
    void aCaretKeepsTheDocumentForColoursAndLinks_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("text swatch") << QStringLiteral("documentAaColor_font_color_0B6BCB");
        QTest::newRow("background swatch") << QStringLiteral("documentAaColor_bg_color_FFF3B0");
        QTest::newRow("link done") << QStringLiteral("documentAaLinkDone");
    }
    void aCaretKeepsTheDocumentForColoursAndLinks() {
        QFETCH(QString, buttonName);
        MenuSpace space({Node::paragraph(QStringLiteral("Harbour"))}, Selection::collapsed({0}, 3));
        const Document before = space.state.document();
        DocumentAaMenu& menu = space.aaMenu();
        // The address is filled in for all rows, though it matters to the link row alone: there
        // Done has a real address to apply and still must not write it at a caret.
        menu.linkField()->setText(QStringLiteral("https://example.org"));
        document_menus_test::button(menu, buttonName)->click();
        QVERIFY(space.state.document().root().sameContent(before.root()));
        // Checked besides the content, because an edit that leaves equal content could still have
        // put a step on the undo stack.
        QVERIFY(!space.state.canUndo());
    }

    void menuOpensWithTheSelectionsLinkAndColours_data() {
        QTest::addColumn<Start>("start");
        QTest::addColumn<bool>("linkShown");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("checkedColours");
        // The spaces around the address are deliberate: the row that selects this link expects the
        // field to show it trimmed.
        const Node link = document_menus_test::linked(QStringLiteral("See "), QStringLiteral("here"),
                                                      QStringLiteral("  https://example.org "));
        const QStringList none{QStringLiteral("documentAaColor_bg_color_none"),
                               QStringLiteral("documentAaColor_font_color_none")};
        // The range starts at offset 5, inside the link, and ends in the next block. That the
        // start is linked is not enough for the link editor to open.
        QTest::newRow("two blocks: no link, no colour")
            << Start{{link, Node::paragraph(QStringLiteral("More"))}, Selection{{{0}, 5}, {{1}, 2}}} << false
            << QString() << none;
        // Offsets 4 to 8 are exactly the word "here", so the whole selection has one address.
        QTest::newRow("linked text: editor shown with its address")
            << Start{{link}, Selection::single({0}, 4, 8)} << true << QStringLiteral("https://example.org") << none;
        const Node coloured = Node::text(names::paragraph, TextDelta(QStringLiteral("Red"), {{names::fontColor, "#AD1A1A"}}));
        QTest::newRow("a listed colour shows its swatch")
            << Start{{coloured}, Selection::single({0}, 0, 3)} << false << QString()
            << QStringList{QStringLiteral("documentAaColor_bg_color_none"),
                           QStringLiteral("documentAaColor_font_color_AD1A1A")};
        // Swatches are matched by exact text, so #ad1a1a does not check the AD1A1A swatch. The
        // "none" swatch for text stays unchecked as well, because a colour is set, and just the
        // background one remains.
        const Node lower = Node::text(names::paragraph, TextDelta(QStringLiteral("Red"), {{names::fontColor, "#ad1a1a"}}));
        QTest::newRow("lower-case hex: no swatch")
            << Start{{lower}, Selection::single({0}, 0, 3)} << false << QString()
            << QStringList{QStringLiteral("documentAaColor_bg_color_none")};
    }
    void menuOpensWithTheSelectionsLinkAndColours() {
        QFETCH(Start, start);
        QFETCH(bool, linkShown);
        QFETCH(QString, field);
        QFETCH(QStringList, checkedColours);
        MenuSpace space(start.blocks, start.selection);
        DocumentAaMenu& menu = space.aaMenu();
        QCOMPARE(menu.isLinkEditorShown(), linkShown);
        // The menu is never shown here, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the section would appear if the menu did.
        QCOMPARE(menu.findChild<QWidget*>(QStringLiteral("documentAaLinkSection"))->isVisibleTo(&menu), linkShown);
        QCOMPARE(menu.linkField()->text(), field);
        QCOMPARE(document_menus_test::button(menu, QStringLiteral("documentAaLink"))->isChecked(), linkShown);
        QCOMPARE(document_menus_test::checkedButtons(menu, QStringLiteral("documentAaColor_")), checkedColours);
    }

    void linkEditorAppliesAndRemoves_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        using document_menus_test::Href;
        QTest::addColumn<Href>("hrefAfter");
        QTest::addColumn<bool>("shownAfter");
        // Cancel ignores the typed "x". It takes away the existing link instead of merely closing
        // the editor, and it empties the field.
        QTest::newRow("cancel removes the link") << QStringLiteral("documentAaLinkCancel") << QStringLiteral("x")
                                                 << Href{} << false;
        // Three spaces count as an empty field once trimmed. The link goes, but the editor stays
        // open, unlike after Cancel or after applying an address.
        QTest::newRow("done with an empty field removes it, editor stays")
            << QStringLiteral("documentAaLinkDone") << QStringLiteral("   ") << Href{} << true;
        QTest::newRow("done applies the trimmed address")
            << QStringLiteral("documentAaLinkDone") << QStringLiteral(" https://quillory.app/a ")
            << Href{QStringLiteral("https://quillory.app/a")} << false;
    }
    void linkEditorAppliesAndRemoves() {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(document_menus_test::Href, hrefAfter);
        QFETCH(bool, shownAfter);
        const Selection range = Selection::single({0}, 4, 8);
        MenuSpace space({document_menus_test::linked(QStringLiteral("See "), QStringLiteral("here"),
                                                     QStringLiteral("https://example.org"))},
                        range);
        DocumentAaMenu& menu = space.aaMenu();
        // The selection is the linked word, so the editor is open from the start and needs no tap
        // on the link button first.
        QVERIFY(menu.isLinkEditorShown());
        menu.linkField()->setText(typed);
        QTest::mouseClick(document_menus_test::button(menu, action), Qt::LeftButton);
        // The address is read back over the same range from the state, not from the field, so this
        // shows what was written to the document.
        QCOMPARE(currentHref(space.state, range), hrefAfter.value);
        QCOMPARE(menu.isLinkEditorShown(), shownAfter);
        if (action.endsWith(QStringLiteral("Cancel"))) {
            QVERIFY(menu.linkField()->text().isEmpty());
        }
    }

    // The palettes are listed in the order the menu must show them, and their upper-case spelling
    // is the exact text expected in the document.
    void swatchesWriteTheirTextExactly_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("palette");
        QTest::newRow("text colour") << names::fontColor
                                     << QStringList{"#1F2329", "#4F5B67", "#0B6BCB", "#AD1A1A", "#1E7A46"};
        QTest::newRow("background colour") << names::bgColor << QStringList{"#FFF3B0", "#D7F0C2", "#DCEBFF", "#F7D9FF"};
    }
    void swatchesWriteTheirTextExactly() {
        QFETCH(QString, key);
        QFETCH(QStringList, palette);
        const Selection range = Selection::single({0}, 0, 7);
        MenuSpace space({Node::paragraph(QStringLiteral("Harbour"))}, range);
        DocumentAaMenu& menu = space.aaMenu();
        // The prefix ends in an underscore after the key, so it picks the swatches of one colour
        // attribute and leaves out those of the other.
        const QString prefix = QStringLiteral("documentAaColor_") + key + u'_';
        QStringList listed;
        for (const QAbstractButton* candidate : menu.findChildren<QAbstractButton*>()) {
            if (candidate->objectName().startsWith(prefix)) {
                listed.append(candidate->objectName().mid(prefix.size()));
            }
        }
        // The "none" button has to come first and the palette after it. Nothing is sorted here, so
        // the comparison covers the order of the buttons as well as their names.
        QStringList expected{QStringLiteral("none")};
        for (const QString& colour : palette) {
            // Drops the number sign, as object names do without it: "#0B6BCB" is listed as
            // "0B6BCB".
            expected.append(colour.mid(1));
        }
        QCOMPARE(listed, expected);
        for (const QString& colour : palette) {
            QTest::mouseClick(document_menus_test::button(menu, prefix + colour.mid(1)), Qt::LeftButton);
            // Offset 3 lies inside the selected 0 to 7, so it must carry the new colour, with the
            // number sign and the same letter case as in the palette.
            QCOMPARE(space.state.document().nodeAt({0}).delta().attributesAt(3).text(key), colour);
            // The list holds one name, so each tap must also uncheck the swatch tapped before it,
            // or "none" on the first round.
            QCOMPARE(document_menus_test::checkedButtons(menu, prefix), QStringList{prefix + colour.mid(1)});
        }
        QTest::mouseClick(document_menus_test::button(menu, prefix + QStringLiteral("none")), Qt::LeftButton);
        // "None" has to remove the key itself; a key left behind with some neutral value would
        // fail here.
        QVERIFY(!space.state.document().nodeAt({0}).delta().attributesAt(3).contains(key));
        QCOMPARE(currentColorValue(space.state, range, key), std::optional<QString>());
    }

    void blockAndAlignmentButtons_data() {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QStringList>("typesAfter");
        QTest::addColumn<QStringList>("alignAfter");
        QTest::addColumn<QStringList>("alignAfterSecondTap");
        const Node centred = Node::text(names::paragraph, TextDelta(QStringLiteral("Centre")), {{names::align, "center"}});
        const Node left = Node::text(names::paragraph, TextDelta(QStringLiteral("Left")), {{names::align, "left"}});
        const Node plain = Node::paragraph(QStringLiteral("Plain"));
        // The paragraph button acts even on a block that is a paragraph already: it rebuilds it
        // without the alignment. The start selections in this table are left at their default,
        // because the test makes its own range over all blocks.
        QTest::newRow("paragraph on a centred paragraph drops the alignment")
            << Start{{centred}, {}} << QStringLiteral("documentAaParagraph") << QStringList{names::paragraph}
            << QStringList{QString()} << QStringList{QString()};
        // Changing the type drops the alignment, and going back does not restore it, so it is
        // missing after both taps.
        QTest::newRow("heading 3, then back")
            << Start{{centred}, {}} << QStringLiteral("documentAaHeading3") << QStringList{names::heading}
            << QStringList{QString()} << QStringList{QString()};
        // A mixed selection is first made uniform: the tap gives "left" to the plain block and
        // keeps it on the other. Now that both have it, the second tap removes it from both.
        QTest::newRow("left on two blocks, one already left")
            << Start{{left, plain}, {}} << QStringLiteral("documentAaAlignLeft")
            << QStringList{names::paragraph, names::paragraph} << QStringList{"left", "left"}
            << QStringList{QString(), QString()};
    }
    void blockAndAlignmentButtons() {
        QFETCH(Start, start);
        const Blocks& blocks = start.blocks;
        QFETCH(QString, buttonName);
        QFETCH(QStringList, typesAfter);
        QFETCH(QStringList, alignAfter);
        QFETCH(QStringList, alignAfterSecondTap);
        const int last = static_cast<int>(blocks.size()) - 1;
        // Selects from the start of the first block to the end of the last one, so that the tap
        // applies to all blocks of the row.
        MenuSpace space(blocks, Selection{{{0}, 0}, {{last}, blocks.back().textLength()}});
        DocumentAaMenu& menu = space.aaMenu();
        QAbstractButton* tapped = document_menus_test::button(menu, buttonName);
        // Reads one value from each top-level block, in document order, so that a whole row of
        // types or alignments is compared at once.
        const auto column = [&](auto read) {
            QStringList values;
            for (int index = 0; index <= last; ++index) {
                values.append(read(space.state.document().nodeAt({index})));
            }
            return values;
        };
        QTest::mouseClick(tapped, Qt::LeftButton);
        QCOMPARE(column([](const Node& node) { return node.type(); }), typesAfter);
        QCOMPARE(column([](const Node& node) { return node.attributes().text(names::align); }), alignAfter);
        QVERIFY(tapped->isChecked());
        QTest::mouseClick(tapped, Qt::LeftButton);
        QCOMPARE(column([](const Node& node) { return node.attributes().text(names::align); }), alignAfterSecondTap);
        // For the heading, the second tap must also undo the type change. The level has to go with
        // it, since it would otherwise linger on a paragraph.
        if (buttonName == QStringLiteral("documentAaHeading3")) {
            QCOMPARE(space.state.document().nodeAt({0}).type(), names::paragraph);
            QVERIFY(!space.state.document().nodeAt({0}).attributes().contains(names::level));
        }
    }

    void listToggle_data() {
        using document_menus_test::Expected;
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("listType");
        QTest::addColumn<QStringList>("typesAfter");
        QTest::addColumn<Expected>("expected");
        // The item starts with number 3 so that the row can show the number being dropped when the
        // item becomes a paragraph.
        const Node numbered = Node::text(names::numberedList, TextDelta(QStringLiteral("One")), {{names::number, 3}});
        QTest::newRow("numbered item, numbered button: a paragraph without number")
            << Start{{numbered}, Selection::collapsed({0}, 1)} << names::numberedList << QStringList{names::paragraph}
            << Expected{};
        const Node centred = Node::text(names::paragraph, TextDelta(QStringLiteral("Centre")),
                                        {{names::align, "center"}, {names::blockBgColor, "#D7F0C2"}});
        // A list item keeps neither the alignment nor the block background. The toolbar's quote
        // item differs here, as it does keep the background.
        QTest::newRow("centred coloured paragraph made bulleted: neither stays")
            << Start{{centred}, Selection::collapsed({0}, 1)} << names::bulletedList
            << QStringList{names::bulletedList} << Expected{};
        // A new to-do gets an explicit checked value of false, so the attribute is present and not
        // just missing.
        QTest::newRow("checkbox on a paragraph: unchecked to-do")
            << Start{{Node::paragraph(QStringLiteral("Buy"))}, Selection::collapsed({0}, 0)} << names::todoList
            << QStringList{names::todoList} << Expected{Attributes{{names::checked, false}}};
        // The block where the selection starts decides the direction. It is bulleted already, so
        // the bulleted button turns the list off, and the paragraph after it stays a paragraph.
        QTest::newRow("from a bulleted item into a paragraph: both paragraphs")
            << Start{{Node::text(names::bulletedList, TextDelta(QStringLiteral("Item"))), Node::paragraph(QStringLiteral("Text"))},
                     Selection{{{0}, 1}, {{1}, 2}}}
            << names::bulletedList << QStringList{names::paragraph, names::paragraph} << Expected{};
    }
    void listToggle() {
        QFETCH(Start, start);
        QFETCH(QString, listType);
        QFETCH(QStringList, typesAfter);
        QFETCH(document_menus_test::Expected, expected);
        const Blocks& blocks = start.blocks;
        const Selection& selection = start.selection;
        const Attributes& attributesAfter = expected.attributes;
        EditorState state(Document::fromBlocks(blocks));
        state.setSelection(selection);
        Attributes extra;
        QObject context;
        // Keeps the extras of the latest transaction. The context is declared after the variable
        // the lambda writes to, so it is destroyed first and the connection ends before that
        // variable goes.
        connect(&state, &EditorState::transactionApplied, &context,
                [&extra](const AppliedTransaction& applied) { extra = applied.transaction.selectionExtra; });
        DocumentListMenu menu(state, selection, test::sourceAssetFolder());
        QAbstractButton* tapped = document_menus_test::button(menu, QStringLiteral("documentList_") + listType);
        QCOMPARE(tapped->isChecked(), menu.isSelected(listType));
        QTest::mouseClick(tapped, Qt::LeftButton);
        QStringList types;
        for (int index = 0; index < static_cast<int>(blocks.size()); ++index) {
            const Node node = state.document().nodeAt({index});
            types.append(node.type());
            // Compares all attributes, not just the expected ones, so anything left over from the
            // old type makes the row fail.
            QCOMPARE(node.attributes(), attributesAfter);
            QCOMPARE(node.delta(), blocks[static_cast<std::size_t>(index)].delta());
        }
        QCOMPARE(types, typesAfter);
        QCOMPARE(state.selection(), std::optional<Selection>(selection));
        // The attributes start out empty, so the flag can have come from no other place than the
        // transaction the tap applied.
        QVERIFY(extra.isTrue(selection_extra::doNotAttachTextService));
        // The button has to follow the new type: it is checked when the tap made the block a list
        // of its kind, and unchecked when the tap turned the list off.
        QCOMPARE(tapped->isChecked(), typesAfter.first() == listType);
    }

    void tableInsertion_data() {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("preset");
        // Position of the new table among the top-level blocks; -1 stands for a tap that must
        // insert nothing.
        QTest::addColumn<int>("tableIndex");
        QTest::addColumn<int>("blocksAfter");
        const Selection caret = Selection::collapsed({0}, 0);
        // An empty paragraph gives way to the table, so the table takes index 0 and the document
        // still has one block.
        QTest::newRow("4 x 3 replaces an empty paragraph")
            << Start{{Node::paragraph()}, caret} << QStringLiteral("4x3") << 0 << 1;
        // A paragraph with text is kept whole, although the caret stands inside it at offset 2.
        // The table follows at index 1.
        QTest::newRow("2 x 2 after a paragraph with text")
            << Start{{Node::paragraph(QStringLiteral("Keep"))}, Selection::collapsed({0}, 2)} << QStringLiteral("2x2") << 1
            << 2;
        // An image holds no text either, but it is no empty paragraph, so it has to stay and the
        // table goes after it.
        QTest::newRow("3 x 2 after an image")
            << Start{{Node::create(names::image, {{names::url, "https://example.org/a.png"}})}, caret}
            << QStringLiteral("3x2") << 1 << 2;
        QTest::newRow("a range inserts nothing")
            << Start{{Node::paragraph(QStringLiteral("Keep"))}, Selection::single({0}, 0, 4)} << QStringLiteral("3x3")
            << -1 << 1;
    }
    void tableInsertion() {
        QFETCH(Start, start);
        const Node block = start.blocks.front();
        const Selection selection = start.selection;
        QFETCH(QString, preset);
        QFETCH(int, tableIndex);
        QFETCH(int, blocksAfter);
        EditorState state(Document::fromBlocks({block}));
        state.setSelection(selection);
        DocumentTableMenu menu(state, test::sourceAssetFolder());
        QStringList labels;
        for (const QAbstractButton* candidate : menu.findChildren<QAbstractButton*>()) {
            labels.append(candidate->text());
        }
        // The visible labels have spaces around the x, while the presets in the object names, such
        // as "2x2", have none.
        QCOMPARE(labels, (QStringList{"2 x 2", "3 x 2", "3 x 3", "4 x 3"}));
        QTest::mouseClick(document_menus_test::button(menu, QStringLiteral("documentTable_") + preset), Qt::LeftButton);
        QCOMPARE(state.document().root().childCount(), blocksAfter);
        // Without a table there is nothing further to inspect. The index -1 must not reach the
        // lookups below.
        if (tableIndex < 0) {
            QVERIFY(!state.canUndo());
            QCOMPARE(state.selection(), std::optional<Selection>(selection));
            return;
        }
        // Columns come first: "4x3" gives 4 columns and 3 rows. Taking one character from each end
        // works as long as both numbers have a single digit.
        const int columns = preset.left(1).toInt();
        const int rows = preset.right(1).toInt();
        if (tableIndex > 0) {
            QVERIFY(state.document().nodeAt({0}).sameContent(block));
        }
        const Node table = state.document().nodeAt({tableIndex});
        QCOMPARE(table.type(), names::table);
        QCOMPARE(table.attributes().value(names::colsLen).get<int>(), columns);
        QCOMPARE(table.attributes().value(names::rowsLen).get<int>(), rows);
        // Cells are direct children of the table with no row nodes between, so "4x3" has 12
        // children.
        QCOMPARE(table.childCount(), columns * rows);
        QSet<QPair<int, int>> positions;
        table.children().forEach([&](const Node& cell) {
            QCOMPARE(cell.type(), names::tableCell);
            QCOMPARE(cell.childCount(), 1);
            QCOMPARE(cell.child(0).type(), names::paragraph);
            QVERIFY(cell.child(0).hasDelta() && cell.child(0).delta().isEmpty());
            positions.insert({cell.attributes().value(names::colPosition).get<int>(),
                              cell.attributes().value(names::rowPosition).get<int>()});
        });
        // A set drops duplicates. Reaching columns times rows, 12 for "4x3", means that no two
        // cells share a position.
        QCOMPARE(positions.size(), columns * rows);
        QCOMPARE(table.child(0).attributes().value(names::colPosition).get<int>(), 0);
        QCOMPARE(table.child(0).attributes().value(names::rowPosition).get<int>(), 0);
        // The path goes from the table to its first cell and to the paragraph in it. For a table
        // at index 1 that is {1, 0, 0}, so typing continues in the top left cell.
        QCOMPARE(state.selection(), std::optional<Selection>(Selection::collapsed({tableIndex, 0, 0}, 0)));
        // One undo step brings the document back.
        QVERIFY(state.undo());
        // Where the table replaced the empty paragraph, undo has to bring that paragraph back; in
        // the other rows it has to take the table away again.
        QVERIFY(state.document().nodeAt({0}).sameContent(block));
        QCOMPARE(state.document().root().childCount(), 1);
    }

    void aaMenuScreenshot() {
        // Declared first so that it is destroyed last, after the widgets drawn with it.
        test::ScopedProductLook look;
        const Node heading = Node::text(names::heading, TextDelta(QStringLiteral("Harbour lights")), {{names::level, 2}});
        const Node text = Node::text(names::paragraph,
                                     TextDelta::fromRuns({{QStringLiteral("The "), {}},
                                                          {QStringLiteral("storm"),
                                                           {{names::bold, true}, {names::fontColor, "#0B6BCB"},
                                                            {names::href, "https://quillory.app"}}}}));
        EditorState state(Document::fromBlocks({heading, text}));
        // "The " takes offsets 0 to 4, so 4 to 9 selects just "storm". That is why bold must be
        // checked and the link editor open below.
        state.setSelection(Selection::single({1}, 4, 9));
        QWidget area;
        area.setFixedWidth(390);
        auto* column = new QVBoxLayout(&area);
        column->setContentsMargins(0, 0, 0, 0);
        auto* menu = new DocumentAaMenu(state, *state.selection(), test::sourceAssetFolder());
        column->addWidget(buildMenuSurface(menu, &area));
        area.resize(390, 560);
        area.show();
        // The window has to be exposed before it is captured, so that its layout is settled when
        // the picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QVERIFY(document_menus_test::button(*menu, QStringLiteral("documentAaBold"))->isChecked());
        QVERIFY(menu->isLinkEditorShown());
        QVERIFY(area.grab().save(test::screenshotPath(QStringLiteral("editor/document-aa-menu.png"))));
    }

private:
    // Must stay above the scope, which is constructed from this store and has to be destroyed
    // before it.
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_{preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())};
};

QUILLORY_TEST_CLASS(DocumentMenusTest)

#include "document_menus_test.moc"
