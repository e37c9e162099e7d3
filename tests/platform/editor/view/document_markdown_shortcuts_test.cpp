/*
 * Types each Markdown marker into an empty paragraph and checks whether it turns the block into
 * another type. The data function yields two rows for each marker, and the test function builds a
 * fresh state and view for each row. Only the shortcut list handed to the view differs between the
 * two profiles, so a different outcome comes from that list and not from the typing.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "view_input.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/shortcuts.h"
#include "platform/editor/view/editor_view.h"

#include <QTest>

using namespace quillory::editor;

// The Markdown typing shortcuts of the document profile (all standard
// character shortcuts) against the novel profile's (only the new line).
class DocumentMarkdownShortcutsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void convertsOnlyInTheDocumentProfile_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("documentProfile");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        const QList<std::pair<QString, QString>> markers = {{"# ", names::heading},
                                                            {"* ", names::bulletedList},
                                                            {"1. ", names::numberedList},
                                                            {"[] ", names::todoList},
                                                            {"> ", names::quote}};
        // Each marker gives a pair of rows. For "# " the document row expects a heading with empty
        // text, since the marker is consumed, while the novel row expects a paragraph that still
        // holds "# ".
        for (const auto& [typed, type] : markers) {
            QTest::addRow("document \"%s\"", qPrintable(typed)) << typed << true << type << QString();
            QTest::addRow("novel \"%s\"", qPrintable(typed)) << typed << false << names::paragraph << typed;
        }
    }
    void convertsOnlyInTheDocumentProfile() {
        QFETCH(QString, typed);
        QFETCH(bool, documentProfile);
        QFETCH(QString, type);
        QFETCH(QString, text);
        // The sample is an empty paragraph with the caret at offset 0, so the marker is all the
        // text there is before the caret.
        const auto sample = quillory::editor::test::parseSample("paragraph: |");
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        EditorView view(state);
        view.setCharacterShortcuts(documentProfile ? standardCharacterShortcuts()
                                                   : characterShortcutsNamed({QStringLiteral("insert a new line")}));
        quillory::editor::test::showView(view);
        quillory::editor::test::typeText(view, typed);
        const Node block = state.document().nodeAt({0});
        QCOMPARE(block.type(), type);
        QCOMPARE(block.plainText(), text);
        // The type alone does not tell heading levels apart: a single "#" has to give level 1.
        if (type == names::heading) {
            QCOMPARE(block.attributes().value(names::level).get<int>(), 1);
        }
        if (type == names::todoList) {
            QVERIFY(!block.attributes().isTrue(names::checked));
        }
    }
};

// A Q_OBJECT class declared in a source file needs its moc output included after the class, as
// below, or its meta-object stays undefined at link time.
QUILLORY_TEST_CLASS(DocumentMarkdownShortcutsTest)
#include "document_markdown_shortcuts_test.moc"
