// The crop picture's region decoding: a JPEG decoded at a reduced scale and
// only around the region, the other formats whole, each against the region
// of the whole upright picture resized by the same box filter.

#include "test_registry.h"

#include "features/story_bible/presentation/avatar_box_filter.h"
#include "features/story_bible/presentation/avatar_crop_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTest>

using namespace quillory::story_bible;

namespace avatar_crop_picture_test {

// Four colour fields meeting off the scale's blocks, and a white mark in the
// top left that shows which way the picture stands.
QImage fieldsPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The odd offsets keep the borders off multiples of 2, 4 and 8: a 900 by 900 picture splits at
    // 453 and 451, so a reduced decode has blocks that mix two fields.
    const int splitX = size.width() / 2 + 3;
    const int splitY = size.height() / 2 + 1;
    painter.fillRect(0, 0, splitX, splitY, QColor(200, 40, 40));
    painter.fillRect(splitX, 0, size.width() - splitX, splitY, QColor(40, 160, 60));
    painter.fillRect(0, splitY, splitX, size.height() - splitY, QColor(30, 60, 200));
    painter.fillRect(splitX, splitY, size.width() - splitX, size.height() - splitY, QColor(230, 210, 60));
    // Sized in proportion to the picture: at 300 by 240 it starts at (30, 24) and is 37 by 20,
    // which leaves the corner itself in the plain field colour.
    painter.fillRect(size.width() / 10, size.height() / 10, size.width() / 8, size.height() / 12, Qt::white);
    return image;
}

// An Exif block with only the orientation, right after the start of image.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    // Orientation 1 means the picture is already upright, so the bytes need no block.
    if (orientation == 1) return jpeg;
    // The length is given because the data holds zero bytes, at the first of which a plain C
    // string would end.
    QByteArray exif("\xFF\xE1\x00\x22" "Exif\0\0" "MM\x00\x2A\x00\x00\x00\x08" "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00" "\x00\x00\x00\x00", 36);
    exif[29] = char(orientation);
    // The compressed pixels stay as they were, so a reader that ignores the orientation sees the
    // stored picture and one that applies it sees the turned one.
    return jpeg.left(2) + exif + jpeg.mid(2);
}

QByteArray encoded(const QImage& image, const QByteArray& format, int orientation) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // 90 is the JPEG quality. PNG is lossless at any quality, which is why the PNG rows can ask
    // for no difference at all.
    image.save(&buffer, format.constData(), 90);
    return format == "JPEG" ? withOrientation(bytes, orientation) : bytes;
}

QImage wholeUpright(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Must come before read. The reader ignores the orientation by default, and the reference
    // picture would then lie as stored.
    reader.setAutoTransform(true);
    return reader.read();
}

struct Difference {
    int largest = 0;  // of any channel of any pixel
    double mean = 0;  // of each pixel's largest
};

// Walks the first picture's size, so both must be equally large; the test compares the sizes
// before it calls this.
Difference differenceOf(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    Difference difference;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            // A pixel counts by its worst channel: (200, 40, 40) against (190, 45, 40) gives 10,
            // not the sum of 15.
            const int largest = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            difference.largest = std::max(difference.largest, largest);
            difference.mean += largest;
        }
    }
    // An empty picture is divided by 1 and gives a mean of 0.
    difference.mean /= std::max(1, left.width() * left.height());
    return difference;
}

}  // namespace avatar_crop_picture_test

using namespace avatar_crop_picture_test;

