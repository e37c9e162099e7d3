/*
 * Checks how a cover widget reads its display settings from a preference store, cuts its outline
 * and paints its spine. Tests that need stored values fill an in-memory store, then either load
 * the settings straight from it or wrap a plain picture in a display and inspect that. The pixel
 * tests render into an image without showing the widget, so they fill the store before the display
 * is built. The last test saves one screenshot per spine mode.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/cover/presentation/cover_display.h"
#include "features/cover/presentation/cover_display_settings.h"
#include "platform/preferences/preference_store.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTest>

using quillory::cover::CoverDisplay;
using quillory::cover::CoverDisplaySettings;
using quillory::cover::CoverSpineMode;
using quillory::platform::MemoryPreferenceStore;

// Declares the enum as a meta-type, so that it can travel through a QTest data column.
Q_DECLARE_METATYPE(CoverSpineMode)

namespace {

using Stored = QList<QPair<QString, QVariant>>;

// A flat picture with a darker band across the middle, to see the turn.
class FlatCover : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // On the 280 high displays below, the band covers rows 130 to 149: a probe at row 30 sees only
    // the ground colour, one at row 140 the band.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(240, 220, 180));
        painter.fillRect(QRect(0, height() / 2 - 10, width(), 20), QColor(60, 90, 140));
    }
};

QImage renderDisplay(CoverDisplay& display) {
    QImage image(display.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. After this fill, alpha 0 means that nothing was
    // painted on the pixel.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the clipped corners with the
    // window colour, which would make them opaque.
    display.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class CoverDisplayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsSettings_data() {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("left");
        QTest::addColumn<CoverSpineMode>("spine");
        const auto key = [](const char* name) { return QString::fromLatin1(name); };
        // These three values are the defaults. In the rows below, a setting that is absent or has
        // the wrong type falls back to its own default without affecting the others.
        QTest::newRow("nothing stored") << Stored{} << 0.04 << 0.02 << CoverSpineMode::Gradient;
        QTest::newRow("both ratios") << Stored{{key("cover_cornerRatio"), 0.1}, {key("cover_leftCornerRatio"), 0.05}}
                                     << 0.1 << 0.05 << CoverSpineMode::Gradient;
        // An integer counts as a number, and a stored zero is a real value, not a missing one. The
        // left ratio does not follow it down.
        QTest::newRow("integer ratio") << Stored{{key("cover_cornerRatio"), qint64(0)}} << 0.0 << 0.02
                                       << CoverSpineMode::Gradient;
        // With no left ratio stored, a false flag makes the left corners copy the right ratio,
        // here 0.08. A true flag leaves them at 0.02.
        QTest::newRow("half corner false") << Stored{{key("cover_cornerRatio"), 0.08}, {key("cover_halfCorner"), false}}
                                           << 0.08 << 0.08 << CoverSpineMode::Gradient;
        QTest::newRow("half corner true") << Stored{{key("cover_cornerRatio"), 0.08}, {key("cover_halfCorner"), true}}
                                          << 0.08 << 0.02 << CoverSpineMode::Gradient;
        // The text "false" is not a bool and is ignored. If it were honoured, the left ratio would
        // be 0.04.
        QTest::newRow("half corner not a flag")
            << Stored{{key("cover_halfCorner"), QStringLiteral("false")}} << 0.04 << 0.02 << CoverSpineMode::Gradient;
        QTest::newRow("left ratio wins over half corner")
            << Stored{{key("cover_leftCornerRatio"), 0.03}, {key("cover_halfCorner"), false}} << 0.04 << 0.03
            << CoverSpineMode::Gradient;
        // An unusable left ratio still shuts out the flag: the result is the default 0.02, not the
        // right ratio 0.04.
        QTest::newRow("left ratio not a number")
            << Stored{{key("cover_leftCornerRatio"), QStringLiteral("wide")}, {key("cover_halfCorner"), false}} << 0.04
            << 0.02 << CoverSpineMode::Gradient;
        // A bool is not converted to the number 1.
        QTest::newRow("right ratio not a number")
            << Stored{{key("cover_cornerRatio"), true}} << 0.04 << 0.02 << CoverSpineMode::Gradient;
        QTest::newRow("perspective") << Stored{{key("cover_spineMode"), QStringLiteral("perspective")}} << 0.04 << 0.02
                                     << CoverSpineMode::Perspective;
        QTest::newRow("solid") << Stored{{key("cover_spineMode"), QStringLiteral("solid")}} << 0.04 << 0.02
                               << CoverSpineMode::Solid;
        QTest::newRow("off") << Stored{{key("cover_spineMode"), QStringLiteral("off")}} << 0.04 << 0.02
                             << CoverSpineMode::None;
        // Matching is case-sensitive. An unknown text turns the spine off, while a value that is
        // no text at all, as in the next row, gives the default gradient.
        QTest::newRow("other letter case") << Stored{{key("cover_spineMode"), QStringLiteral("Solid")}} << 0.04 << 0.02
                                           << CoverSpineMode::None;
        QTest::newRow("spine not a text") << Stored{{key("cover_spineMode"), qint64(2)}} << 0.04 << 0.02
                                          << CoverSpineMode::Gradient;
    }

    void loadsSettings() {
        QFETCH(Stored, stored);
        QFETCH(double, right);
        QFETCH(double, left);
        QFETCH(CoverSpineMode, spine);
        MemoryPreferenceStore store;
        for (const auto& [key, value] : stored) {
            store.write(key, value);
        }
        const CoverDisplaySettings settings = CoverDisplaySettings::load(store);
        QCOMPARE(settings.rightCornerRatio, right);
        QCOMPARE(settings.leftCornerRatio, left);
        QCOMPARE(settings.spineMode, spine);
    }

    // Radii are the ratio times the width. Taken from the height of 140, the left radius would be
    // 2.8, and (0.7, 0.7), which is 2.97 from that arc's centre, would fall outside.
    void cornerRadiiFollowTheWidth() {
        const QSizeF size(100, 140);
        const QPainterPath defaults = CoverDisplay::clipPath(size, CoverDisplaySettings{});
        // Left radius 2, right radius 4.
        QVERIFY(defaults.contains(QPointF(0.7, 0.7)));
        QVERIFY(defaults.contains(QPointF(0.7, 139.3)));
        // The left arc is centred on (2, 2): (0.7, 0.7) is 1.84 away and inside the radius of 2,
        // while (0.5, 0.5) is 2.12 away and outside.
        QVERIFY(!defaults.contains(QPointF(0.5, 0.5)));
        QVERIFY(!defaults.contains(QPointF(99.3, 0.7)));
        QVERIFY(!defaults.contains(QPointF(99.3, 139.3)));
        // The right arc is centred on (96, 4). This point is 3.54 away, within the radius of 4;
        // (99.3, 0.7) is 4.67 away and cut off.
        QVERIFY(defaults.contains(QPointF(98.5, 1.5)));
        QVERIFY(defaults.contains(QPointF(50, 0.1)));

        CoverDisplaySettings even;
        // The left radius grows from 2 to 4, so the points at 0.7 that were inside before are now
        // cut off.
        even.leftCornerRatio = even.rightCornerRatio;
        const QPainterPath same = CoverDisplay::clipPath(size, even);
        QVERIFY(!same.contains(QPointF(0.7, 0.7)));
        QVERIFY(!same.contains(QPointF(0.7, 139.3)));
    }

    void drawsClippedCoverWithSpine_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("spineWidth");  // 0: no strip
        QTest::newRow("gradient") << "gradient" << 4;
        QTest::newRow("solid") << "solid" << 4;
        QTest::newRow("off") << "off" << 0;
    }

    // 200 wide: left radii 4, right radii 8, so the outermost corner pixels
    // lie wholly outside the outline.
    void drawsClippedCoverWithSpine() {
        QFETCH(QString, mode);
        QFETCH(int, spineWidth);
        MemoryPreferenceStore store;
        store.writeString(QStringLiteral("cover_spineMode"), mode);
        CoverDisplay display(new FlatCover, &store);
        display.resize(200, 280);
        const QImage image = renderDisplay(display);

        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(0, 279)), 0);
        QCOMPARE(qAlpha(image.pixel(199, 0)), 0);
        // Even the point of this pixel nearest the arc centre (192, 272) is 8.49 away, beyond the
        // radius of 8, so antialiasing cannot leave a trace of colour here.
        QCOMPARE(qAlpha(image.pixel(198, 278)), 0);
        const QRgb middle = image.pixel(100, 30);
        QCOMPARE(qAlpha(middle), 255);
        const QRgb edge = image.pixel(0, 30);
        QCOMPARE(qAlpha(edge), 255);
        if (spineWidth > 0) {
            QVERIFY(qGray(edge) < qGray(middle));
            // The strip may reach column 4 at most, since column 5 must already show the bare
            // picture. Its exact width is not checked.
            QCOMPARE(image.pixel(spineWidth + 1, 30), middle);
        } else {
            QCOMPARE(edge, middle);
        }
    }

    void perspectiveTurnsThePicture() {
        MemoryPreferenceStore store;
        store.writeString(QStringLiteral("cover_spineMode"), QStringLiteral("perspective"));
        CoverDisplay display(new FlatCover, &store);
        display.resize(200, 280);
        const QImage image = renderDisplay(display);
        // The right edge recedes and leaves the last column uncovered.
        QCOMPARE(qAlpha(image.pixel(199, 140)), 0);
        // The left side stays covered under the turn, and the corner below is still cut.
        QCOMPARE(qAlpha(image.pixel(1, 140)), 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    void readsSettingsAgainWhenShown() {
        MemoryPreferenceStore store;
        CoverDisplay display(new FlatCover, &store);
        QCOMPARE(display.settings().spineMode, CoverSpineMode::Gradient);
        // Written after the display was built, so the values checked below can only come from a
        // later read, one that has happened by the time show() returns.
        store.writeString(QStringLiteral("cover_spineMode"), QStringLiteral("solid"));
        store.writeDouble(QStringLiteral("cover_cornerRatio"), 0.1);
        display.show();
        QCOMPARE(display.settings().spineMode, CoverSpineMode::Solid);
        QCOMPARE(display.settings().rightCornerRatio, 0.1);
    }

    void withoutStoreUsesDefaults() {
        QPointer<QWidget> cover = new FlatCover;
        CoverDisplay display(cover, nullptr);
        QCOMPARE(display.settings(), CoverDisplaySettings{});
        QCOMPARE(display.cover(), cover.data());
        display.resize(60, 80);
        // Qt holds back the resize event of a hidden widget until it is shown, so the cover's
        // geometry is checked only after this call.
        display.show();
        QCOMPARE(cover->geometry(), QRect(0, 0, 60, 80));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("gradient") << "gradient";
        QTest::newRow("perspective") << "perspective";
        QTest::newRow("solid") << "solid";
        QTest::newRow("off") << "off";
    }

    void screenshots() {
        QFETCH(QString, mode);
        // The object needs a name to live until the slot ends; a nameless temporary would be
        // destroyed before the screenshot is taken.
        const quillory::test::ScopedProductLook look;
        MemoryPreferenceStore store;
        store.writeString(QStringLiteral("cover_spineMode"), mode);
        store.writeDouble(QStringLiteral("cover_cornerRatio"), 0.06);
        CoverDisplay display(new FlatCover, &store);
        display.resize(180, 250);
        // Only the existence of the file is asserted, not its content. The mode in the file name
        // keeps the rows from overwriting each other.
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(display, QStringLiteral("cover/display_%1").arg(mode))));
    }
};

QUILLORY_TEST_CLASS(CoverDisplayTest)
#include "cover_display_test.moc"
