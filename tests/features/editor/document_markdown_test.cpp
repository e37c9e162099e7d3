/*
 * Tests the Markdown codec of the document editor in both directions, with hand-written cases
 * first and a seeded random round trip last. Most cases build a document, encode it, decode the
 * Markdown again and compare the content with the start. The integrity check then gets the decoded
 * document together with the Markdown it came from, because it judges the pair and not the
 * document alone. The random helpers build runs, then deltas, then blocks, and draw from one
 * generator that the last test passes down.
 */
#include "test_registry.h"

#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/domain/document_parse_integrity.h"
#include "features/editor/domain/markdown_inline_writer.h"
#include "features/editor/domain/novel_document_conversion.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "core/app_error.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quillory;
using namespace quillory::editor;

// addColumn and QFETCH store their values through Qt's meta type system, so TextDelta is declared
// to it before the style table uses it. The macro belongs at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(quillory::editor::TextDelta)

namespace {

// This helper and encode use the same profile, so a round trip never mixes two sets of rules.
Document decode(const QString& md) { return decodeEditorDocumentFromMarkdown(md, EditorProfile::document); }
QString encode(const Document& d) { return encodeEditorDocumentToMarkdown(d, EditorProfile::document); }

// Gives the document as JSON text for failure messages, where a plain mismatch would not show
// which run or attribute differs.
QString describe(const Document& d) { return QString::fromStdString(d.toJson().dump()); }

// Draws six bits, 0 to 63. The low four switch independent styles, while the top two are read
// together so that inline code and a link never meet in one run. For example, 21 is 16 + 4 + 1 and
// gives bold, strikethrough and inline code.
Attributes randomStyle(QRandomGenerator& random) {
    Attributes a;
    const int bits = static_cast<int>(random.bounded(64));
    if (bits & 1) a = a.with(names::bold, true);
    if (bits & 2) a = a.with(names::italic, true);
    if (bits & 4) a = a.with(names::strikethrough, true);
    if (bits & 8) a = a.with(names::underline, true);
    // Of the four values of the top two bits, 16 means code and 32 means link. 0 and 48 add
    // neither, so about half of the styled runs have no code or link.
    if ((bits & 48) == 16) a = a.with(names::inlineCode, true);
    if ((bits & 48) == 32) a = a.with(names::href, "https://example.com/a");
    return a;
}

QString randomText(QRandomGenerator& random, int maxLength) {
    // Mostly characters with a meaning in Markdown, plus a letter, a Han character, full-width
    // punctuation and white space. Each must stay a single UTF-16 unit, because the loop picks by
    // index and would split a surrogate pair.
    static const QString alphabet = QStringLiteral("a甲“”。 \t\n*_~`[]<>#-+=|&\\!.1():");
    // bounded excludes its upper limit, so the length runs from 1 to maxLength and the text is
    // never empty.
    const int length = 1 + static_cast<int>(random.bounded(maxLength));
    QString s;
    for (int i = 0; i < length; ++i) {
        s += alphabet[static_cast<qsizetype>(random.bounded(static_cast<int>(alphabet.size())))];
    }
    return s;
}

// Builds one to four runs. With styled set, runs 1 and 3 may carry attributes and runs 0 and 2
// stay plain, so two styled runs never touch.
TextDelta randomDelta(QRandomGenerator& random, bool styled) {
    std::vector<TextRun> runs;
    const int count = 1 + static_cast<int>(random.bounded(4));
    for (int i = 0; i < count; ++i) {
        QString text = randomText(random, 8);
        // Styles are applied to words, with plain text between styled runs.
        const bool styledRun = styled && i % 2 == 1;
        // The Han characters guarantee a letter just inside both markers, whatever was drawn: "* "
        // becomes "甲* 乙". Styled text with a space or punctuation at its edge is left to the fixed
        // rows of stylesReadBack.
        if (styledRun) {
            text = u'甲' + text + u'乙';
        }
        // Spaces around the styled words let "_" markers pair as well.
        if (styled && !styledRun && random.bounded(2) == 1) {
            // The first run gets no added space in front, since nothing styled comes before it.
            text = (i > 0 ? QStringLiteral(" ") : QString()) + text + u' ';
        }
        // A styled run can still end up with empty attributes, when randomStyle draws 0 or 48.
        runs.push_back({text, styledRun ? randomStyle(random) : Attributes()});
    }
    return TextDelta::fromRuns(runs);
}

// Cases 6 and 7 both fall to the default, so paragraphs are twice as likely as any other block.
// Numbered lists, tables and dividers are not drawn here and are covered by fixed cases only.
Node randomBlock(QRandomGenerator& random, bool styled) {
    switch (random.bounded(8)) {
    case 0:
        return Node::text(names::heading, randomDelta(random, styled), {{names::level, 1 + static_cast<int>(random.bounded(6))}});
    case 1:
        return Node::text(names::bulletedList, randomDelta(random, styled));
    case 2:
        return Node::text(names::todoList, randomDelta(random, styled), {{names::checked, random.bounded(2) == 1}});
    case 3:
        return Node::text(names::quote, randomDelta(random, styled));
    case 4:
        // Code blocks take plain text even when styled is set.
        return Node::text(names::code, TextDelta(randomText(random, 12)));
    case 5:
        return Node::create(names::image, {{names::url, "images/a b.png"}});
    default:
        return Node::text(names::paragraph, randomDelta(random, styled));
    }
}

}  // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data fills the table for the
// slot of the same name, which then runs once per row.
class DocumentMarkdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesFixedLayout() {
        const Document d = Document::fromBlocks(
            {Node::text(names::heading, TextDelta(QStringLiteral("标题")), {{names::level, 2}}),
             Node::create(names::image, {{names::url, "a.png"}}), Node::paragraph(QStringLiteral("正文")),
             Node::text(names::bulletedList, TextDelta(QStringLiteral("点"))),
             Node::text(names::numberedList, TextDelta(QStringLiteral("一")), {{names::number, 1}}),
             Node::text(names::todoList, TextDelta(QStringLiteral("做")), {{names::checked, true}}),
             Node::text(names::quote, TextDelta(QStringLiteral("引"))),
             Node::text(names::code, TextDelta(QStringLiteral("x = 1")), {{names::language, "py"}}),
             Node::create(names::divider)});
        // Pins the exact layout: one empty line between blocks, but two after the image, and a
        // single line break at the end.
        QCOMPARE(encode(d), QStringLiteral("## 标题\n\n![](a.png)\n\n\n正文\n\n* 点\n\n1. 一\n\n- [x] 做\n\n> 引\n\n```py\nx = 1\n```\n\n---\n"));
        QVERIFY2(decode(encode(d)).sameContent(d), qPrintable(describe(decode(encode(d)))));
    }

    void readsCommonMark() {
        const Document d = decode(QStringLiteral("# 题\n\n段 **粗** _斜_ ~~删~~ <u>下</u> `码` [链](u)\n\n![](p.png)\n\n"
                                                 "1. a\n2. b\n\n- [ ] t\n\n| h1 | h2 |\n|---|---|\n| c | d |\n"));
        QStringList types;
        d.root().children().forEach([&](const Node& n) { types << n.type(); });
        QCOMPARE(types, QStringList({names::heading, names::paragraph, names::image, names::numberedList, names::numberedList,
                                     names::todoList, names::table}));
        const Node paragraph = d.root().child(1);
        QCOMPARE(paragraph.plainText(), QStringLiteral("段 粗 斜 删 下 码 链"));
        // Offsets count characters of the plain text, with the markers gone. 段 is 0 and a space is
        // 1, so the styled characters sit at the even offsets 2 to 12.
        QVERIFY(paragraph.delta().attributesAt(2).isTrue(names::bold));
        QVERIFY(paragraph.delta().attributesAt(4).isTrue(names::italic));
        QVERIFY(paragraph.delta().attributesAt(6).isTrue(names::strikethrough));
        QVERIFY(paragraph.delta().attributesAt(8).isTrue(names::underline));
        QVERIFY(paragraph.delta().attributesAt(10).isTrue(names::inlineCode));
        QCOMPARE(paragraph.delta().attributesAt(12).text(names::href), QStringLiteral("u"));
        // Child 4 is the second list item, which keeps its own number from the source.
        QVERIFY(d.root().child(4).attributes().value(names::number) == json::Json(2));
        // The cells are direct children of the table in row order, and the delimiter row adds
        // none. With two columns, h1, h2, c and d are 0 to 3.
        QCOMPARE(d.root().child(6).childCount(), 4);
        QCOMPARE(d.root().child(6).child(3).child(0).plainText(), QStringLiteral("d"));
        // The source given here is shorter than the one d was decoded from and has no image,
        // though d has one. The check is still expected to pass.
        QVERIFY(!detectDocumentParseIntegrityFailure(d, QStringLiteral("# 题\n\n**粗**")).failed);
    }

    void boldNextToQuotationMarksRoundTrips() {
        // By the CommonMark flanking rule, a closing ** after the mark ” and before the letter 后
        // cannot close. The decoder has to pair it all the same.
        const Document d = Document::fromBlocks({Node::text(
            names::paragraph, TextDelta::fromRuns({{QStringLiteral("“引用”"), {{names::bold, true}}}, {QStringLiteral("后文"), {}}}))});
        const QString md = encode(d);
        QCOMPARE(md, QStringLiteral("**“引用”**后文\n"));
        const Document back = decode(md);
        QVERIFY2(back.sameContent(d), qPrintable(describe(back)));
        QVERIFY(!detectDocumentParseIntegrityFailure(back, md).failed);
    }

    void literalSyntaxIsEscaped_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("heading mark") << QStringLiteral("# 不是标题");
        QTest::newRow("bold marks") << QStringLiteral("**不是粗体**");
        QTest::newRow("list marks") << QStringLiteral("- a\n1. b\n+ c");
        QTest::newRow("link") << QStringLiteral("[a](b) ![c](d)");
        // Covers leading spaces, two trailing spaces that would mean a hard break, empty lines
        // that would split the paragraph, and a final line break. All must return inside one
        // paragraph.
        QTest::newRow("spaces and empty lines") << QStringLiteral("  a  \n\n\nb\n");
        QTest::newRow("entity and html") << QStringLiteral("&amp; <b>x</b> \\*");
        QTest::newRow("table row") << QStringLiteral("a | b\n--|--");
        QTest::newRow("underscores") << QStringLiteral("snake_case_name _x_");
        // A line of ":-" under a line of text can be read as the delimiter row of a table with one
        // column, even without a pipe.
        QTest::newRow("table delimiter row") << QStringLiteral("<)]\n:-");
    }
    void literalSyntaxIsEscaped() {
        QFETCH(QString, text);
        const Document d = Document::fromBlocks({Node::paragraph(text)});
        const QString md = encode(d);
        const Document back = decode(md);
        QVERIFY2(back.sameContent(d), qPrintable(md + QStringLiteral(" -> ") + describe(back)));
        QVERIFY(!detectDocumentParseIntegrityFailure(back, md).failed);
    }

    void stylesReadBack_data() {
        QTest::addColumn<TextDelta>("delta");
        QTest::addColumn<QString>("markdown");
        const Attributes bold{{names::bold, true}};
        const Attributes italic{{names::italic, true}};
        const Attributes both{{names::bold, true}, {names::italic, true}};
        QTest::newRow("italic between spaces") << TextDelta::fromRuns({{"a ", {}}, {"b", italic}, {" c", {}}}) << QStringLiteral("a _b_ c\n");
        QTest::newRow("italic run") << TextDelta::fromRuns({{"one two", italic}}) << QStringLiteral("_one two_\n");
        QTest::newRow("bold italic run") << TextDelta::fromRuns({{"a ", {}}, {"b c", both}, {".", {}}})
                                         << QStringLiteral("a ***b c***.\n");
        // An underscore cannot open emphasis inside a word, so the writer uses an asterisk here,
        // unlike in the rows above.
        QTest::newRow("italic between han characters") << TextDelta::fromRuns({{"中", {}}, {"文", italic}, {"字", {}}})
                                                       << QStringLiteral("中*文*字\n");
        QTest::newRow("italic inside a word") << TextDelta::fromRuns({{"snake", {}}, {"case", italic}, {"d", {}}})
                                              << QStringLiteral("snake*case*d\n");
        // The three asterisks in the middle are two markers: ** closes the bold a, and * opens the
        // italic b.
        QTest::newRow("italic after bold") << TextDelta::fromRuns({{"a", bold}, {"b", italic}, {"c", {}}})
                                           << QStringLiteral("**a***b*c\n");
        QTest::newRow("bold against punctuation") << TextDelta::fromRuns({{"x", {}}, {".y.", bold}, {"z", {}}})
                                                  << QStringLiteral("x**.y.**z\n");
        QTest::newRow("bold with a trailing space") << TextDelta::fromRuns({{"a", {}}, {"b ", bold}, {"c", {}}}) << QString();
        QTest::newRow("bold italic then italic") << TextDelta::fromRuns({{"a", both}, {".b", italic}, {"c", {}}})
                                                 << QString();
    }
    void stylesReadBack() {
        QFETCH(TextDelta, delta);
        QFETCH(QString, markdown);
        const Document d = Document::fromBlocks({Node::text(names::paragraph, delta)});
        const QString md = encode(d);
        // Rows with no expected Markdown leave the written form open and check only that it reads
        // back.
        if (!markdown.isEmpty()) {
            QCOMPARE(md, markdown);
        }
        const Document back = decode(md);
        QVERIFY2(back.sameContent(d), qPrintable(md + QStringLiteral(" -> ") + describe(back)));
        QVERIFY(!detectDocumentParseIntegrityFailure(back, md).failed);
    }

    void separatedMarkersReadBack() {
        // The form kept for texts whose markers would otherwise pair with their neighbours.
        const TextDelta delta = TextDelta::fromRuns(
            {{"x", {}}, {".y.", {{names::bold, true}}}, {"z", {{names::italic, true}, {names::strikethrough, true}}}});
        const QString md = MarkdownInlineWriter(MarkdownInlineWriter::Escaping::commonMark, MarkdownInlineWriter::Context::block,
                                                {u'*', true})
                               .write(delta);
        // An empty <u></u> stands before each opening marker and after each closing one, which
        // gives two in a row between the bold and the struck run. The > of the tag is punctuation,
        // so ** can open before the full stop, which it could not do straight after x. The pairs
        // must vanish on reading, as the next comparison shows.
        QCOMPARE(md, QStringLiteral("x<u></u>**.y.**<u></u><u></u>~~<u></u>*z*<u></u>~~<u></u>"));
        const Document back = decode(md);
        QVERIFY2(back.root().child(0).delta() == delta, qPrintable(describe(back)));
    }

    void codeLineBreaksAreNormalisedAway() {
        const Attributes code{{names::inlineCode, true}, {names::bold, true}};
        const Document d = Document::fromBlocks({Node::text(names::paragraph, TextDelta::fromRuns({{"x", {}}, {"a\nb", code}}))});
        const Document normal = normalizeEditorDocument(d, EditorProfile::document);
        // Only the line break loses the code style. It keeps bold, so the one run becomes three.
        const TextDelta expected = TextDelta::fromRuns({{"x", {}}, {"a", code}, {"\n", {{names::bold, true}}}, {"b", code}});
        QVERIFY(normal.root().child(0).delta() == expected);
        // Normalising a second time must change nothing.
        QVERIFY(normalizeEditorDocument(normal, EditorProfile::document).isSame(normal));
        // Written as the editor holds it, and the written form reads back that way.
        QCOMPARE(encode(d), encode(normal));
        QVERIFY2(decode(encode(d)).sameContent(normal), qPrintable(encode(d)));
    }

    void integrityFailsOnLiteralBold() {
        // A bold run CommonMark leaves as asterisks and our decoder does not pair
        // ("**" runs of different lengths), written by hand.
        const QString md = QStringLiteral("# 题\n\n前***“引用”**后文");
        const DocumentParseIntegrityReport report = detectDocumentParseIntegrityFailure(decode(md), md);
        QVERIFY(report.failed);
        // Headings and images match their counts in the source, so this failure comes from the
        // leaked asterisks alone. The diagnostics are one summary line and one sample for the
        // single paragraph.
        QCOMPARE(report.rawSyntaxParagraphs, 1);
        QCOMPARE(report.diagnostics.size(), 2);
        QVERIFY(report.diagnostics[0].startsWith(
            QStringLiteral("[LibraryChapterEditor] document parse integrity mismatch headings=1/1 images=0/0")));
        QVERIFY(report.diagnostics[1].startsWith(QStringLiteral("[LibraryChapterEditor] raw-syntax-leak sample 1/1 \"")));
    }

    void strictDecodeRefusesLeaks() {
        QVERIFY(decodeDocumentMarkdownStrictly(u"# 题\n\n**粗**", QStringLiteral("c1")).blockCount() == 2);
        try {
            // The same broken text as in the test above, but here the failure arrives as an
            // exception whose message ends with the id passed in.
            decodeDocumentMarkdownStrictly(u"# 题\n\n前***“引用”**后文", QStringLiteral("c1"));
            QFAIL("expected a StateError");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("Document markdown parse integrity failed: c1"));
        }
    }

    void blankSourceNeverFails() {
        QVERIFY(!detectDocumentParseIntegrityFailure(Document::blank(), QStringLiteral(" \n")).failed);
        // White space alone and a null string both decode to the blank document.
        QVERIFY(decode(QStringLiteral(" \n")).sameContent(Document::blank()));
        QVERIFY(decode(QString()).sameContent(Document::blank()));
    }

    void capsNestingDepth() {
        // Asks for 200 nested quotes. The depth is taken as the longest path met on the walk, and
        // the text must survive although the nesting is cut.
        const QString md = QString(200, u'>') + QStringLiteral(" deep");
        const Document d = decode(md);
        int depth = 0;
        d.walk([&](const Node&, const Path& path) {
            depth = std::max(depth, static_cast<int>(path.size()));
            return true;
        });
        QVERIFY(depth <= 65);
        QVERIFY(d.plainText().contains(QStringLiteral("deep")));
    }

    void writtenDocumentsReadBackAndPassTheCheck_data() {
        QTest::addColumn<bool>("styled");
        QTest::newRow("plain text") << false;
        QTest::newRow("styled runs") << true;
    }
    void writtenDocumentsReadBackAndPassTheCheck() {
        QFETCH(bool, styled);
        // Fixed seeds make a failing document come up again on the next run. Adding or removing a
        // draw in the helpers changes the documents that follow it.
        QRandomGenerator random(styled ? 7 : 8);
        constexpr int kDocuments = 10000;
        for (int i = 0; i < kDocuments; ++i) {
            std::vector<Node> blocks;
            const int count = 1 + static_cast<int>(random.bounded(4));
            for (int b = 0; b < count; ++b) {
                blocks.push_back(randomBlock(random, styled));
            }
            // Normalised as the editor holds it: code runs keep no line breaks.
            const Document d = normalizeEditorDocument(Document::fromBlocks(blocks), EditorProfile::document);
            const QString md = encode(d);
            const Document back = decode(md);
            const DocumentParseIntegrityReport report = detectDocumentParseIntegrityFailure(back, md);
            // The message carries the Markdown and the diagnostics, since the loop index alone
            // would not show what was generated.
            QVERIFY2(!report.failed, qPrintable(md + u'\n' + report.diagnostics.join(u'\n')));
            QVERIFY2(back.sameContent(d), qPrintable(describe(d) + u'\n' + md + QStringLiteral(" -> ") + describe(back)));
        }
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc file included after the class definition,
// so the include below stays last.
QUILLORY_TEST_CLASS(DocumentMarkdownTest)
#include "document_markdown_test.moc"
