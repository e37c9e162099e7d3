/*
 * Checks how a reader's annotations are mapped onto the editor's paragraphs and painted there. A
 * document node first gets an anchor, its place in the chapter text; the anchor and an annotation
 * give a range in the node's own text; the ranges then become styled, optionally tappable spans.
 * The slots with rows pin these steps down with worked offsets, and a randomised slot holds the
 * precomputed table and index to the results of the direct functions. The rest covers the render
 * signature and when the cache rebuilds. Helpers build documents, annotations and spans from short
 * strings.
 */
#include "test_registry.h"

#include "features/editor/domain/reader_annotation_decoration.h"
#include "features/reader/domain/reader_annotation_visuals.h"
#include "platform/editor/node_types.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using namespace quillory::editor;
using reader::ReaderAnnotationSnapshot;
using reader::ReaderAnnotationType;

namespace annotation_decoration_test {

// Blocks by text; "a/b" is a block "a" holding a child block "b".
Document annDocument(const QStringList& blocks) {
    std::vector<Node> nodes;
    for (const QString& block : blocks) {
        // Splitting an empty string still gives one empty field, so fields[0] exists for a blank
        // block too. Further fields are siblings: "a/b/c" is a block "a" with the children "b" and
        // "c", not three levels.
        const QStringList fields = block.split(u'/');
        std::vector<Node> children;
        for (qsizetype i = 1; i < fields.size(); ++i) children.push_back(Node::paragraph(fields[i]));
        nodes.push_back(Node::create(QStringLiteral("paragraph"), {}, TextDelta(fields[0]), children));
    }
    return Document::fromBlocks(nodes);
}

Path annPath(const QList<int>& indexes) { return indexes; }

ReaderAnnotationSnapshot annAnnotation(const QString& id, qint64 paragraphIndex, qint64 start, qint64 end,
                                       ReaderAnnotationType type = ReaderAnnotationType::note) {
    // Has no locator, so it can be placed only by paragraph index and stored selection. The fixed
    // updatedAt makes the render signature predictable.
    ReaderAnnotationSnapshot a;
    a.id = id;
    a.chapterId = QStringLiteral("c");
    a.anchor.chapterId = QStringLiteral("c");
    a.anchor.paragraphIndex = paragraphIndex;
    a.anchor.selectionStart = start;
    a.anchor.selectionEnd = end;
    a.type = type;
    a.updatedAt = 7;
    return a;
}

ReaderAnnotationSnapshot annLocated(const QString& id, const QString& chapterText, qint64 start, qint64 end,
                                    qint64 paragraphIndex = -1) {
    // The quote is cut from the given chapter text, so the locator agrees with that text. The
    // default index of -1 matches no paragraph and the stored selection is empty, which leaves the
    // locator as the only way to place the annotation.
    ReaderAnnotationSnapshot a = annAnnotation(id, paragraphIndex, 0, 0);
    reader::ReaderTextLocator locator;
    locator.chapterId = QStringLiteral("c");
    locator.startOffset = start;
    locator.endOffset = end;
    locator.quote = chapterText.mid(start, end - start);
    a.anchor.locator = locator;
    return a;
}

// The weight 700 is also what annDescribe looks for when it marks a run as bold.
SpanTextStyle annBold() {
    SpanTextStyle style;
    style.fontWeight = 700;
    return style;
}

StyledTextSpan annParagraphSpan(const QStringList& runs) {
    std::vector<StyledTextSpan> children;
    // A leading '*' is dropped and makes the run bold: "*乙" is the bold text "乙". Even a single
    // run is wrapped in a parent span, so the decoration has to descend into children.
    for (const QString& run : runs) {
        children.push_back(run.startsWith(u'*') ? StyledTextSpan::run(run.mid(1), annBold())
                                                : StyledTextSpan::run(run));
    }
    return StyledTextSpan::withChildren(children);
}

// Each format range as "offset+length:annotation id" ("-" for none, "b" for
// bold), found by matching the annotation's merged style.
QString annDescribe(const FlattenedStyledText& flat, const std::vector<ReaderAnnotationSnapshot>& annotations) {
    QStringList out;
    for (const SpanFormatRange& range : flat.formats) {
        const SpanTextStyle& style = flat.styleOf(range);
        QString who = QStringLiteral("-");
        // Annotations are told apart only by their background colour, and the last match wins. Two
        // that merge to the same colour could not be distinguished, so tests using this must give
        // overlapping annotations different types or colours.
        for (const ReaderAnnotationSnapshot& a : annotations) {
            const reader::ReaderAnnotationTextStyle merged =
                reader::mergeReaderAnnotationTextStyle(std::nullopt, a.type, a.highlightColor);
            if (style.backgroundColor == merged.backgroundColor) who = a.id;
        }
        // Appended to the id, so "1+1:ab" is one character at offset 1, annotated by "a" and bold.
        if (style.fontWeight == 700) who += u'b';
        out << QStringLiteral("%1+%2:%3").arg(range.offset).arg(range.length).arg(who);
    }
    return out.join(u' ');
}

}  // namespace annotation_decoration_test

