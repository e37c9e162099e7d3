/*
 * Checks the mapping between an editor document and the reader's plain text, in which the trimmed
 * texts of non-blank nodes are joined by a blank line. Two coordinate systems meet here: reader
 * offsets count units of that joined text, while node ranges and carets count units of a node's
 * raw text, leading spaces included. Most tests build a small document from strings, call one
 * mapping function and compare its result, often flattened to a short string, with a data row.
 * Bookmarks are also taken full circle, from caret to locator and back to the node. No state is
 * shared between tests; each builds its own document.
 */
#include "test_registry.h"

#include "features/editor/domain/reader_text_mapping.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"

#include <QTest>

using namespace quillory;
using namespace quillory::editor;

namespace {

// Top-level paragraphs; "quote:A|B" is a quote block "A" holding the paragraph "B".
Document mappingDocument(const QStringList& blocks) {
    std::vector<Node> nodes;
    for (const QString& block : blocks) {
        // A block of plain text must not begin with "quote:", or it turns into a nested node.
        if (block.startsWith(u"quote:")) {
            // mid(6) drops the six units of "quote:". QStringList::value gives an empty string for
            // a missing part, so a quote without "|" gets an empty child paragraph instead of an
            // index error.
            const QStringList parts = block.mid(6).split(u'|');
            nodes.push_back(
                Node::create(names::quote, {}, TextDelta(parts.value(0)), {Node::paragraph(parts.value(1))}));
        } else {
            nodes.push_back(Node::paragraph(block));
        }
    }
    return Document::fromBlocks(nodes);
}

// Flattens a range to text such as "[1] 0..2", so one string column can hold path, offsets and the
// no-result case. A range without an end prints -1, which no real offset can equal.
QString mappingDescribe(const std::optional<ReaderNodeRange>& range) {
    if (!range) return QStringLiteral("none");
    return paths::toText(range->path) + QStringLiteral(" %1..%2").arg(range->start).arg(range->end.value_or(-1));
}

QString mappingDescribe(const std::optional<Path>& path) {
    return path ? paths::toText(*path) : QStringLiteral("none");
}

// Only the chapter, offsets and quote are set. Prefix, suffix and hash keep their defaults, so the
// lookups that use this locator have just offsets and quote to go by.
reader::ReaderTextLocator mappingLocator(qint64 start, qint64 end, const QString& quote) {
    reader::ReaderTextLocator locator;
    locator.chapterId = QStringLiteral("c");
    locator.startOffset = start;
    locator.endOffset = end;
    locator.quote = quote;
    return locator;
}

// Varied text, so a quote is found only where it is.
QString mappingDigits(int count) {
    QString text;
    // Digits step by 7 within a run of ten and by 8 from one run to the next (0 7 4 1 8 5 2 9 6 3,
    // then 1 8 5 ...). The larger step marks the run's edge and the values differ per run, so a
    // 32-unit window occurs once in 100 digits.
    for (int i = 0; i < count; ++i) text += QChar(u'0' + (i * 7 + i / 10) % 10);
    return text;
}

// One character outside the basic plane: a surrogate pair, hence two QString units. A cut between
// them would leave broken text.
const QString kMappingEmoji = QStringLiteral("\U0001F600");

}  // namespace

