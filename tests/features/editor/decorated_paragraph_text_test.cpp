/*
 * Tests the functions that split a paragraph into styled runs, hiding markers, marking names and
 * enlarging headings without changing a character. A seeded random test compares the matchers with
 * reference regular expressions and checks that decorated text reads back unchanged. Table-driven
 * tests then pin exact splits, written in the compact notation that shown() produces from a span
 * tree. The last tables fix heading levels, font scales and the styles derived from a base style.
 */
#include "test_registry.h"

#include "core/text.h"
#include "features/editor/domain/decorated_paragraph_text.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using namespace quillory::editor;

namespace decorated_text_test {

// Drops the first and last characters of the class, its brackets, so that the patterns below can
// put the contents inside larger classes such as "[^%1#，,]".
QString decoSpaceClass() {
    const QString c = QString::fromUtf16(text::kWhitespaceClass);
    return c.mid(1, c.size() - 2);
}

// The reference patterns with ECMAScript's classes spelled out for PCRE.
const QRegularExpression& markerPattern() {
    // Group 1 is the white space before the marker, or empty at the start of the text; group 2 is
    // the name. Without the multiline option "^" matches only at offset 0, so a marker on a later
    // line needs the line feed itself as its white space.
    static const QRegularExpression p(
        QStringLiteral("(^|[%1])[@#]([\\x{4e00}-\\x{9fff}A-Za-z0-9_]+)").arg(decoSpaceClass()));
    return p;
}
const QRegularExpression& sceneTagPattern() {
    // The lookarounds accept only a "#" with no other "#" beside it, so "##夜晚" has no match. A tag
    // runs up to white space, another "#" or either comma.
    static const QRegularExpression p(QStringLiteral("(?<!#)#(?!#)([^%1#，,]+)").arg(decoSpaceClass()));
    return p;
}
const QRegularExpression& speakerPattern() {
    // The lookahead requires white space or an opening parenthesis after the name but leaves it
    // out of the match. "@张三 说" matches with a name of length 2, while "@张三：" does not match.
    static const QRegularExpression p(
        QStringLiteral("\\A@([\\x{4e00}-\\x{9fff}A-Za-z0-9_]+)(?=[%1]|[(（])").arg(decoSpaceClass()));
    return p;
}
const QRegularExpression& openingPattern() {
    // White space on both sides belongs to the range: in "@a ( x ) y" the opening range is 2 to 5,
    // and the closing pattern gives 6 to 9.
    static const QRegularExpression p(QStringLiteral("[%1]*[(\\x{FF08}][%1]*").arg(decoSpaceClass()));
    return p;
}
const QRegularExpression& closingPattern() {
    static const QRegularExpression p(QStringLiteral("[%1]*[)\\x{FF09}][%1]*").arg(decoSpaceClass()));
    return p;
}
const QRegularExpression& headingPattern() {
    // Seven hashes fail because the match is anchored at the start and the character after the
    // sixth is not a space. "##\t标题" gives level 2 and a total length of 3.
    static const QRegularExpression p(QStringLiteral("\\A(#{1,6})[ \\t\\x{3000}]+"));
    return p;
}

// Ranges are half-open and do not overlap, since each search resumes where the last match ended.
// With the scene tag pattern "#a#b" gives {0, 2} and {2, 4}.
std::vector<NovelTextRange> decoRangesByPattern(const QRegularExpression& pattern, const QString& text) {
    std::vector<NovelTextRange> ranges;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ranges.push_back(NovelTextRange{int(m.capturedStart()), int(m.capturedEnd())});
    }
    return ranges;
}

// The four values are match start, length of the leading white space, name start and match end.
// For "@甲 @乙" they are {0, 0, 1, 2} and {2, 1, 4, 5}, so the space between belongs to the second
// marker.
std::vector<NovelMarkerMatch> decoMarkersByPattern(const QString& text) {
    std::vector<NovelMarkerMatch> matches;
    for (auto it = markerPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        matches.push_back(NovelMarkerMatch{int(m.capturedStart()), int(m.capturedLength(1)),
                                           int(m.capturedStart(2)), int(m.capturedEnd())});
    }
    return matches;
}

