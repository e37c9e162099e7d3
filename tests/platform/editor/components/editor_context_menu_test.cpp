/*
 * Tests when the editor's context menu may appear and how it is filled from groups of items.
 * Labels go in through small helper groups whose actions write to a shared log, and the finished
 * QMenu is read back as one line of text. The log then shows both which action ran and that the
 * dismiss callback came after it.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_context_menu.h"

#include <QMenu>
#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::parseSample;

namespace editor_context_menu_test {

// Builds one menu group with an item per label. Running an item appends its label to the log, so
// the log must outlive every menu filled from the group.
EditorContextMenuGroup group(const QStringList& labels, QStringList* log) {
    EditorContextMenuGroup items;
    for (const QString& label : labels) {
        // The label is captured by value because the functions run after this loop, when its
        // reference is gone.
        items.push_back({[label] { return label; }, [label, log](EditorState&) { log->append(label); }});
    }
    return items;
}

// Flattens the menu into its action texts joined by spaces, with "|" for a separator, for example
// "Cut Copy Paste | Note".
QString layoutOf(const QMenu& menu) {
    QStringList parts;
    for (const QAction* action : menu.actions()) {
        parts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace editor_context_menu_test

class EditorContextMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mayShowOnlyOverText_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("mayShow");
        QTest::newRow("caret in text") << "paragraph: ab|c" << true;
        QTest::newRow("range over text blocks") << "paragraph: a[b\nheading: c]d" << true;
        // Both ends lie in text, yet the divider between them is enough to refuse the menu.
        QTest::newRow("range over a divider") << "paragraph: a[b\ndivider\nparagraph: c]d" << false;
        QTest::newRow("no selection") << "paragraph: abc" << false;
    }
    void mayShowOnlyOverText() {
        QFETCH(QString, sample);
        QFETCH(bool, mayShow);
        const auto parsed = parseSample(sample);
        EditorState state(parsed.document);
        state.setSelection(parsed.selection);
        QCOMPARE(EditorContextMenu::mayShow(state), mayShow);
    }

    void separatesGroupsAndDismissesAfterTheAction_data() {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("layout");
        QTest::newRow("two groups") << QStringList{"Cut", "Copy", "Paste"} << QStringList{"Note"}
                                    << "Cut Copy Paste | Note";
        QTest::newRow("an empty group adds no separator") << QStringList{"Cut"} << QStringList{} << "Cut";
    }
    void separatesGroupsAndDismissesAfterTheAction() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, layout);
        // Only the document is taken from the sample here; its selection is not handed to the
        // state.
        EditorState state(parseSample(QStringLiteral("paragraph: [ab]")).document);
        QStringList log;
        QMenu menu;
        // The groups are passed in display order. The last argument is the dismiss callback, which
        // logs to the same list as the items so that their order can be compared.
        EditorContextMenu::fill(menu, state,
                                {editor_context_menu_test::group(first, &log),
                                 editor_context_menu_test::group(second, &log)},
                                [&log] { log.append(QStringLiteral("dismissed")); });
        QCOMPARE(editor_context_menu_test::layoutOf(menu), layout);
        // Triggers the first item without showing the menu, so each row needs a first group that
        // is not empty.
        menu.actions().first()->trigger();
        // Comparing the whole list proves three things: the chosen item ran once, no other item
        // ran, and the dismissal followed the action.
        QCOMPARE(log, (QStringList{first.first(), QStringLiteral("dismissed")}));
    }
};

QUILLORY_TEST_CLASS(EditorContextMenuTest)

#include "editor_context_menu_test.moc"
