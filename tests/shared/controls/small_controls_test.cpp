#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/controls/shared_horizontal_scroll.h"
#include "shared/controls/view_mode_icon.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace quillory::controls;

namespace {

bool sendWheel(QWidget* target, QPoint angleDelta) {
    const QPointF centre = QRectF(target->rect()).center();
    QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

QImage render(SharedViewModeGlyph glyph, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintViewModeGlyph(painter, QRectF(0, 0, side, side), glyph, Qt::black);
    return image;
}

bool isInk(const QImage& image, double x, double y) {
    return qGray(image.pixel(static_cast<int>(x), static_cast<int>(y))) < 128;
}

}  // namespace

class SmallControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wheelScrollsTheStrip() {
        SharedHorizontalScroll strip;
        auto* content = new QWidget;
        content->setFixedSize(1000, 50);
        strip.setWidget(content);
        strip.resize(300, 70);
        strip.show();
        QScrollBar* bar = strip.horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);

        QVERIFY(sendWheel(strip.viewport(), QPoint(0, -120)));  // one notch towards the user
        QCOMPARE(bar->value(), 40);
        QVERIFY(sendWheel(strip.viewport(), QPoint(120, -360)));  // the vertical turn is larger
        QCOMPARE(bar->value(), 160);
        QVERIFY(sendWheel(strip.viewport(), QPoint(-240, 120)));  // horizontal strictly larger
        QCOMPARE(bar->value(), 240);

        bar->setValue(bar->maximum());
        QVERIFY(sendWheel(strip.viewport(), QPoint(0, -120)));
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY2(!sendWheel(strip.viewport(), QPoint(0, 0)), "a turn of nothing is not claimed");
    }

    void stripThatCannotScrollLeavesTheWheel() {
        SharedHorizontalScroll strip;
        auto* content = new QWidget;
        content->setFixedSize(100, 50);
        strip.setWidget(content);
        strip.resize(300, 70);
        strip.show();
        QVERIFY(!sendWheel(strip.viewport(), QPoint(0, -120)));
    }

    void glyphsFollowTheirGrid() {
        const QImage grid = render(SharedViewModeGlyph::Grid, 40);  // scale 2
        QVERIFY(isInk(grid, 6, 12));     // left edge of the top-left square
        QVERIFY(!isInk(grid, 12, 12));   // inside it: outline only
        QVERIFY(isInk(grid, 22, 28));    // left edge of the bottom-right square
        QVERIFY(!isInk(grid, 20, 20));   // the gap between squares
        const QImage list = render(SharedViewModeGlyph::List, 40);
        QVERIFY(isInk(list, 26, 20));    // middle row's line
        QVERIFY(isInk(list, 26, 32));    // bottom row's line
        QVERIFY(!isInk(list, 26, 26));   // between rows
        QVERIFY(!isInk(list, 37, 20));   // past the line's end at x 17

        // The pictures show the icons as a page draws them: the theme's text colour on its canvas.
        const quillory::test::ScopedProductLook look;
        const QColor ink = QApplication::palette().color(QPalette::WindowText);
        SharedViewModeIcon gridIcon(SharedViewModeGlyph::Grid, ink);
        SharedViewModeIcon listIcon(SharedViewModeGlyph::List, ink);
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(gridIcon, QStringLiteral("controls/view_mode_grid"))));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(listIcon, QStringLiteral("controls/view_mode_list"))));
    }
};

QUILLORY_TEST_CLASS(SmallControlsTest)
#include "small_controls_test.moc"