using namespace annotation_decoration_test;

// In the expected values the chapter text consists of the trimmed texts of the non-blank blocks,
// joined by "\n\n". A paragraph therefore starts two characters after the end of the one before
// it, and the trimmed lead is what separates its chapter offsets from offsets in the node.
class ReaderAnnotationDecorationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anchors_data() {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QList<int>>("path");
        // index, start, end, lead; empty for none.
        QTest::addColumn<QList<int>>("anchor");
        QTest::addColumn<QString>("chapterText");
        // The node exists but has no visible text, so it has no place in the chapter and no
        // anchor.
        QTest::newRow("white space only") << QStringList{QStringLiteral("甲"), QStringLiteral(" \u3000\t")}
                                          << QList<int>{1} << QList<int>{} << QString();
        // Blank blocks take up neither an index nor a separator: the third block is paragraph 0
        // and starts at offset 0.
        QTest::newRow("blank blocks not counted")
            << QStringList{QString(), QStringLiteral("  "), QStringLiteral("甲乙")} << QList<int>{2}
            << QList<int>{0, 0, 2, 0} << QStringLiteral("甲乙");
        // "甲乙" loses its trailing blank and ends at 2; the separator brings the next start to 4
        // and the end to 6. The two ideographic spaces are not in the chapter text and are
        // reported as a lead of 2.
        QTest::newRow("leading ideographic spaces")
            << QStringList{QStringLiteral("甲乙 "), QStringLiteral("\u3000\u3000丙丁")} << QList<int>{1}
            << QList<int>{1, 4, 6, 2} << QStringLiteral("甲乙\n\n丙丁");
        // The blank parent and the blank second child are skipped, so 乙 at path {0, 2} is
        // paragraph 1. It follows "甲" and the separator and so covers 3 to 4.
        QTest::newRow("nested blocks in pre-order")
            << QStringList{QStringLiteral(" /甲/ /乙"), QStringLiteral("丙")} << QList<int>{0, 2}
            << QList<int>{1, 3, 4, 0} << QStringLiteral("甲\n\n乙\n\n丙");
        QTest::newRow("byte-order mark trimmed")
            << QStringList{QStringLiteral("\uFEFF甲\uFEFF")} << QList<int>{0} << QList<int>{0, 0, 1, 1}
            << QStringLiteral("甲");
        QTest::newRow("not in the document") << QStringList{QStringLiteral("甲")} << QList<int>{3} << QList<int>{}
                                             << QString();
    }
    void anchors() {
        QFETCH(QStringList, blocks);
        QFETCH(QList<int>, path);
        QFETCH(QList<int>, anchor);
        QFETCH(QString, chapterText);
        const Document document = annDocument(blocks);
        const std::optional<ReaderAnnotationParagraphAnchor> got =
            readerAnnotationParagraphAnchorForNode(document, annPath(path));
        QCOMPARE(got.has_value(), !anchor.isEmpty());
        // The table built once for the whole document must give the same answer as the direct
        // call, also when there is no anchor.
        QCOMPARE(ReaderAnnotationParagraphAnchors(document).anchorFor(annPath(path)), got);
        if (!got) return;
        QCOMPARE((QList<int>{got->paragraphIndex, got->paragraphStart, got->paragraphEnd, got->leadingTrim}), anchor);
        QCOMPARE(got->chapterText, chapterText);
        QCOMPARE(got->copyWith(QStringLiteral("x")).chapterText, QStringLiteral("x"));
        QCOMPARE(got->copyWith().chapterText, chapterText);
    }

    // Paragraph 1 covers 5 to 8 in the chapter and has a lead of 2, so a locator offset becomes a
    // node offset by subtracting 5 and adding 2. A stored selection already counts in the node's
    // text and is not shifted.
    void ranges_data() {
        // Paragraph 1 of "甲乙丙\n\n丁戊己", its node text "\u3000\u3000丁戊己" (length 5).
        QTest::addColumn<int>("locatorStart");  // -1: no locator; -2: one that no longer resolves
        QTest::addColumn<int>("locatorEnd");
        QTest::addColumn<int>("paragraphIndex");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<QList<int>>("range");
        QTest::newRow("first visible character") << 5 << 6 << -1 << 0 << 0 << QList<int>{2, 3};
        // The part in the previous paragraph is cut off: 1 to 7 becomes 5 to 7 in the chapter and
        // 2 to 4 in the node.
        QTest::newRow("from the previous paragraph") << 1 << 7 << -1 << 0 << 0 << QList<int>{2, 4};
        QTest::newRow("whole paragraph") << 5 << 8 << -1 << 0 << 0 << QList<int>{2, 5};
        QTest::newRow("only the previous paragraph") << 0 << 2 << -1 << 0 << 0 << QList<int>{};
        // The end of 99 is clamped to the node's length of 5, which gives 1 to 5.
        QTest::newRow("index fallback, clamped") << -2 << 0 << 1 << 1 << 99 << QList<int>{1, 5};
        QTest::newRow("no locator, index matches") << -1 << 0 << 1 << 0 << 2 << QList<int>{0, 2};
        QTest::newRow("index of another paragraph") << -2 << 0 << 0 << 0 << 2 << QList<int>{};
        QTest::newRow("empty stored selection") << -1 << 0 << 1 << 3 << 3 << QList<int>{};
        // The locator resolves, but to text in paragraph 0. As the stored index names this
        // paragraph, the stored selection 0 to 1 is used.
        QTest::newRow("elsewhere, index matches") << 0 << 2 << 1 << 0 << 1 << QList<int>{0, 1};
    }
    void ranges() {
        QFETCH(int, locatorStart);
        QFETCH(int, locatorEnd);
        QFETCH(int, paragraphIndex);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(QList<int>, range);
        const Document document = annDocument({QStringLiteral("甲乙丙"), QStringLiteral("\u3000\u3000丁戊己")});
        // Can be dereferenced at once because the second block has visible text and therefore an
        // anchor.
        const ReaderAnnotationParagraphAnchor anchor = *readerAnnotationParagraphAnchorForNode(document, {1});
        ReaderAnnotationSnapshot a = locatorStart >= 0 ? annLocated(QStringLiteral("a"), anchor.chapterText,
                                                                    locatorStart, locatorEnd, paragraphIndex)
                                                       : annAnnotation(QStringLiteral("a"), paragraphIndex, 0, 0);
        // "XYZ" does not occur in the chapter, so the locator cannot be resolved and only the
        // index is left.
        if (locatorStart == -2) a = annLocated(QStringLiteral("a"), QStringLiteral("XYZ"), 0, 3, paragraphIndex);
        // Set last, because both helpers leave the stored selection at 0 to 0 and the lines above
        // may have replaced the whole annotation.
        a.anchor.selectionStart = selectionStart;
        a.anchor.selectionEnd = selectionEnd;
        // The 5 is the length of the node's text with its two leading spaces, not of the trimmed
        // paragraph.
        const std::optional<ReaderAnnotationTextRange> got = ReaderAnnotationTextRange::fromAnnotation(a, anchor, 5);
        QCOMPARE(got.has_value(), !range.isEmpty());
        if (!got) return;
        QCOMPARE((QList<int>{got->start, got->end}), range);
        QCOMPARE(got->annotation, a);
        QCOMPARE(got->type, a.type);
    }

    void decoration_data() {
        QTest::addColumn<QStringList>("runs");  // "*" makes a run bold
        // id:start-end in the paragraph's untrimmed text, by paragraph index.
        QTest::addColumn<QStringList>("annotations");
        QTest::addColumn<QString>("shown");
        // The click ranges when annotated runs open their annotation.
        QTest::addColumn<QString>("clicks");
        QTest::newRow("one annotation") << QStringList{QStringLiteral("甲乙丙丁")} << QStringList{QStringLiteral("a:1-3")}
                                        << QStringLiteral("1+2:a") << QStringLiteral("1+2:a");
        QTest::newRow("empty chapter id never shown")
            << QStringList{QStringLiteral("甲乙丙丁")} << QStringList{QStringLiteral("!a:1-3")} << QString() << QString();
        // Ranges are taken by their start, so "a" comes first although it is listed second. "b"
        // begins inside it and is dropped for this run as a whole; its free part from 3 to 5 is
        // not shown either.
        QTest::newRow("overlap in one run: no text twice")
            << QStringList{QStringLiteral("甲乙丙丁戊")} << QStringList{QStringLiteral("b:1-5"), QStringLiteral("a:0-3")}
            << QStringLiteral("0+3:a") << QStringLiteral("0+3:a");
        // The same kind of overlap across two runs. The choice is made for each run: "a" wins in
        // the first, and "b" is shown in the second, which "a" does not reach.
        QTest::newRow("overlap: the later shown in the next run")
            << QStringList{QStringLiteral("甲乙丙"), QStringLiteral("丁戊")}
            << QStringList{QStringLiteral("a:0-3"), QStringLiteral("b:1-5")} << QStringLiteral("0+3:a 3+2:b")
            << QStringLiteral("0+3:a 3+2:b");
        // With the same start the list order decides, so "b" is shown although "a" is longer.
        QTest::newRow("equal starts keep list order")
            << QStringList{QStringLiteral("甲乙丙")} << QStringList{QStringLiteral("b:0-1"), QStringLiteral("a:0-2")}
            << QStringLiteral("0+1:b") << QStringLiteral("0+1:b");
        // The bold run keeps its own format, which splits the annotation into three painted
        // pieces. For tapping they are joined again into one range from 0 to 3.
        QTest::newRow("over two styled runs")
            << QStringList{QStringLiteral("甲"), QStringLiteral("*乙"), QStringLiteral("丙丁")}
            << QStringList{QStringLiteral("a:0-3")} << QStringLiteral("0+1:a 1+1:ab 2+1:a")
            << QStringLiteral("0+3:a");
        QTest::newRow("outside the text") << QStringList{QStringLiteral("甲")} << QStringList{QStringLiteral("a:4-6")}
                                          << QString() << QString();
    }
    void decoration() {
        QFETCH(QStringList, runs);
        QFETCH(QStringList, annotations);
        QFETCH(QString, shown);
        QFETCH(QString, clicks);
        const StyledTextSpan span = annParagraphSpan(runs);
        const Document document = annDocument({span.toPlainText()});
        const ReaderAnnotationParagraphAnchor anchor = *readerAnnotationParagraphAnchorForNode(document, {0});
        std::vector<ReaderAnnotationSnapshot> list;
        for (const QString& entry : annotations) {
            // Splits "a:1-3" into the id "a", the start 1 and the end 3, so an id in the rows must
            // not contain ':' or '-'.
            const QStringList fields = entry.split(QRegularExpression(QStringLiteral("[:-]")));
            ReaderAnnotationSnapshot a = annAnnotation(fields[0], 0, fields[1].toInt(), fields[2].toInt(),
                                                       list.size() % 2 ? ReaderAnnotationType::highlight
                                                                       : ReaderAnnotationType::note);
            // A '!' in a row only stands for an empty chapter id in the anchor and is not part of
            // the annotation's id.
            if (a.id.startsWith(u'!')) {
                a.id = a.id.mid(1);
                a.anchor.chapterId.clear();
            }
            list.push_back(a);
        }
        // Both modes must paint the same ranges; they differ only in whether click ranges are
        // added.
        for (const ReaderAnnotationTaps taps : {ReaderAnnotationTaps::none, ReaderAnnotationTaps::open}) {
            const StyledTextSpan decorated = decorateTextSpanWithReaderAnnotations(list, taps, anchor, span);
            const FlattenedStyledText flat = flattenStyledTextSpan(decorated);
            QCOMPARE(flat.text, span.toPlainText());
            QString got = annDescribe(flat, list);
            // Unannotated runs: only the bold ones are in the formats.
            got.remove(QRegularExpression(QStringLiteral(" ?\\d+\\+\\d+:-b")));
            QCOMPARE(got.trimmed(), shown);
            // With nothing to show, the span must equal the input itself and not merely look the
            // same when flattened.
            if (shown.isEmpty()) QCOMPARE(decorated, span);
            if (taps == ReaderAnnotationTaps::none) {
                QVERIFY(flat.clickRanges.empty());
                continue;
            }
            // A tap target per annotated run, naming its annotation.
            QStringList tapped;
            for (const SpanClickRange& click : flat.clickRanges) {
                // The target has to lead back to its annotation in the list, as this is how a tap
                // finds what to open.
                QCOMPARE(readerAnnotationForTapTarget(list, click.target)->id, click.target.id);
                tapped << QStringLiteral("%1+%2:%3").arg(click.offset).arg(click.length).arg(click.target.id);
            }
            QCOMPARE(tapped.join(u' '), clicks);
        }
    }

    // An empty list gives the word "none". Otherwise the fields are joined by '|' and the entries
    // by "||". A missing colour leaves its field empty, which is why three bars stand between the
    // two entries of the last row.
    void signature_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("signature");
        QTest::newRow("none") << 0 << QStringLiteral("none");
        QTest::newRow("one") << 1 << QStringLiteral("a0|note|7|c|2|3|5|body|选中|");
        QTest::newRow("two") << 2 << QStringLiteral("a0|note|7|c|2|3|5|body|选中|||a1|highlight|7|c|2|3|5|body|选中|#AABBCC");
    }
    void signature() {
        QFETCH(int, count);
        QFETCH(QString, signature);
        std::vector<ReaderAnnotationSnapshot> list;
        for (int i = 0; i < count; ++i) {
            ReaderAnnotationSnapshot a = annAnnotation(QStringLiteral("a%1").arg(i), 2, 3, 5,
                                                       i ? ReaderAnnotationType::highlight : ReaderAnnotationType::note);
            a.body = QStringLiteral("body");
            a.selectedText = QStringLiteral("选中");
            if (i) a.highlightColor = QStringLiteral("#AABBCC");
            list.push_back(a);
        }
        QCOMPARE(buildEditorAnnotationRenderSignature(list), signature);
        if (list.empty()) return;
        // What the signature leaves out does not change it.
        std::vector<ReaderAnnotationSnapshot> touched = list;
        touched[0].createdAt = 99;
        touched[0].anchor.locator = reader::ReaderTextLocator{};
        QCOMPARE(buildEditorAnnotationRenderSignature(touched), signature);
        // The updatedAt value is still 7, so the signature can differ only because it contains the
        // body itself.
        touched[0].body = QStringLiteral("new");
        QVERIFY(buildEditorAnnotationRenderSignature(touched) != signature);
    }

    void tableAndIndexEqualThePerCallWalk() {
        // The fixed seed makes the same build go through the same documents each time, so a
        // failing round can be repeated.
        QRandomGenerator random(36);
        const QStringList texts{QString(), QStringLiteral(" "), QStringLiteral("\u3000甲乙"), QStringLiteral("丙丁戊 "),
                                 QStringLiteral("甲乙"), QStringLiteral("\t")};
        for (int round = 0; round < 200; ++round) {
            QStringList blocks;
            const int count = int(random.bounded(1, 7));
            for (int i = 0; i < count; ++i) {
                QString block = texts[int(random.bounded(int(texts.size())))];
                // About every third block gets a child, so the table is also compared for nested
                // paths, with blank parents or children among them.
                if (random.bounded(3) == 0) block += u'/' + texts[int(random.bounded(int(texts.size())))];
                blocks << block;
            }
            const Document document = annDocument(blocks);
            const ReaderAnnotationParagraphAnchors table(document);
            QVERIFY(table.isFor(document));
            std::vector<ReaderAnnotationSnapshot> list;
            for (int i = 0; i < 4; ++i) {
                // When all blocks are blank the chapter text is empty. The minimum of 1 keeps the
                // bound positive, and the start is then 0.
                const qint64 s = random.bounded(qMax(1, int(table.chapterText().size())));
                // Mixes both ways of placing an annotation, with awkward values on purpose: a
                // locator may run past the end of the chapter, a stored selection may be empty or
                // reversed, such as 2 to 0, and the index may name a paragraph that does not
                // exist.
                list.push_back(random.bounded(2) ? annLocated(QStringLiteral("l%1").arg(i), table.chapterText(), s,
                                                              s + random.bounded(1, 6), random.bounded(3))
                                                 : annAnnotation(QStringLiteral("i%1").arg(i), random.bounded(3),
                                                                 random.bounded(3), random.bounded(6)));
            }
            ReaderAnnotationDecorationCache cache;
            cache.setAnnotations(list);
            const ReaderAnnotationDecorationIndex& index = cache.indexFor(document);
            for (const Path& path : document.textNodePaths()) {
                const std::optional<ReaderAnnotationParagraphAnchor> anchor =
                    readerAnnotationParagraphAnchorForNode(document, path);
                QCOMPARE(table.anchorFor(path), anchor);
                const StyledTextSpan span = StyledTextSpan::run(document.nodeAt(path).plainText());
                // A blank paragraph has no anchor, and the index must then return its span
                // unchanged.
                const StyledTextSpan expected =
                    anchor ? decorateTextSpanWithReaderAnnotations(list, ReaderAnnotationTaps::open, *anchor, span)
                           : span;
                QCOMPARE(index.decorate(path, span, ReaderAnnotationTaps::open), expected);
            }
        }
    }

    void cacheFollowsRevisions() {
        ReaderAnnotationDecorationCache cache;
        const Document first = annDocument({QStringLiteral("甲")});
        // Keeps the address in order to see whether the table is reused. Asking again for the same
        // document must return the same object and not an equal new one.
        const ReaderAnnotationParagraphAnchors* anchors = &cache.indexFor(first).anchors();
        QCOMPARE(&cache.indexFor(first).anchors(), anchors);
        cache.setAnnotations({annAnnotation(QStringLiteral("a"), 0, 0, 1)});
        // Anchors depend only on the document, so new annotations must not cause them to be
        // rebuilt, while the index already holds the new list.
        QCOMPARE(&cache.indexFor(first).anchors(), anchors);
        QCOMPARE(cache.indexFor(first).annotations().size(), std::size_t(1));
        const Document second = annDocument({QStringLiteral("甲乙")});
        // Checks what the new table belongs to and contains, not that its address differs, since
        // memory may be reused. The pointer kept above is not used from here on, as the table for
        // the first document may be gone.
        QVERIFY(cache.indexFor(second).anchors().isFor(second));
        QCOMPARE(cache.indexFor(second).anchors().chapterText(), QStringLiteral("甲乙"));
    }
};

QUILLORY_TEST_CLASS(ReaderAnnotationDecorationTest)
#include "reader_annotation_decoration_test.moc"
