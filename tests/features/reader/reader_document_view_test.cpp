/*
 * Checks how a markdown chapter becomes a styled, scrollable document and how its scroll position
 * maps to an offset in the source text. The first three tests pass plain values to the free
 * functions for styles, insets, image fallbacks and positions, without a window. The others fill a
 * ReaderDocumentContent, hand it to a ReaderDocumentMarkdownView, show it and read the outcome
 * from its browser's document, scroll bar and signals. Layout and picture loading may go on after
 * show(), so those tests wait for exposure and poll with the QTRY macros where a value can arrive
 * late.
 */
#include "test_registry.h"

#include "product_look.h"

#include "features/reader/presentation/reader_document_view.h"
#include "shared/images/image_loader.h"

#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

using namespace quillory::reader;

namespace readerdocumentviewtest {

ReaderColors warmColors() {
    return ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
}

// Adjacent literals are joined before the _qs suffix applies, so the u prefix and the suffix cover
// the whole chapter. Its size counts UTF-16 units of the markup, not of the rendered text.
const QString kChapter = u"# 第一章　潮汐\n\n"
                         "港口的灯一盏一盏熄灭，潮水慢慢涨了上来。\n她站在堤岸上，数着远处的帆。\n\n"
                         "> 海从不说话，它只是回来。\n\n"
                         "## 航海日志\n\n"
                         "```\nday 1: wind NE, 12 knots\nday 2: fog\n```\n\n"
                         "| 日期 | 天气 | 航程 |\n|---|---|---|\n| 三月一日 | 晴 | 42 里 |\n| 三月二日 | 雾 | 18 里 |\n\n"
                         "![](https://127.0.0.1:1/missing.png)\n\n"
                         "更多见 [航线图](https://example.com/chart)。\n"_qs;

}  // namespace readerdocumentviewtest

using namespace readerdocumentviewtest;

class ReaderDocumentViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stylesFollowTheFontSize() {
        ReaderStyleState style;
        style.fontSize = 12;
        style.lineHeight = 1.2;
        QCOMPARE(buildReaderDocumentBodyStyle(warmColors(), style).fontSize, 12.0);
        // At a line height of 1.2 a level 1 heading gets 1.15, while level 3 keeps the 1.2. The
        // level 1 size is 1.45 times the body size: 12 gives 17.4.
        QCOMPARE(readerDocumentHeadingStyle(1, style).lineHeight, 1.15);
        QCOMPARE(readerDocumentHeadingStyle(3, style).lineHeight, 1.2);
        QCOMPARE(readerDocumentHeadingStyle(1, style).fontSize, 12 * 1.45);
        style.fontSize = 24;
        // The body size is capped: 24 comes out as 23, while the 12 above passes unchanged.
        QCOMPARE(buildReaderDocumentBodyStyle(warmColors(), style).fontSize, 23.0);
    }

    void imagesAndInsets() {
        QCOMPARE(resolveReaderMarkdownImagePath(u"resource:assets/cover/a.png"_qs), u"assets/cover/a.png"_qs);
        // Only a leading "resource:" is stripped; the same word further inside an address is part
        // of the path and stays.
        QCOMPARE(resolveReaderMarkdownImagePath(u"https://x/resource:a.png"_qs), u"https://x/resource:a.png"_qs);
        QCOMPARE(readerMarkdownImageFallbackText(u"  "_qs), u"Image"_qs);
        QCOMPARE(readerMarkdownImageFallbackText(u" 地图 "_qs), u"地图"_qs);
        const QImage placeholder =
            buildReaderMarkdownImageFallback(buildReaderDocumentBodyStyle(warmColors(), {}), {}, warmColors(), 300);
        QCOMPARE(placeholder.width(), 300);
        QVERIFY(placeholder.height() >= 160);

        ReaderStyleState style;
        style.marginTop = 8;
        style.marginBottom = 30;
        style.showHeader = false;
        style.showFooter = false;
        // With header and footer hidden, a top margin of 8 still gives an inset of 12, while the
        // bottom margin of 30 passes through as it is.
        QCOMPARE(readerDocumentInsets(style), QMarginsF(style.marginLeft, 12, style.marginRight, 30));
        style.showHeader = true;
        QCOMPARE(readerDocumentInsets(style).top(), 12 + style.headerFontSize * 1.8 + 8);
    }

    void positionsFollowTheScroll() {
        // The offset is scaled by its share of the source: 250 of 1000 characters is a quarter, so
        // 1000 of a scroll range of 4000. An offset past the end stops at the range, and a zero
        // range, a zero length or no offset gives the top instead of a division by zero.
        QCOMPARE(readerDocumentRestorePosition(4000, 1000, 250), 1000.0);
        QCOMPARE(readerDocumentRestorePosition(4000, 1000, 5000), 4000.0);
        QCOMPARE(readerDocumentRestorePosition(0, 1000, 250), 0.0);
        QCOMPARE(readerDocumentRestorePosition(4000, 1000, std::nullopt), 0.0);
        QCOMPARE(readerDocumentRestorePosition(4000, 0, 10), 0.0);
        // The way back: 1000 of 4000 is a quarter of 1000 characters, so 250. Overscrolling to
        // 9000 is held at the source length.
        QCOMPARE(readerDocumentAnchor(1000, 4000, 1000), qint64(250));
        QCOMPARE(readerDocumentAnchor(500, 0, 1000), qint64(0));
        QCOMPARE(readerDocumentAnchor(9000, 4000, 1000), qint64(1000));
        QCOMPARE(readerDocumentAnchor(100, 4000, 0), qint64(0));
    }

    void rendersMarkdownAndReportsItsPlace() {
        quillory::test::applyProductLook();
        ReaderDocumentMarkdownView view(nullptr, nullptr);
        view.resize(560, 760);
        // The spies are attached before setContent() so that signals sent during the first layout
        // are counted too.
        QSignalSpy pages(&view, &ReaderDocumentMarkdownView::pageChanged);
        QSignalSpy links(&view, &ReaderDocumentMarkdownView::linkActivated);
        ReaderDocumentContent content;
        content.chapterId = u"c"_qs;
        content.markdown = kChapter;
        content.sourceText = kChapter;
        content.colors = warmColors();
        content.style.customFontFamily = std::nullopt;
        content.style.fontSize = 18;
        view.setContent(content);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const QString plain = view.browser().document()->toPlainText();
        QVERIFY(plain.contains(u"潮汐"_qs));
        // Both heading levels in the chapter contain "# ", so finding it in the plain text would
        // mean that markup was shown literally.
        QVERIFY(!plain.contains(u"# "_qs));
        QVERIFY(plain.contains(u"三月二日"_qs));
        // A single line break inside a paragraph stays a break.
        QVERIFY(plain.contains(u"涨了上来。\u2028她站在"_qs) || plain.contains(u"涨了上来。\n她站在"_qs));
        QVERIFY(view.browser().isReadOnly());
        QVERIFY(view.browser().textInteractionFlags() & Qt::TextSelectableByMouse);
        QTRY_VERIFY(!pages.isEmpty());
        QCOMPARE(pages.last().at(1).toInt(), 1);

        QScrollBar* bar = view.browser().verticalScrollBar();
        // Whether the chapter overflows 760 pixels depends on the fonts in use, so the end
        // position is checked only when there is something to scroll.
        if (bar->maximum() > 0) {
            bar->setValue(bar->maximum());
            // Read without waiting, so the view has to report the new place while setValue() is
            // still running. The bottom stands for the whole source length.
            QCOMPARE(pages.last().at(2).value<qint64>(), qint64(kChapter.size()));
        }
        // The browser's own signal is emitted directly, so no link has to be located on screen;
        // the view passes the address on as a string.
        Q_EMIT view.browser().anchorClicked(QUrl(u"https://example.com/chart"_qs));
        QCOMPARE(links.count(), 1);
        QCOMPARE(links.at(0).at(0).toString(), u"https://example.com/chart"_qs);

        // Back to the top, so that the screenshot shows the start of the chapter.
        bar->setValue(0);
        QVERIFY(!quillory::test::saveProductScreenshot(view, u"reader_document_chapter"_qs).isEmpty());
    }

    // A picture inside the application's folders shows scaled to the width
    // with rounded corners; one outside them keeps its placeholder.
    void showsLocalPicturesOnly() {
        QTemporaryDir allowed;
        QTemporaryDir outside;
        // RGB32 has no alpha channel, so the transparent corner checked below can come only from
        // the rounding. The 2:1 shape makes the expected height half the width.
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        const QString inside = allowed.filePath(u"harbour.png"_qs);
        const QString refused = outside.filePath(u"chart.png"_qs);
        QVERIFY(picture.save(inside) && picture.save(refused));
        QNetworkAccessManager network;
        quillory::images::ImageLoader loader(network, {allowed.path()}, QString());
        ReaderDocumentMarkdownView view(&loader, nullptr);
        view.resize(420, 600);
        ReaderDocumentContent content;
        content.chapterId = u"c"_qs;
        // The two-argument arg() replaces both places in one pass, so a percent sign in the first
        // path cannot be taken for a placeholder.
        content.markdown = u"![港口](%1)\n\n![海图](%2)\n"_qs.arg(inside, refused);
        content.sourceText = content.markdown;
        content.colors = warmColors();
        view.setContent(content);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTextDocument* document = view.browser().document();
        // Looks the picture up afresh at each call, because the loaded one replaces the
        // placeholder under the same address. The number is the picture's position in the chapter,
        // from 0.
        const auto shown = [&](int index) {
            return document->resource(QTextDocument::ImageResource, QUrl(u"reader-image:%1"_qs.arg(index))).value<QImage>();
        };
        // Taken once the window is exposed, when the viewport has its real width; the picture is 2
        // pixels narrower.
        const int width = view.browser().viewport()->width() - 2;
        QTRY_COMPARE(shown(0).height(), int(std::lround(width * 0.5)));
        const QImage loaded = shown(0);
        QCOMPARE(loaded.width(), width);
        QCOMPARE(loaded.pixelColor(width / 2, loaded.height() / 2), QColor(30, 120, 200));
        QCOMPARE(qAlpha(loaded.pixel(0, 0)), 0);
        QCOMPARE(shown(1), buildReaderMarkdownImageFallback(buildReaderDocumentBodyStyle(content.colors, content.style),
                                                            u"海图"_qs, content.colors, width));

        // A picture the loader holds already shows from the first layout on.
        ReaderDocumentMarkdownView again(&loader, nullptr);
        again.resize(420, 600);
        again.setContent(content);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // Compared without polling: the second view must have the loaded picture at once. It has
        // the same size as the first, so the same width applies.
        QCOMPARE(again.browser().document()->resource(QTextDocument::ImageResource, QUrl(u"reader-image:0"_qs))
                     .value<QImage>()
                     .height(),
                 int(std::lround(width * 0.5)));
    }

    void opensAtTheStartOffset() {
        ReaderDocumentMarkdownView view(nullptr, nullptr);
        view.resize(400, 300);
        QSignalSpy pages(&view, &ReaderDocumentMarkdownView::pageChanged);
        ReaderDocumentContent content;
        content.chapterId = u"c"_qs;
        // Each paragraph is 8 characters and 2 line breaks, so 200 of them make 2000 and the start
        // offset is 1000. Equal paragraphs make half of the source match half of the scroll range.
        content.markdown = QString(u"一段很长的文字。\n\n"_qs).repeated(200);
        content.sourceText = content.markdown;
        content.colors = warmColors();
        content.startOffset = content.sourceText.size() / 2;
        view.setContent(content);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar* bar = view.browser().verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // The scroll value is a whole number, so the position may be off by one step; the offset
        // read back from it gets a tolerance of 2 characters.
        QTRY_VERIFY(std::abs(bar->value() - bar->maximum() / 2) <= 1);
        QTRY_VERIFY(!pages.isEmpty());
        QVERIFY(std::abs(pages.last().at(2).value<qint64>() - *content.startOffset) <= 2);
    }
};

QUILLORY_TEST_CLASS(ReaderDocumentViewTest)
#include "reader_document_view_test.moc"