// The runs of a decoration: "=" for the single run unchanged, else each
// child's text after "~" (hidden), "_" (marked) or nothing (plain), by "|".
QString shown(const StyledTextSpan& decorated, const SpanTextStyle& base = {}) {
    const StyledTextSpan span = spanWithTextInLeaves(decorated);
    // "?" stands for a style that is none of the expected ones, here and in the loop below, so a
    // wrongly styled run cannot equal an expected string in the tables.
    if (!span.hasChildren()) return span.style == base ? QStringLiteral("=") : QStringLiteral("?");
    QStringList runs;
    for (const StyledTextSpan& child : span.children) {
        const QString text = child.text.value_or(QString());
        if (child.style == base) runs << text;
        else if (child.style == novelHiddenStyle(base)) runs << u'~' + text;
        else if (child.style == novelMarkedStyle(base)) runs << u'_' + text;
        else runs << u'?' + text;
    }
    return runs.join(u'|');
}

QString decoRandomText(QRandomGenerator& random) {
    // Markers and ASCII spaces appear twice to make them likelier, since a uniform draw would
    // seldom put them next to a name.
    static const QString alphabet = QStringLiteral("@@##  \t\u3000\n甲乙丙ab_9（）()，,：“”\u00A0x");
    // The upper bound is excluded, so lengths run from 0 to 23 and empty texts are tried too. The
    // optional prefix below has 1 to 8 hashes, which also covers runs too long for a heading.
    const int length = int(random.bounded(24));
    QString s;
    for (int i = 0; i < length; ++i) s += alphabet[int(random.bounded(int(alphabet.size())))];
    // A "#" run now and then, for the heading and scene rules.
    if (random.bounded(4) == 0) s.prepend(QString(int(random.bounded(1, 9)), u'#'));
    return s;
}

SpanTextStyle decoSized(double size) {
    SpanTextStyle style;
    style.fontSize = size;
    return style;
}

}  // namespace decorated_text_test

using namespace decorated_text_test;

class DecoratedParagraphTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomTextsKeepTheirTextAndMatchThePatterns() {
        // The fixed seed produces the same texts on each run, so a failure can be repeated and the
        // totals checked at the end stay stable.
        QRandomGenerator random(20261216);
        // How often each matcher found something, so the texts exercise them all.
        int markers = 0, tags = 0, parentheses = 0, speakers = 0, headings = 0;
        for (int round = 0; round < 10000; ++round) {
            const QString text = decoRandomText(random);
            const SpanTextStyle style = round % 2 ? decoSized(18) : SpanTextStyle{};
            // Decoration may split and restyle the text but must not drop, add or move a
            // character: a hidden marker is still part of the plain text.
            QCOMPARE(buildMentionDecoratedTextSpan(text, style).toPlainText(), text);
            QCOMPARE(buildSceneTagDecoratedTextSpan(text, style).toPlainText(), text);
            QCOMPARE(buildDialogueDecoratedTextSpan(text, style).toPlainText(), text);
            // Two runs with different styles let a heading prefix cross a run boundary. The prefix
            // length is random from 0 to 9 and unrelated to the text, so it may even exceed the
            // text's length, and the characters must still survive.
            const StyledTextSpan split = StyledTextSpan::withChildren(
                {StyledTextSpan::run(text.left(2)), StyledTextSpan::run(text.mid(2), style)});
            QCOMPARE(decorateHeadingSpanTree(split, int(random.bounded(10)), 1).toPlainText(), text);

            QCOMPARE(findNovelMarkers(text), decoMarkersByPattern(text));
            QCOMPARE(findSceneTags(text), decoRangesByPattern(sceneTagPattern(), text));
            QCOMPARE(findOpeningParentheses(text), decoRangesByPattern(openingPattern(), text));
            QCOMPARE(findClosingParentheses(text), decoRangesByPattern(closingPattern(), text));
            const QRegularExpressionMatch speaker = speakerPattern().match(text);
            // The result is the length of the name without its "@", or nothing when the text does
            // not open with a speaker.
            QCOMPARE(matchDialogueSpeaker(text),
                     speaker.hasMatch() ? std::optional<int>(int(speaker.capturedLength(1))) : std::nullopt);
            markers += int(findNovelMarkers(text).size());
            tags += int(findSceneTags(text).size());
            parentheses += int(findOpeningParentheses(text).size());
            speakers += matchDialogueSpeaker(text) ? 1 : 0;
            headings += resolveNovelHeading(text) ? 1 : 0;
            const QRegularExpressionMatch heading = headingPattern().match(text);
            // This matcher looks at the prefix alone, so "# " with nothing after it counts.
            // resolveNovelHeading also wants text on the same line, as the headings table shows.
            QCOMPARE(matchHeadingPrefix(text),
                     heading.hasMatch() ? std::optional<NovelHeading>(NovelHeading{
                                              int(heading.capturedLength(1)), int(heading.capturedLength())})
                                        : std::nullopt);
        }
        // Without these minimums the comparisons above could pass with both sides finding nothing.
        // Speakers and headings have lower limits because they can occur only at the start of a
        // text.
        QVERIFY(markers > 500 && tags > 500 && parentheses > 500 && speakers > 20 && headings > 20);
    }

    void mentions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The space before the marker joins the hidden "@" run, and the space after the name
        // becomes a hidden run of its own.
        QTest::newRow("mention inside prose") << QStringLiteral("他看见 @张三 走来") << QStringLiteral("他看见|~ @|_张三|~ |走来");
        QTest::newRow("marker after a letter") << QStringLiteral("他看见@张三") << QStringLiteral("=");
        QTest::newRow("hash and a space") << QStringLiteral("# 标题") << QStringLiteral("=");
        QTest::newRow("two mentions, one space hidden once") << QStringLiteral("@甲 @乙") << QStringLiteral("~@|_甲|~ @|_乙");
        QTest::newRow("at the very start") << QStringLiteral("@张三 走") << QStringLiteral("~@|_张三|~ |走");
        // A name extends over all following name characters, so "走来了" is taken into it; only the
        // space ends it.
        QTest::newRow("greedy name") << QStringLiteral("@张三走来了 x") << QStringLiteral("~@|_张三走来了| x");
        QTest::newRow("several spaces") << QStringLiteral("@张三   走") << QStringLiteral("~@|_张三|~   |走");
        // Only ordinary spaces after a name are hidden. This tab, and the ideographic space in the
        // next row, stay in the plain text.
        QTest::newRow("tab after a name") << QStringLiteral("@张三\t走") << QStringLiteral("~@|_张三|\t走");
        QTest::newRow("ideographic space after a name") << QStringLiteral("@张三\u3000走") << QStringLiteral("~@|_张三|\u3000走");
        QTest::newRow("scene marker mid-line") << QStringLiteral("到了 #夜晚") << QStringLiteral("到了|~ #|_夜晚");
        // The second "#" follows a letter, so it starts no marker in prose. The scene tag table
        // below splits the same text into two tags.
        QTest::newRow("#a#b in prose") << QStringLiteral("#a#b") << QStringLiteral("~#|_a|#b");
        // The line feed counts as the white space that allows a marker, yet it stays in the plain
        // run instead of being hidden with "@".
        QTest::newRow("after a line feed") << QStringLiteral("x\n@甲") << QStringLiteral("x\n|~@|_甲");
        // Between words of other scripts the spaces are the text's own.
        QTest::newRow("spaces before and after an English mention")
            << QStringLiteral("dusk, @Luo took") << QStringLiteral("dusk, |~@|_Luo| took");
        QTest::newRow("between two English marks") << QStringLiteral("@Luo @Su left") << QStringLiteral("~@|_Luo| |~@|_Su| left");
        QTest::newRow("English tags in a list") << QStringLiteral("#BrokencloudPost, #LampOneHundredSeven, #Dusk")
                                               << QStringLiteral("~#|_BrokencloudPost|, |~#|_LampOneHundredSeven|, |~#|_Dusk");
        // The name is Chinese but the words beyond the spaces are Latin, and both spaces stay
        // visible. A check of the name's script alone would hide them.
        QTest::newRow("a Chinese name before English") << QStringLiteral("saw @林舟 today")
                                                       << QStringLiteral("saw |~@|_林舟| today");
        QTest::newRow("Chinese without spaces stays without") << QStringLiteral("他看见@张三走来") << QStringLiteral("=");
        QTest::newRow("double marker") << QStringLiteral("@@甲") << QStringLiteral("=");
    }
    void mentions() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const StyledTextSpan span = buildMentionDecoratedTextSpan(text);
        // The fetched column is a local variable named shown, which hides the function, so the
        // call needs its namespace. The same applies in the two tests below.
        QCOMPARE(decorated_text_test::shown(span), shown);
        QCOMPARE(span.toPlainText(), text);
    }

    void sceneTags_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two tags") << QStringLiteral("#夜晚，#街道") << QStringLiteral("~#|_夜晚|，|~#|_街道");
        QTest::newRow("#a#b") << QStringLiteral("#a#b") << QStringLiteral("~#|_a|~#|_b");
        // Expecting the text itself rather than "=" means that the builder returns child runs
        // here, though none is decorated. Only the row without a hash expects the single unchanged
        // run.
        QTest::newRow("two hashes start none") << QStringLiteral("##夜晚") << QStringLiteral("##夜晚");
        QTest::newRow("a lone hash") << QStringLiteral("#") << QStringLiteral("#");
        QTest::newRow("space after hash") << QStringLiteral("# 夜晚") << QStringLiteral("# 夜晚");
        QTest::newRow("no hash") << QStringLiteral("夜晚") << QStringLiteral("=");
        // The space between two scene tags stays plain, whereas the mention builder hides the one
        // in "@甲 @乙".
        QTest::newRow("space between tags") << QStringLiteral("#夜晚 #街道") << QStringLiteral("~#|_夜晚| |~#|_街道");
        QTest::newRow("ascii comma") << QStringLiteral("#a,#b,") << QStringLiteral("~#|_a|,|~#|_b|,");
    }
    void sceneTags() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(decorated_text_test::shown(buildSceneTagDecoratedTextSpan(text)), shown);
    }

    void dialogue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Both parentheses are hidden and the note between them stays plain, as does the speech
        // after it.
        QTest::newRow("speaker and a note") << QStringLiteral("@张三（低声）：“走吧”") << QStringLiteral("~@|_张三|~（|低声|~）|：“走吧”");
        QTest::newRow("speaker's space stays") << QStringLiteral("@张三 说：“走吧”") << QStringLiteral("~@|_张三| 说：“走吧”");
        // The colon rules out a speaker match, so the name has to be picked up as an ordinary
        // marker, with the same visible result.
        QTest::newRow("colon after the name: a marker") << QStringLiteral("@张三：“走吧”") << QStringLiteral("~@|_张三|：“走吧”");
        // Dialogue decoration applies only to text that opens with "@"; this mention after a space
        // is left alone.
        QTest::newRow("not starting with @") << QStringLiteral("他说 @张三") << QStringLiteral("=");
        QTest::newRow("an English name's spaces stay")
            << QStringLiteral("@Luo told @Su to go") << QStringLiteral("~@|_Luo| told |~@|_Su| to go");
        // The space after the opening speaker stays visible, while those around the later mention
        // are hidden, including both spaces after "李四".
        QTest::newRow("another name's spaces hidden")
            << QStringLiteral("@张三 对 @李四  说") << QStringLiteral("~@|_张三| 对|~ @|_李四|~  |说");
        QTest::newRow("ascii note with spaces") << QStringLiteral("@a ( x ) y") << QStringLiteral("~@|_a|~ ( |x|~ ) |y");
        QTest::newRow("nothing to decorate") << QStringLiteral("@ 张三") << QStringLiteral("=");
        // An opening parenthesis is hidden even when no closing one follows.
        QTest::newRow("hidden note opening at the end")
            << QStringLiteral("@张三 说（") << QStringLiteral("~@|_张三| 说|~（");
        QTest::newRow("a name to the end") << QStringLiteral("@a") << QStringLiteral("~@|_a");
    }
    void dialogue() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(decorated_text_test::shown(buildDialogueDecoratedTextSpan(text)), shown);
    }

    // Level 0 stands for no heading. The prefix counts the hashes and all the white space after
    // them, so "#  标题" gives 1 + 2 = 3.
    void headings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("prefix");
        QTest::newRow("one hash") << QStringLiteral("# 标题") << 1 << 2;
        QTest::newRow("one hash, two spaces") << QStringLiteral("#  标题") << 1 << 3;
        QTest::newRow("tab") << QStringLiteral("##\t标题") << 2 << 3;
        QTest::newRow("ideographic space") << QStringLiteral("###\u3000标题") << 3 << 4;
        QTest::newRow("six") << QStringLiteral("###### 六") << 6 << 7;
        QTest::newRow("later lines ignored") << QStringLiteral("## 标题\n正文") << 2 << 3;
        QTest::newRow("seven") << QStringLiteral("####### 七") << 0 << 0;
        QTest::newRow("scene tag") << QStringLiteral("#标题") << 0 << 0;
        QTest::newRow("only white space after") << QStringLiteral("#  \u3000") << 0 << 0;
        // The heading's text must be on the first line; text after the line feed does not make
        // one.
        QTest::newRow("text only on the next line") << QStringLiteral("# \n正文") << 0 << 0;
        QTest::newRow("not at the start") << QStringLiteral("x# 标题") << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0;
    }
    void headings() {
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(int, prefix);
        const std::optional<NovelHeading> heading = resolveNovelHeading(text);
        QCOMPARE(heading, level ? std::optional<NovelHeading>(NovelHeading{level, prefix}) : std::nullopt);
    }

    void fontScale_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("scale");
        // Levels outside 1 to 6 take the nearest scale: 0 gets that of level 1, and 9 that of
        // level 6.
        QTest::newRow("0") << 0 << 1.5;
        QTest::newRow("1") << 1 << 1.5;
        QTest::newRow("2") << 2 << 1.35;
        QTest::newRow("3") << 3 << 1.2;
        QTest::newRow("4") << 4 << 1.1;
        QTest::newRow("5") << 5 << 1.05;
        QTest::newRow("6") << 6 << 1.0;
        QTest::newRow("9") << 9 << 1.0;
    }
    void fontScale() {
        QFETCH(int, level);
        QFETCH(double, scale);
        QCOMPARE(novelHeadingFontScale(level), scale);
    }

    void headingTree_data() {
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("level");
        // Per leaf, what it became: "~" hidden, "^" heading.
        QTest::addColumn<QString>("shownLeaves");
        QTest::newRow("one run") << QStringList{QStringLiteral("# 标题")} << 0.0 << 2 << 1 << QStringLiteral("~# ,^标题");
        // The prefix length counts across runs: the first run uses up one of the two characters,
        // the second hides its space and turns the rest into heading text.
        QTest::newRow("prefix across two runs")
            << QStringList{QStringLiteral("#"), QStringLiteral(" 标题")} << 0.0 << 2 << 1
            << QStringLiteral("~#|~ ,^标题");
        // The prefix of 3 covers the first run exactly, so that leaf has a hidden part and no
        // heading part. The empty run has nothing to style and must come back unchanged.
        QTest::newRow("prefix covers a whole run")
            << QStringList{QStringLiteral("## "), QStringLiteral("标"), QString(), QStringLiteral("题")} << 20.0 << 3 << 2
            << QStringLiteral("~## |^标|=|^题");
    }
    void headingTree() {
        QFETCH(QStringList, runs);
        QFETCH(double, size);
        QFETCH(int, prefix);
        QFETCH(int, level);
        QFETCH(QString, shownLeaves);
        const SpanTextStyle style = size > 0 ? decoSized(size) : SpanTextStyle{};
        std::vector<StyledTextSpan> leaves;
        for (const QString& run : runs) leaves.push_back(StyledTextSpan::run(run, style));
        const StyledTextSpan decorated = decorateHeadingSpanTree(StyledTextSpan::withChildren(leaves), prefix, level);
        QStringList got;
        // Each input run must stay one child at the top level, with its hidden and heading parts
        // nested below it. Commas join the parts of one run and bars join the runs.
        for (const StyledTextSpan& leaf : decorated.children) {
            if (!leaf.hasChildren()) {
                // An undivided leaf passes only if it is an empty run in the original style; one
                // that still holds text gives "?".
                got << (leaf == StyledTextSpan::run(QString(), style) ? QStringLiteral("=") : QStringLiteral("?"));
                continue;
            }
            // The leaf keeps its original style, and the changes sit on its parts.
            QCOMPARE(leaf.style, style);
            QStringList halves;
            for (const StyledTextSpan& half : leaf.children) {
                const QString text = half.text.value_or(QString());
                if (half.style == novelHiddenStyle(style)) halves << u'~' + text;
                else if (half.style == novelHeadingStyle(style, level)) halves << u'^' + text;
                else halves << u'?' + text;
            }
            got << halves.join(u',');
        }
        QCOMPARE(got.join(u'|'), shownLeaves);
    }

    void derivedStyles_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("hiddenSize");
        QTest::addColumn<double>("headingSize");
        // 0 for a size left unset.
        QTest::newRow("no size: hidden 0.16, heading inherits") << 0.0 << 1 << 0.16 << 0.0;
        // The hidden size is a hundredth of 20, and the heading size is 20 × 1.35 = 27.
        QTest::newRow("size 20, level 2") << 20.0 << 2 << 0.2 << 27.0;
    }
    void derivedStyles() {
        QFETCH(double, size);
        QFETCH(int, level);
        QFETCH(double, hiddenSize);
        QFETCH(double, headingSize);
        SpanTextStyle style = size > 0 ? decoSized(size) : SpanTextStyle{};
        // The base needs a colour so that the marked style has one to take over for its
        // decoration.
        style.color = QColor(0x33, 0x44, 0x55);
        const SpanTextStyle hidden = novelHiddenStyle(style);
        QCOMPARE(hidden.color->alpha(), 0);
        QCOMPARE(*hidden.fontSize, hiddenSize);
        const SpanTextStyle heading = novelHeadingStyle(style, level);
        QCOMPARE(heading.fontWeight, std::optional<int>(700));
        // QCOMPARE compares doubles approximately, so rounding in the scaled size does not fail
        // the row.
        QCOMPARE(heading.fontSize.value_or(0.0), headingSize);
        const SpanTextStyle marked = novelMarkedStyle(style);
        QCOMPARE(marked.decoration, std::optional<SpanDecoration>(SpanDecoration{true, false, false}));
        QCOMPARE(marked.decorationStyle, std::optional<SpanDecorationStyle>(SpanDecorationStyle::dotted));
        QCOMPARE(marked.decorationColor, style.color);
        // With no base colour the decoration colour must stay unset instead of taking some
        // default.
        QVERIFY(!novelMarkedStyle(SpanTextStyle{}).decorationColor);
    }
};

QUILLORY_TEST_CLASS(DecoratedParagraphTextTest)
#include "decorated_paragraph_text_test.moc"
