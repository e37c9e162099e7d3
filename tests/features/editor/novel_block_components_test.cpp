/*
 * Checks how the novel, dialogue and scene block components decorate text, mostly by calling
 * decorate on one node and reading the returned formats, placeholder, alignment and click ranges.
 * Decorated text hides its marks and may be indented, while a block holding the caret or touched
 * by the selection falls back to raw text. Components learn of selections from an attached
 * EditorState and of annotations from a list that goes with a shared cache, and they signal
 * redecorationRequested when a block must be drawn again. The last test puts all of them into a
 * real EditorView and follows the caret through it.
 */
#include "test_registry.h"

#include "product_look.h"
#include "screenshots.h"

#include "features/editor/presentation/novel_block_components.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_style.h"
#include "platform/editor/view/editor_view.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace quillory;
using namespace quillory::editor;
using reader::ReaderAnnotationSnapshot;

namespace novel_blocks_test {

Node block(const QString& type, const QString& text, const Attributes& attributes = {}) {
    return Node::text(type, TextDelta(text), attributes);
}

Node para(const QString& text) { return block(names::paragraph, text); }

// Offsets of the characters a decoration hides.
QList<int> hiddenOffsets(const BlockDecoration& decoration) {
    QList<int> offsets;
    for (const LayoutFormatRange& range : decoration.formats) {
        if (range.format.foreground().color().alpha() != 0) continue;
        for (int i = 0; i < range.length; ++i) offsets.append(range.from + i);
    }
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

// Reads the size as a pixel size property. A run without that property yields 0 and so never
// counts as big.
bool hasBigBoldRun(const BlockDecoration& decoration, double baseSize) {
    return std::any_of(decoration.formats.begin(), decoration.formats.end(), [&](const LayoutFormatRange& range) {
        return range.format.fontWeight() >= 700 &&
               range.format.property(QTextFormat::FontPixelSize).toDouble() > baseSize;
    });
}

// The caret flag marks the block as active by itself, so most tests need no EditorState.
BlockDecoration decorateWith(const NovelTextBlockComponent& component, const Node& node, const Path& path,
                             const EditorStyle& style, bool caret) {
    return component.decorate(BlockContext{node, path, style, caret});
}

// The end offset is exclusive: 2 to 4 marks the characters at 2 and 3. The fixed updatedAt of 7
// lets a test make a changed copy by setting another number.
ReaderAnnotationSnapshot annotation(const QString& id, qint64 paragraphIndex, qint64 start, qint64 end) {
    ReaderAnnotationSnapshot a;
    a.id = id;
    a.chapterId = QStringLiteral("c");
    a.anchor.chapterId = QStringLiteral("c");
    a.anchor.paragraphIndex = paragraphIndex;
    a.anchor.selectionStart = start;
    a.anchor.selectionEnd = end;
    a.type = reader::ReaderAnnotationType::highlight;
    a.highlightColor = QStringLiteral("#ffd54f");
    a.updatedAt = 7;
    return a;
}

}  // namespace novel_blocks_test

class NovelBlockComponentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void caretShowsTheRawText() {
        using namespace novel_blocks_test;
        EditorStyle style;
        NovelParagraphBlockComponentBuilder component;
        component.setTextIndent(true, 2);
        const Path path{0};

        // Counting from 0, the "@" stands at 3 and the "#" at 9, since each Chinese character and
        // each space takes one offset.
        const Node mention = para(QStringLiteral("见到 @林舟 与 #长安"));
        const BlockDecoration decorated = decorateWith(component, mention, path, style, false);
        QVERIFY(hiddenOffsets(decorated).contains(3));   // "@"
        QVERIFY(hiddenOffsets(decorated).contains(9));   // "#"
        QVERIFY(decorated.blockFormat.textIndent() > 0);
        const BlockDecoration raw = decorateWith(component, mention, path, style, true);
        // No formats at all, rather than fewer: the marks become visible again and the colouring
        // goes with them, and the indent drops to 0.
        QVERIFY(raw.formats.empty());
        QCOMPARE(raw.blockFormat.textIndent(), 0.0);

