/*
 * Exercises the reader's line pagination: paragraphs are laid out into measured lines, the lines
 * are grouped into pages, and character offsets in the chapter text are mapped back to a page
 * index. Small builder functions make styles, paragraphs, lines and page ranges, and the Qt Test
 * slots feed these either to the layout engine directly or to the chapter-level entry point, which
 * also applies margins and minimum sizes. Source offsets tie the checks together: they count
 * characters of the joined chapter text, with two characters between neighbouring paragraphs, and
 * ranges exclude their end. The caching tests count misses to show which inputs force a new
 * layout.
 */
#include "test_registry.h"

#include "features/reader/application/reader_line_pagination.h"
#include "features/reader/domain/reader_positions.h"

#include <QTest>
#include <QTextLayout>

#include <cmath>

using namespace quillory::reader;

namespace readerpaginationtest {

// With no margins, header or footer and a line height of 1.0, the page size passed in is the text
// area and a line box is 20 px high. The expected numbers in the tests below depend on these
// values. The custom font family is cleared explicitly because the default style has one set.
ReaderStyleState plainStyle() {
    ReaderStyleState style;
    style.customFontFamily = std::nullopt;
    style.fontSize = 20;
    style.lineHeight = 1.0;
    style.letterSpacing = 0;
    style.showHeader = false;
    style.showFooter = false;
    style.marginTop = 0;
    style.marginBottom = 0;
    style.marginLeft = 0;
    style.marginRight = 0;
    return style;
}

// Builds engine input by hand, so width, height, spacing and indent reach the layout as given,
// without the floors that paginateReaderChapter applies to small pages.
ReaderPaginationStyle engineStyle(double width, double pageHeight, double spacing = 0, int indent = 0) {
    ReaderPaginationStyle style;
    style.textStyle = buildReaderBodyTextStyle(Qt::black, plainStyle());
    style.strutStyle = buildReaderBodyStrutStyle(plainStyle());
    style.maxLineWidth = width;
    style.pageHeight = pageHeight;
    style.paragraphSpacing = spacing;
    style.indentCount = indent;
    return style;
}

// Offsets come from the same resolver that longChaptersCoverTheirText uses, so an empty text still
// takes its place in the numbering. For "a", "" and "b" the starts are 0, 3 and 5.
std::vector<ReaderPaginationParagraph> paragraphsOf(const QStringList& texts) {
    std::vector<ReaderPaginationParagraph> result;
    const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(texts);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        result.push_back({i, texts.at(i), starts[static_cast<std::size_t>(i)]});
    }
    return result;
}

// Sets geometry and offsets but no text or layout, which is enough for grouping lines into pages.
// Each line covers 10 characters, so starts that step by 10 make a contiguous run.
ReaderLineFragment lineOf(double top, double height, qint64 start) {
    ReaderLineFragment line;
    line.top = top;
    line.bottom = top + height;
    line.sourceStart = start;
    line.sourceEnd = start + 10;
    return line;
}

// Paragraph lengths vary so that line and page breaks fall in many different places. For the Latin
// text, 74 characters long, i = 4 gives 38 leading characters, one full repeat and "4", 113 in
// all. A left() count beyond the text returns the whole text. The closing number means that no
// paragraph is empty, which the firstLine check in longChaptersCoverTheirText relies on.
QStringList longChapter(bool chinese, int count) {
    const QString han = u"夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆。"_qs;
    const QString latin = u"The lamps along the harbour wall went out one by one as the tide came in, "_qs;
    QStringList paragraphs;
    for (int i = 0; i < count; ++i) {
        const QString& base = chinese ? han : latin;
        paragraphs << base.left(10 + (i * 7) % base.size()) + base.repeated(i % 3) + QString::number(i);
    }
    return paragraphs;
}

// The pages hold no lines, so a lookup on them has just the source ranges to work with.
ReaderMeasuredPages pagesOf(std::initializer_list<std::pair<qint64, qint64>> ranges) {
    ReaderMeasuredPages pages;
    for (const auto& [start, end] : ranges) {
        pages.push_back({start, end, {}});
    }
    return pages;
}

}  // namespace readerpaginationtest

