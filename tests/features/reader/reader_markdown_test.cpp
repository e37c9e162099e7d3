/*
 * Checks the two ways the reader handles novel Markdown: flattening it to plain text, and
 * splitting it into typed blocks for display. Each has a table of small inputs with the exact
 * result, and the tables also fix what happens to malformed marks, which mostly stay as text. A
 * last test feeds both long and repetitive input to the flattening, where slow or deeply nested
 * scanning would show.
 */
#include "test_registry.h"

#include "features/reader/domain/reader_markdown.h"

#include <QTest>

using namespace quillory::reader;

namespace readermarkdowntest {

// type, text, level, number (-1 none), url
struct ExpectedBlock {
    ReaderDocumentBlockType type;
    QString text;
    // Zero is what a block without a heading level must report, so the table rows can leave it
    // out.
    int level = 0;
    // The comparison turns a missing number into -1, so a row that leaves this out demands that
    // the block has none.
    qint64 number = -1;
    QString url;
};

}  // namespace readermarkdowntest

// Lets QTest carry the list in a column. The macro has to stand outside any namespace, so the full
// name is spelled out.
Q_DECLARE_METATYPE(QList<readermarkdowntest::ExpectedBlock>)

using readermarkdowntest::ExpectedBlock;

class ReaderMarkdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizesNovelText_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dialogue with full-width parentheses") << u"@张三 （低声）你好"_qs << u"张三低声你好"_qs;
        QTest::newRow("reference-only mentions") << u"@张三、@李四"_qs << u"张三、李四"_qs;
        // The separator depends on the line: tags and mentions together are joined with `、`, while
        // a line of tags alone, as in the next cases, gets `，`.
        QTest::newRow("reference-only tag and mention") << u"#客栈 @张三"_qs << u"客栈、张三"_qs;
        QTest::newRow("scene line with full-width comma") << u"#雨夜，#客栈"_qs << u"雨夜，客栈"_qs;
        QTest::newRow("scene line with spaces") << u"  #雨夜 #客栈  "_qs << u"雨夜，客栈"_qs;
        // The dropped line leaves two blank gaps behind, which must close to a single blank line.
        // A capital first letter, as in the next case, is enough to keep such a line.
        QTest::newRow("lower-case key/value prose dropped")
            << u"他走了。\n\nnote: he left\n\n她留下。"_qs << u"他走了。\n\n她留下。"_qs;
        QTest::newRow("capitalised prose kept") << u"Note: he left"_qs << u"Note: he left"_qs;
        QTest::newRow("placeholder and ::text lines dropped")
            << u"开头\nPlaceholder\n::text\n结尾"_qs << u"开头\n结尾"_qs;
        QTest::newRow("yaml metadata fence vanishes")
            << u"前文\n\n```yaml\ntitle: x\nstatus: open\n```\n\n后文"_qs << u"前文\n\n后文"_qs;
        // Under `notes` the lines are judged one by one: a, b and c go as key/value lines and the
        // last sentence stays. Under `yaml`, in the next case, the whole block goes, that sentence
        // included.
        QTest::newRow("metadata under another info string stays as lines")
            << u"```notes\na: 1\nb: 2\nc: 3\nThe end.\n```"_qs << u"The end."_qs;
        QTest::newRow("the same block under yaml vanishes whole")
            << u"```yaml\na: 1\nb: 2\nc: 3\nThe end.\n```"_qs << QString();
        QTest::newRow("prose fence keeps its body")
            << u"```\n他说：\n走吧。\n```"_qs << u"他说：\n走吧。"_qs;
        QTest::newRow("blank fence vanishes") << u"甲\n\n```js\n   \n```\n\n乙"_qs << u"甲\n\n乙"_qs;
        // With no closing fence there is no block to drop, so the fence line stays as text;
        // `title: x` still goes under the key/value line rule.
        QTest::newRow("unclosed fence stays as text") << u"```yaml\ntitle: x"_qs << u"```yaml"_qs;
        QTest::newRow("five blank lines collapse") << u"甲\n\n\n\n\n\n乙"_qs << u"甲\n\n乙"_qs;
        QTest::newRow("carriage returns") << u"甲\r\n乙\r丙"_qs << u"甲\n乙\n丙"_qs;
        // A hash followed by a space is a heading mark, one directly before a name is a tag. Both
        // come out as bare text here.
        QTest::newRow("heading loses its marker, scene tag does not")
            << u"# 标题\n\n#雨夜"_qs << u"标题\n\n雨夜"_qs;
        QTest::newRow("heading stays its own paragraph") << u"段一\n\n## 标题\n正文"_qs << u"段一\n\n标题\n正文"_qs;
        QTest::newRow("blockquote marker") << u"> 引文"_qs << u"引文"_qs;
        QTest::newRow("images, links, emphasis and code")
            << u"见![图](a.png)与[链接](b.html)，**粗**、*斜*和`码`"_qs << u"见图与链接，粗、斜和码"_qs;
        // Spaces around a mention go between Chinese characters but stay around a Latin name,
        // where they separate words.
        QTest::newRow("Chinese mention between spaces") << u"他对 @张三 说"_qs << u"他对张三说"_qs;
        QTest::newRow("Latin mention between spaces") << u"said @Tom to"_qs << u"said Tom to"_qs;
        QTest::newRow("mention without spaces and inline tag")
            << u"见到@李四在#客栈里"_qs << u"见到李四在客栈里"_qs;
        QTest::newRow("ideographic spaces count as white space")
            << u"他对\u3000@张三\u3000说"_qs << u"他对张三说"_qs;
        QTest::newRow("lone marks stay") << u"价格 @ 10 # 号"_qs << u"价格 @ 10 # 号"_qs;
        // One mark of each pair is kept, and the spaces around it stay too, unlike those around a
        // plain mention.
        QTest::newRow("doubled marks keep one") << u"见 @@张三 与 ##客栈"_qs << u"见 @张三 与 #客栈"_qs;
        QTest::newRow("tag mark before a mention") << u"#@张三 在场"_qs << u"张三 在场"_qs;
        QTest::newRow("unbalanced bold leaves one mark") << u"a **b* c"_qs << u"a *b c"_qs;
        QTest::newRow("bold italic") << u"***粗斜***"_qs << u"粗斜"_qs;
        QTest::newRow("italic inside code") << u"`码 *不斜* 码`"_qs << u"码 不斜 码"_qs;
        QTest::newRow("bold across a line break") << u"**甲\n乙**"_qs << u"甲\n乙"_qs;
        // One opening bracket is used up by the first closing part, `](乙)`. The text that is left,
        // `[甲](丙)`, looks like a link but is not read a second time.
        QTest::newRow("nested link keeps the rest of the outer one") << u"[[甲](乙)](丙)"_qs << u"[甲](丙)"_qs;
        QTest::newRow("unclosed link stays") << u"[甲](乙"_qs << u"[甲](乙"_qs;
        QTest::newRow("lone carriage return at the end") << u"甲\r\n\r\n乙\r"_qs << u"甲\n\n乙"_qs;
        QTest::newRow("dropped line between blank lines")
            << u"甲\n\nnote: x\n\n\n乙"_qs << u"甲\n\n乙"_qs;
        // The input is 200,000 runs of 5 characters, one million in all, and 200,000 characters
        // remain. A scan that started over for each run would take far too long here.
        QTest::newRow("a megabyte line of bold runs")
            << QStringLiteral("**粗**").repeated(200'000) << QStringLiteral("粗").repeated(200'000);
    }
    void normalizesNovelText() {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(normalizeReaderMarkdown(markdown), expected);
    }

    void parsesDocumentBlocks_data() {
        using T = ReaderDocumentBlockType;
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<ExpectedBlock>>("expected");
        QTest::newRow("list item with link and bold")
            << u"  - [链接](a.png) **粗体**"_qs << QList<ExpectedBlock>{{T::unorderedListItem, u"链接 粗体"_qs}};
        QTest::newRow("level-3 heading") << u"### 标题"_qs << QList<ExpectedBlock>{{T::heading, u"标题"_qs, 3}};
        // Headings go up to six hashes; with seven the line is a paragraph and keeps them.
        QTest::newRow("seven hashes are prose")
            << u"####### 七"_qs << QList<ExpectedBlock>{{T::paragraph, u"####### 七"_qs}};
        QTest::newRow("year with a full stop is an ordered item")
            << u"1986. 年"_qs << QList<ExpectedBlock>{{T::orderedListItem, u"年"_qs, 0, 1986}};
        // Twenty digits do not fit in a qint64. The line is still an ordered item, but it has no
        // number instead of a wrapped one.
        QTest::newRow("digits too long for a number")
            << u"99999999999999999999. 项"_qs << QList<ExpectedBlock>{{T::orderedListItem, u"项"_qs}};
        // Lines of a paragraph are joined with one space. The dashes below it are a divider, where
        // CommonMark would turn the paragraph into a heading.
        QTest::newRow("divider after two lines")
            << u"第一行\n第二行\n---"_qs
            << QList<ExpectedBlock>{{T::paragraph, u"第一行 第二行"_qs}, {T::divider, QString()}};
        // `* * *` also begins like a list item, so the divider has to be tested for first.
        QTest::newRow("spaced asterisks and underscores are dividers")
            << u"* * *\n___"_qs << QList<ExpectedBlock>{{T::divider, QString()}, {T::divider, QString()}};
        // No blank line is needed before the item, and it may start at 2; CommonMark lets only a
        // list starting at 1 break into a paragraph.
        QTest::newRow("ordered item ends a paragraph")
            << u"段落\n2. 项目"_qs
            << QList<ExpectedBlock>{{T::paragraph, u"段落"_qs}, {T::orderedListItem, u"项目"_qs, 0, 2}};
        QTest::newRow("image with trimmed alt and source")
            << u"![ 封面 ]( cover.png )"_qs << QList<ExpectedBlock>{{T::image, u"封面"_qs, 0, -1, u"cover.png"_qs}};
        QTest::newRow("blockquote with emphasis")
            << u"> 引用 *斜体* `码`"_qs << QList<ExpectedBlock>{{T::blockquote, u"引用 斜体 码"_qs}};
        QTest::newRow("blank lines split paragraphs, carriage returns included")
            << u"甲\r\n\r\n乙\r丙"_qs
            << QList<ExpectedBlock>{{T::paragraph, u"甲"_qs}, {T::paragraph, u"乙 丙"_qs}};
        QTest::newRow("nothing but blank lines") << u"\n  \n"_qs << QList<ExpectedBlock>{};
        QTest::newRow("nested link and unclosed italic in a list item")
            << u"- [[甲](乙)](丙) *未闭"_qs << QList<ExpectedBlock>{{T::unorderedListItem, u"[甲](丙) *未闭"_qs}};
        // The bold marks sit on different lines and must still be matched as a pair, with the line
        // break between them turned into a space.
        QTest::newRow("bold across joined lines")
            << u"**甲\n乙**"_qs << QList<ExpectedBlock>{{T::paragraph, u"甲 乙"_qs}};
    }
    void parsesDocumentBlocks() {
        QFETCH(QString, markdown);
        QFETCH(QList<ExpectedBlock>, expected);
        const QList<ReaderDocumentBlock> blocks = parseReaderDocumentBlocks(markdown);
        // The counts are compared first; a mismatch ends the test here, so the loop cannot index
        // past the end of `expected`.
        QCOMPARE(blocks.size(), expected.size());
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const ReaderDocumentBlock& block = blocks[i];
            const ExpectedBlock& want = expected[i];
            QCOMPARE(int(block.type), int(want.type));
            QCOMPARE(block.text, want.text);
            QCOMPARE(block.level, want.level);
            QCOMPARE(block.number.value_or(-1), want.number);
            QCOMPARE(block.url, want.url);
        }
    }

    // What the scanners stand in for must still read right on hostile input.
    void hostileInputReadsRight() {
        QString fences = u"开头\n"_qs;
        // The fence lines have no info string, so each could open or close a block. Only the start
        // of the result is checked.
        for (int i = 0; i < 2000; ++i) fences += u"```\n甲\n"_qs;
        const QString normalizedFences = normalizeReaderMarkdown(fences);
        QVERIFY(normalizedFences.startsWith(u"开头\n甲"_qs));

        const QString marks = QString(10000, u'@');
        // No name follows any of the marks, so nothing is removed, unlike the doubled mark before
        // a name in the table.
        QCOMPARE(normalizeReaderMarkdown(marks), marks);

        const QString brackets = QString(5000, u'[') + u"x](y)"_qs;
        // One bracket pairs with `](y)` and goes with it; the other 4999 stay as text.
        QCOMPARE(normalizeReaderMarkdown(brackets), QString(4999, u'[') + u'x');

        const QString spaced = u"甲"_qs + QString(5000, u' ') + u"乙"_qs;
        // 5000 spaces shrink to one, not to none: the rule that removes spaces applies around
        // mentions.
        QCOMPARE(normalizeReaderMarkdown(spaced), u"甲 乙"_qs);
    }
};

// Registers the class with the shared test runner. The moc output included next must follow the
// class, because Q_OBJECT is used in this .cpp.
QUILLORY_TEST_CLASS(ReaderMarkdownTest)
#include "reader_markdown_test.moc"