// Qt Test runs a slot once for each row of the slot with the same name and _data at its end. As
// the class has Q_OBJECT and lives in a source file, the moc output is included at the end.
class AvatarCropPictureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cropsTheRegionOfTheUprightPicture_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("orientation");  // the Exif value
        QTest::addColumn<QRect>("region");      // upright
        QTest::addColumn<QSize>("output");
        QTest::addColumn<int>("tolerance");
        // A JPEG's reduced decode averages whole blocks, so where an output
        // pixel's edge cuts a block across a hard edge between two fields it
        // differs from averaging the full-size pixels; placed a pixel off, the
        // fields' edges would differ by more than 150.
        QTest::newRow("png of the output's size") << QSize(300, 240) << QByteArray("PNG") << 1 << QRect(37, 11, 200, 200)
                                                   << QSize(200, 200) << 0;
        QTest::newRow("png shrunk") << QSize(640, 480) << QByteArray("PNG") << 1 << QRect(101, 53, 401, 401)
                                    << QSize(200, 200) << 0;
        // The region is smaller than the output, so the box filter has to enlarge 110 pixels to
        // 200.
        QTest::newRow("png smaller than the output") << QSize(150, 120) << QByteArray("PNG") << 1
                                                     << QRect(10, 5, 110, 110) << QSize(200, 200) << 0;
        QTest::newRow("jpeg of the output's size, full scale") << QSize(300, 250) << QByteArray("JPEG") << 1
                                                                << QRect(17, 9, 200, 200) << QSize(200, 200) << 0;
        // The regions are chosen so the scale in the row's name still leaves about twice the
        // output: 810 at 1/2 gives 405 pixels for 200, and below 1603 at 1/4 and 3205 at 1/8 both
        // give about 401.
        QTest::newRow("jpeg at 1/2") << QSize(900, 900) << QByteArray("JPEG") << 1 << QRect(13, 7, 810, 810)
                                     << QSize(200, 200) << 40;
        QTest::newRow("jpeg at 1/4 in the middle") << QSize(2000, 1700) << QByteArray("JPEG") << 1
                                                   << QRect(201, 51, 1603, 1603) << QSize(200, 200) << 40;
        // 400 + 1603 is 2003 and 98 + 1603 is 1701, so the region ends on the last column and row,
        // and neither side divides by 4.
        QTest::newRow("jpeg at 1/4 at the right and bottom border")
            << QSize(2003, 1701) << QByteArray("JPEG") << 1 << QRect(400, 98, 1603, 1603) << QSize(200, 200) << 40;
        QTest::newRow("jpeg at 1/4 at the top left corner") << QSize(1700, 1700) << QByteArray("JPEG") << 1
                                                            << QRect(0, 0, 1650, 1650) << QSize(200, 200) << 40;
        QTest::newRow("jpeg at 1/8") << QSize(3300, 3250) << QByteArray("JPEG") << 1 << QRect(45, 21, 3205, 3205)
                                     << QSize(200, 200) << 40;
        QTest::newRow("jpeg to a portrait output") << QSize(1000, 1300) << QByteArray("JPEG") << 1
                                                   << QRect(99, 3, 800, 1200) << QSize(200, 300) << 40;
        // Stored 1000 by 900, upright 900 by 1000. The region reaches down to 935, which fits only
        // the upright picture, so regions taken in stored coordinates would run out of it.
        QTest::newRow("jpeg turned a quarter clockwise") << QSize(1000, 900) << QByteArray("JPEG") << 6
                                                         << QRect(61, 130, 805, 805) << QSize(200, 200) << 40;
        QTest::newRow("jpeg turned a quarter anticlockwise") << QSize(1000, 900) << QByteArray("JPEG") << 8
                                                             << QRect(33, 7, 850, 850) << QSize(200, 200) << 40;
        QTest::newRow("jpeg upside down, output's size") << QSize(300, 260) << QByteArray("JPEG") << 3
                                                         << QRect(90, 50, 200, 200) << QSize(200, 200) << 0;
        QTest::newRow("jpeg flipped and turned, portrait") << QSize(1300, 1000) << QByteArray("JPEG") << 5
                                                           << QRect(99, 3, 800, 1200) << QSize(200, 300) << 40;
    }
    void cropsTheRegionOfTheUprightPicture() {
        QFETCH(QSize, stored);
        QFETCH(QByteArray, format);
        QFETCH(int, orientation);
        QFETCH(QRect, region);
        QFETCH(QSize, output);
        QFETCH(int, tolerance);
        const QByteArray bytes = encoded(fieldsPicture(stored), format, orientation);
        const QImage upright = wholeUpright(bytes);
        const AvatarCropPicture picture(bytes);
        // The size is the upright one: for orientation 6, 900 by 1000 and not the stored 1000 by
        // 900.
        QCOMPARE(picture.size(), upright.size());

        const QImage cropped = picture.crop(region, output);
        QCOMPARE(cropped.size(), output);
        const QImage expected =
            region.size() == output ? upright.copy(region) : boxResize(upright, QRectF(region), output);
        const Difference difference = differenceOf(cropped, expected);
        // The largest difference leaves room for single pixels on the fields' borders; the mean
        // below 1 catches a slight error spread over the whole picture.
        QVERIFY2(difference.largest <= tolerance && difference.mean < 1.0,
                 qPrintable(QStringLiteral("differs by %1, %2 on average").arg(difference.largest).arg(difference.mean)));

        // Shown the way it stands.
        const QImage shown = picture.shownAt(upright.size() / 4);
        QCOMPARE(shown.size(), upright.size() / 4);
        // Pixel (2, 2) at a quarter covers about 8 to 11 of the upright picture, so it is held
        // against (9, 9). That corner has another field's colour when the picture is turned
        // wrongly, while 12 leaves room for JPEG noise.
        QVERIFY(differenceOf(shown.copy(2, 2, 1, 1), upright.copy(9, 9, 1, 1)).largest <= 12);
    }

    void undecodableBytesAreNoPicture() {
        const AvatarCropPicture picture(QByteArray("<html>not a picture</html>"));
        QVERIFY(picture.isNull());
        // Being null carries through: a valid region and size still give a null image, so callers
        // can check the result instead of the picture first.
        QVERIFY(picture.crop(QRect(0, 0, 10, 10), QSize(200, 200)).isNull());
        QVERIFY(picture.shownAt(QSize(10, 10)).isNull());
    }
};

QUILLORY_TEST_CLASS(AvatarCropPictureTest)

#include "avatar_crop_picture_test.moc"
