/*
 * Checks how a tree of styled spans flattens into one string with ranges for formats and for tap
 * targets. The helpers above the class build small styles and targeted spans, and turn the ranges
 * of a flat text into short strings, so that a table row can state a whole result as text. The
 * data-driven test feeds such trees through flattenStyledTextSpan and compares text, formats and
 * clicks. The later tests compare two spans that must flatten alike, or look at the table of
 * styles that the ranges point into.
 */
#include "test_registry.h"

#include "features/editor/domain/styled_text_span.h"

#include <QTest>

using namespace quillory::editor;

namespace styled_span_test {

SpanTextStyle spanSized(double size) {
    SpanTextStyle style;
    style.fontSize = size;
    return style;
}
SpanTextStyle spanFactor(double f) {
    SpanTextStyle style;
    style.fontSizeFactor = f;
    return style;
}
SpanTextStyle spanBold() {
    SpanTextStyle style;
    style.fontWeight = 700;
    return style;
}
SpanTextStyle spanColoured(const QColor& color) {
    SpanTextStyle style;
    style.color = color;
    return style;
}

// "offset+length:weight/size*factor" per format range.
QString spanDescribeFormats(const FlattenedStyledText& flat) {
    // An unset field adds nothing to the entry, so a bold range of two characters reads "0+2:w700"
    // and the same range at size 20 reads "0+2:w700/20". Joining with a space makes the order and
    // the number of ranges part of the comparison.
    QStringList out;
    for (const SpanFormatRange& range : flat.formats) {
        const SpanTextStyle& style = flat.styleOf(range);
        QString entry = QStringLiteral("%1+%2:").arg(range.offset).arg(range.length);
        if (style.fontWeight) entry += QStringLiteral("w%1").arg(*style.fontWeight);
        if (style.fontSize) entry += QStringLiteral("/%1").arg(*style.fontSize);
        if (style.fontSizeFactor) entry += QStringLiteral("*%1").arg(*style.fontSizeFactor);
        // Only the alpha is written: a transparent colour gives "#0" and an opaque one "#255". Two
        // opaque colours therefore look the same here, and a test that must tell them apart has to
        // compare the styles themselves.
        if (style.color) entry += QStringLiteral("#%1").arg(style.color->alpha());
        out << entry;
    }
    return out.join(u' ');
}

QString spanDescribeClicks(const FlattenedStyledText& flat) {
    QStringList out;
    for (const SpanClickRange& range : flat.clickRanges) {
        // Only the id of the target is written, not its other part, so the rows tell targets apart
        // by id.
        out << QStringLiteral("%1+%2:%3").arg(range.offset).arg(range.length).arg(range.target.id);
    }
    return out.join(u' ');
}

// Takes the span by value and returns the changed copy, so calls can be nested inside a tree being
// built. The first part of the target is fixed, which leaves the id to decide whether two targets
// are equal.
StyledTextSpan spanTargeted(StyledTextSpan span, const QString& id) {
    span.tapTarget = SpanTapTarget{QStringLiteral("t"), id};
    return span;
}

}  // namespace styled_span_test

// QTest::addColumn and QFETCH need the span as a metatype. The macro has to stand outside any
// namespace and before the first use of the type in the class below.
Q_DECLARE_METATYPE(quillory::editor::StyledTextSpan)

using namespace styled_span_test;

class StyledTextSpanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flatten_data() {
        QTest::addColumn<StyledTextSpan>("span");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formats");
        QTest::addColumn<QString>("clicks");

