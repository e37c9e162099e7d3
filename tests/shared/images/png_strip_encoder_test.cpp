/*
 * Encodes pictures of several shapes and formats, reads the bytes back with Qt's PNG reader and
 * compares size, alpha channel and pixels. The data method draws the pictures with two helpers,
 * one for capture-like content and one for random pixels, and pairs each with whether it should
 * come back opaque. A null picture is checked apart and must give empty bytes.
 */
#include "test_registry.h"

#include "shared/images/png_strip_encoder.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace quillory::images;

namespace {

// Flat cards over a gradient, as screen captures look.
QImage screenLike(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    image.fill(QColor(246, 242, 236));
    QPainter painter(&image);
    QLinearGradient shade(0, 0, width, height);
    shade.setColorAt(0, QColor(40, 90, 160, 200));
    shade.setColorAt(1, QColor(220, 120, 40, 90));
    painter.fillRect(QRect(0, 0, width, height / 3), shade);
    for (int card = 0; card < 12; ++card) {
        painter.setBrush(QColor(255, 255, 255, 160 + card * 5));
        // The remainders spread the cards over the picture: at 1600 wide, card 11 starts at 10 +
        // 407 % 1560 = 417. std::max keeps the divisor at 1 or more, since width - 40 is -39 for
        // the one-pixel picture.
        painter.drawRoundedRect(QRect(10 + card * 37 % std::max(1, width - 40), card * 29 % std::max(1, height), 60, 40), 8, 8);
    }
    painter.drawText(QPoint(5, height / 2), QStringLiteral("第一章 Ink"));
    return image;
}

QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed repeats the same pixels on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // Format_RGB32 expects the top byte to be 0xff, so just the lower 24 bits are random.
        for (int x = 0; x < width; ++x) row[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

}  // namespace

class PngStripEncoderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every picture decodes to its own pixels, whatever the number of strips.
    void decodesToTheSamePixels_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("opaque capture, many strips") << screenLike(1600, 1000, QImage::Format_RGB32) << true;
        QTest::newRow("translucent, many strips") << screenLike(700, 900, QImage::Format_ARGB32) << false;
        QTest::newRow("one strip") << screenLike(300, 63, QImage::Format_RGB32) << true;
        QTest::newRow("one pixel") << screenLike(1, 1, QImage::Format_ARGB32) << false;
        QTest::newRow("one column") << screenLike(1, 500, QImage::Format_RGB32) << true;
        QTest::newRow("incompressible") << noise(512, 700) << true;
        QImage indexed = screenLike(200, 300, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
        QTest::newRow("colour table") << indexed << true;
    }

    void decodesToTheSamePixels() {
        QFETCH(QImage, picture);
        QFETCH(bool, opaque);
        const QByteArray png = encodePngInStrips(picture);
        QImage decoded;
        QVERIFY(decoded.loadFromData(png, "PNG"));
        QCOMPARE(decoded.size(), picture.size());
        // The expectation follows the picture's format, not its pixels: screenLike paints on an
        // opaque ground, yet an ARGB32 picture has to come back with an alpha channel.
        QCOMPARE(decoded.hasAlphaChannel(), !opaque);
        // The decoded image may have another format than the source, so both are converted to one
        // before comparing. For the colour-table row this compares the resulting colours, not the
        // table's order.
        const QImage::Format compared = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32;
        QCOMPARE(decoded.convertToFormat(compared), picture.convertToFormat(compared));
    }

    void nullPictureGivesNothing() { QVERIFY(encodePngInStrips(QImage()).isEmpty()); }
};

QUILLORY_TEST_CLASS(PngStripEncoderTest)
#include "png_strip_encoder_test.moc"