// Qt Test runs each private slot as a test and feeds a slot X from the rows of X_data, so the two
// names must change together. Q_OBJECT in a .cpp file is also why the .moc file is included at the
// end.
class ReaderTextMappingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readerTextJoinsTrimmedTextsInWalkOrder_data() {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QString>("text");
        // Each paragraph is written path@base+lead: base is where its trimmed text starts in the
        // joined text, lead is the count of white space units cut from its front.
        QTest::addColumn<QString>("paragraphs");
        // The ideographic space U+3000 counts as white space too, so the third block is as blank
        // as the others.
        QTest::newRow("all blank") << QStringList{QStringLiteral("  "), QString(), QStringLiteral("\u3000")}
                                   << QString() << QString();
        // "甲乙" fills units 0 and 1 and the separator units 2 and 3, so "丙" has base 4. The path
        // stays [2], because the skipped block still holds its place in the document.
        QTest::newRow("trimmed, blanks skipped")
            << QStringList{QStringLiteral("  甲乙 "), QString(), QStringLiteral("丙")} << QStringLiteral("甲乙\n\n丙")
            << QStringLiteral("[0]@0+2 [2]@4+0");
        QTest::newRow("a node before its children")
            << QStringList{QStringLiteral("quote:引|子"), QStringLiteral("尾")} << QStringLiteral("引\n\n子\n\n尾")
            << QStringLiteral("[0]@0+0 [0,0]@3+0 [1]@6+0");
    }
    void readerTextJoinsTrimmedTextsInWalkOrder() {
        QFETCH(QStringList, blocks);
        QFETCH(QString, text);
        QFETCH(QString, paragraphs);
        const Document document = mappingDocument(blocks);
        QCOMPARE(collectReaderText(document), text);
        QStringList seen;
        int index = 0;
        for (const ReaderParagraph& paragraph : collectReaderParagraphs(document)) {
            // The index counts the paragraphs that have text, without gaps, and so can differ from
            // the block number in the path.
            QCOMPARE(paragraph.index, index++);
            seen << paths::toText(paragraph.path) + QStringLiteral("@%1+%2").arg(paragraph.base).arg(paragraph.lead);
        }
        QCOMPARE(seen.join(u' '), paragraphs);
    }

    void anAllBlankDocumentFindsNothing() {
        // The quote block adds a blank parent with a blank child, so nested nodes are covered as
        // well.
        const Document document = mappingDocument({QStringLiteral("  "), QString(), QStringLiteral("quote: | ")});
        QCOMPARE(collectReaderText(document), QString());
        // An empty quote at 0..0 trivially agrees with the empty text, yet there is no node to
        // point to.
        QCOMPARE(mappingDescribe(findNodeRangeByReaderLocator(document, mappingLocator(0, 0, QString()))),
                 QStringLiteral("none"));
        QCOMPARE(mappingDescribe(findNodeRangeByReaderSourceRange(document, 0, 0)), QStringLiteral("none"));
        QCOMPARE(mappingDescribe(findNodeTextMatch(document, QStringLiteral(" "))), QStringLiteral("none"));
        QCOMPARE(mappingDescribe(findNodeByReaderParagraphIndex(document, 0)), QStringLiteral("none"));
        QCOMPARE(mappingDescribe(findBookmarkCandidateNode(document, 0)), QStringLiteral("none"));
        QVERIFY(!buildBookmarkLocatorForNode(document, {0}, 0, QStringLiteral("c")));
        QVERIFY(!buildReaderSelectionSource(document, 0, 1, {0}));
    }

    void locatorsResolveToOneNode_data() {
        QTest::addColumn<QStringList>("blocks");
        // Qt Test matches a row's values to the column types exactly. That is why the offsets in
        // the rows are wrapped in qint64(); a bare int literal would abort the test.
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("range");
        const QStringList snow{QStringLiteral("雪雪雪"), QStringLiteral("雪落")};
        // "雪雪雪\n\n雪落": the quote also occurs at 0, 1 and 2.
        QTest::newRow("offsets that still hold win over an earlier occurrence")
            << snow << qint64(5) << qint64(6) << QStringLiteral("雪") << QStringLiteral("[1] 0..1");
        QTest::newRow("moved text is found by its quote")
            << QStringList{QStringLiteral("甲乙"), QStringLiteral("丙丁")} << qint64(0) << qint64(2)
            << QStringLiteral("丙丁") << QStringLiteral("[1] 0..2");
        // Units 1 to 5 cover "乙", the separator and "丙". A result names a single node, so it is
        // cut at the end of the first, raw offset 2.
        QTest::newRow("a range into the next paragraph ends with the first")
            << QStringList{QStringLiteral("甲乙"), QStringLiteral("丙丁")} << qint64(1) << qint64(5)
            << QStringLiteral("乙\n\n丙") << QStringLiteral("[0] 1..2");
        // "丙丁" starts at unit 4 of the joined text. Taking off base 4 and adding the one cut tab
        // gives raw 1..3.
        QTest::newRow("leading spaces are raw offsets")
            << QStringList{QStringLiteral("  甲乙"), QStringLiteral("\t丙丁")} << qint64(4) << qint64(6)
            << QStringLiteral("丙丁") << QStringLiteral("[1] 1..3");
        // Offsets 0..1 are valid here but hold "雪". Offsets alone are not enough when the quote
        // disagrees and occurs nowhere.
        QTest::newRow("a quote that is gone")
            << snow << qint64(0) << qint64(1) << QStringLiteral("风") << QStringLiteral("none");
        QTest::newRow("a child block") << QStringList{QStringLiteral("quote:引|子句")} << qint64(3) << qint64(5)
                                       << QStringLiteral("子句") << QStringLiteral("[0,0] 0..2");
    }
    void locatorsResolveToOneNode() {
        QFETCH(QStringList, blocks);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, quote);
        QFETCH(QString, range);
        QCOMPARE(
            mappingDescribe(findNodeRangeByReaderLocator(mappingDocument(blocks), mappingLocator(start, end, quote))),
            range);
    }

    void sourceRangesFindTheSpanOfTheirStart_data() {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("range");
        // "甲乙\n\n丙丁"
        QTest::newRow("inside the first") << qint64(0) << qint64(1) << QStringLiteral("[0] 0..1");
        QTest::newRow("an end before the start is the start") << qint64(1) << qint64(0) << QStringLiteral("[0] 1..1");
        // The start alone picks the paragraph. Units 2 and 3 belong to no node, so the result is
        // none even though the end reaches into the second paragraph.
        QTest::newRow("on the separator") << qint64(2) << qint64(5) << QStringLiteral("none");
        // An end beyond the paragraph is clamped: 9 becomes raw offset 2, the length of "丙丁".
        QTest::newRow("the second") << qint64(4) << qint64(9) << QStringLiteral("[1] 0..2");
        // Unit 6 is the text's length. A paragraph's end offset is not part of its span, just as 2
        // is not part of the first.
        QTest::newRow("past the text") << qint64(6) << qint64(7) << QStringLiteral("none");
    }
    void sourceRangesFindTheSpanOfTheirStart() {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, range);
        const Document document = mappingDocument({QStringLiteral("甲乙"), QStringLiteral("丙丁")});
        QCOMPARE(mappingDescribe(findNodeRangeByReaderSourceRange(document, start, end)), range);
    }

    void queriesMatchInsideOneParagraph_data() {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("range");
        QTest::newRow("any letter case, trimmed query")
            << QStringList{QStringLiteral("The Snow fell")} << QStringLiteral(" sNOW ") << QStringLiteral("[0] 4..8");
        // The query does occur in the joined text, at unit 1, so this row fails if the search runs
        // over that text instead of node by node.
        QTest::newRow("never across two paragraphs") << QStringList{QStringLiteral("雪落"), QStringLiteral("无声")}
                                                     << QStringLiteral("落\n\n无") << QStringLiteral("none");
        QTest::newRow("the first node wins") << QStringList{QStringLiteral("abc"), QStringLiteral("ABC")}
                                             << QStringLiteral("B") << QStringLiteral("[0] 1..2");
        QTest::newRow("raw offsets") << QStringList{QStringLiteral("  雪")} << QStringLiteral("雪")
                                     << QStringLiteral("[0] 2..3");
        QTest::newRow("a blank query") << QStringList{QStringLiteral("雪")} << QStringLiteral("  ")
                                       << QStringLiteral("none");
    }
    void queriesMatchInsideOneParagraph() {
        QFETCH(QStringList, blocks);
        QFETCH(QString, query);
        QFETCH(QString, range);
        QCOMPARE(mappingDescribe(findNodeTextMatch(mappingDocument(blocks), query)), range);
    }

    void paragraphIndexesCountContributingNodes_data() {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("path");
        QTest::newRow("first") << qint64(0) << QStringLiteral("[0]");
        // Index 1 is the second paragraph with text, which is block 2.
        QTest::newRow("blank blocks are skipped") << qint64(1) << QStringLiteral("[2]");
        QTest::newRow("past the end") << qint64(2) << QStringLiteral("none");
        QTest::newRow("negative") << qint64(-1) << QStringLiteral("none");
    }
    void paragraphIndexesCountContributingNodes() {
        QFETCH(qint64, index);
        QFETCH(QString, path);
        const Document document = mappingDocument({QStringLiteral("甲"), QStringLiteral("  "), QStringLiteral("乙")});
        QCOMPARE(mappingDescribe(findNodeByReaderParagraphIndex(document, index)), path);
    }

    void bookmarkCandidatesStartAtTheBlockIndex_data() {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("path");
        QTest::newRow("a blank block takes the next") << qint64(0) << QStringLiteral("[1]");
        // The index counts blocks here, blank ones included. Counted as a paragraph index, 3 would
        // be out of range, as just two blocks have text.
        QTest::newRow("at the index") << qint64(3) << QStringLiteral("[3]");
        QTest::newRow("past the last takes the first") << qint64(9) << QStringLiteral("[1]");
    }
    void bookmarkCandidatesStartAtTheBlockIndex() {
        QFETCH(qint64, index);
        QFETCH(QString, path);
        const Document document =
            mappingDocument({QStringLiteral(" "), QStringLiteral("甲"), QString(), QStringLiteral("乙")});
        QCOMPARE(mappingDescribe(findBookmarkCandidateNode(document, index)), path);
    }

    void bookmarkWindowsHoldUpToThirtyTwoUnits_data() {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<int>("block");
        // The caret is a raw offset within the block, while start and end below are offsets in the
        // joined text.
        QTest::addColumn<int>("caret");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        const QString hundred = mappingDigits(100);
        const QString ten = QStringLiteral("一二三四五六七八九十");
        // From 95 just 5 units remain, so the window slides back to 100 - 32 = 68. The prefix is
        // the 24 units before it, from 44.
        QTest::newRow("5 before the end of 100 ends at the end")
            << QStringList{hundred} << 0 << 95 << qint64(68) << qint64(100) << hundred.mid(44, 24) << QString();
        QTest::newRow("from the caret") << QStringList{hundred} << 0 << 10 << qint64(10) << qint64(42)
                                        << hundred.left(10) << hundred.mid(42, 24);
        QTest::newRow("10 give the whole")
            << QStringList{ten} << 0 << 7 << qint64(0) << qint64(10) << QString() << QString();
        // Caret 0 lies before the three cut spaces and counts as the start of the trimmed text.
        QTest::newRow("leading spaces change nothing")
            << QStringList{QStringLiteral("   ") + ten} << 0 << 0 << qint64(0) << qint64(10) << QString() << QString();
        // The earlier paragraph and separator take 4 units. Raw caret 1, less one cut space, is
        // trimmed offset 0, so the window starts at 4.
        QTest::newRow("a later paragraph has the earlier one as prefix")
            << QStringList{QStringLiteral("甲乙"), QStringLiteral(" ") + ten} << 1 << 1 << qint64(4) << qint64(14)
            << QStringLiteral("甲乙\n\n") << QString();
        // The pair sits at units 31 and 32.
        QTest::newRow("a pair at the window's end stays whole")
            << QStringList{QString(31, u'a') + kMappingEmoji + QString(9, u'b')} << 0 << 0 << qint64(0) << qint64(31)
            << QString() << kMappingEmoji + QString(9, u'b');
        // 40 units: the slid window would start at 8, inside the pair at 7 and 8.
        QTest::newRow("a pair at the window's start stays whole")
            << QStringList{QString(7, u'a') + kMappingEmoji + QString(31, u'c')} << 0 << 40 << qint64(9) << qint64(40)
            << QString(7, u'a') + kMappingEmoji << QString();
    }
    void bookmarkWindowsHoldUpToThirtyTwoUnits() {
        QFETCH(QStringList, blocks);
        QFETCH(int, block);
        QFETCH(int, caret);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        const Document document = mappingDocument(blocks);
        const std::optional<reader::ReaderTextLocator> locator =
            buildBookmarkLocatorForNode(document, {block}, caret, QStringLiteral("c"));
        // QVERIFY leaves the function on failure, so the dereferences below run only with a
        // locator present.
        QVERIFY(locator);
        const QString text = collectReaderText(document);
        QCOMPARE(locator->chapterId, QStringLiteral("c"));
        QCOMPARE(locator->startOffset, start);
        QCOMPARE(locator->endOffset, end);
        QCOMPARE(locator->quote, text.mid(start, end - start));
        QCOMPARE(locator->prefix, prefix);
        QCOMPARE(locator->suffix, suffix);
        // Converting to a number and back must change nothing, which holds only for a plain
        // decimal unsigned 64-bit value. An empty hash fails, since it would come back as "0".
        QCOMPARE(locator->contentHash, QString::number(locator->contentHash.toULongLong()));
        QCOMPARE(locator->version, 1);
        // What the editor stores, the editor finds again.
        QCOMPARE(findNodeRangeByReaderLocator(document, *locator)->path, Path{block});
    }

    void contextCutsNeverSplitAPair_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        const QString a23(23, u'a');
        // Start and end are independent inputs, one for each function, and form no range: the
        // prefix ends at 30 and the suffix begins at 0.
        QTest::newRow("24 plain units") << QString(30, u'x') << qint64(30) << qint64(0) << QString(24, u'x')
                                        << QString(24, u'x');
        const QString x = QStringLiteral("X");
        // Units 0 and 1 hold the pair, the cut falls at 1.
        QTest::newRow("a pair across the prefix cut")
            << kMappingEmoji + a23 + x << qint64(25) << qint64(25) << a23 << x;
        // Units 24 and 25 hold the pair, the cut falls at 25.
        QTest::newRow("a pair across the suffix cut")
            << x + a23 + kMappingEmoji << qint64(0) << qint64(1) << QString() << a23;
        // The text has 25 units with the pair at 22 and 23. The prefix cut falls at 1 and the
        // suffix cut at 24, both beside the pair, so the full 24 units are kept.
        QTest::newRow("a whole pair inside")
            << QString(22, u'a') + kMappingEmoji + x << qint64(25) << qint64(0) << QString(21, u'a') + kMappingEmoji + x
            << QString(22, u'a') + kMappingEmoji;
    }
    void contextCutsNeverSplitAPair() {
        QFETCH(QString, text);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QCOMPARE(readerTextPrefix(text, start), prefix);
        QCOMPARE(readerTextSuffix(text, end), suffix);
    }

    void annotationSelectionsStayInOneParagraph_data() {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QList<int>>("selection");  // start block, offset, end block, offset
        QTest::addColumn<QString>("selectedText");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QList<qint64>>("anchor");  // paragraph, selection start and end, locator start and end
        const QStringList two{QStringLiteral("甲乙"), QStringLiteral("雪 word 落")};
        // The selection is raw 1..7 of block 1, whose base is 4, giving locator offsets 5..11. The
        // quote keeps both spaces so that it matches those offsets exactly.
        QTest::newRow("spaces around a word: trimmed text, quote as mapped")
            << two << QList<int>{1, 1, 1, 7} << QStringLiteral("word") << QStringLiteral(" word ")
            << QList<qint64>{1, 1, 7, 5, 11};
        QTest::newRow("backward") << two << QList<int>{0, 2, 0, 0} << QStringLiteral("甲乙") << QStringLiteral("甲乙")
                                  << QList<qint64>{0, 0, 2, 0, 2};
        // The selection offsets stay raw (2..4), while the locator loses the two cut spaces
        // (0..2).
        QTest::newRow("leading spaces shift nothing")
            << QStringList{QStringLiteral("  甲乙")} << QList<int>{0, 2, 0, 4} << QStringLiteral("甲乙")
            << QStringLiteral("甲乙") << QList<qint64>{0, 2, 4, 0, 2};
        QTest::newRow("across paragraphs")
            << two << QList<int>{0, 1, 1, 1} << QString() << QString() << QList<qint64>{};
        QTest::newRow("a caret") << two << QList<int>{0, 1, 0, 1} << QString() << QString() << QList<qint64>{};
        QTest::newRow("white space only") << two << QList<int>{1, 1, 1, 2} << QString() << QString() << QList<qint64>{};
        // An offset past the text rejects the selection; it is not clamped as the end of a source
        // range is.
        QTest::newRow("past the text") << two << QList<int>{0, 0, 0, 9} << QString() << QString() << QList<qint64>{};
    }
    void annotationSelectionsStayInOneParagraph() {
        QFETCH(QStringList, blocks);
        QFETCH(QList<int>, selection);
        QFETCH(QString, selectedText);
        QFETCH(QString, quote);
        QFETCH(QList<qint64>, anchor);
        const Document document = mappingDocument(blocks);
        const Selection chosen{{{selection[0]}, selection[1]}, {{selection[2]}, selection[3]}};
        const std::optional<ResolvedReaderAnnotationSelection> resolved =
            resolveReaderAnnotationSelection(document, chosen, QStringLiteral("c"));
        // An empty anchor list marks a row whose selection must be rejected. After this check, the
        // early return is reached only by such rows.
        QCOMPARE(resolved.has_value(), !anchor.isEmpty());
        if (!resolved) return;
        QCOMPARE(resolved->selectedText, selectedText);
        const reader::ReaderAnchor& got = resolved->anchor;
        QCOMPARE(got.chapterId, QStringLiteral("c"));
        // The outer parentheses keep the preprocessor from splitting the braced list into several
        // macro arguments at its commas.
        QCOMPARE((QList<qint64>{got.paragraphIndex, got.selectionStart, got.selectionEnd, got.locator->startOffset,
                                got.locator->endOffset}),
                 anchor);
        QCOMPARE(got.textOffset, got.selectionStart);
        QCOMPARE(got.locator->quote, quote);
        QCOMPARE(got.locator->chapterId, QStringLiteral("c"));
        // Unlike a bookmark's locator, an annotation's carries no hash.
        QCOMPARE(got.locator->contentHash, QString());
        QCOMPARE(got.locator->version, 1);
        const QString text = collectReaderText(document);
        QCOMPARE(got.locator->prefix, readerTextPrefix(text, got.locator->startOffset));
        QCOMPARE(got.locator->suffix, readerTextSuffix(text, got.locator->endOffset));
    }
};

QUILLORY_TEST_CLASS(ReaderTextMappingTest)
#include "reader_text_mapping_test.moc"
