/*
 * Feeds the cover preprocessor pictures made in memory and checks what comes back: the size, bytes
 * and name of the JPEG, or the message of the refusal. Small helpers encode the input, read a
 * result's size and turn an exception into text, so that a test can compare plain values. The
 * decoder behind it is also called directly, to check how it fits a picture into a box.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "features/cover/data/cover_image_preprocessor.h"
#include "features/cover/data/cover_picture_decoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTest>

using namespace quillory;
using cover::CoverImagePreprocessor;
using cover::CoverImageProcessingException;

namespace cover_image_preprocessor_test {

// PNG is the default because it loses nothing: the preprocessor then starts from exactly the
// pixels of the image given here.
QByteArray encoded(const QImage& image, const char* format = "png") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage plain(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// Noise: JPEG cannot shrink it, so the byte budget bites.
QImage noisy(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so the encoded size does not vary from run
    // to run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

QSize sizeOf(const QByteArray& jpeg) {
    QByteArray copy = jpeg;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Anything but a JPEG gives an invalid size, so comparing sizes also checks the format.
    return reader.format() == "jpeg" ? reader.size() : QSize();
}

// Catches the preprocessor's own exception type alone; another type passes through and fails the
// test. The closing text keeps a missing failure apart from a failure with an empty message.
QString failureOf(const CoverImagePreprocessor& preprocessor, const QByteArray& bytes) {
    try {
        test::run(preprocessor.prepare(bytes, QStringLiteral("a.png")));
    } catch (const CoverImageProcessingException& failure) {
        return failure.message();
    }
    return QStringLiteral("(no failure)");
}

}  // namespace cover_image_preprocessor_test

using namespace cover_image_preprocessor_test;

class CoverImagePreprocessorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitsTheBox_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("expected");
        // The rows follow from a box of 800 x 450, with the tighter side deciding. 1600 x 900 is
        // halved; for 1000 x 2000 the height decides, 450 / 2000 = 0.225, which makes the width
        // 225. A picture inside the box is not enlarged.
        QTest::newRow("wide") << 1600 << 900 << QSize(800, 450);
        QTest::newRow("tall") << 1000 << 2000 << QSize(225, 450);
        QTest::newRow("inside") << 400 << 300 << QSize(400, 300);
    }
    void fitsTheBox() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, expected);
        const cover::ProcessedCoverImage made =
            test::run(cover::kAcademyCoverPreprocessor.prepare(encoded(plain(width, height)), QStringLiteral("x.png")));
        QCOMPARE(sizeOf(made.bytes), expected);
        QCOMPARE(made.mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(made.fileName, QStringLiteral("x.jpg"));
    }

    void insideTheBoxIsOnlyReencodedAt82() {
        const QImage picture = plain(400, 300);
        const cover::ProcessedCoverImage made =
            test::run(cover::kAcademyCoverPreprocessor.prepare(encoded(picture), QStringLiteral("x.png")));
        // The reference is written from the same pixels at quality 82 and compared byte for byte.
        // A resize, a second encoding or another quality would change the bytes.
        QByteArray at82;
        QBuffer buffer(&at82);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(82);
        QVERIFY(writer.write(picture.convertToFormat(QImage::Format_RGB32)));
        QCOMPARE(made.bytes, at82);
    }

    void stillTooLargeAt640WideFailsAfterResizing() {
        // Noise 640 wide stays far above 1 MiB at quality 58 and is not shrunk further.
        const CoverImagePreprocessor narrow(1024 * 1024, 640, 7000);
        QCOMPARE(failureOf(narrow, encoded(noisy(640, 7000))), QStringLiteral("Cover image exceeds 1 MB after resizing."));
    }

    void namesTheFile_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // Backslashes count as separators like slashes, and the space, the second space and both
        // brackets each become an underscore. Hyphens and underscores stay, as the rows for the
        // fixed names show.
        QTest::newRow("windows path") << "C:\\Users\\me\\Pictures\\my cover (1).PNG" << "my_cover__1_.jpg";
        // Nothing is left in front of the extension, so the name falls back to "cover".
        QTest::newRow("only an extension") << ".png" << "cover.jpg";
        QTest::newRow("author cover") << cover::kAuthorProfileCoverFileName << "author-cover.jpg";
        QTest::newRow("unix path") << "/tmp/photos/beach.jpeg" << "beach.jpg";
        QTest::newRow("header fallback") << cover::kAcademyHeaderFallbackFileName << "community_cover.jpg";
    }
    void namesTheFile() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(CoverImagePreprocessor::jpegFileName(given), expected);
    }

    void refusesEmptyOversizedAndUndecodable() {
        QCOMPARE(failureOf(cover::kAcademyCoverPreprocessor, {}), QStringLiteral("Cover image is empty."));
        QCOMPARE(failureOf(cover::kAcademyCoverPreprocessor, QByteArray("not a picture")),
                 QStringLiteral("Cover image could not be decoded."));
        // Exactly the limit reaches the decoder; one byte more is refused before it.
        QByteArray limit = encoded(plain(10, 10));
        // Pads the small PNG with zero bytes behind its end, which the decoder does not mind, up
        // to 20 x 1024 x 1024 = 20,971,520 bytes.
        limit.append(QByteArray(CoverImagePreprocessor::kMaxInputBytes - limit.size(), '\0'));
        QCOMPARE(limit.size(), 20'971'520);
        QVERIFY(!test::run(cover::kAcademyCoverPreprocessor.prepare(limit, QStringLiteral("a.png"))).bytes.isEmpty());
        limit.append('\0');
        QCOMPARE(failureOf(cover::kAcademyCoverPreprocessor, limit), QStringLiteral("Cover image exceeds 20 MB."));
    }

    void aPictureClaimingAHugeCanvasIsNotDecoded() {
        // 60000 x 60000 RGBA in 69 bytes: past the decoder's allocation limit.
        static const char bomb[] =
            "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\xea\x60\x00\x00\xea\x60"
            "\x08\x06\x00\x00\x00\x80\xd2\x75\x42\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x60\xa0\x0c\x00"
            "\x00\x00\x40\x00\x01\xb7\x34\x7c\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end. The 1 taken off is the closing zero that the compiler adds to the literal.
        const QByteArray bytes(bomb, sizeof(bomb) - 1);
        QCOMPARE(failureOf(cover::kAcademyCoverPreprocessor, bytes), QStringLiteral("Cover image could not be decoded."));
    }

    // A picture larger than the box decodes already fitted into it, keeping
    // its shape; a smaller one, or no box, decodes as it is.
    void decodingFitsALargerPictureIntoTheBox_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("tall JPEG into the flat cover") << QSize(800, 1200) << QSize(512, 768) << QSize(512, 768);
        // The smaller factor wins: 512 / 1200 against 768 / 600 gives 512 x 256. In the row above
        // both factors are 0.64, so the picture fills the box.
        QTest::newRow("wide JPEG keeps its shape") << QSize(1200, 600) << QSize(512, 768) << QSize(512, 256);
        QTest::newRow("smaller than the box") << QSize(300, 200) << QSize(512, 768) << QSize(300, 200);
        QTest::newRow("no box") << QSize(800, 1200) << QSize() << QSize(800, 1200);
    }
    void decodingFitsALargerPictureIntoTheBox() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        const QByteArray jpeg = encoded(plain(picture.width(), picture.height()), "jpeg");
        const QImage image = cover::decodeOutsideCoverPicture(jpeg, box);
        QCOMPARE(image.size(), decoded);
        // JPEG shifts colours a little, so the red of the middle pixel may be up to 7 away from
        // the 40 that plain() painted. Swapped channels would still show, since the blue is 200.
        QVERIFY(qAbs(qRed(image.pixel(image.width() / 2, image.height() / 2)) - 40) < 8);
    }

    void exceptionTextNamesItsType() {
        // text() puts the type's name in front, while message(), which failureOf() reads, gives
        // the bare sentence.
        QCOMPARE(CoverImageProcessingException(QStringLiteral("m")).text(), QStringLiteral("CoverImageProcessingException: m"));
    }
};

QUILLORY_TEST_CLASS(CoverImagePreprocessorTest)
#include "cover_image_preprocessor_test.moc"
