#include "test_registry.h"

#include "shared/panels/panel_frame.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

using namespace quillory::panels;

namespace {

// The look the pieces stand in for: the rounded rectangle filled and stroked
// half a pixel inside the box, in one go.
void paintWholePath(QPainter& painter, const QRect& box, double radius, const QColor& fill, const QColor& border) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

QImage canvas(const QSize& size, int ratio, const QColor& ground) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& left, const QImage& right) {
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
        }
    }
    return largest;
}

}  // namespace

class PanelFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The frame put together from its pieces looks as the whole path drawn at
    // once, but for two levels of rounding where a pixel is partly covered: no
    // seam where a corner meets an edge, no edge a pixel off, at either
    // ratio, wherever the box stands and however it is clipped.
    void piecesLookAsTheWholePath_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QRect>("clip");
        const QColor faint(107, 98, 89, 66);
        const QColor line(107, 98, 89, 214);
        const QRect none;
        for (int ratio : {1, 2}) {
            const QByteArray at = " @" + QByteArray::number(ratio) + "x";
            QTest::newRow("section card" + at) << QRect(0, 0, 640, 220) << 20.0 << faint << line << ratio << none;
            QTest::newRow("opaque tile" + at) << QRect(0, 0, 300, 72) << 12.0 << QColor(255, 253, 248)
                                             << QColor(215, 204, 192) << ratio << none;
            QTest::newRow("half-pixel radius" + at) << QRect(0, 0, 180, 90) << 12.5 << faint << line << ratio << none;
            QTest::newRow("just wide enough for its pieces" + at)
                << QRect(0, 0, 2 * 22 + 1, 2 * 22 + 1) << 20.0 << faint << line << ratio << none;
            QTest::newRow("too small for its pieces" + at) << QRect(0, 0, 40, 24) << 12.0 << faint << line << ratio << none;
            QTest::newRow("off the origin" + at) << QRect(7, 13, 260, 140) << 16.0 << faint << line << ratio << none;
            QTest::newRow("transparent border" + at) << QRect(0, 0, 200, 80) << 10.0 << faint << QColor(Qt::transparent)
                                                    << ratio << none;
            // A slice of a long card, as the painted ledger rows draw theirs.
            QTest::newRow("a slice of a long card" + at)
                << QRect(16, -42, 600, 140) << 20.0 << faint << line << ratio << QRect(16, 0, 600, 56);
        }
    }
    void piecesLookAsTheWholePath() {
        QFETCH(QRect, box);
        QFETCH(double, radius);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(int, ratio);
        QFETCH(QRect, clip);
        const QSize size(box.right() + 9, std::max(box.bottom(), clip.bottom()) + 9);
        const QColor ground(250, 246, 238);
        QImage expected = canvas(size, ratio, ground);
        QImage pieces = canvas(size, ratio, ground);
        {
            QPainter painter(&expected);
            if (clip.isValid()) painter.setClipRect(clip);
            paintWholePath(painter, box, radius, fill, border);
        }
        {
            QPainter painter(&pieces);
            if (clip.isValid()) painter.setClipRect(clip);
            paintPanelFrame(painter, box, radius, fill, border);
        }
        const int difference = largestDifference(pieces, expected);
        QVERIFY2(difference <= 2, qPrintable(QStringLiteral("a channel %1 levels off").arg(difference)));
    }

    // A box drawn turned or scaled is drawn whole, not from pieces of the unturned size.
    void aScaledPainterDrawsTheWholePath() {
        const QRect box(0, 0, 200, 100);
        const QColor fill(240, 230, 215);
        const QColor border(120, 90, 60);
        QImage expected = canvas(QSize(420, 220), 1, Qt::white);
        QImage drawn = canvas(QSize(420, 220), 1, Qt::white);
        for (QImage* image : {&expected, &drawn}) {
            QPainter painter(image);
            painter.scale(2, 2);
            if (image == &expected) {
                paintWholePath(painter, box, 14, fill, border);
            } else {
                paintPanelFrame(painter, box, 14, fill, border);
            }
        }
        QCOMPARE(largestDifference(drawn, expected), 0);
    }
};

QUILLORY_TEST_CLASS(PanelFrameTest)

#include "panel_frame_test.moc"
