/*
 * Checks what the view offers to the code around it: geometry and scrolling through services
 * reached from the state, click ranges, the floating toolbar signal and host shortcuts. Tests that
 * use the mouse turn a model position into a viewport point with pointInBlock and click there. The
 * geometry and scroll services are fetched from the state after the view has been constructed and
 * shown. The last test saves a picture of a styled page with a selection.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "mirror_projection.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "view_input.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/default_block_component.h"
#include "platform/editor/view/editor_view.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::mirrorDifference;
using quillory::editor::test::parseSample;

namespace {

// Numbers the paragraphs from 0, so the text of each one names its block index.
Document paragraphs(int count) {
    std::vector<Node> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(Node::paragraph(QStringLiteral("Paragraph %1 of the long chapter.").arg(i)));
    }
    return Document::fromBlocks(blocks);
}

// Makes "[[x]]" at the start of each paragraph a click range that counts.
class ClickableComponent : public DefaultBlockComponent {
public:
    BlockDecoration decorate(const BlockContext& context) const override {
        BlockDecoration decoration = DefaultBlockComponent::decorate(context);
        // The range goes by offsets alone, 0 to 5, the length of "[[x]]", and does not look at the
        // text. The action holds a plain pointer to this component, so the component has to live
        // as long as the decoration can be clicked.
        decoration.clickRanges.push_back(ClickRange{0, 5, [this] { ++clicks; }});
        return decoration;
    }
    // Mutable because decorate() is const, so the action sees this object as const.
    mutable int clicks = 0;
};

// Goes from the model position through the mirror to a document position and then to the caret
// rectangle, in viewport coordinates. The two extra pixels move the point off the caret edge and
// onto the character that follows the offset.
QPoint pointInBlock(EditorView& view, const Path& path, int offset) {
    QTextCursor cursor(view.document());
    cursor.setPosition(view.mirror().documentPosition(Position{path, offset}));
    return view.cursorRect(cursor).center() + QPoint(2, 0);
}

}  // namespace

class EditorViewServicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hitTestFindsTextAndNotEmptySpace() {
        EditorState state(parseSample("paragraph: short|\nparagraph: another line").document);
        EditorView view(state);
        quillory::editor::test::showView(view);
        SelectionGeometryService& geometry = *state.selectionGeometryService();
        const std::optional<Position> onText = geometry.hitTest(pointInBlock(view, {1}, 2));
        QVERIFY(onText);
        QCOMPARE(onText->path, Path{1});
        QCOMPARE(onText->offset, 2);
        // Below the last line and far right of a short line are empty space.
        QVERIFY(!geometry.hitTest(QPointF(view.viewport()->width() / 2.0, view.viewport()->height() - 5)));
        QVERIFY(!geometry.hitTest(QPointF(view.viewport()->width() - 60, pointInBlock(view, {0}, 1).y())));
        // The nearest position still exists there.
        QVERIFY(geometry.positionAt(QPointF(view.viewport()->width() / 2.0, view.viewport()->height() - 5)));
        const std::optional<QRectF> rect = geometry.nodeRect({1});
        QVERIFY(rect && rect->contains(pointInBlock(view, {1}, 2)));
        state.setSelection(Selection{{{0}, 1}, {{1}, 3}});
        // The selection runs over two paragraphs of one line each, which gives one rectangle for
        // each.
        QCOMPARE(geometry.selectionRects().size(), 2);
    }

    // Each jump starts from where the last one ended, so the order of the steps matters. The
    // leading and trailing values are compared as fractions of the visible height: near 0 is the
    // top edge and 0.5 the middle.
    void scrollServiceReportsAndMoves() {
        // Far more paragraphs than fit in the view, so that block 50 can be scrolled right up to
        // the top edge.
        EditorState state(paragraphs(200));
        state.setSelection(Selection::collapsed({0}, 0));
        EditorView view(state);
        quillory::editor::test::showView(view);
        ScrollService& scroll = *state.scrollService();
        QCOMPARE(scroll.visibleRange()->first, 0);
        QCOMPARE(scroll.offset(), 0.0);
        std::vector<double> offsets;
        scroll.onOffsetChanged(this, [&](double offset) { offsets.push_back(offset); });

        scroll.jumpToBlock(50);
        QCOMPARE(scroll.visibleRange()->first, 50);
        std::vector<VisibleItem> items = scroll.visibleItems();
        QCOMPARE(items.front().index, 50);
        QVERIFY(std::abs(items.front().leading) < 0.05);
        QVERIFY(items.back().trailing > 0.9);
        QVERIFY(!offsets.empty());

        scroll.jumpToBlock(80, 0.5);
        items = scroll.visibleItems();
        // Searches by index, since blocks above 80 are visible as well and it is not the first
        // item.
        const auto middle = std::find_if(items.begin(), items.end(), [](const VisibleItem& item) { return item.index == 80; });
        QVERIFY(middle != items.end());
        QVERIFY(std::abs(middle->leading - 0.5) < 0.05);

        scroll.jumpToBottom();
        QCOMPARE(scroll.visibleRange()->second, 199);
        // Comes from the bottom, where block 199 is showing, so the view has to scroll back up to
        // reach block 120.
        QVERIFY(scroll.bringIntoView({120}, 0.25));
        QCOMPARE(scroll.visibleItems().front().index <= 120, true);

        scroll.animateTo(300, 120);
        // The animation needs the event loop, which QTRY_COMPARE keeps running until the offset
        // arrives or its timeout ends.
        QTRY_COMPARE(scroll.offset(), 300.0);
        QCOMPARE(offsets.back(), 300.0);
    }

    // The caret starts at 15, the end of the text, so a move would show. Offset 2 lies inside the
    // range and runs the action; offset 8 lies outside, so the counter stays at 1 and the caret
    // goes to 8.
    void aClickRangeRunsItsActionWithoutMovingTheCaret() {
        EditorState state(parseSample("paragraph: [[x]] then text|").document);
        state.setSelection(Selection::collapsed({0}, 15));
        EditorView view(state);
        auto component = std::make_shared<ClickableComponent>();
        view.setBlockComponent(names::paragraph, component);
        quillory::editor::test::showView(view);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pointInBlock(view, {0}, 2));
        QCOMPARE(component->clicks, 1);
        QCOMPARE(state.selection(), Selection::collapsed({0}, 15));
        // Outside the range a click places the caret.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pointInBlock(view, {0}, 8));
        QCOMPARE(component->clicks, 1);
        QCOMPARE(state.selection()->start.offset, 8);
        QCOMPARE(mirrorDifference(view), QString());
    }

    // Offset 6 lies inside the link, which covers 4 to 12 of "see the site now". The click must
    // behave as it does on plain text.
    void aLinkClickPlacesTheCaret() {
        EditorState state(parseSample("paragraph: see <the site>{\"href\":\"https://example.com\"} now|").document);
        EditorView view(state);
        quillory::editor::test::showView(view);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pointInBlock(view, {0}, 6));
        QCOMPARE(state.selection(), Selection::collapsed({0}, 6));
    }

    // The two Programmatic rows differ in the flag alone, which shows that the flag and not the
    // reason decides.
    void theToolbarFlagHidesTheToolbar_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a user selection") << int(SelectionReason::UiEvent) << false << true;
        QTest::newRow("a search highlight with the flag") << int(SelectionReason::SearchHighlight) << true << false;
        QTest::newRow("code with the flag") << int(SelectionReason::Programmatic) << true << false;
        QTest::newRow("code without the flag") << int(SelectionReason::Programmatic) << false << true;
    }
    void theToolbarFlagHidesTheToolbar() {
        QFETCH(int, reason);
        QFETCH(bool, flagged);
        QFETCH(bool, allowed);
        EditorState state(parseSample("paragraph: some words here|").document);
        EditorView view(state);
        QSignalSpy changes(&view, &EditorView::floatingToolbarAllowedChanged);
        const Attributes extra =
            flagged ? Attributes{{selection_extra::disableFloatingToolbar, true}} : Attributes();
        state.setSelection(Selection::single({0}, 0, 4), static_cast<SelectionReason>(reason), extra);
        QCOMPARE(view.floatingToolbarAllowed(), allowed);
        // The toolbar starts out as not allowed, so a flagged selection causes no change and
        // therefore no signal.
        QCOMPARE(changes.size(), allowed ? 1 : 0);
        // A collapsed selection has nothing to format, so the toolbar is not allowed whatever came
        // before.
        state.setSelection(Selection::collapsed({0}, 1));
        QVERIFY(!view.floatingToolbarAllowed());
    }

    void hostShortcutsComeFirst() {
        const auto sample = parseSample("paragraph: ab|");
        EditorState state(sample.document);
        state.setSelection(sample.selection);
        EditorView view(state);
        int ran = 0;
        view.setCommandShortcuts({CommandShortcut{QStringLiteral("host bold"), QStringLiteral("ctrl+b"), QString(),
                                                  [&](EditorState&) { return ++ran > 0; }}});
        quillory::editor::test::showView(view);
        QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(ran, 1);
        QVERIFY(state.typingStyle().isEmpty());
        QTest::keyClick(&view, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(state.typingStyle().isTrue(names::italic));
    }

    void drawsAStyledParagraphWithASelection() {
        // Constructed before the view and destroyed after it, so the look holds for the view's
        // whole lifetime.
        quillory::test::ScopedProductLook look;
        EditorState state(parseSample(
                              "heading{\"level\":2}: Chapter One\n"
                              "paragraph: The rain had not stopped for <three days>{\"bold\":true}, and the "
                              "<harbour>{\"italic\":true} lay under a grey sky. Somewhere a bell rang, "
                              "<twice>{\"underline\":true}, then fell silent.\n"
                              "paragraph: She read the letter again: <“come before the tide”>{\"code\":true}. "
                              "The ink had run where the <paper>{\"strikethrough\":true} was wet, and a "
                              "<link>{\"href\":\"https://example.com\"} was written in the margin.\n"
                              "paragraph: ")
                              .document);
        // Starts and ends in the middle of two paragraphs, so the picture shows partly selected
        // lines across differently styled text.
        state.setSelection(Selection{{{1}, 4}, {{2}, 21}});
        EditorView view(state);
        EditorStyle style;
        // Narrower than the 720 pixel window set below, so the limit on the body width takes
        // effect.
        style.maxBodyWidth = 560;
        view.setEditorStyle(style);
        // The sample ends with an empty paragraph, which gives the placeholder a place to show.
        view.defaultBlockComponent().setPlaceholderText(QStringLiteral("Keep writing…"));
        quillory::editor::test::showView(view, QSize(720, 460));
        QCOMPARE(mirrorDifference(view), QString());
        const QString path = quillory::test::saveProductScreenshot(view, QStringLiteral("editor_view_selection"));
        QVERIFY(!path.isEmpty());
    }
};

QUILLORY_TEST_CLASS(EditorViewServicesTest)
#include "editor_view_services_test.moc"