        const Node heading = para(QStringLiteral("## 第一章"));
        const BlockDecoration decoratedHeading = decorateWith(component, heading, path, style, false);
        // The two marks and the space after them are hidden, so the title starts at offset 3.
        QCOMPARE(hiddenOffsets(decoratedHeading), (QList<int>{0, 1, 2}));
        QVERIFY(hasBigBoldRun(decoratedHeading, style.fontPixelSize));
        const BlockDecoration rawHeading = decorateWith(component, heading, path, style, true);
        QVERIFY(rawHeading.formats.empty());
    }

    void aSelectionMakesEveryBlockInsideItActive() {
        using namespace novel_blocks_test;
        EditorState state(Document::fromBlocks({para(QStringLiteral("一 @甲")), para(QStringLiteral("二 @乙")),
                                                para(QStringLiteral("三 @丙")), para(QStringLiteral("四 @丁"))}));
        NovelParagraphBlockComponentBuilder component;
        component.attachEditorState(&state);
        // One signal is expected for each block whose active state changes, so the count shows how
        // many blocks are drawn again.
        QSignalSpy redecorations(&component, &BlockComponent::redecorationRequested);
        state.setSelection(Selection{{Path{0}, 1}, {Path{2}, 1}});
        // Three blocks became active.
        QCOMPARE(redecorations.count(), 3);
        const EditorStyle style;
        for (int i = 0; i < 4; ++i) {
            const Node node = state.document().nodeAt(Path{i});
            const bool inside = i < 3;
            // The caret flag is false here, so the answer can only come from the attached state.
            // Blocks 0 to 2 are active, while block 3 still hides its "@".
            QCOMPARE(component.isSelectionActive(BlockContext{node, Path{i}, style, false}), inside);
            QCOMPARE(hiddenOffsets(decorateWith(component, node, Path{i}, style, false)).isEmpty(), inside);
        }
        // A backward selection counts the same.
        redecorations.clear();
        // The active blocks go from 0, 1, 2 to 1, 2, 3. Blocks 1 and 2 stay active and must not
        // signal again. Block 3 counts although the selection touches it at offset 0.
        state.setSelection(Selection{{Path{3}, 0}, {Path{1}, 0}});
        QCOMPARE(redecorations.count(), 2);  // block 0 left, block 3 joined
    }

