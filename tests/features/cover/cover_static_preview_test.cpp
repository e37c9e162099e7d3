/*
 * Turns cover documents given as JSON into pictures and checks colour parsing, page size, text
 * positions, hidden layers and a document without a page. The capture cases share one path: the
 * JSON adapter builds a draft, the static preview encodes it as PNG bytes, and the test decodes
 * these to probe pixels. Layer positions are fractions of the page measured from its centre, so
 * the probed coordinates follow from the page size. The capture off the loop must give the same
 * bytes and the same error as the direct one.
 */
#include "test_registry.h"

#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_static_preview.h"

#include <QTest>

using namespace quillory;
using namespace quillory::cover;

namespace {

// The literals hold Chinese text, so they are decoded as UTF-8 explicitly.
CoverDesignDraft previewDraft(const char* text) {
    return CoverLegacyJsonAdapter::fromJsonString(QString::fromUtf8(text));
}

// A title and an author over the default page colour.
const char* const kPreviewTitlePage = R"({"design":{"width":300,"height":400},"currentCover":{)"
          R"("background":{"layout":{"transform":{"x":0,"y":0}},"style":{"color":{"hex":"#f8f1e7"}}},)"
          R"("title":{"layout":{"transform":{"x":0,"y":-0.22}},"style":{"fontSize":44,"bold":true},"text":"雪夜长歌"},)"
          R"("author":{"layout":{"transform":{"x":0,"y":0.34}},"style":{"fontSize":20},"text":"林秋"}}})";

// A pixel counts when its grey value is under 100 and it is nearly opaque; the page colour
// #f8f1e7, grey 241, does not. The box must lie inside the image. Both edges are included, since
// QRect::bottom() is the last row itself.
int darkPixelsIn(const QImage& image, const QRect& box) {
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100 && qAlpha(image.pixel(x, y)) > 200) ++dark;
        }
    }
    return dark;
}

}  // namespace

class CoverStaticPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseColor_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");  // empty: no colour
        QTest::newRow("with hash") << R"("#f8f1e7")" << "#fff8f1e7";
        QTest::newRow("without hash") << R"("f8f1e7")" << "#fff8f1e7";
        // Eight digits are read alpha first: 80 is the alpha, FF0000 the red.
        QTest::newRow("alpha first") << R"("#80FF0000")" << "#80ff0000";
        QTest::newRow("hash anywhere") << R"("ab#cdef")" << "#ffabcdef";
        // Taking one hash out leaves 12#345, which has six characters but not six hex digits.
        QTest::newRow("second hash is no digit") << R"("#12#345")" << "";
        QTest::newRow("three digits") << R"("#abc")" << "";
        QTest::newRow("empty") << R"("")" << "";
        QTest::newRow("a number") << "12" << "";
        QTest::newRow("null") << "null" << "";
    }
    void parseColor() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // Each row must hold valid JSON, because the parse result is dereferenced at once. A
        // missing colour becomes an empty string, which matches the rows that expect none.
        const std::optional<QColor> colour = CoverStaticPreview::parseColor(*json::parse(json));
        QCOMPARE(colour ? colour->name(QColor::HexArgb) : QString(), expected);
    }

    void capturesThePageAtItsDesignSize_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("size");
        QTest::newRow("design size") << kPreviewTitlePage << 1.0 << QSize(300, 400);
        QTest::newRow("ratio 2") << kPreviewTitlePage << 2.0 << QSize(600, 800);
        // Without a design size the page falls back to 300 x 400.
        QTest::newRow("no design size") << R"({"currentCover":{}})" << 1.0 << QSize(300, 400);
        QTest::newRow("the page's own size") << R"({"pages":[{"design":{"width":200,"height":100}}]})" << 1.0
                                             << QSize(200, 100);
    }
    void capturesThePageAtItsDesignSize() {
        QFETCH(QString, json);
        QFETCH(double, ratio);
        QFETCH(QSize, size);
        const CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(json);
        const QByteArray png = CoverStaticPreview::capturePngBytes(draft, ratio);
        QCOMPARE(QImage::fromData(png).size(), size);
        // Encoded on the pool, the same bytes.
        QCOMPARE(test::run(CoverStaticPreview::capturePngBytesOffLoop(draft, ratio)), png);
    }

    void theTitlePageDrawsItsColourAndText() {
        const test::ScopedProductLook look;
        const CoverDesignDraft draft = previewDraft(kPreviewTitlePage);
        const QImage picture = QImage::fromData(CoverStaticPreview::capturePngBytes(draft));
        QCOMPARE(picture.pixelColor(2, 2).name(), QStringLiteral("#f8f1e7"));
        QCOMPARE(picture.pixelColor(297, 397).name(), QStringLiteral("#f8f1e7"));
        // The title is centred 0.22 of the height above the middle: y 112.
        QVERIFY(darkPixelsIn(picture, QRect(60, 92, 180, 40)) > 100);
        // The author is centred at y 200 + 0.34 * 400 = 336.
        QVERIFY(darkPixelsIn(picture, QRect(100, 322, 100, 30)) > 20);
        // The strip between the two texts must hold no dark pixel, which catches text that is
        // misplaced or far too large.
        QCOMPARE(darkPixelsIn(picture, QRect(0, 150, 300, 150)), 0);

        CoverStaticPreview view(draft);
        view.resize(240, 400);
        QVERIFY(!view.grab().isNull());
        QVERIFY(picture.save(test::screenshotPath(QStringLiteral("cover/static-preview-title.png"))));
    }

    void aLayerIsPlacedFromThePageCentre() {
        // The block is centred at x 150 + 0.25 * 300 = 225 and y 200 - 0.25 * 400 = 100. Its
        // mirrored point at x 75 must stay light.
        const QImage picture = QImage::fromData(CoverStaticPreview::capturePngBytes(previewDraft(R"({"currentCover":{)"
          R"("bgItems":[{"layout":{"transform":{"x":0.25,"y":-0.25}},"style":{"fontSize":30},"text":"█"}]}})")));
        QVERIFY(qGray(picture.pixel(225, 100)) < 60);
        QVERIFY(qGray(picture.pixel(75, 100)) > 200);
    }

    void hiddenLayersAndBackgrounds() {
        const QImage hidden = QImage::fromData(CoverStaticPreview::capturePngBytes(previewDraft(R"({"currentCover":{)"
          R"("background":{"layout":{"show":false},"style":{"color":{"hex":"#000000"}}},)"
          R"("title":{"layout":{"show":false},"style":{"fontSize":60},"text":"█████"}}})")));
        // A hidden background leaves the page clear instead of showing a default colour.
        QCOMPARE(qAlpha(hidden.pixel(150, 200)), 0);
        QCOMPARE(qAlpha(hidden.pixel(5, 5)), 0);
    }

    void aDocumentWithoutPageCannotBeCaptured() {
        const CoverDesignDraft empty = previewDraft("{}");
        QVERIFY(CoverStaticPreview::designSizeOf(empty).isEmpty());
        CoverStaticPreview view(empty);
        QCOMPARE(view.sizeHint(), QSize(0, 0));
        try {
            CoverStaticPreview::capturePngBytes(empty);
            QFAIL("captured a document without a page");
        } catch (const CoverCaptureError& error) {
            QCOMPARE(error.message(), CoverStaticPreview::kBoundaryNotReady);
        }
        try {
            // The error has to reach the caller of the task with its type and message intact.
            test::run(CoverStaticPreview::capturePngBytesOffLoop(empty));
            QFAIL("captured a document without a page off the loop");
        } catch (const CoverCaptureError& error) {
            QCOMPARE(error.message(), CoverStaticPreview::kBoundaryNotReady);
        }
    }
};

QUILLORY_TEST_CLASS(CoverStaticPreviewTest)
#include "cover_static_preview_test.moc"
