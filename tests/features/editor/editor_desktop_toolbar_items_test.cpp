/*
 * Checks the editor's default desktop toolbar items in three ways: the order and grouping of the
 * list, which items count as active for a selection, and what a click on a button does to the
 * document. The first two read the item list directly, while the click test puts it into a real
 * FloatingToolbar and finds each button by its item id. A three-block story serves all tests that
 * need a document, and its bold run in block 1 decides the expected results there. The last test
 * lays the toolbar over a text view and saves a screenshot.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"

#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "features/editor/presentation/editor_floating_toolbar_style.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/selection_queries.h"
#include "shared/appearance/app_theme.h"

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace quillory::editor;

namespace editor_desktop_toolbar_items_test {

// Block 0 is a level 2 heading, block 1 the paragraph with the bold run, block 2 plain text. In
// block 1 "The storm " takes offsets 0 to 10 and the bold "broke at dawn" 10 to 23. The selections
// in the tests count on these offsets, so a change to the wording has to be carried over to them.
Document story() {
    Node bold = Node::text(names::paragraph, TextDelta::fromRuns({{QStringLiteral("The storm "), {}},
                                                                  {QStringLiteral("broke at dawn"), {{names::bold, true}}},
                                                                  {QStringLiteral(" over the harbour."), {}}}));
    return Document::fromBlocks({Node::text(names::heading, TextDelta(QStringLiteral("Chapter Three")), {{names::level, 2}}),
                                 bold, Node::paragraph(QStringLiteral("Nobody in the village slept that night."))});
}

// Searches all descendants, as findChildren is recursive, and matches on the dynamic property
// holding the item id. A hidden button with the right id is passed over, and null comes back when
// no shown one matches.
QToolButton* button(QWidget& toolbar, const QString& id) {
    for (QToolButton* candidate : toolbar.findChildren<QToolButton*>()) {
        if (candidate->property("floatingToolbarItem").toString() == id && !candidate->isHidden()) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace editor_desktop_toolbar_items_test

class EditorDesktopToolbarItemsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Flattens the list into one string, so a changed order, a missing item and a moved group
    // border all show up in a single comparison.
    void listsTheItemsInOrderWithTheirGroups() {
        namespace ids = toolbar_item_ids;
        QStringList layout;
        int group = 0;
        for (const FloatingToolbarItem& item : defaultEditorDesktopToolbarItems()) {
            // Group 0 stands for "no item seen yet", which keeps a bar from appearing before the
            // first item. After that a bar is added wherever the group number differs from the
            // item before.
            if (group != 0 && item.group != group) {
                layout.append(QStringLiteral("|"));
            }
            group = item.group;
            layout.append(item.id.mid(QStringLiteral("editor.").size()));
        }
        QCOMPARE(layout.join(QLatin1Char(' ')),
                 QStringLiteral("paragraph heading1 heading2 heading3 | bold italic underline strikethrough code | "
                                "bulleted_list numbered_list quote | text_color highlight_color link"));
    }

    void activeItemsFollowTheSelection_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("active");
        // Selects "Chapter" in the heading.
        QTest::newRow("heading 2") << 0 << 0 << 7 << "heading2";
        QTest::newRow("bold text in a paragraph") << 1 << 10 << 15 << "paragraph bold";
        // Offsets 5 to 15 cover "torm " without bold and "broke" with it. Bold counts as active
        // only when the whole selection has it, so just the paragraph item is left.
        QTest::newRow("partly bold") << 1 << 5 << 15 << "paragraph";
    }
    void activeItemsFollowTheSelection() {
        QFETCH(int, block);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, active);
        EditorState state(editor_desktop_toolbar_items_test::story());
        state.setSelection(Selection::single({block}, from, to));
        QStringList found;
        for (const FloatingToolbarItem& item : defaultEditorDesktopToolbarItems()) {
            // Active items are gathered in list order, which is why the block type comes before
            // the inline format in the expected text.
            if (item.isActive(state)) {
                found.append(item.id.mid(QStringLiteral("editor.").size()));
            }
        }
        QCOMPARE(found.join(QLatin1Char(' ')), active);
    }

    void buttonsApplyTheirFormat_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("boldAfter");
        // The third column is whether "broke" is still bold after the click. Only the bold button
        // removes it; changing the block type has to leave the inline formats alone.
        QTest::newRow("bold toggles off on bold text") << toolbar_item_ids::bold << names::paragraph << false;
        QTest::newRow("quote") << toolbar_item_ids::quote << names::quote << true;
        QTest::newRow("paragraph again stays paragraph") << toolbar_item_ids::paragraph << names::paragraph << true;
    }
    void buttonsApplyTheirFormat() {
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(bool, boldAfter);
        EditorState state(editor_desktop_toolbar_items_test::story());
        const Selection selection = Selection::single({1}, 10, 15);
        state.setSelection(selection);
        QWidget host;
        host.resize(700, 300);
        // The toolbar lives on the stack and is declared after the state and the host, so it is
        // destroyed before both of them.
        FloatingToolbar toolbar(state, defaultEditorDesktopToolbarItems(),
                                defaultEditorFloatingToolbarStyle(quillory::appearance::AppColorScheme()), &host);
        host.show();
        toolbar.showAt(QRect(200, 150, 100, 20));
        QTest::mouseClick(editor_desktop_toolbar_items_test::button(toolbar, id), Qt::LeftButton);
        QCOMPARE(state.document().nodeAt({1}).type(), type);
        QCOMPARE(selectionHasAttribute(state.document(), selection, names::bold), boldAfter);
        // The click must leave the selection as it was, so that a further format could be applied
        // to the same words.
        QCOMPARE(state.selection(), std::optional<Selection>(selection));
    }

    void screenshotOverASelection() {
        quillory::test::ScopedProductLook look;
        EditorState state(editor_desktop_toolbar_items_test::story());
        state.setSelection(Selection::single({1}, 10, 23));
        QTextEdit edit;
        edit.resize(720, 300);
        // The view's text; the selected line sits low enough for the toolbar above it.
        edit.setPlainText(QStringLiteral("Chapter Three\n\nThe boats had come in early.\n\nThe storm broke at dawn over "
                                         "the harbour.\n\nNobody in the village slept that night."));
        // Blank lines are blocks of their own in a QTextDocument, so "The storm broke..." is block
        // 4. Adding 10 and then 13 with the anchor kept selects "broke at dawn", the same words as
        // offsets 10 to 23 in the state.
        QTextCursor cursor(edit.document()->findBlockByNumber(4));
        cursor.setPosition(cursor.position() + 10);
        cursor.setPosition(cursor.position() + 13, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        edit.show();
        edit.setFocus();
        QTextCursor start = cursor;
        start.setPosition(cursor.selectionStart());
        QTextCursor end = cursor;
        end.setPosition(cursor.selectionEnd());
        // cursorRect gives viewport coordinates, and the toolbar is created on the viewport, so
        // the rectangle needs no mapping. Uniting the carets at both ends covers the selection as
        // long as it stays on one line.
        const QRect selected = edit.cursorRect(start).united(edit.cursorRect(end));
        const auto* theme = quillory::appearance::AppTheme::current();
        QVERIFY(theme);
        FloatingToolbar toolbar(state, defaultEditorDesktopToolbarItems(),
                                defaultEditorFloatingToolbarStyle(theme->scheme()), edit.viewport());
        toolbar.showAt(selected);
        QVERIFY(toolbar.panelGeometry().bottom() < selected.top());
        QVERIFY(!quillory::test::saveProductScreenshot(edit, QStringLiteral("editor_floating_toolbar")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(EditorDesktopToolbarItemsTest)

#include "editor_desktop_toolbar_items_test.moc"
