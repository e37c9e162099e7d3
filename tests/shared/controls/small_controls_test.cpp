/*
 * Turns the wheel over a SharedHorizontalScroll and checks how far its horizontal bar moves and
 * whether the event was accepted. sendWheel delivers a made-up wheel event straight to the
 * viewport and returns its accepted flag, which tells a claimed turn from one left to the
 * surroundings. In the first test the bar's value carries over from one turn to the next, so the
 * order of the turns matters.
 */
#include "test_registry.h"

#include "shared/controls/shared_horizontal_scroll.h"

#include <QApplication>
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
        // The larger axis counts alone, at a third of its angle: 360 / 3 = 120, so 40 + 120 = 160.
        QVERIFY(sendWheel(strip.viewport(), QPoint(120, -360)));  // the vertical turn is larger
        QCOMPARE(bar->value(), 160);
        QVERIFY(sendWheel(strip.viewport(), QPoint(-240, 120)));  // horizontal strictly larger
        QCOMPARE(bar->value(), 240);

        bar->setValue(bar->maximum());
        // At the end the value cannot grow, yet the turn is still accepted.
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
};

QUILLORY_TEST_CLASS(SmallControlsTest)
#include "small_controls_test.moc"
