/*
 * Checks the geometry of a TransformableBox and the signals it sends during a gesture. The
 * rectangle arithmetic is in static functions, resized, moved and resizeModeFor, which are tested
 * with plain numbers and no widget. The other tests put a box into a parent, give it a clamping
 * rectangle and a box rectangle, then press, move and release by mouse or touch while signal spies
 * count. The box only proposes rectangles through rectChanged, so its own rectangle is the same
 * after a drag.
 */
#include "test_registry.h"

#include "shared/controls/transformable_box.h"

#include <QApplication>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using controls::TransformableBox;

// Test data columns need types known to the meta-type system. The macro specialises a template of
// Qt and so stands outside any namespace.
Q_DECLARE_METATYPE(TransformableBox::Corner)
Q_DECLARE_METATYPE(TransformableBox::ResizeMode)

class TransformableBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resizing_data() {
        QTest::addColumn<TransformableBox::Corner>("corner");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<TransformableBox::ResizeMode>("mode");
        QTest::addColumn<QRectF>("expected");
        using Corner = TransformableBox::Corner;
        using Mode = TransformableBox::ResizeMode;
        // A 100 x 50 box at (100, 100) in a 400 x 300 clamping rectangle.
        QTest::newRow("free from the opposite corner")
            << Corner::bottomRight << QPointF(20, 10) << Mode::free << QRectF(100, 100, 120, 60);
        // The opposite corner, here (200, 150), stays fixed, so position and size both change.
        QTest::newRow("the top-left corner grows up and left")
            << Corner::topLeft << QPointF(-20, -10) << Mode::free << QRectF(80, 90, 120, 60);
        // The width grows by 150 / 100 = 1.5 and the height not at all; the factor 1.5 then
        // applies to both, 50 * 1.5 = 75.
        QTest::newRow("proportional takes the larger change")
            << Corner::bottomRight << QPointF(50, 0) << Mode::proportional << QRectF(100, 100, 150, 75);
        // The centre (150, 125) stays, so the delta counts on both sides: 100 + 2 * 10 = 120 and
        // 50 + 2 * 5 = 60.
        QTest::newRow("centred grows both ways")
            << Corner::bottomRight << QPointF(10, 5) << Mode::centred << QRectF(90, 95, 120, 60);
        // The width gives 120 / 100 = 1.2, so the height becomes 60 and the top 125 - 30 = 95.
        QTest::newRow("centred and proportional")
            << Corner::topRight << QPointF(10, 0) << Mode::centredProportional << QRectF(90, 95, 120, 60);
        QTest::newRow("never below the minimum")
            << Corner::bottomRight << QPointF(-90, -40) << Mode::free << QRectF(100, 100, 44, 32);
        // The minimum asks for 44 / 100 = 0.44 and 32 / 50 = 0.64. The larger factor meets both,
        // hence 64 x 32.
        QTest::newRow("proportional minimum keeps the shape")
            << Corner::bottomRight << QPointF(-90, -40) << Mode::proportional << QRectF(100, 100, 64, 32);
        QTest::newRow("kept inside the clamping rectangle")
            << Corner::bottomRight << QPointF(500, 500) << Mode::free << QRectF(100, 100, 300, 200);
        // The centre lies 150 from the left edge and 250 from the right one. The nearer edge
        // limits both halves, which gives a width of 300 and not 400.
        QTest::newRow("centred inside the clamping rectangle")
            << Corner::bottomRight << QPointF(500, 0) << Mode::centred << QRectF(0, 100, 300, 50);
    }

    void resizing() {
        QFETCH(TransformableBox::Corner, corner);
        QFETCH(QPointF, delta);
        QFETCH(TransformableBox::ResizeMode, mode);
        QFETCH(QRectF, expected);
        const QRectF result = TransformableBox::resized(QRectF(100, 100, 100, 50), corner, delta, mode,
                                                        QSizeF(44, 32), QRectF(0, 0, 400, 300));
        QCOMPARE(result, expected);
    }

    void theKeysChooseTheMode() {
        using Mode = TransformableBox::ResizeMode;
        QCOMPARE(TransformableBox::resizeModeFor({}), Mode::free);
        QCOMPARE(TransformableBox::resizeModeFor(Qt::ShiftModifier), Mode::proportional);
        QCOMPARE(TransformableBox::resizeModeFor(Qt::AltModifier), Mode::centred);
        QCOMPARE(TransformableBox::resizeModeFor(Qt::AltModifier | Qt::ShiftModifier), Mode::centredProportional);
    }

    void movingStaysInside() {
        const QRectF clamp(0, 0, 400, 300);
        QCOMPARE(TransformableBox::moved(QRectF(100, 100, 100, 50), QPointF(30, -20), clamp), QRectF(130, 80, 100, 50));
        // The size is kept and only the position is limited: x stops at 0, y at 300 - 50 = 250.
        QCOMPARE(TransformableBox::moved(QRectF(100, 100, 100, 50), QPointF(-500, 500), clamp), QRectF(0, 250, 100, 50));
    }

    void aDragReportsRectanglesAndATapDoesNot() {
        QWidget parent;
        parent.resize(400, 300);
        auto* box = new TransformableBox(&parent);
        box->setClampingRect(QRectF(0, 0, 400, 300));
        box->setBoxRect(QRectF(100, 100, 100, 50));
        parent.show();
        QSignalSpy changes(box, &TransformableBox::rectChanged);
        QSignalSpy taps(box, &TransformableBox::tapped);
        QSignalSpy started(box, &TransformableBox::gestureStarted);
        QSignalSpy finished(box, &TransformableBox::gestureFinished);
        // The press is inside the box, away from its corners, so it can only be a tap or a move.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(60, 30));
        QCOMPARE(taps.count(), 1);
        QCOMPARE(changes.count(), 0);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 30));
        QTest::mouseMove(box, QPoint(70, 40));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(70, 40));
        // The release comes at the point of the last move and reports nothing new.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.last().at(0).toRectF(), QRectF(110, 110, 100, 50));
        QCOMPARE(taps.count(), 1);
        // A tap is a gesture too: the click and the drag each start and finish one.
        QCOMPARE(started.count(), 2);
        QCOMPARE(finished.count(), 2);
        // The owner decides: the box stays until it is given a new rectangle.
        QCOMPARE(box->boxRect(), QRectF(100, 100, 100, 50));
    }

    void anInterruptedPressEndsItsGesture_data() {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hidden") << true;
        QTest::newRow("grab lost") << false;
    }

    void anInterruptedPressEndsItsGesture() {
        QFETCH(bool, hide);
        QWidget parent;
        parent.resize(400, 300);
        auto* box = new TransformableBox(&parent);
        box->setClampingRect(QRectF(0, 0, 400, 300));
        box->setBoxRect(QRectF(100, 100, 100, 50));
        parent.show();
        QSignalSpy changes(box, &TransformableBox::rectChanged);
        QSignalSpy taps(box, &TransformableBox::tapped);
        QSignalSpy finished(box, &TransformableBox::gestureFinished);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 30));
        if (hide) {
            box->hide();
        } else {
            // Sent by hand, as Qt sends it when a widget loses the mouse grab; no release comes
            // before it.
            QEvent ungrab(QEvent::UngrabMouse);
            QApplication::sendEvent(box, &ungrab);
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(taps.count(), 0);
        // What the lost press would still have sent belongs to no gesture.
        box->show();
        QTest::mouseMove(box, QPoint(70, 40));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(70, 40));
        // Hiding ends a gesture only if one is under way, so the count must stay at 1.
        box->hide();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(taps.count(), 0);
        QCOMPARE(changes.count(), 0);
    }

    void touchDragsLikeTheMouse() {
        QWidget parent;
        parent.resize(400, 300);
        auto* box = new TransformableBox(&parent);
        box->setClampingRect(QRectF(0, 0, 400, 300));
        box->setBoxRect(QRectF(100, 100, 100, 50));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QSignalSpy changes(box, &TransformableBox::rectChanged);
        QPointingDevice* screen = QTest::createTouchDevice();
        // Positions are relative to the parent: (160, 130) is inside the box at (100, 100). Each
        // touchEvent sequence is a temporary that sends its event when the statement ends, which
        // makes three separate events.
        QTest::touchEvent(&parent, screen).press(0, QPoint(160, 130));
        QTest::touchEvent(&parent, screen).move(0, QPoint(180, 140));
        QTest::touchEvent(&parent, screen).release(0, QPoint(180, 140));
        // Keeps the event loop running until a report comes. The finger moved by (20, 10), and so
        // must the box.
        QTRY_VERIFY(!changes.isEmpty());
        QCOMPARE(changes.last().at(0).toRectF(), QRectF(120, 110, 100, 50));
    }
};

QUILLORY_TEST_CLASS(TransformableBoxTest)
#include "transformable_box_test.moc"