using namespace readerpaginationtest;

class ReaderLinePaginationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void edgeCases_data() {
        QTest::addColumn<QString>("name");
        // Each name must match a branch in edgeCases exactly: a row without a branch runs no check
        // and passes.
        for (const char* row : {"all empty", "empty middle", "tall line", "exact limit", "indent two",
                                "indent off", "weights", "guards", "width floor", "height floor"}) {
            QTest::newRow(row) << QString::fromLatin1(row);
        }
    }

    void edgeCases() {
        QFETCH(QString, name);
        if (name == u"all empty") {
            // A chapter without any text still gets one page, with an empty range and no lines, so
            // the page list is not empty here.
            const ReaderMeasuredPages pages = paginateReaderChapter(Qt::black, {u""_qs, u""_qs}, plainStyle(), {800, 600});
            QCOMPARE(pages.size(), std::size_t(1));
            QCOMPARE(pages[0].sourceStart, 0);
            QCOMPARE(pages[0].sourceEnd, 0);
            QVERIFY(pages[0].lines.empty());
        } else if (name == u"empty middle") {
            const ReaderChapterPagination result =
                ReaderLinePaginationEngine::layout({paragraphsOf({u"a"_qs, u""_qs, u"b"_qs}), engineStyle(400, 400, 13)});
            // The empty paragraph produces no line and adds no second gap: "a" and "b" are one
            // spacing of 13 apart. It still counts in the source, so "b" starts at 1 + 2 + 0 + 2 =
            // 5.
            QCOMPARE(result.lines.size(), std::size_t(2));
            QCOMPARE(result.lines[1].top - result.lines[0].bottom, 13.0);
            QCOMPARE(result.lines[1].sourceStart, 5);
        } else if (name == u"tall line") {
            // The 200 px line cannot fit a 100 px page. It is neither dropped nor split but gets a
            // page to itself, and the line after it opens a third page.
            const auto pages = ReaderLinePaginationEngine::paginateLines(
                {lineOf(0, 10, 0), lineOf(10, 200, 10), lineOf(210, 10, 20)}, 100);
            QCOMPARE(pages.size(), std::size_t(3));
            QCOMPARE(pages[1].firstLineIndex, std::size_t(1));
            QCOMPARE(pages[1].endLineIndex, std::size_t(2));
            QCOMPARE(pages[2].sourceStart, 20);
        } else if (name == u"exact limit") {
            // Average 25: the guard is 1, so a page of 101 holds 100 px of lines.
            const std::vector<ReaderLineFragment> lines{lineOf(0, 25, 0), lineOf(25, 25, 10), lineOf(50, 25, 20),
                                                        lineOf(75, 25, 30)};
            QCOMPARE(ReaderLinePaginationEngine::paginateLines(lines, 101).size(), std::size_t(1));
            // A hundredth less leaves 99.99 px for 100 px of lines, so the fourth line moves to a
            // second page and the first page ends where the third line does, at 30.
            const auto split = ReaderLinePaginationEngine::paginateLines(lines, 100.99);
            QCOMPARE(split.size(), std::size_t(2));
            QCOMPARE(split[0].sourceEnd, 30);
        } else if (name == u"indent two") {
            const QString text = QString(u"青山隐隐水迢迢"_qs).repeated(12);
            // The one-character paragraph comes first so that the indented one starts at a
            // non-zero offset, 1 + 2 = 3, and its lines begin at index 1.
            auto paragraphs = paragraphsOf({u"序"_qs, text});
            const ReaderChapterPagination result =
                ReaderLinePaginationEngine::layout({paragraphs, engineStyle(200, 1000, 0, 2)});
            QVERIFY(result.lines.size() > 3);
            const ReaderLineFragment& first = result.lines[1];
            QVERIFY(first.firstLine);
            // The indent is made of two ideographic spaces that exist in the layout's text alone.
            // The line's own text and source range leave them out; otherwise offsets after the
            // indent would be shifted by two against the chapter text.
            QVERIFY(!first.text.startsWith(QChar(0x3000)));
            QCOMPARE(first.sourceStart, paragraphs[1].sourceStart);
            QString joined;
            for (std::size_t i = 1; i < result.lines.size(); ++i) {
                joined += result.lines[i].text;
                // Text length and source range must agree on each line, including the first, where
                // the layout text is two characters longer.
                QCOMPARE(result.lines[i].sourceEnd - result.lines[i].sourceStart, qint64(result.lines[i].text.size()));
            }
            QCOMPARE(joined, text);
            QCOMPARE(first.layout->text().left(2), QString(2, QChar(0x3000)));
        } else if (name == u"indent off") {
            ReaderStyleState style = plainStyle();
            style.textIndentEnabled = false;
            style.textIndent = 2;
            // The switch wins over the count: with indenting disabled, a value of 2 still resolves
            // to 0.
            QCOMPARE(resolveReaderIndentCount(style), 0);
            style.textIndentEnabled = true;
            // Fractions round to the nearest whole character: 0.4 becomes 0 even with indenting
            // enabled, and 2.5 becomes 3.
            style.textIndent = 0.4;
            QCOMPARE(resolveReaderIndentCount(style), 0);
            const ReaderMeasuredPages pages = paginateReaderChapter(Qt::black, {u"段落"_qs}, style, {400, 400});
            QCOMPARE(pages[0].lines[0].layout->text(), u"段落"_qs);
            style.textIndent = 2.5;
            QCOMPARE(resolveReaderIndentCount(style), 3);
        } else if (name == u"weights") {
            ReaderStyleState style;
            style.fontWeight = 450;
            // 450 goes up to the next hundred. 1000 is not clamped to the nearest weight but falls
            // back to 400, as NaN does, while 100 is accepted unchanged.
            QCOMPARE(resolveReaderFontWeight(style), 500);
            style.fontWeight = 1000;
            QCOMPARE(resolveReaderFontWeight(style), 400);
            style.fontWeight = std::nan("");
            QCOMPARE(resolveReaderFontWeight(style), 400);
            style.fontWeight = 100;
            QCOMPARE(resolveReaderFontWeight(style), 100);
        } else if (name == u"guards") {
            ReaderStyleState style;
            style.fontSize = 24;
            style.lineHeight = 1.5;
            // The guard follows the style: 24 px at 1.5 is a 36 px line and gives 6.84, while 12
            // px at 1.2 is 14.4 px and gives 3.0.
            QVERIFY(std::abs(resolveReaderOverflowGuard(style) - 6.84) < 1e-9);
            style.fontSize = 12;
            style.lineHeight = 1.2;
            QCOMPARE(resolveReaderOverflowGuard(style), 3.0);
        } else if (name == u"width floor") {
            ReaderStyleState style = plainStyle();
            style.marginLeft = 60;
            style.marginRight = 60;
            // The margins leave 200 - 60 - 60 = 80 px, which is raised to 120. The check reads the
            // width given to the line, not the width of its glyphs.
            const ReaderMeasuredPages pages =
                paginateReaderChapter(Qt::black, {QString(u"字"_qs).repeated(40)}, style, {200, 800});
            const ReaderLineEntry& line = pages[0].lines[0];
            QCOMPARE(line.layout->lineAt(line.lineNumber).width(), 120.0);
        } else if (name == u"height floor") {
            // A 20 px box on a 160 px page less a 0.8 px guard: seven lines a page.
            const ReaderMeasuredPages pages =
                paginateReaderChapter(Qt::black, {QString(u"字"_qs).repeated(400)}, plainStyle(), {300, 50});
            QVERIFY(pages.size() > 2);
            QCOMPARE(pages[0].lines.size(), std::size_t(7));
        }
    }

    void linesFollowTheAlignment_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("left") << int(ReaderTextAlign::left) << false;
        QTest::newRow("center") << int(ReaderTextAlign::center) << false;
        QTest::newRow("right") << int(ReaderTextAlign::right) << true;
        QTest::newRow("justify") << int(ReaderTextAlign::justify) << false;
        // Chinese text has no spaces to widen, so this row checks that its lines reach the right
        // edge as well.
        QTest::newRow("justify, Chinese") << int(ReaderTextAlign::justify) << true;
    }

    // Lines are drawn from the layout that measured them, so its line
    // positions are what the page shows.
    void linesFollowTheAlignment() {
        QFETCH(int, align);
        QFETCH(bool, chinese);
        ReaderStyleState style = plainStyle();
        style.textAlign = ReaderTextAlign(align);
        style.textIndentEnabled = false;
        const QString text = chinese ? u"青山隐隐水迢迢，秋尽江南草未凋。二十四桥明月夜，玉人何处教吹箫。"_qs.repeated(2)
                                     : u"The lamps along the harbour wall went out one by one as the tide came in."_qs;
        const double width = 301;
        // A height of 2000 keeps the whole paragraph on the first page, so the last line in the
        // list is also the paragraph's last line. The justify case below depends on that.
        const ReaderMeasuredPages pages = paginateReaderChapter(Qt::black, {text}, style, {width, 2000});
        const std::vector<ReaderLineEntry>& lines = pages.front().lines;
        QVERIFY(lines.size() >= 3);
        bool stretched = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QTextLine line = lines[i].layout->lineAt(lines[i].lineNumber);
            // Trailing spaces hang past the line's end: the ink ends before them.
            int end = line.textStart() + line.textLength();
            while (end > line.textStart() && lines[i].layout->text().at(end - 1) == u' ') --end;
            const double left = line.cursorToX(line.textStart());
            const double right = line.cursorToX(end);
            // A justified paragraph leaves its last line at natural width, so that line is checked
            // against its own text width and the others against the page width.
            const bool last = i + 1 == lines.size();
            switch (ReaderTextAlign(align)) {
            case ReaderTextAlign::left:
                QCOMPARE(left, 0.0);
                break;
            case ReaderTextAlign::center:
                // Centred means that the gaps on both sides match to within a pixel.
                QVERIFY(std::abs(left - (width - right)) <= 1.0);
                break;
            case ReaderTextAlign::right:
                QVERIFY(std::abs(right - width) <= 1.0);
                break;
            case ReaderTextAlign::justify:
                QCOMPARE(left, 0.0);
                if (last) {
                    QVERIFY(std::abs(right - line.naturalTextWidth()) <= 1.0);
                } else {
                    QVERIFY2(std::abs(right - width) <= 1.0, qPrintable(QString::number(right)));
                    // The 2 px margin is wider than the 1 px tolerance above, so a line counted
                    // here could not have reached the right edge without being stretched.
                    stretched = stretched || line.naturalTextWidth() < width - 2;
                }
                break;
            }
        }
        // Justifying did move something: a line was shorter than the width.
        QVERIFY(ReaderTextAlign(align) != ReaderTextAlign::justify || stretched);
    }

    void linesForPageHandlesEmptySlices() {
        // The first two page values are a line index range that excludes its end.
        ReaderChapterPagination pagination;
        pagination.lines = {lineOf(0, 10, 0), lineOf(10, 10, 10)};
        QCOMPARE(pagination.linesForPage({1, 1, 0, 0}).size(), std::size_t(0));
        // A start beyond the end must also give an empty slice. The indexes are unsigned, so a
        // plain end minus start would wrap round to a huge count.
        QCOMPARE(pagination.linesForPage({2, 1, 0, 0}).size(), std::size_t(0));
        QCOMPARE(pagination.linesForPage({0, 2, 0, 20}).size(), std::size_t(2));
    }

    void cacheKeepsEightByStyleAndColour() {
        ReaderPaginationCache cache;
        const QStringList paragraphs{u"一段文字"_qs, u"另一段"_qs};
        ReaderStyleState style = plainStyle();
        const auto first = cache.resolve(u"c"_qs, u"content"_qs, paragraphs, Qt::black, style, {400, 400});
        // Theme, texture and brightness do not alter the measured lines, so the same result must
        // come back and the miss count stays at 1.
        style.themePreset = ReaderThemePreset::nightVoyage;
        style.backgroundTexture = ReaderBackgroundTexture::paper;
        style.pageBrightness = 0.4;
        QCOMPARE(cache.resolve(u"c"_qs, u"content"_qs, paragraphs, Qt::black, style, {400, 400}), first);
        QCOMPARE(cache.misses(), std::size_t(1));
        // Text colour is part of the key, unlike the theme values above, so white text is a second
        // miss.
        cache.resolve(u"c"_qs, u"content"_qs, paragraphs, Qt::white, style, {400, 400});
        QCOMPARE(cache.misses(), std::size_t(2));
        style.fontSize = 21;
        cache.resolve(u"c"_qs, u"content"_qs, paragraphs, Qt::black, style, {400, 400});
        QCOMPARE(cache.misses(), std::size_t(3));
        style.marginLeft = 30;
        cache.resolve(u"c"_qs, u"content"_qs, paragraphs, Qt::black, style, {400, 400});
        QCOMPARE(cache.misses(), std::size_t(4));
        const double nan = std::nan("");
        // NaN does not compare equal to itself, so the second call cannot be matched with the
        // first: both count as misses, taking the total from 4 to 6.
        cache.resolve(u"c"_qs, u"content"_qs, paragraphs, Qt::black, style, {nan, 400});
        cache.resolve(u"c"_qs, u"content"_qs, paragraphs, Qt::black, style, {nan, 400});
        QCOMPARE(cache.misses(), std::size_t(6));

        ReaderPaginationCache lru;
        // Just the chapter id differs between these calls, so eight entries here also prove that
        // the id is part of the key.
        for (int i = 0; i < 8; ++i) {
            lru.resolve(QString::number(i), u"x"_qs, paragraphs, Qt::black, style, {400, 400});
        }
        // This hit makes "0" the most recently used and leaves "1" the oldest. Adding "8" then
        // evicts "1": "0" is still a hit at 9 misses, and "1" has to be laid out again as the
        // tenth. Eviction by insertion order would have dropped "0" instead.
        lru.resolve(u"0"_qs, u"x"_qs, paragraphs, Qt::black, style, {400, 400});
        lru.resolve(u"8"_qs, u"x"_qs, paragraphs, Qt::black, style, {400, 400});
        QCOMPARE(lru.size(), std::size_t(8));
        QCOMPARE(lru.misses(), std::size_t(9));
        lru.resolve(u"0"_qs, u"x"_qs, paragraphs, Qt::black, style, {400, 400});
        QCOMPARE(lru.misses(), std::size_t(9));
        lru.resolve(u"1"_qs, u"x"_qs, paragraphs, Qt::black, style, {400, 400});
        QCOMPARE(lru.misses(), std::size_t(10));
    }

    void longChaptersCoverTheirText_data() {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<double>("width");
        for (const double width : {320.0, 760.0, 1280.0}) {
            QTest::addRow("chinese %d", int(width)) << true << width;
            QTest::addRow("english %d", int(width)) << false << width;
        }
    }

    void longChaptersCoverTheirText() {
        QFETCH(bool, chinese);
        QFETCH(double, width);
        const QStringList paragraphs = longChapter(chinese, 3000);
        ReaderStyleState style = plainStyle();
        style.fontSize = 24;
        style.lineHeight = 1.6;
        style.textIndentEnabled = chinese;
        style.marginLeft = 28;
        style.marginRight = 28;
        const ReaderMeasuredPages pages = paginateReaderChapter(Qt::black, paragraphs, style, {width, 800});
        const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(paragraphs);
        // Guards against a chapter so short that the checks across page boundaries would hardly
        // run.
        QVERIFY(pages.size() > 10);

        std::vector<QString> joined(static_cast<std::size_t>(paragraphs.size()));
        // Holds, for each paragraph, the offset where its next line must start. It begins at the
        // paragraph start and moves to the end of each line, so a gap, an overlap or a line out of
        // order fails the comparison below.
        std::vector<qint64> next(starts);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const ReaderMeasuredPage& page = pages[p];
            QVERIFY(!page.lines.empty());
            QCOMPARE(page.sourceStart, page.lines.front().sourceStart);
            QCOMPARE(page.sourceEnd, page.lines.back().sourceEnd);
            if (p > 0) {
                // A page break inside a paragraph leaves no gap, while one between paragraphs
                // skips the two separating characters. The first paragraph here has 11 characters,
                // ending at 11, and the second starts at 13.
                QVERIFY(page.sourceStart >= pages[p - 1].sourceEnd);
                QVERIFY(page.sourceStart <= pages[p - 1].sourceEnd + 2);
            }
            for (const ReaderLineEntry& line : page.lines) {
                const auto index = static_cast<std::size_t>(line.paragraphIndex);
                QCOMPARE(line.sourceStart, next[index]);
                QCOMPARE(line.firstLine, line.sourceStart == starts[index]);
                next[index] = line.sourceEnd;
                joined[index] += line.text;
                const int found = findReaderPageIndexForSourceOffset(pages, line.sourceStart);
                // A line without characters has no last character to look up. Because ranges
                // exclude their end, sourceEnd may already belong to the next page, so the last
                // character is at sourceEnd - 1.
                if (line.sourceEnd > line.sourceStart) {
                    QCOMPARE(found, int(p));
                    QCOMPARE(findReaderPageIndexForSourceOffset(pages, line.sourceEnd - 1), int(p));
                }
            }
        }
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // The joined lines must equal the paragraph exactly, so spaces at line breaks stay in
            // the line text and indent characters stay out.
            QCOMPARE(joined[static_cast<std::size_t>(i)], paragraphs.at(i));
        }
        // The offset just past the final character belongs to no range, yet must resolve to the
        // last page.
        const qint64 end = readerChapterSourceText(paragraphs).size();
        QCOMPARE(findReaderPageIndexForSourceOffset(pages, end), int(pages.size()) - 1);
    }

    void findsThePageOfAnOffset_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("page");
        QTest::newRow("0") << 0 << qint64(0) << 0;
        // An offset on the boundary belongs to the page that starts there, not the one that ends
        // there.
        QTest::newRow("120") << 0 << qint64(120) << 1;
        QTest::newRow("299") << 0 << qint64(299) << 2;
        QTest::newRow("end of the last") << 0 << qint64(300) << 2;
        // Offsets beyond the text are held to the last page, so a stale position still gives a
        // usable index.
        QTest::newRow("past every page") << 0 << qint64(500) << 2;
        // 105 lies between a page ending at 100 and one starting at 110, and goes to the later
        // page.
        QTest::newRow("in a gap") << 1 << qint64(105) << 1;
        // With no pages the result is 0, which is not a valid index into the empty list, so a
        // caller has to check for that before using it.
        QTest::newRow("no pages") << 2 << qint64(40) << 0;
    }

    void findsThePageOfAnOffset() {
        QFETCH(int, layout);
        QFETCH(qint64, offset);
        QFETCH(int, page);
        const ReaderMeasuredPages pages = layout == 0   ? pagesOf({{0, 120}, {120, 260}, {260, 300}})
                                          : layout == 1 ? pagesOf({{0, 100}, {110, 200}})
                                                        : ReaderMeasuredPages{};
        QCOMPARE(findReaderPageIndexForSourceOffset(pages, offset), page);
    }

    // Equal signatures mean that a style change needs no new pagination; a value that affects the
    // layout but left the signature unchanged would let old pages pass as current.
    void signatureIgnoresLookOnlyValues() {
        ReaderStyleState style;
        const std::size_t base = readerPaginationSignature(style);
        ReaderStyleState look = style;
        look.themePreset = ReaderThemePreset::warmPaper;
        look.immersive = !look.immersive;
        look.ttsRate = 0.9;
        look.progressMode = ReaderProgressMode::remainingPages;
        QCOMPARE(readerPaginationSignature(look), base);
        ReaderStyleState shaped = style;
        shaped.showFooter = false;
        QVERIFY(readerPaginationSignature(shaped) != base);
        // Starts again from the default style so that the font family is the one difference; with
        // the footer still hidden, the next check would pass whatever the font did.
        shaped = style;
        shaped.customFontFamily = std::nullopt;
        QVERIFY(readerPaginationSignature(shaped) != base);
    }
};

QUILLORY_TEST_CLASS(ReaderLinePaginationTest)
#include "reader_line_pagination_test.moc"
