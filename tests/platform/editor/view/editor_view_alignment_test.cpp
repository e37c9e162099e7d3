/*
 * Checks which alignment the text blocks of the view's QTextDocument get from the editor style.
 * One test builds a view for each sample and compares the first block's format, covering a block
 * with its own alignment and a code block, which do not follow the style. The other makes a new
 * paragraph by keyboard and checks that it is aligned like the loaded ones.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "mirror_projection.h"
#include "view_input.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"

#include <QTest>
#include <QTextBlock>

using namespace quillory::editor;

class EditorViewAlignmentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Alignments as ints: the flags type needs no metatype of its own here.
    void blocksTakeTheStyleAlignment_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("styleAlignment");
        QTest::addColumn<int>("expected");
        QTest::newRow("left by default") << "paragraph: text|" << int(Qt::AlignLeft) << int(Qt::AlignLeft);
        QTest::newRow("justified style, justified paragraph")
            << "paragraph: text|" << int(Qt::AlignJustify) << int(Qt::AlignJustify);
        QTest::newRow("centred style reaches headings")
            << "heading{\"level\":2}: title|" << int(Qt::AlignHCenter) << int(Qt::AlignHCenter);
        // The block asks for right and the style for justify, so a result of right shows that the
        // block attribute is preferred.
        QTest::newRow("the block's own alignment wins")
            << "paragraph{\"align\":\"right\"}: text|" << int(Qt::AlignJustify) << int(Qt::AlignRight);
        QTest::newRow("code stays left") << "code: x = 1|" << int(Qt::AlignJustify) << int(Qt::AlignLeft);
    }
    void blocksTakeTheStyleAlignment() {
        QFETCH(QString, sample);
        QFETCH(int, styleAlignment);
        QFETCH(int, expected);
        const auto parsed = quillory::editor::test::parseSample(sample);
        EditorState state(parsed.document);
        state.setSelection(parsed.selection);
        EditorView view(state);
        EditorStyle style;
        // Rebuilds the flags value from the int that the row carries.
        style.paragraphAlignment = Qt::Alignment(styleAlignment);
        view.setEditorStyle(style);
        quillory::editor::test::showView(view);
        // Reads the format in the QTextDocument, so this covers what is laid out and not just what
        // the model holds.
        QCOMPARE(int(view.document()->firstBlock().blockFormat().alignment()), expected);
    }

    // Return at the end of "first" creates the second block after the style was set, so its format
    // comes from the editing path and not from the first build of the view.
    void typedParagraphsAreJustifiedToo() {
        const auto parsed = quillory::editor::test::parseSample(QStringLiteral("paragraph: first|"));
        EditorState state(parsed.document);
        state.setSelection(parsed.selection);
        EditorView view(state);
        EditorStyle style;
        style.paragraphAlignment = Qt::AlignJustify;
        view.setEditorStyle(style);
        quillory::editor::test::showView(view);
        QTest::keyClick(&view, Qt::Key_Return);
        quillory::editor::test::typeText(view, QStringLiteral("second"));
        QCOMPARE(view.document()->blockCount(), 2);
        // Both sides are Qt::Alignment because QCOMPARE needs operands of the same type.
        QCOMPARE(view.document()->lastBlock().blockFormat().alignment(), Qt::Alignment(Qt::AlignJustify));
        QCOMPARE(quillory::editor::test::mirrorDifference(view), QString());
    }
};

QUILLORY_TEST_CLASS(EditorViewAlignmentTest)
#include "editor_view_alignment_test.moc"
