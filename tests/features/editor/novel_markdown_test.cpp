/*
 * Checks how novel text is turned into editor documents and back: recognising scene and dialogue
 * lines, decoding and encoding Markdown, cleaning up chapter text, and producing reading text
 * without markers. The line predicates are compared with reference regular expressions, first on
 * named rows and then on random strings. Decoding is checked for stability, not for equality with
 * its input: text is decoded, encoded and decoded again, and the second document must have the
 * same content as the first. The random tests use fixed seeds, so a failure can be repeated.
 */
#include "test_registry.h"

#include "features/editor/domain/chapter_markdown_cleanup.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "features/editor/domain/chapter_reading_text.h"
#include "features/editor/domain/novel_document_conversion.h"
#include "features/editor/domain/novel_paragraph_patterns.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "core/text.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using namespace quillory::editor;

namespace {

// The shared class is a bracketed string; its first and last characters are cut off so that its
// members can sit inside a larger class, such as the negated one in scenePattern.
QString whitespaceInner() {
    QString c = QString::fromUtf16(text::kWhitespaceClass);
    return c.mid(1, c.size() - 2);
}

// The reference patterns with ECMAScript's classes, "." and "$" spelled out.
const QRegularExpression& scenePattern() {
    // \A and \z tie the match to the whole string. With $ it could end before a final line break,
    // and "#夜晚\n" would pass as a scene. arg() fills both places marked %1.
    static const QRegularExpression p(QStringLiteral("\\A#[^%1#，,]+([，,]#[^%1#，,]+)*[，,]?\\z").arg(whitespaceInner()));
    return p;
}
const QRegularExpression& dialoguePattern() {
    // After the name there must be whitespace or, seen by lookahead, an opening parenthesis, so
    // "@张三：“走吧”" fails. A quote must follow the colon at once and another must end the string, but
    // the two need not match. Line breaks are excluded by an explicit class because PCRE's dot by
    // default stops at \n and would run past \r and the Unicode separators.
    static const QRegularExpression p(
        QStringLiteral("\\A@([\\x{4e00}-\\x{9fff}A-Za-z0-9_]+)(?:[%1]+|(?=[(\\x{FF08}]))([(（][^)）]*[)）])?"
                       "[^\\n\\r\\x{2028}\\x{2029}]*[：:][“”\"'][^\\n\\r\\x{2028}\\x{2029}]*[“”\"']\\z")
            .arg(whitespaceInner()));
    return p;
}

bool sceneByPattern(QString text) {
    // Blanks, tabs and ideographic spaces are trimmed but line breaks are not, so a scene line
    // followed by \n still fails. Dialogue has no such trim, and there a trailing blank means no
    // match.
    static const QRegularExpression trailing(QStringLiteral("[ \\t\\x{3000}]+\\z"));
    text.remove(trailing);
    return scenePattern().match(text).hasMatch();
}

QString randomString(QRandomGenerator& random, QStringView alphabet, int maxLength) {
    // bounded() excludes its limit, so the + 1 makes maxLength itself possible. Zero is possible
    // too, which puts empty strings in the test. The alphabet must not be empty.
    const int length = static_cast<int>(random.bounded(maxLength + 1));
    QString s;
    for (int i = 0; i < length; ++i) {
        s += alphabet[static_cast<qsizetype>(random.bounded(static_cast<int>(alphabet.size())))];
    }
    return s;
}

// Lists the page's direct children only; nested blocks don't appear.
QStringList blockTypes(const Document& d) {
    QStringList types;
    d.root().children().forEach([&](const Node& n) { types << n.type(); });
    return types;
}
QStringList blockTexts(const Document& d) {
    QStringList texts;
    d.root().children().forEach([&](const Node& n) { texts << n.plainText(); });
    return texts;
}

}  // namespace

class NovelMarkdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sceneTest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scene");
        QTest::newRow("full-width comma") << QStringLiteral("#夜晚，#街道") << true;
        QTest::newRow("ascii, trailing comma") << QStringLiteral("#night,#street,") << true;
        QTest::newRow("ideographic spaces after") << QStringLiteral("#夜晚，#街道\u3000\u3000") << true;
        // A mark must be followed directly by text, which is what separates a tag from a Markdown
        // heading.
        QTest::newRow("space after mark") << QStringLiteral("# 标题") << false;
        QTest::newRow("space instead of comma") << QStringLiteral("#夜晚 #街道") << false;
        QTest::newRow("double mark") << QStringLiteral("##夜晚") << false;
        QTest::newRow("final line break") << QStringLiteral("#夜晚\n") << false;
        QTest::newRow("two lines") << QStringLiteral("#夜晚\n#街道") << false;
    }
    void sceneTest() {
        QFETCH(QString, text);
        QFETCH(bool, scene);
        QCOMPARE(isSceneParagraphText(text), scene);
        // Holding the pattern to the same rows shows that the reference used on random strings
        // agrees with the known cases.
        QCOMPARE(sceneByPattern(text), scene);
    }

    void dialogueTest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dialogue");
        QTest::newRow("plain") << QStringLiteral("@张三 说：“走吧”") << true;
        QTest::newRow("note") << QStringLiteral("@张三（低声）：“走吧”") << true;
        QTest::newRow("apostrophes") << QStringLiteral("@张三 说：'好'") << true;
        QTest::newRow("no space or note") << QStringLiteral("@张三：“走吧”") << false;
        QTest::newRow("no quotes") << QStringLiteral("@张三 说：走吧") << false;
        // The opening quote has to touch the colon; a blank between them is enough to make the
        // line prose.
        QTest::newRow("space after colon") << QStringLiteral("@张三 说: “走吧”") << false;
        QTest::newRow("trailing space") << QStringLiteral("@张三 说：“走吧” ") << false;
        QTest::newRow("line break in tail") << QStringLiteral("@张三 说\n：“走吧”") << false;
    }
    void dialogueTest() {
        QFETCH(QString, text);
        QFETCH(bool, dialogue);
        QCOMPARE(isDialogueText(text), dialogue);
        QCOMPARE(dialoguePattern().match(text).hasMatch(), dialogue);
    }

    void predicatesAgreeWithPatternsOnRandomStrings() {
        QRandomGenerator random(20261215);
        const QString alphabet = QStringLiteral("#@,， \t\u3000\n\r\u2028(（)）:：“”\"'a张_.");
        for (int i = 0; i < 20000; ++i) {
            QString text = randomString(random, alphabet, 16);
            // A random string seldom opens with a mark, and both predicates need one there. So a
            // quarter of the strings get "#" (i = 0, 4, 8), a quarter get "@" (i = 2, 6, 10), and
            // those with odd i stay as drawn.
            if (i % 2 == 0) {
                text.prepend(i % 4 == 0 ? u'#' : u'@');
            }
            QVERIFY2(isSceneParagraphText(text) == sceneByPattern(text), qPrintable(text));
            QVERIFY2(isDialogueText(text) == dialoguePattern().match(text).hasMatch(), qPrintable(text));
        }
    }

    void encodesBlocksSeparatedByBlankLines() {
        const Document d = Document::fromBlocks({Node::paragraph(QStringLiteral("甲")), Node::paragraph(),
                                                 Node::paragraph(QStringLiteral("乙"))});
        const QString md = encodeEditorDocumentToMarkdown(d, EditorProfile::novel);
        // Blocks are joined by \n\n and the text ends in one \n. The empty paragraph puts nothing
        // between its two joins, hence four breaks in a row. Decoding reads them as one gap, so
        // the empty paragraph is lost.
        QCOMPARE(md, QStringLiteral("甲\n\n\n\n乙\n"));
        QCOMPARE(blockTexts(decodeEditorDocumentFromMarkdown(md, EditorProfile::novel)),
                 QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(encodeEditorDocumentToMarkdown(Document::blank(), EditorProfile::novel), QStringLiteral("\n"));
    }

    void writesStylesAsMarkers() {
        // Bold is shared by a and b, so its marker stays open across them and only the italic
        // closes in between.
        const TextDelta delta = TextDelta::fromRuns({{QStringLiteral("a"), {{names::bold, true}, {names::italic, true}}},
                                                     {QStringLiteral("b"), {{names::bold, true}}},
                                                     {QStringLiteral("c"), {{names::italic, true}}},
                                                     {QStringLiteral("d"), {{names::strikethrough, true}}},
                                                     {QStringLiteral("e"), {{names::underline, true}}},
                                                     {QStringLiteral("f"), {{names::inlineCode, true}}},
                                                     {QStringLiteral("g"), {{names::href, "https://x.y"}}},
                                                     {QStringLiteral("h"), {{names::formula, "x^2"}}}});
        const Document d = Document::fromBlocks({Node::text(names::paragraph, delta)});
        const QString md = encodeEditorDocumentToMarkdown(d, EditorProfile::novel);
        QCOMPARE(md, QStringLiteral("**_a_b**_c_~~d~~<u>e</u>`f`[g](https://x.y)$x^2$\n"));
        // The novel profile reads the markers back as text.
        QCOMPARE(blockTexts(decodeEditorDocumentFromMarkdown(md, EditorProfile::novel)),
                 QStringList(QStringLiteral("**_a_b**_c_~~d~~<u>e</u>`f`[g](https://x.y)$x^2$")));
    }

    void decodes_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("texts");
        const QString p = names::paragraph;
        // Input without content still gives one empty paragraph, not a page without blocks.
        QTest::newRow("empty") << QString() << QStringList{p} << QStringList{QString()};
        QTest::newRow("blank") << QStringLiteral(" \n\t\n") << QStringList{p} << QStringList{QString()};
        QTest::newRow("empty paragraph between") << QStringLiteral("甲\n\n\n\n乙\n") << QStringList{p, p}
                                                 << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        QTest::newRow("single newline stays") << QStringLiteral("甲\n乙") << QStringList{p}
                                              << QStringList{QStringLiteral("甲\n乙")};
        // An ideographic space doesn't make a line blank; a line of ordinary blanks and tabs does,
        // as the next row shows. There the ideographic spaces that open a line are also kept,
        // while trailing blanks are dropped.
        QTest::newRow("ideographic space line") << QStringLiteral("甲\n\u3000\n乙") << QStringList{p}
                                                << QStringList{QStringLiteral("甲\n\u3000\n乙")};
        QTest::newRow("blank line with spaces") << QStringLiteral("甲 \n  \t\n\u3000\u3000乙  ") << QStringList{p, p}
                                                << QStringList{QStringLiteral("甲"), QStringLiteral("\u3000\u3000乙")};
        // A lone \r counts as a line break, so \r\r parts blocks just as \r\n\r\n does. The
        // leading byte order mark is dropped.
        QTest::newRow("crlf, cr and bom") << QStringLiteral("\uFEFF甲\r\n\r\n乙\r\r丙") << QStringList{p, p, p}
                                          << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        // isDialogueText rejects a trailing blank, so the block has to be trimmed before its type
        // is chosen.
        QTest::newRow("dialogue after trimming") << QStringLiteral("@张三 说：“走吧” \n\n他看着 @李四")
                                                 << QStringList{names::dialogueParagraph, p}
                                                 << QStringList{QStringLiteral("@张三 说：“走吧”"), QStringLiteral("他看着 @李四")};
        // The type is chosen for the whole block, not line by line, and a line break inside rules
        // out a scene.
        QTest::newRow("scene lines in one block") << QStringLiteral("#夜晚\n#街道") << QStringList{p}
                                                  << QStringList{QStringLiteral("#夜晚\n#街道")};
        QTest::newRow("scene") << QStringLiteral("#夜晚，#街道") << QStringList{names::sceneParagraph}
                               << QStringList{QStringLiteral("#夜晚，#街道")};
        QTest::newRow("markdown stays plain") << QStringLiteral("# 标题\n\n**粗**") << QStringList{p, p}
                                              << QStringList{QStringLiteral("# 标题"), QStringLiteral("**粗**")};
    }
    void decodes() {
        QFETCH(QString, markdown);
        QFETCH(QStringList, types);
        QFETCH(QStringList, texts);
        const Document d = decodeEditorDocumentFromMarkdown(markdown, EditorProfile::novel);
        QCOMPARE(blockTypes(d), types);
        QCOMPARE(blockTexts(d), texts);
        const Document again =
            decodeEditorDocumentFromMarkdown(encodeEditorDocumentToMarkdown(d, EditorProfile::novel), EditorProfile::novel);
        // The text may change on the way, as blanks are trimmed and empty blocks dropped. What
        // must hold is that the encoded document decodes to the same content.
        QVERIFY(again.sameContent(d));
    }

    void roundTripsRandomText() {
        QRandomGenerator random(42);
        // \n is listed twice and so drawn twice as often, which makes blank lines, and with them
        // several blocks, more likely.
        const QString alphabet = QStringLiteral("a甲 \t\n\n\r\uFEFF\u3000#@，：“”*_");
        for (int i = 0; i < 10000; ++i) {
            const QString x = randomString(random, alphabet, 40);
            const Document d = decodeEditorDocumentFromMarkdown(x, EditorProfile::novel);
            const QString md = encodeEditorDocumentToMarkdown(d, EditorProfile::novel);
            const Document again = decodeEditorDocumentFromMarkdown(md, EditorProfile::novel);
            QVERIFY2(again.sameContent(d), qPrintable(x));
            // Encoding must settle after one pass: the document read back gives the same
            // characters again.
            QCOMPARE(encodeEditorDocumentToMarkdown(again, EditorProfile::novel), md);
        }
    }

    void sanitizes_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("result");
        // A heading that repeats a title is removed together with the blank lines after it. Any
        // other heading is left alone, as the next row shows.
        QTest::newRow("own title heading") << QStringLiteral("# 第1章 开始\n\n\n正文") << QStringList{QStringLiteral("第1章 开始")}
                                           << QStringLiteral("正文");
        QTest::newRow("other heading") << QStringLiteral("# 别的\n正文") << QStringList{QStringLiteral("第1章")}
                                       << QStringLiteral("# 别的\n正文");
        // A line is dropped when it holds just the word placeholder, ignoring case and outer
        // blanks; with more text it stays. Line ends come out as \n.
        QTest::newRow("placeholder lines") << QStringLiteral("甲\r\n  PlaceHolder \nplaceholder text") << QStringList{}
                                           << QStringLiteral("甲\nplaceholder text");
    }
    void sanitizes() {
        QFETCH(QString, markdown);
        QFETCH(QStringList, titles);
        QFETCH(QString, result);
        QCOMPARE(sanitizeEditorMarkdown(markdown, titles), result);
    }

    void headingTextAndImageSources() {
        // A heading is one to six hashes and a blank. Seven hashes or a missing blank give no
        // value, which differs from an empty heading text.
        QCOMPARE(extractMarkdownHeadingText(u"## 标题 "), std::optional<QString>(QStringLiteral("标题")));
        QCOMPARE(extractMarkdownHeadingText(u"####### x"), std::nullopt);
        QCOMPARE(extractMarkdownHeadingText(u"#x"), std::nullopt);
        // Sources are trimmed, and one that is then empty is left out, so three images give two
        // entries.
        QCOMPARE(extractMarkdownImageSources(u"![a]( one.png ) text ![](two.jpg)![]( )"),
                 QStringList({QStringLiteral("one.png"), QStringLiteral("two.jpg")}));
    }

    void preprocessesImports() {
        // Each line with text becomes a paragraph: the single break after 甲 is widened to two, and
        // the three after 乙 shrink to two. Decoding the raw text would have kept 甲 and 乙 in one
        // block.
        QCOMPARE(preprocessImportContent(u"\n甲\n乙\t \n\n\n丙"), QStringLiteral("甲\n\n乙\n\n丙"));
    }

    void stripsLeadingSummary_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("result");
        // Runs of blanks compare as one, so the double blank in the text still matches the
        // summary. In the next row the match ignores the heading's hashes.
        QTest::newRow("summary block") << QStringLiteral("他 走了") << QStringLiteral("他  走了\n\n正文\n\n后文")
                                       << QStringLiteral("正文\n\n后文");
        QTest::newRow("summary heading") << QStringLiteral("他走了") << QStringLiteral("## 他走了\n\n正文") << QStringLiteral("正文");
        // When nothing would remain after the removal, the text is kept.
        QTest::newRow("only the summary") << QStringLiteral("他走了") << QStringLiteral("他走了") << QStringLiteral("他走了");
        QTest::newRow("other first block") << QStringLiteral("他走了") << QStringLiteral("正文\r\n下一行")
                                           << QStringLiteral("正文\n下一行");
        // With a blank summary no leading block is taken away, but placeholder lines are still
        // cleaned out.
        QTest::newRow("blank summary") << QStringLiteral(" ") << QStringLiteral("placeholder\n正文") << QStringLiteral("正文");
    }
    void stripsLeadingSummary() {
        QFETCH(QString, summary);
        QFETCH(QString, markdown);
        QFETCH(QString, result);
        QCOMPARE(stripLeadingChapterSummaryFromMarkdown(summary, markdown), result);
    }

    void normalisesByProfile() {
        const Node nested = Node::create(names::bulletedList, {}, TextDelta(QStringLiteral("项")),
                                         {Node::paragraph(QStringLiteral("#夜晚")), Node::paragraph(QStringLiteral("@张三 说：“走”"))});
        const Document d = Document::fromBlocks({Node::paragraph(QStringLiteral("#旅行")), nested});
        const Document novel = normalizeEditorDocument(d, EditorProfile::novel);
        QCOMPARE(novel.root().child(0).type(), names::sceneParagraph);
        // Classification reaches nested blocks as well as top-level ones.
        QCOMPARE(novel.root().child(1).child(0).type(), names::sceneParagraph);
        QCOMPARE(novel.root().child(1).child(1).type(), names::dialogueParagraph);
        // A paragraph that becomes a scene keeps its key, so code that holds the key still finds
        // the block.
        QCOMPARE(novel.root().child(0).key(), d.root().child(0).key());
        // The document profile has no scene or dialogue step: it hands the same document back, and
        // "#旅行" stays a paragraph when decoded.
        QVERIFY(normalizeEditorDocument(d, EditorProfile::document).isSame(d));
        QVERIFY(decodeEditorDocumentFromMarkdown(u"#旅行", EditorProfile::document).root().child(0).type() == names::paragraph);
        // A page without children is replaced by a blank document in both profiles.
        const Document empty{Node::create(names::page)};
        QVERIFY(normalizeEditorDocument(empty, EditorProfile::novel).sameContent(Document::blank()));
        QVERIFY(normalizeEditorDocument(empty, EditorProfile::document).sameContent(Document::blank()));
    }

    void writesChildrenIndented() {
        const Node parent = Node::create(names::paragraph, {}, TextDelta(QStringLiteral("甲")),
                                         {Node::paragraph(QStringLiteral("乙\n\n丙")), Node::paragraph(QStringLiteral("丁"))});
        const Document d = Document::fromBlocks({parent, Node::text(names::sceneParagraph, TextDelta(QStringLiteral("#夜")))});
        // Children are indented by one tab, put on both text lines of "乙\n\n丙" but not on the
        // blank line between them. One break parts the parent from its first child; siblings are
        // parted by a blank line.
        QCOMPARE(encodeEditorDocumentToMarkdown(d, EditorProfile::novel), QStringLiteral("甲\n\t乙\n\n\t丙\n\n\t丁\n\n#夜\n"));
        // The document profile has no converter for novel kinds; their text is kept as paragraphs.
        QCOMPARE(encodeEditorDocumentToMarkdown(Document::fromBlocks({d.root().child(1)}), EditorProfile::document),
                 QStringLiteral("\\#夜\n"));
    }

    void readingText() {
        // The types are set directly here: with a blank after its comma, the first text would not
        // be recognised as a scene.
        const Document d = Document::fromBlocks({Node::text(names::sceneParagraph, TextDelta(QStringLiteral("#夜晚, #街道,"))),
                                                 Node::text(names::dialogueParagraph, TextDelta(QStringLiteral("@张三（低声）：“走吧”"))),
                                                 Node::paragraph(QStringLiteral("他看着 @李四 笑了")), Node::paragraph(QStringLiteral(" "))});
        // The scene loses its marks and trailing comma, and its tags are joined by a full-width
        // comma. The dialogue loses "@" and the note in parentheses. The blank paragraph adds no
        // line.
        QCOMPARE(collectPreviewText(d), QStringLiteral("夜晚，街道\n张三：“走吧”\n他看着李四笑了"));
    }

    void readingTextKeepsBlanksBetweenSpacedWords_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading");
        const QString paragraph = names::paragraph;
        const QString dialogue = names::dialogueParagraph;
        QTest::newRow("mention between words") << paragraph << QStringLiteral("Then @Qinghe laughed") << QStringLiteral("Then Qinghe laughed");
        // Blanks beside a Latin name stay as word gaps, except before punctuation, where "@Qinghe
        // ." becomes "Qinghe.".
        QTest::newRow("mention before punctuation") << paragraph << QStringLiteral("He said @Qinghe .") << QStringLiteral("He said Qinghe.");
        QTest::newRow("mention after a comma") << paragraph << QStringLiteral("Yes, @Yan said") << QStringLiteral("Yes, Yan said");
        QTest::newRow("leading mention") << paragraph << QStringLiteral("@Yan nodded") << QStringLiteral("Yan nodded");
        QTest::newRow("two mentions") << paragraph << QStringLiteral("@Yan and @Luo left") << QStringLiteral("Yan and Luo left");
        QTest::newRow("chinese stays joined") << paragraph << QStringLiteral("他看着 @李四 笑了") << QStringLiteral("他看着李四笑了");
        // Around a Chinese name the blanks go even inside an English sentence, so nothing parts
        // "saw" from the name.
        QTest::newRow("chinese name in english") << paragraph << QStringLiteral("I saw @李四 .") << QStringLiteral("I saw李四.");
        // Taking out the note leaves a blank on each side of it, and only one of them is kept.
        QTest::newRow("dialogue note between words") << dialogue << QStringLiteral("@Yan (quietly) \"Go.\"") << QStringLiteral("Yan \"Go.\"");
        QTest::newRow("chinese dialogue note") << dialogue << QStringLiteral("@张三（低声）：“走吧”") << QStringLiteral("张三：“走吧”");
    }

    void readingTextKeepsBlanksBetweenSpacedWords() {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, reading);
        const Node node = Node::text(type, TextDelta(text));
        QCOMPARE(readingLine(node), reading);
    }
};

QUILLORY_TEST_CLASS(NovelMarkdownTest)
#include "novel_markdown_test.moc"