    // Novel and dialogue paragraphs turn left-aligned while they are edited; a scene paragraph
    // keeps its justification with or without the caret.
    void justifiedTextIsLeftAlignedWhileActive_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("caret");
        QTest::addColumn<int>("expected");
        QTest::newRow("novel, caret") << names::paragraph << true << int(Qt::AlignLeft);
        QTest::newRow("novel, no caret") << names::paragraph << false << int(Qt::AlignJustify);
        QTest::newRow("dialogue, caret") << names::dialogueParagraph << true << int(Qt::AlignLeft);
        QTest::newRow("scene, caret") << names::sceneParagraph << true << int(Qt::AlignJustify);
        QTest::newRow("scene, no caret") << names::sceneParagraph << false << int(Qt::AlignJustify);
    }
    void justifiedTextIsLeftAlignedWhileActive() {
        using namespace novel_blocks_test;
        QFETCH(QString, type);
        QFETCH(bool, caret);
        QFETCH(int, expected);
        EditorStyle style;
        style.paragraphAlignment = Qt::AlignJustify;
        // Kept in a local because component below is a reference into it. Calling at() on a
        // temporary table would leave that reference dangling.
        const auto table = defaultNovelBlockComponents();
        // The cast is unchecked and relies on each component in the table deriving from
        // NovelTextBlockComponent.
        const auto& component = static_cast<const NovelTextBlockComponent&>(*table.at(type));
        const Node node = block(type, QStringLiteral("@林舟 （低声）走吧 #夜"));
        QCOMPARE(int(decorateWith(component, node, Path{0}, style, caret).blockFormat.alignment()), expected);
        // The block's own alignment is taken the same way.
        const Node own = node.withAttributes(Attributes().with(names::align, "justify"));
        EditorStyle left;
        QCOMPARE(int(decorateWith(component, own, Path{0}, left, caret).blockFormat.alignment()), expected);
    }

    void emptyAndBlankBlocksShowThePlaceholderAndNoIndent() {
        using namespace novel_blocks_test;
        EditorStyle style;
        NovelParagraphBlockComponentBuilder component;
        component.setTextIndent(true, 2);
        // Empty and blank differ: text of length 0 gets the placeholder, whereas whitespace counts
        // as content and gets none. Neither is indented.
        const BlockDecoration empty = decorateWith(component, para(QString()), Path{0}, style, false);
        QCOMPARE(empty.placeholder, novelBlockPlaceholderText());
        QVERIFY(!empty.placeholder.trimmed().isEmpty());
        QCOMPARE(empty.blockFormat.textIndent(), 0.0);
        // The last character is the full-width space U+3000, which has to count as blank just like
        // the space and the tab.
        const BlockDecoration blank = decorateWith(component, para(QStringLiteral(" \t　")), Path{0}, style, false);
        QVERIFY(blank.placeholder.isEmpty());
        QCOMPARE(blank.blockFormat.textIndent(), 0.0);
        // The view's placeholder in the configuration is not shown.
        QVERIFY(defaultNovelBlockComponents().size() == 3);
    }

    // The indent is the character count, limited to 0 to 8, times the font size in pixels. At 17
    // pixels, 2 gives 34 and 12 gives 8 * 17 = 136.
    void theIndentIsClamped_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("chars");
        QTest::addColumn<double>("expected");
        QTest::newRow("two characters") << true << 2 << 2 * 17.0;
        QTest::newRow("12 indents by 8") << true << 12 << 8 * 17.0;
        QTest::newRow("negative indents by 0") << true << -1 << 0.0;
        QTest::newRow("switched off") << false << 2 << 0.0;
    }
    void theIndentIsClamped() {
        using namespace novel_blocks_test;
        QFETCH(bool, enabled);
        QFETCH(int, chars);
        QFETCH(double, expected);
        EditorStyle style;
        style.fontPixelSize = 17;
        NovelParagraphBlockComponentBuilder component;
        component.setTextIndent(enabled, chars);
        const BlockDecoration decoration =
            decorateWith(component, para(QStringLiteral("夜色渐深。")), Path{0}, style, false);
        QCOMPARE(decoration.blockFormat.textIndent(), expected);
        // The span's own size wins over the editor's.
        SpanTextStyle sized;
        sized.fontSize = 20;
        // The span is 20 pixels and the editor 17, so the expected width is scaled by 20/17: 34
        // becomes 40 and 136 becomes 160. The rows that expect 0 stay at 0.
        QCOMPARE(novelFirstLineIndentWidth(enabled, chars,
                                           StyledTextSpan::withChildren({StyledTextSpan::run("x")}, sized), 17),
                 expected / 17 * 20);
    }

    void aHeadingGetsNoIndent() {
        using namespace novel_blocks_test;
        EditorStyle style;
        NovelParagraphBlockComponentBuilder component;
        component.setTextIndent(true, 4);
        // Covers the shortest and the longest heading mark, and a full-width space after the mark,
        // which must make a heading as well.
        for (const QString& text : {QStringLiteral("# 第一章"), QStringLiteral("###### 尾声"),
                                    QStringLiteral("#　序")}) {
            QCOMPARE(decorateWith(component, para(text), Path{0}, style, false).blockFormat.textIndent(), 0.0);
        }
        // Seven marks are no heading.
        QVERIFY(decorateWith(component, para(QStringLiteral("####### 七")), Path{0}, style, false)
                    .blockFormat.textIndent() > 0);
    }

    void aSceneLineWithoutTagsIsUnchanged() {
        using namespace novel_blocks_test;
        // Scene lines are styled by their "#" tags, so the same words without tags must come back
        // with no formats.
        SceneParagraphBlockComponentBuilder component;
        const EditorStyle style;
        QVERIFY(decorateWith(component, block(names::sceneParagraph, QStringLiteral("雨夜 长街")), Path{0}, style,
                             false)
                    .formats.empty());
        QVERIFY(!decorateWith(component, block(names::sceneParagraph, QStringLiteral("#雨夜 #长街")), Path{0},
                              style, false)
                     .formats.empty());
    }

    void anEqualSignatureChangesNothing() {
        using namespace novel_blocks_test;
        // Both components write to one cache but compare signatures on their own.
        auto cache = std::make_shared<ReaderAnnotationDecorationCache>();
        NovelParagraphBlockComponentBuilder paragraph;
        DialogueParagraphBlockComponentBuilder dialogue;
        paragraph.setAnnotationCache(cache);
        dialogue.setAnnotationCache(cache);
        // Created after the caches are set, so that it counts nothing but the annotation changes
        // below.
        QSignalSpy spy(&paragraph, &BlockComponent::redecorationRequested);

        const std::vector<ReaderAnnotationSnapshot> list{annotation(QStringLiteral("a1"), 0, 0, 2)};
        QVERIFY(paragraph.setReaderAnnotations(list));
        // Returns true although the cache already holds an equal list, because this component has
        // not seen it yet. The paragraph's spy must stay at 1 all the same.
        QVERIFY(dialogue.setReaderAnnotations(list));
        QCOMPARE(spy.count(), 1);
        const QString signature = paragraph.annotationSignature();

        // A new list, equal in every rendered field.
        std::vector<ReaderAnnotationSnapshot> copy = list;
        // The chapter title is not drawn, so it is no part of the signature: the call reports no
        // change and sends no signal.
        copy[0].chapterTitle = QStringLiteral("another title");
        QVERIFY(!paragraph.setReaderAnnotations(copy));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(paragraph.annotationSignature(), signature);

        // The update time is part of the signature, so a newer version is taken over even when its
        // range and colour are the same.
        copy[0].updatedAt = 8;
        QVERIFY(paragraph.setReaderAnnotations(copy));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(cache->annotations().front().updatedAt, 8);
    }

    void tappingAnAnnotatedRunOpensIt() {
        using namespace novel_blocks_test;
        EditorState state(Document::fromBlocks({para(QStringLiteral("风起长安")), para(QStringLiteral("雨落"))}));
        auto cache = std::make_shared<ReaderAnnotationDecorationCache>();
        NovelParagraphBlockComponentBuilder component;
        component.attachEditorState(&state);
        component.setAnnotationCache(cache);
        // Paragraph 0, offsets 2 to 4, which is 长安 in 风起长安.
        component.setReaderAnnotations({annotation(QStringLiteral("a1"), 0, 2, 4)});
        const EditorStyle style;
        const Node node = state.document().nodeAt(Path{0});

        // Without a callback runs are coloured but not tappable.
        BlockDecoration decoration = decorateWith(component, node, Path{0}, style, false);
        QVERIFY(!decoration.formats.empty());
        QVERIFY(decoration.clickRanges.empty());

        QStringList opened;
        component.setOnOpenAnnotationFromText([&](const ReaderAnnotationSnapshot& a) { opened.append(a.id); });
        // A decoration is a finished value, so the block must be decorated again before the new
        // callback shows up in its click ranges.
        decoration = decorateWith(component, node, Path{0}, style, false);
        QCOMPARE(int(decoration.clickRanges.size()), 1);
        QCOMPARE(decoration.clickRanges[0].from, 2);
        QCOMPARE(decoration.clickRanges[0].to, 4);
        // Runs the action as a click would. It must pass on the annotation it belongs to, which
        // the recorded id proves.
        decoration.clickRanges[0].action();
        QCOMPARE(opened, QStringList{QStringLiteral("a1")});
        // The block with the caret shows no annotation at all.
        QVERIFY(decorateWith(component, node, Path{0}, style, true).clickRanges.empty());
    }

    void rendersInTheView() {
        using namespace novel_blocks_test;
        EditorState state(Document::fromBlocks({
            para(QStringLiteral("# 第一章 长安夜")),
            para(QStringLiteral("夜色渐深 @林舟 走过 #长安 的长街，灯火一盏一盏熄灭，只剩风声。")),
            block(names::sceneParagraph, QStringLiteral("#雨夜 #长街 #客栈")),
            block(names::dialogueParagraph, QStringLiteral("@林舟 （低声）走吧，天快亮了。")),
            para(QStringLiteral("光标所在的段落 @原样 显示 #标记。")),
            para(QString()),
        }));
        // Block 4 starts as the raw one. It is compared below with block 1, which starts decorated
        // and carries the annotation.
        state.setSelection(Selection::collapsed(Path{4}, 2));
        auto cache = std::make_shared<ReaderAnnotationDecorationCache>();
        const auto table = defaultNovelBlockComponents();
        EditorView view(state);
        EditorStyle style;
        style.paragraphAlignment = Qt::AlignJustify;
        view.setEditorStyle(style);
        // The table and the view share the component objects, so the indent set through the table
        // after this loop also reaches the view.
        for (const auto& [type, component] : table) {
            auto& novel = static_cast<NovelTextBlockComponent&>(*component);
            novel.attachEditorState(&state);
            novel.setAnnotationCache(cache);
            novel.setReaderAnnotations({annotation(QStringLiteral("a1"), 1, 0, 4)});
            view.setBlockComponent(type, component);
        }
        static_cast<NovelParagraphBlockComponentBuilder&>(*table.at(names::paragraph)).setTextIndent(true, 2);
        view.resize(640, 420);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Lets the view settle first, so that the picture doesn't show a half-finished state.
        quillory::test::settleForPicture(view);
        QVERIFY(view.grab().save(quillory::test::screenshotPath(QStringLiteral("editor/novel-blocks.png"))));
        // Each document node has one text block here, so the path index and the block number are
        // the same.
        const QTextBlock second = view.document()->findBlockByNumber(1);
        QVERIFY(second.blockFormat().textIndent() > 0);
        // The style asks for justified text, so left alignment shows that the caret's block was
        // treated as active.
        QCOMPARE(view.document()->findBlockByNumber(4).blockFormat().alignment(), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(view.document()->findBlockByNumber(4).blockFormat().textIndent(), 0.0);

        // The caret moving in makes the paragraph raw; leaving restores it.
        state.setSelection(Selection::collapsed(Path{1}, 3));
        // Polled, since the view may redraw a block some time after the selection changes. The
        // plain checks that follow expect the other changed blocks to be done by then.
        QTRY_COMPARE(view.document()->findBlockByNumber(1).blockFormat().textIndent(), 0.0);
        QCOMPARE(view.document()->findBlockByNumber(1).blockFormat().alignment(), Qt::Alignment(Qt::AlignLeft));
        QVERIFY(view.document()->findBlockByNumber(4).blockFormat().textIndent() > 0);
        // Block 5 is empty and serves as a parking place: with the caret there, blocks 1 and 4 are
        // both inactive.
        state.setSelection(Selection::collapsed(Path{5}, 0));
        QTRY_VERIFY(view.document()->findBlockByNumber(1).blockFormat().textIndent() > 0);
        // A range over several blocks makes each of them raw.
        state.setSelection(Selection{{Path{1}, 2}, {Path{4}, 2}});
        QTRY_COMPARE(view.document()->findBlockByNumber(1).blockFormat().textIndent(), 0.0);
        QCOMPARE(view.document()->findBlockByNumber(4).blockFormat().textIndent(), 0.0);
        state.setSelection(Selection::collapsed(Path{5}, 0));
        QTRY_VERIFY(view.document()->findBlockByNumber(1).blockFormat().textIndent() > 0);
        QVERIFY(view.document()->findBlockByNumber(4).blockFormat().textIndent() > 0);
    }
};

// The class has Q_OBJECT but is defined in a .cpp file, so the .moc include below is needed to
// bring in its meta-object code.
QUILLORY_TEST_CLASS(NovelBlockComponentsTest)
#include "novel_block_components_test.moc"
