/*
 * Checks how a single reader page is built and drawn: splitting a line into styled runs,
 * background textures, the battery glyph, line geometry, and then the page widget's taps, cursor,
 * selection and pictures. The widget tests cut paragraphs into measured pages, wrap them in a
 * ReaderPageContent and hand that to a ReaderPageView. They find their pointer and pixel positions
 * with readerPageGeometry(), called with the same style and size as the view, so those have to be
 * changed together. Annotations, search hits and spoken passages are given as offsets into the
 * chapter's source text, while the runs come back relative to their line.
 */
#include "test_registry.h"

#include "product_look.h"

#include "features/reader/domain/reader_annotation_index.h"
#include "features/reader/domain/reader_paragraph_spans.h"
#include "features/reader/domain/reader_positions.h"
#include "features/reader/presentation/reader_page_view.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <cmath>

using namespace quillory::reader;

namespace readerpageviewtest {

// The start and end are offsets in the chapter's source, not in the paragraph, and the end is not
// included. The paragraph index has to be given separately and is not checked against them. The
// selection fields keep their defaults, since the locator is what places the annotation.
ReaderAnnotationSnapshot annotationAt(const QString& id, ReaderAnnotationType type, qint64 paragraph, qint64 start,
                                      qint64 end) {
    ReaderAnnotationSnapshot annotation;
    annotation.id = id;
    annotation.workId = u"w"_qs;
    annotation.chapterId = u"c"_qs;
    annotation.anchor.chapterId = u"c"_qs;
    annotation.anchor.paragraphIndex = paragraph;
    annotation.type = type;
    ReaderTextLocator locator;
    locator.chapterId = u"c"_qs;
    locator.startOffset = start;
    locator.endOffset = end;
    annotation.anchor.locator = locator;
    return annotation;
}

// Marks a range with no annotation attached, as search hits need it.
ReaderTextLocator pageViewLocatorAt(qint64 start, qint64 end) {
    ReaderTextLocator locator;
    locator.chapterId = u"c"_qs;
    locator.startOffset = start;
    locator.endOffset = end;
    return locator;
}

// Turns runs into a short text such as "p0-2 a2-6", so one comparison covers kinds, order and
// borders, and a failure is easy to read. The letter is picked by the numeric value of the kind,
// so the four names must follow the order of the enum, and a new kind needs a new letter here.
QString kindsOf(const std::vector<ReaderTextRun>& runs) {
    QString kinds;
    for (const ReaderTextRun& run : runs) {
        const char* names[] = {"p", "a", "s", "t"};
        kinds += QStringLiteral("%1%2-%3 ").arg(QLatin1String(names[int(run.kind)])).arg(run.start).arg(run.end);
    }
    // Each run adds a space after itself; the last one is cut off here.
    return kinds.trimmed();
}

const QStringList& sampleChapter() {
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const QStringList paragraphs{
        u"夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆。掌柜的正低头拨着算盘，听见门响，抬眼便看见一个披着旧斗篷的少年站在门槛外。"_qs,
        u"“还有热茶吗？”少年问。他的声音很轻，却让屋里几个喝酒的客人同时停了手。"_qs,
        u"掌柜的笑了笑，没有答话，只是把一只粗瓷碗推到柜台边。碗里的茶水冒着白气，像一条细细的河，从这一夜流向很远的地方。"_qs,
        u"少年在窗边坐下。雪光映着他的侧脸，映出眉间一道浅浅的旧伤。"_qs,
    };
    return paragraphs;
}

// One page of the paragraphs at 480 x 320 without bands, texture or indent.
ReaderPageContent plainPage(const QStringList& paragraphs) {
    ReaderStyleState style;
    style.customFontFamily = std::nullopt;
    style.showHeader = false;
    style.showFooter = false;
    style.textIndentEnabled = false;
    style.backgroundTexture = ReaderBackgroundTexture::none;
    ReaderPageContent content;
    content.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
    content.style = style;
    // The cut is made for a width of 480. A view showing these pages needs that same width, or the
    // lines would not match its body; the height may be smaller, as long as the line looked at
    // still fits.
    content.pages = std::make_shared<const ReaderMeasuredPages>(
        paginateReaderChapter(content.colors.text, paragraphs, style, {480, 320}));
    return content;
}

}  // namespace readerpageviewtest

