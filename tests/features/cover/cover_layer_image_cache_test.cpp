/*
 * Checks that a cover page drawn through kept layer images looks like the page drawn directly, and
 * that a layer is drawn again only when its own look changes. A test edits the page's JSON, turns
 * it into a draft and renders it into an image, then compares the pixels and the cache's draw
 * count. The count runs on for the life of a cache, so tests compare it before and after a step. A
 * cache with a budget of zero serves as the direct drawing.
 */
#include "test_registry.h"

#include "task_runner.h"

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_layer_image_cache.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "features/cover/presentation/cover_static_preview.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>
#include <QUuid>

#include <cmath>
#include <functional>

using namespace quillory;
using namespace quillory::cover;

namespace cover_layer_image_cache_test {

using Edit = std::function<void(json::Json& page)>;

// A page of each layer kind: background, a picture layer without picture,
// a star, a neon title and an author on an arc.
json::Json layeredPage() {
    // Positions are fractions of the page measured from its centre. On 300 x 400 the picture layer
    // lies at (150 - 60, 200 + 80) = (90, 280) and the star at (150 + 75, 200 - 120) = (225, 80).
    // Other tests rely on both places, and on the order of bgItems: the picture layer is 0, the
    // star 1.
    return json::parse(QString::fromUtf8(R"({"background":{"style":{"color":{"hex":"#203040"},)"
                       R"("gradientLayers":[{"colors":["#203040","#804060"],"direction":"toBottom"}]}},)"
                       R"("bgItems":[{"image":"","layout":{"transform":{"x":-0.2,"y":0.2}},)"
                       R"("style":{"extra":{"width":100,"height":60}}},)"
                       R"({"layout":{"transform":{"x":0.25,"y":-0.3}},)"
                       R"("style":{"shape":"star","background":{"hex":"#FFD34D"},"extra":{"width":60}}}],)"
                       R"("title":{"layout":{"transform":{"x":0,"y":-0.05}},)"
                       R"("style":{"fontSize":40,"fill":"#FFFFFF","effectPreset":"neon"},"text":"雪夜"},)"
                       R"("author":{"layout":{"transform":{"x":0,"y":0.3}},)"
                       R"("style":{"fontSize":18,"fill":"#FFFFFF","shapePreset":"arcUp"},"text":"林秋"}})"))
        .value();
}

CoverDesignDraft layeredDraftOf(const json::Json& page) {
    // The design size is also written out in layeredRender(); both have to change together, or the
    // page no longer fills the image.
    const json::Json document = {{"design", {{"width", 300}, {"height", 400}}}, {"currentCover", page}};
    return CoverLegacyJsonAdapter::fromJsonString(json::toQString(document.dump()));
}

CoverDesignDraft layeredEditedDraft(const Edit& edit) {
    // Each call edits a newly parsed page, so one row's change cannot reach the next.
    json::Json page = layeredPage();
    edit(page);
    return layeredDraftOf(page);
}

// The page drawn at the ratio through the layer images.
QImage layeredRender(const CoverDesignDraft& draft, double ratio, CoverLayerImageCache& images) {
    // Rounded up so that a ratio giving a fraction of a pixel does not cut off the last row or
    // column.
    QImage image(QSize(int(std::ceil(300 * ratio)), int(std::ceil(400 * ratio))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // paintPage() is not told the ratio; the painter's scale is what carries it.
    painter.scale(ratio, ratio);
    CoverStaticPreview::paintPage(painter, draft, images);
    return image;
}

// The page drawn directly: a cache without room keeps nothing.
QImage layeredRenderDirectly(const CoverDesignDraft& draft, double ratio) {
    CoverLayerImageCache none(0);
    return layeredRender(draft, ratio, none);
}

int layeredDifference(const QImage& a, const QImage& b) {
    // Gives the largest difference found in a single channel of a single pixel, not a sum or an
    // average, so one wrong spot is enough to show. The loops follow the size of the first image,
    // and the second must be at least as large.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// Where the star's yellow lies, weighted by how yellow each pixel is.
QPointF layeredStarCentre(const QImage& page) {
    double x = 0;
    double y = 0;
    double weight = 0;
    // Looks at the top right quarter alone, where layeredPage() puts the star.
    for (int row = 0; row < page.height() / 2; ++row) {
        for (int column = page.width() / 2; column < page.width(); ++column) {
            const QRgb pixel = page.pixel(column, row);
            // The star's #FFD34D gives 211 - 77 - 60 = 74. White gives 0, and so do both colours
            // of the background's gradient, whose blue exceeds their green. Weighting by this
            // value lets soft edges count in part, so the centre comes out finer than a whole
            // pixel.
            const double yellow = std::max(0, qGreen(pixel) - qBlue(pixel) - 60);
            x += yellow * column;
            y += yellow * row;
            weight += yellow;
        }
    }
    // Without any yellow there is nothing to divide by, and the answer is (0, 0).
    return weight > 0 ? QPointF(x / weight, y / weight) : QPointF();
}

QByteArray layeredPng(const QColor& colour) {
    QImage image(QSize(40, 30), QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace cover_layer_image_cache_test

using namespace cover_layer_image_cache_test;

// Lets a function be a column of a test table. The macro has to stand outside a namespace, hence
// the full name.
Q_DECLARE_METATYPE(cover_layer_image_cache_test::Edit)

class CoverLayerImageCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unchangedLayersAreCopiedAsTheyWereDrawn() {
        CoverLayerImageCache images;
        const CoverDesignDraft draft = layeredDraftOf(layeredPage());
        const QImage first = layeredRender(draft, 1, images);
        // Background, placeholder, star, title and author.
        QCOMPARE(images.drawCount(), 5);
        const QImage second = layeredRender(draft, 1, images);
        QCOMPARE(images.drawCount(), 5);
        // Copies of the same kept images must agree exactly. Against the direct drawing a
        // difference of 3 is allowed, since blending a finished layer image rounds differently
        // from painting straight onto the page.
        QCOMPARE(second, first);
        QVERIFY(layeredDifference(first, layeredRenderDirectly(draft, 1)) <= 3);
    }

    // The second column is the number of drawings needed after the edit. Text, effect, colour,
    // shape, size, rotation and corner radius change a layer's image and cost one; a new position
    // or hiding the layer costs none, because the image is copied elsewhere or left out.
    void onlyTheChangedLayerIsDrawnAgain_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("drawn");
        QTest::newRow("the title's text") << Edit([](json::Json& page) { page["title"]["text"] = "长歌"; }) << 1;
        QTest::newRow("the title's effect")
            << Edit([](json::Json& page) { page["title"]["style"]["effectPreset"] = "stroke"; }) << 1;
        QTest::newRow("the star's colour")
            << Edit([](json::Json& page) { page["bgItems"][1]["style"]["background"]["hex"] = "#3366CC"; }) << 1;
        QTest::newRow("the star's kind")
            << Edit([](json::Json& page) { page["bgItems"][1]["style"]["shape"] = "ring"; }) << 1;
        // A larger scale needs a new drawing: stretching the kept image would blur it and miss the
        // direct drawing below.
        QTest::newRow("the star's size")
            << Edit([](json::Json& page) { page["bgItems"][1]["layout"]["transform"]["scale"] = 1.5; }) << 1;
        QTest::newRow("the star turned")
            << Edit([](json::Json& page) { page["bgItems"][1]["layout"]["transform"]["rotation"] = 20; }) << 1;
        QTest::newRow("the placeholder's box")
            << Edit([](json::Json& page) { page["bgItems"][0]["style"]["extra"]["radius"] = 4; }) << 1;
        QTest::newRow("the background's gradient")
            << Edit([](json::Json& page) { page["background"]["style"]["gradientLayers"][0]["direction"] = "toLeft"; })
            << 1;
        QTest::newRow("the author moved")
            << Edit([](json::Json& page) { page["author"]["layout"]["transform"]["y"] = 0.22; }) << 0;
        QTest::newRow("the star moved")
            << Edit([](json::Json& page) { page["bgItems"][1]["layout"]["transform"]["x"] = -0.1; }) << 0;
        QTest::newRow("the title hidden")
            << Edit([](json::Json& page) { page["title"]["layout"]["show"] = false; }) << 0;
    }
    void onlyTheChangedLayerIsDrawnAgain() {
        QFETCH(Edit, edit);
        QFETCH(int, drawn);
        CoverLayerImageCache images;
        layeredRender(layeredDraftOf(layeredPage()), 1, images);
        // Taken after the first page, whose own drawings would otherwise be counted with those of
        // the edit.
        const int before = images.drawCount();
        const CoverDesignDraft changed = layeredEditedDraft(edit);
        const QImage shown = layeredRender(changed, 1, images);
        QCOMPARE(images.drawCount() - before, drawn);
        // What the kept images give is what drawing it all anew gives.
        QVERIFY(layeredDifference(shown, layeredRenderDirectly(changed, 1)) <= 3);
    }

    void aMovedLayerIsCopiedToTheNearestWholePixel() {
        CoverLayerImageCache images;
        layeredRender(layeredDraftOf(layeredPage()), 1.5, images);
        const int before = images.drawCount();
        // On the page of 450 x 600 pixels the star's centre moves to 400 x 0.013 x 1.5 = 7.8
        // pixels below the middle. That is no whole number, so the copy has to be rounded to a
        // pixel.
        const CoverDesignDraft moved =
            layeredEditedDraft([](json::Json& page) { page["bgItems"][1]["layout"]["transform"]["y"] = 0.013; });
        const QPointF shown = layeredStarCentre(layeredRender(moved, 1.5, images));
        QCOMPARE(images.drawCount(), before);
        const QPointF drawn = layeredStarCentre(layeredRenderDirectly(moved, 1.5));
        // Rounding to the nearest pixel is off by at most half a pixel on each axis; the other
        // 0.05 leaves room for the measuring.
        QVERIFY2(std::abs(shown.x() - drawn.x()) <= 0.55 && std::abs(shown.y() - drawn.y()) <= 0.55,
                 qPrintable(QStringLiteral("%1,%2 against %3,%4").arg(shown.x()).arg(shown.y()).arg(drawn.x()).arg(drawn.y())));
    }

    void anotherPixelRatioGetsItsOwnImages() {
        CoverLayerImageCache images;
        const CoverDesignDraft draft = layeredDraftOf(layeredPage());
        layeredRender(draft, 1, images);
        QCOMPARE(images.drawCount(), 5);
        const QImage doubled = layeredRender(draft, 2, images);
        QCOMPARE(images.drawCount(), 10);
        // The images for ratio 2 are added beside those for ratio 1 and do not replace them, so
        // going back and forth below draws nothing new.
        QCOMPARE(images.imageCount(), 10);
        QVERIFY(layeredDifference(doubled, layeredRenderDirectly(draft, 2)) <= 3);
        layeredRender(draft, 1, images);
        layeredRender(draft, 2, images);
        QCOMPARE(images.drawCount(), 10);
    }

    void theBoundDropsTheLeastRecentlyDrawnImages() {
        // Each drawing's image is 102 x 102 pixels (a pixel to spare on each
        // side); five of them fit.
        const qint64 oneImage = 102 * 102 * 4;
        // One image takes 41,616 bytes. The 100 bytes on top of five images are far too few for a
        // sixth, so the bound is tested without depending on an exact fit.
        CoverLayerImageCache images(5 * oneImage + 100);
        QImage device(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&device);
        // The bounds and the painting are the same for each name, so the content string alone
        // tells the cache that these are different drawings.
        const auto paint = [&](const char* name) {
            CoverLayerImageCache::Drawing drawing;
            drawing.content = QString::fromLatin1(name);
            drawing.bounds = QRectF(0, 0, 100, 100);
            drawing.paint = [](QPainter& into) { into.fillRect(QRectF(0, 0, 100, 100), Qt::red); };
            images.paint(painter, drawing);
        };
        // The sixth drawing, "f", pushes out "a": six were drawn, five are kept.
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) paint(name);
        QCOMPARE(images.drawCount(), 6);
        QCOMPARE(images.imageCount(), 5);
        QCOMPARE(images.usedBytes(), 5 * oneImage);
        // Copying a kept image counts as use. From oldest to newest the order becomes c, d, e, f,
        // b, so the next new image takes the place of "c" and not of "b".
        paint("b");
        QCOMPARE(images.drawCount(), 6);
        // "a" went first; "c" is now the least recently drawn.
        paint("a");
        QCOMPARE(images.drawCount(), 7);
        // These four are still kept and cost nothing; "c" after them has to be drawn again, which
        // shows that it was the one dropped.
        for (const char* name : {"b", "d", "e", "f"}) paint(name);
        QCOMPARE(images.drawCount(), 7);
        paint("c");
        QCOMPARE(images.drawCount(), 8);
        QVERIFY(images.usedBytes() <= images.budgetBytes());
    }

    void aPictureThatChangesIsDrawnAgain() {
        CoverImageResolver resolver(CoverImageResolver::Sources{});
        // The session cache is reached through static calls and so is shared by the whole process.
        // A new path for each run keeps other pictures out of this test.
        const QString path = QStringLiteral("/layer-cache/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        CoverSessionImageCache::put(path, layeredPng(Qt::red));
        const CoverDesignDraft draft =
            layeredEditedDraft([&path](json::Json& page) { page["bgItems"][0]["image"] = json::toUtf8(path); });
        QWidget screen;
        // paintPage() draws at once and cannot wait for a picture, so the picture has to be ready
        // beforehand.
        test::run(CoverStaticPreview::waitForResourcesReady(&screen, draft));
        CoverLayerImageCache images;
        // The picture layer is centred at (90, 280).
        QCOMPARE(layeredRender(draft, 1, images).pixelColor(90, 280), QColor(Qt::red));
        const int before = images.drawCount();
        // The path and the draft stay as they were and only the bytes behind the path change. The
        // cache must therefore notice the picture itself, and draw that one layer again.
        CoverSessionImageCache::put(path, layeredPng(Qt::green));
        test::run(CoverStaticPreview::waitForResourcesReady(&screen, draft));
        QCOMPARE(layeredRender(draft, 1, images).pixelColor(90, 280), QColor(Qt::green));
        QCOMPARE(images.drawCount(), before + 1);
    }

    void aDrawingLargerThanTheBoundIsDrawnDirectly() {
        // 1024 bytes hold 256 pixels of four bytes, less than a layer of this page needs. The
        // layers must still appear, but they are neither kept nor counted as drawings.
        CoverLayerImageCache images(1024);
        const CoverDesignDraft draft = layeredDraftOf(layeredPage());
        const QImage shown = layeredRender(draft, 1, images);
        QCOMPARE(images.drawCount(), 0);
        QCOMPARE(images.imageCount(), 0);
        CoverLayerImageCache roomy;
        QVERIFY(layeredDifference(shown, layeredRender(draft, 1, roomy)) <= 3);
    }
};

QUILLORY_TEST_CLASS(CoverLayerImageCacheTest)
#include "cover_layer_image_cache_test.moc"