        QTest::newRow("plain run") << StyledTextSpan::run(QStringLiteral("abc")) << QStringLiteral("abc") << QString()
                                   << QString();
        // A span with no text, one with an empty text and one with a letter: the bold style of the
        // empty run must not leave a range of length 0.
        QTest::newRow("absent and empty texts")
            << StyledTextSpan::withChildren({StyledTextSpan::withChildren({}), StyledTextSpan::run(QString(), spanBold()),
                                             StyledTextSpan::run(QStringLiteral("x"))})
            << QStringLiteral("x") << QString() << QString();
        // The parent's weight reaches both children and the second adds its own size, so the text
        // splits at 2 into "0+2:w700" and "2+2:w700/20".
        QTest::newRow("children inherit, own wins")
            << StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("ab")),
                                             StyledTextSpan::run(QStringLiteral("cd"), spanSized(20))},
                                            spanBold())
            << QStringLiteral("abcd") << QStringLiteral("0+2:w700 2+2:w700/20") << QString();
        // One "w700" is the run's own and the other is inherited from a parent; since they resolve
        // alike, 2 + 1 characters become the single range "0+3:w700".
        QTest::newRow("equal neighbours joined")
            << StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("ab"), spanBold()),
                                             StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("c"))},
                                                                          spanBold())})
            << QStringLiteral("abc") << QStringLiteral("0+3:w700") << QString();
        // 2 * 0.5 = 1, and the product stays in the style as a set factor, hence "*1" and not an
        // empty format.
        QTest::newRow("factors multiply")
            << StyledTextSpan::withChildren(
                   {StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("a"), spanFactor(0.5))}, spanFactor(2))})
            << QStringLiteral("a") << QStringLiteral("0+1:*1") << QString();
        // An absolute size ends the inherited scaling: the result is 0.16, neither 0.32 nor a size
        // with "*2" beside it.
        QTest::newRow("own size drops the parent's factor")
            << StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("a"), spanSized(0.16))}, spanFactor(2))
            << QStringLiteral("a") << QStringLiteral("0+1:/0.16") << QString();
        QTest::newRow("transparent colour")
            << StyledTextSpan::run(QStringLiteral("@"), spanColoured(QColor(Qt::transparent))) << QStringLiteral("@")
            << QStringLiteral("0+1:#0") << QString();
        QTest::newRow("own text before children")
            << [] {
                   StyledTextSpan span = StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("b"))});
                   span.text = QStringLiteral("a");
                   return span;
               }()
            << QStringLiteral("ab") << QString() << QString();
        // The box adds no character, so the "a" after it still starts at offset 0 and the length
        // is 1.
        QTest::newRow("inline box holds no text")
            << StyledTextSpan::withChildren({StyledTextSpan::inlineBox(32), StyledTextSpan::run(QStringLiteral("a"))})
            << QStringLiteral("a") << QString() << QString();
        // The inner target replaces the outer one for "cd" only. The two ranges of target 1 do not
        // touch, so they stay separate at 0 and 4.
        QTest::newRow("targets inherited and overridden")
            << spanTargeted(StyledTextSpan::withChildren(
                            {StyledTextSpan::run(QStringLiteral("ab")),
                             spanTargeted(StyledTextSpan::run(QStringLiteral("cd")), QStringLiteral("2")),
                             StyledTextSpan::run(QStringLiteral("e"))}),
                        QStringLiteral("1"))
            << QStringLiteral("abcde") << QString() << QStringLiteral("0+2:1 2+2:2 4+1:1");
        // Clicks and formats are joined independently: the bold "c" has a format range of its own
        // at 2, while the target runs across it from 0 to 3.
        QTest::newRow("equal target neighbours joined")
            << StyledTextSpan::withChildren({spanTargeted(StyledTextSpan::run(QStringLiteral("ab")), QStringLiteral("x")),
                                             spanTargeted(StyledTextSpan::run(QStringLiteral("c"), spanBold()),
                                                      QStringLiteral("x")),
                                             StyledTextSpan::run(QStringLiteral("d"))})
            << QStringLiteral("abcd") << QStringLiteral("2+1:w700") << QStringLiteral("0+3:x");
    }

    void flatten() {
        QFETCH(StyledTextSpan, span);
        QFETCH(QString, text);
        QFETCH(QString, formats);
        QFETCH(QString, clicks);
        // The flat text, toPlainText() and textLength() must agree, because offsets taken from one
        // are used with the others.
        const FlattenedStyledText flat = flattenStyledTextSpan(span);
        QCOMPARE(flat.text, text);
        QCOMPARE(span.toPlainText(), text);
        QCOMPARE(span.textLength(), int(text.size()));
        QCOMPARE(spanDescribeFormats(flat), formats);
        QCOMPARE(spanDescribeClicks(flat), clicks);
    }

    void textMovesIntoLeaves() {
        StyledTextSpan span = StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("b"))}, spanBold());
        span.text = QStringLiteral("a");
        const StyledTextSpan moved = spanWithTextInLeaves(span);
        // The parent's own text becomes a new first child, ahead of "b", and the parent keeps only
        // its style. Flattening before and after must give the same result.
        QVERIFY(!moved.text);
        QCOMPARE(moved.children.size(), std::size_t(2));
        QCOMPARE(moved.children.front(), StyledTextSpan::run(QStringLiteral("a")));
        QCOMPARE(flattenStyledTextSpan(moved), flattenStyledTextSpan(span));
        const StyledTextSpan leaf = StyledTextSpan::run(QStringLiteral("a"));
        // A span without children is already a leaf, so it comes back unchanged.
        QCOMPARE(spanWithTextInLeaves(leaf), leaf);
    }

    // The flat runs of a text show as the same child runs would, and become
    // those children for a walk; a tap target stays with the whole text.
    void runsShowAsChildRuns() {
        StyledTextSpan flat = StyledTextSpan::run(QStringLiteral("ab\U0001F600cd"), spanSized(20));
        flat.runStyles = {SpanTextStyle{}, spanBold(), spanFactor(0.5)};
        // Each run is an offset, a length and an index into runStyles. The emoji takes two UTF-16
        // units, so "b" with the emoji has length 3 and "cd" starts at 4.
        flat.runs = {{0, 1, 1}, {1, 3, 0}, {4, 2, 2}};
        flat.tapTarget = SpanTapTarget{QStringLiteral("k"), QStringLiteral("1")};
        StyledTextSpan tree = StyledTextSpan::withChildren({StyledTextSpan::run(QStringLiteral("a"), spanBold()),
                                                            StyledTextSpan::run(QStringLiteral("b\U0001F600")),
                                                            StyledTextSpan::run(QStringLiteral("cd"), spanFactor(0.5))},
                                                           spanSized(20));
        tree.tapTarget = flat.tapTarget;
        QCOMPARE(flattenStyledTextSpan(flat), flattenStyledTextSpan(tree));
        QCOMPARE(spanWithTextInLeaves(flat), tree);
        QCOMPARE(flat.toPlainText(), tree.toPlainText());
    }

    // Ranges name their style in one table of distinct styles: run styles
    // that resolve alike are one entry, and their neighbours are joined.
    void equalStylesShareOneEntry() {
        StyledTextSpan flat = StyledTextSpan::run(QStringLiteral("abcdefg"));
        flat.runStyles = {spanBold(), SpanTextStyle{}, spanColoured(Qt::red), spanBold()};
        // Entries 0 and 3 are both bold, so "a" and "b" join although their indexes differ. "c"
        // and "f" are plain and get no range, which leaves bold and red as the two distinct
        // styles.
        flat.runs = {{0, 1, 0}, {1, 1, 3}, {2, 1, 1}, {3, 1, 2}, {4, 1, 0}, {5, 1, 1}, {6, 1, 2}};
        const FlattenedStyledText out = flattenStyledTextSpan(flat);
        QCOMPARE(out.styles.size(), std::size_t(2));
        QCOMPARE(out.styleOf(out.formats.front()), spanBold());
        QCOMPARE(spanDescribeFormats(out), QStringLiteral("0+2:w700 3+1:#255 4+1:w700 6+1:#255"));
    }

    void emptyStyle() {
        QVERIFY(SpanTextStyle{}.isEmpty());
        QVERIFY(!spanBold().isEmpty());
        QCOMPARE(SpanTextStyle{}.inheriting(SpanTextStyle{}), SpanTextStyle{});
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included after
// it.
QUILLORY_TEST_CLASS(StyledTextSpanTest)
#include "styled_text_span_test.moc"