using namespace readerpageviewtest;

class ReaderPageViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsLineRuns_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("kinds");
        // The note from 104 to 110 begins inside the highlight that ends at 106. It is dropped
        // whole rather than shortened, so 6 to 20 stays plain.
        QTest::newRow("overlap skipped") << 0 << u"p0-2 a2-6 p6-20"_qs;
        // The hit from 104 to 108 also begins inside the annotation and gives way entirely,
        // although 106 to 108 would be free.
        QTest::newRow("search over an annotation") << 1 << u"p0-2 a2-6 p6-20"_qs;
        // Here the hit starts at 108, after the annotation has ended, so both are kept with a
        // plain run between them.
        QTest::newRow("search after an annotation") << 2 << u"p0-2 a2-6 p6-8 s8-12 p12-20"_qs;
        // A spoken passage follows the same rule: starting at 104 inside the thought, it gets no
        // run at all.
        QTest::newRow("speech inside a run") << 3 << u"p0-2 a2-6 p6-20"_qs;
        // Speech from 90 to 105 began on an earlier line. Only its part on this line remains, 0 to
        // 5, with no negative start.
        QTest::newRow("speech clipped to the line") << 4 << u"t0-5 p5-20"_qs;
        // The loose annotation takes 0 to 3 and comes first. The located one would cover 1 to 4,
        // overlaps it and is dropped.
        QTest::newRow("locator-less sorts first") << 5 << u"a0-3 p3-20"_qs;
        // An annotation running on into the next paragraph shows up to this one's end.
        QTest::newRow("past the end clipped to the paragraph") << 6 << u"p0-18 a18-20"_qs;
    }

    void buildsLineRuns() {
        QFETCH(int, row);
        QFETCH(QString, kinds);
        // The line covers source offsets 100..120.
        std::vector<ReaderAnnotationSnapshot> annotations;
        ReaderParagraphSpanOptions options;
        // Set for all rows, but only rows 3 and 4 give a spoken passage that could use it.
        options.ttsHighlightColor = Qt::blue;
        switch (row) {
        case 0:
            // The later note is listed first on purpose: the expected runs show that sorting by
            // start, not the order given, decides which of the two wins.
            annotations = {annotationAt(u"b"_qs, ReaderAnnotationType::note, 0, 104, 110),
                           annotationAt(u"a"_qs, ReaderAnnotationType::highlight, 0, 102, 106)};
            break;
        case 1:
            annotations = {annotationAt(u"a"_qs, ReaderAnnotationType::note, 0, 102, 106)};
            options.searchHighlightLocator = pageViewLocatorAt(104, 108);
            break;
        case 2:
            annotations = {annotationAt(u"a"_qs, ReaderAnnotationType::underline, 0, 102, 106)};
            options.searchHighlightLocator = pageViewLocatorAt(108, 112);
            break;
        case 3:
            annotations = {annotationAt(u"a"_qs, ReaderAnnotationType::thought, 0, 102, 106)};
            options.ttsHighlightStart = 104;
            options.ttsHighlightEnd = 115;
            break;
        case 4:
            options.ttsHighlightStart = 90;
            options.ttsHighlightEnd = 105;
            break;
        case 5: {
            ReaderAnnotationSnapshot located = annotationAt(u"a"_qs, ReaderAnnotationType::note, 0, 101, 104);
            ReaderAnnotationSnapshot loose = annotationAt(u"b"_qs, ReaderAnnotationType::note, 0, 0, 0);
            // Without a locator the annotation has to be placed by its selection offsets, which
            // count from the paragraph's start and not from the chapter's.
            loose.anchor.locator.reset();
            loose.selectedText = u"abc"_qs;
            loose.anchor.selectionStart = 0;
            loose.anchor.selectionEnd = 3;
            annotations = {located, loose};
            break;
        }
        case 6:
            annotations = {annotationAt(u"a"_qs, ReaderAnnotationType::note, 0, 118, 130)};
            break;
        }
        // The line starts at 100 and is 20 long, so source offset 102 becomes 2 in the runs. Case
        // 6 reaches to 130 but stops at 120.
        const auto runs = buildReaderParagraphSpans(Qt::black, annotations, 120, 100, 20, options);
        QCOMPARE(kindsOf(runs), kinds);
    }

    // Ten characters give six runs: highlight 0-2, plain 2-3, note 3-5, plain 5-6, search hit 6-8,
    // plain 8-10. The marked ones therefore sit at the even indices 0, 2 and 4 that are read
    // below.
    void runStylesFollowTheirKind() {
        const std::vector<ReaderAnnotationSnapshot> annotations{
            annotationAt(u"h"_qs, ReaderAnnotationType::highlight, 0, 0, 2),
            annotationAt(u"n"_qs, ReaderAnnotationType::note, 0, 3, 5)};
        ReaderParagraphSpanOptions options;
        options.searchHighlightLocator = pageViewLocatorAt(6, 8);
        const auto runs = buildReaderParagraphSpans(Qt::black, annotations, 10, 0, 10, options);
        // The tolerance leaves room for an alpha rounded to eight bits: 0.32 x 255 is 81.6, and 82
        // / 255 is about 0.3216.
        QVERIFY(qAbs(runs[0].background->alphaF() - 0.32) < 0.002);
        QVERIFY(!runs[0].underline);
        QVERIFY(qAbs(runs[2].background->alphaF() - 0.12) < 0.002);
        QCOMPARE(runs[2].underlineThickness, 2.0);
        QCOMPARE(runs[4].kind, ReaderTextRunKind::searchHit);
        QVERIFY(runs[4].emphasis);
        // Turning both options off removes the looks but not the cuts, so the same indices still
        // point at the note and the search hit.
        options.includeDecorationSpans = false;
        options.includeEmphasisSpans = false;
        const auto plain = buildReaderParagraphSpans(Qt::black, annotations, 10, 0, 10, options);
        QVERIFY(!plain[2].background);
        QVERIFY(!plain[4].emphasis);
        QVERIFY(!plain[4].underline);
        // A line without characters gives no run, not a single run of length zero.
        QVERIFY(buildReaderParagraphSpans(Qt::black, {}, 0, 0, 0).empty());
    }

    // paint() returns how many marks it drew, which lets the amount be checked without looking at
    // pixels. The counts hold for an area of 800 x 600.
    void texturesDrawTheirCounts() {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QCOMPARE(ReaderTexturePainter(ReaderBackgroundTexture::paper, 0.2).paint(painter, {800, 600}), 600);
        QCOMPARE(ReaderTexturePainter(ReaderBackgroundTexture::concrete, 0.2).paint(painter, {800, 600}), 120);
        QCOMPARE(ReaderTexturePainter(ReaderBackgroundTexture::none, 0.2).paint(painter, {800, 600}), 0);
        // A painter has to be finished before its image goes away, and ending it here keeps it
        // apart from the images painted next.
        painter.end();
        QImage again(800, 600, QImage::Format_ARGB32_Premultiplied);
        again.fill(Qt::white);
        QImage first(800, 600, QImage::Format_ARGB32_Premultiplied);
        first.fill(Qt::white);
        // Two separate painters with equal settings must give equal pixels, so the grain of the
        // page does not change from one repaint to the next.
        for (QImage* target : {&first, &again}) {
            QPainter p(target);
            ReaderTexturePainter(ReaderBackgroundTexture::sand, 0.2).paint(p, {800, 600});
        }
        QCOMPARE(first, again);
        const ReaderTexturePainter paper(ReaderBackgroundTexture::paper, 0.2);
        // Equal settings need no repaint; a change of either the strength or the kind of texture
        // alone is enough to ask for one.
        QVERIFY(!paper.shouldRepaint(ReaderTexturePainter(ReaderBackgroundTexture::paper, 0.2)));
        QVERIFY(paper.shouldRepaint(ReaderTexturePainter(ReaderBackgroundTexture::paper, 0.3)));
        QVERIFY(paper.shouldRepaint(ReaderTexturePainter(ReaderBackgroundTexture::linen, 0.2)));
    }

    void batteryGlyphFillsByLevel_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hasLevel");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("red");
        QTest::addColumn<double>("fraction");
        // The two first rows fix the border: 15 is still red, 16 is not.
        QTest::newRow("15 %") << 15 << true << false << true << 0.15;
        QTest::newRow("16 %") << 16 << true << false << false << 0.16;
        // Charging keeps the muted colour even at a level that would otherwise be red.
        QTest::newRow("5 % charging") << 5 << true << true << false << 0.05;
        // A missing reading fills the whole glyph in the muted colour instead of looking like an
        // empty battery.
        QTest::newRow("no reading") << 0 << false << false << false << 1.0;
        // Level 0 still shows a sliver of 0.06. That is no lower bound for other levels, as the
        // row for 5 % expects 0.05.
        QTest::newRow("level 0") << 0 << true << false << true << 0.06;
    }

    void batteryGlyphFillsByLevel() {
        QFETCH(int, level);
        QFETCH(bool, hasLevel);
        QFETCH(bool, charging);
        QFETCH(bool, red);
        QFETCH(double, fraction);
        const QColor muted(0x80, 0x80, 0x80);
        // An unknown level is passed as an empty optional, which the glyph must treat differently
        // from a level of 0.
        const auto glyph = readerBatteryGlyphGeometry(hasLevel ? std::optional<int>(level) : std::nullopt, charging,
                                                      muted, 15.5);
        QCOMPARE(glyph.fillColor, red ? QColor(0xC6, 0x5A, 0x4B) : muted);
        // 15.5 x 1.32 is 20.46, less 2.2 leaves 18.26 for the fill; at 15 % that makes a bar about
        // 2.74 wide.
        const double inner = 15.5 * 1.32 - 2.2;
        QVERIFY(qAbs(glyph.fill.width() - inner * fraction) < 1e-9);
        // The whole box is wider than the body: 20.46 + 1.5 + 2.17 gives 24.13.
        QVERIFY(qAbs(glyph.box.width() - (15.5 * 1.32 + 1.5 + 15.5 * 0.14)) < 1e-9);
        QCOMPARE(glyph.box.height(), 15.5 * 0.62);
    }

    void footerAndInsets() {
        // The page index counts from zero and the text from one, so index 11 of 12 pages is the
        // last.
        QCOMPARE(readerPageFooterText(11, 12), u"12 / 12"_qs);
        ReaderStyleState style;
        style.marginTop = 10;
        style.showHeader = false;
        style.showFooter = false;
        ReaderMeasuredPage page;
        // The lines are made by hand and carry no text layout, so the geometry has to come from
        // the style and the line entries alone. The first belongs to paragraph 0, the other two to
        // paragraph 1.
        page.lines.push_back({0, u"a"_qs, 0, 1, false, {}, -1, 0});
        page.lines.push_back({1, u"b"_qs, 3, 4, true, {}, -1, 0});
        page.lines.push_back({1, u"c"_qs, 4, 5, false, {}, -1, 0});
        const ReaderPageGeometry geometry = readerPageGeometry(style, page, {400, 600});
        // The page opens in the middle of a paragraph here, which gives a smaller inset than the
        // 12.0 expected below, with the same top margin of 10.
        QVERIFY(qAbs(geometry.topInset - 7.2) < 1e-9);
        const double box = style.fontSize * style.lineHeight;
        const double spacing = resolveReaderParagraphSpacingPixels(style);
        // The second line starts a new paragraph, so the paragraph spacing comes on top of the
        // line box. The third continues that paragraph and follows without it.
        QCOMPARE(geometry.lineTops[1] - geometry.lineTops[0], box + spacing);
        QCOMPARE(geometry.lineTops[2] - geometry.lineTops[1], box);
        // Only this flag changes, so the larger inset is due to the page now opening on the first
        // line of a paragraph.
        page.lines.front().firstLine = true;
        QCOMPARE(readerPageGeometry(style, page, {400, 600}).topInset, 12.0);
    }

    void tappingAnAnnotationReportsIt() {
        ReaderStyleState style;
        style.customFontFamily = std::nullopt;
        style.showHeader = false;
        style.showFooter = false;
        const QStringList paragraphs{u"一二三四五六七八"_qs};
        ReaderPageContent content;
        content.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
        content.style = style;
        content.pages = std::make_shared<const ReaderMeasuredPages>(
            paginateReaderChapter(content.colors.text, paragraphs, style, {480, 320}));
        // The map's key is the paragraph index. The note covers the first four of eight
        // characters.
        content.annotations[0] = {annotationAt(u"n"_qs, ReaderAnnotationType::note, 0, 0, 4)};
        content.annotationsTappable = true;
        ReaderPageView view;
        view.resize(480, 320);
        view.setContent(content);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Paints the view now, so the click does not depend on when the first paint event arrives.
        view.grab();
        QSignalSpy tapped(&view, &ReaderPageView::annotationTapped);
        const ReaderPageGeometry geometry = readerPageGeometry(style, content.pages->front(), {480, 320});
        // About one character in from the left and 10 pixels below the top of the body, which lies
        // on the annotated text.
        const QPoint inside(int(geometry.body.left() + style.fontSize), int(geometry.body.top() + 10));
        QTest::mouseClick(&view, Qt::LeftButton, {}, inside);
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(tapped.at(0).at(0).value<ReaderAnnotationSnapshot>().id, u"n"_qs);
        // The lower right corner is far from the single line of text, so the count must stay at 1.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(470, 300));
        QCOMPARE(tapped.count(), 1);
    }

    void annotatedRunsShowThePointingHand_data() {
        QTest::addColumn<bool>("tappable");
        QTest::newRow("tappable") << true;
        QTest::newRow("not tappable") << false;
    }

    // Hovers over an annotated run and then over empty paper. The hand appears only where a tap
    // would do something, so the same annotation keeps the arrow when tapping is off.
    void annotatedRunsShowThePointingHand() {
        QFETCH(bool, tappable);
        ReaderPageContent content = plainPage({u"一二三四五六七八"_qs});
        content.annotations[0] = {annotationAt(u"n"_qs, ReaderAnnotationType::note, 0, 0, 4)};
        content.annotationsTappable = tappable;
        ReaderPageView view;
        view.resize(480, 320);
        view.setContent(content);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.grab();
        const ReaderPageGeometry geometry = readerPageGeometry(content.style, content.pages->front(), {480, 320});
        const QPoint inside(int(geometry.body.left() + content.style.fontSize), int(geometry.body.top() + 10));
        QTest::mouseMove(&view, inside);
        QCOMPARE(view.cursor().shape(), tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Leaving the run has to bring the arrow back; a cursor that was only ever set would stay
        // a hand.
        QTest::mouseMove(&view, QPoint(470, 300));
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
    }

    void spokenPassageTintsOnlyItsRun_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("read-aloud highlight on") << true;
        QTest::newRow("read-aloud highlight off") << false;
    }

    // Takes a picture without and one with a spoken passage, both from the same measured pages.
    // Inside the passage the tint must match a computed colour, and outside it the pixels must not
    // change. With the highlight switched off, the expected colour is simply the background.
    void spokenPassageTintsOnlyItsRun() {
        QFETCH(bool, enabled);
        ReaderPageContent content = plainPage({u"一二三四五六七八九十"_qs});
        content.style.ttsHighlightEnabled = enabled;
        ReaderPageView view;
        view.resize(480, 200);
        view.setContent(content);
        const QImage before = view.grab().toImage();
        // The range covers offsets 2, 3 and 4, that is 三四五; offset 5 is no longer part of it.
        content.ttsHighlightStart = 2;
        content.ttsHighlightEnd = 5;
        view.setContent(content);
        const QImage spoken = view.grab().toImage();

        const ReaderMeasuredPage& page = content.pages->front();
        const ReaderPageGeometry geometry = readerPageGeometry(content.style, page, {480, 200});
        const ReaderLineEntry& line = page.lines.front();
        // A line entry points into the text layout of its paragraph, so the text line is looked up
        // by its number there.
        const QTextLine textLine = line.layout->lineAt(line.lineNumber);
        // The line starts at layoutStart within the layout, so a character's offset is added to it
        // before asking for its x position. That result is relative to the body's left edge.
        const double x1 = geometry.body.left() + textLine.cursorToX(line.layoutStart + 2);
        const double x2 = geometry.body.left() + textLine.cursorToX(line.layoutStart + 5);
        const double top = geometry.lineTops.front();
        const double box = content.style.fontSize * content.style.lineHeight;
        // Above the glyphs, inside the line box.
        const QColor tint = spoken.pixelColor(int((x1 + x2) / 2), int(top) + 1);
        const QColor background = content.colors.background;
        QColor expected = background;
        if (enabled) {
            // The alpha is rounded to eight bits first: 0.28 x 255 is 71.4, so 71 / 255, about
            // 0.278, is used. An accent channel of 100 over a background of 200 would then give
            // about 172.
            const double alpha = std::round(0.28 * 255) / 255;
            const QColor accent = content.colors.accent;
            expected = QColor::fromRgbF(accent.redF() * alpha + background.redF() * (1 - alpha),
                                        accent.greenF() * alpha + background.greenF() * (1 - alpha),
                                        accent.blueF() * alpha + background.blueF() * (1 - alpha));
        }
        // Two levels of difference per channel are allowed for rounding while blending. The
        // message names both colours if the check fails.
        QVERIFY2(std::abs(tint.red() - expected.red()) <= 2 && std::abs(tint.green() - expected.green()) <= 2 &&
                     std::abs(tint.blue() - expected.blue()) <= 2,
                 qPrintable(tint.name() + u" != "_qs + expected.name()));
        // The emphasis stroke stays inside the passage: no glyph around it moves.
        for (int y = int(top); y < int(top + box); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                // Skips the passage and about a pixel on either side, where smoothed edges may
                // differ. Everything else in the line box is compared exactly, not within a
                // tolerance.
                if (x >= int(x1) - 1 && x <= int(std::ceil(x2)) + 1) continue;
                QCOMPARE(spoken.pixel(x, y), before.pixel(x, y));
            }
        }
    }

    // Drags from the first paragraph into the second, then copies and clears. Each paragraph is
    // short enough for one line, so lineTops[0] and lineTops[1] belong to different paragraphs.
    void aDragSelectsTextToCopy() {
        ReaderStyleState style;
        style.customFontFamily = std::nullopt;
        style.showHeader = false;
        style.showFooter = false;
        const QStringList paragraphs{u"一二三四五六七八"_qs, u"甲乙丙丁"_qs};
        ReaderPageContent content;
        content.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
        content.style = style;
        content.pages = std::make_shared<const ReaderMeasuredPages>(
            paginateReaderChapter(content.colors.text, paragraphs, style, {480, 320}));
        ReaderPageView view;
        view.resize(480, 320);
        view.setContent(content);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const ReaderPageGeometry geometry = readerPageGeometry(style, content.pages->front(), {480, 320});
        // Half a line box below the top keeps the pointer clear of both neighbouring lines.
        const double middle = geometry.lineTops[0] + style.fontSize * style.lineHeight / 2;
        // From before the second character of the first paragraph into the second one.
        const QPoint from(int(geometry.body.left() + style.fontSize * 2 + 2), int(middle));
        // Three character widths and 2 pixels put the end just behind 丙, so 丁 stays out of the
        // selection.
        const QPoint to(int(geometry.body.left() + style.fontSize * 3 + 2),
                        int(geometry.lineTops[1] + style.fontSize * style.lineHeight / 2));
        // Two character widths and 2 pixels resolve to offset 2, the gap before 三. Checking this
        // first separates a wrong hit from a wrong selection.
        QCOMPARE(view.sourceOffsetAt(QPointF(from)), std::optional<qint64>(2));
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        // The first paragraph is taken from offset 2 to its end, and a single line break joins it
        // to the next.
        QCOMPARE(view.selectedText(), u"三四五六七八\n甲乙丙"_qs);
        // The platform's own copy shortcut is sent, so the test does not depend on which keys that
        // is.
        QTest::keySequence(&view, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"三四五六七八\n甲乙丙"_qs);
        // A click without a drag clears it.
        QTest::mouseClick(&view, Qt::LeftButton, {}, from);
        QVERIFY(view.selectedText().isEmpty());
    }

    void rendersAChinesePage_data() {
        QTest::addColumn<int>("preset");
        QTest::newRow("warmPaper") << int(ReaderThemePreset::warmPaper);
        QTest::newRow("nightVoyage") << int(ReaderThemePreset::nightVoyage);
    }

    // Puts all kinds of marks on one page and saves a picture for a light and a dark look. The
    // marks are spread so that none overlaps another, since an overlapping one would be left out
    // of the runs.
    void rendersAChinesePage() {
        QFETCH(int, preset);
        // Applied inside this test and not for the whole class, as the tests above do not ask for
        // it.
        quillory::test::applyProductLook();
        ReaderStyleState style;
        style.customFontFamily = std::nullopt;
        style.fontFamilyPreset = ReaderFontFamilyPreset::readingSerif;
        style.fontSize = 22;
        style.textIndentEnabled = true;
        style.backgroundTexture = ReaderBackgroundTexture::paper;
        style.ttsHighlightEnabled = true;
        const QStringList& paragraphs = sampleChapter();
        // Gives the source offset at which each paragraph begins, so the marks below can be
        // written relative to their paragraph.
        const std::vector<qint64> starts = resolveReaderParagraphSourceStarts(paragraphs);
        ReaderPageContent content;
        content.chapterTitle = u"第三章　雪夜茶馆"_qs;
        content.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset(preset)));
        content.style = style;
        content.battery = ReaderBatterySnapshot{64, false};
        // Used both for cutting the pages and for the view, since lines cut for another size would
        // not fit the body.
        const QSizeF size(540, 720);
        content.pages = std::make_shared<const ReaderMeasuredPages>(
            paginateReaderChapter(content.colors.text, paragraphs, style, size));
        // Shifts a range from paragraph to chapter offsets: in paragraph 2, the range 20 to 30
        // becomes starts[2] + 20 to starts[2] + 30. The entry for a paragraph is created on its
        // first mark.
        auto mark = [&](const QString& id, ReaderAnnotationType type, qint64 paragraph, qint64 from, qint64 to) {
            const qint64 start = starts[std::size_t(paragraph)];
            content.annotations[paragraph].push_back(annotationAt(id, type, paragraph, start + from, start + to));
        };
        mark(u"n"_qs, ReaderAnnotationType::note, 0, 0, 4);
        mark(u"h"_qs, ReaderAnnotationType::highlight, 0, 14, 22);
        mark(u"t"_qs, ReaderAnnotationType::thought, 1, 1, 6);
        mark(u"u"_qs, ReaderAnnotationType::underline, 2, 20, 30);
        // Covers 坐下。雪 in the last paragraph, which has no annotation of its own.
        content.searchHighlight = pageViewLocatorAt(starts[3] + 5, starts[3] + 9);
        // Ends 12 characters into the paragraph, well before its underline begins at 20, so both
        // can be seen.
        content.ttsHighlightStart = starts[2];
        content.ttsHighlightEnd = starts[2] + 12;
        ReaderPageView view;
        view.resize(size.toSize());
        // A fixed time keeps the picture the same whenever the test is run.
        view.setTimeSource([] { return QTime(21, 7); });
        view.setContent(content);
        const QImage picture = view.grab().toImage();
        // Guards both presets against text that would be hard to tell from its background.
        QVERIFY(quillory::test::strongestContrast(picture) > 4.5);
        // The preset is part of the name, so the second row does not overwrite the picture of the
        // first.
        const QString name = QStringLiteral("reader_page_%1").arg(readerThemePresetName(ReaderThemePreset(preset)));
        QVERIFY(!quillory::test::saveProductScreenshot(view, name).isEmpty());
    }
};

// As the class with Q_OBJECT is defined here and not in a header, its moc output has to be
// included below.
QUILLORY_TEST_CLASS(ReaderPageViewTest)
#include "reader_page_view_test.moc"
