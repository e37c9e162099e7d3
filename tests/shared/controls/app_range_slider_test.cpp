/*
 * Checks AppRangeSlider, which holds a start and an end value within bounds and lets the mouse or
 * the keys move one thumb at a time. The pointer and key tests build a fresh RangeSliderFixture,
 * turn values into pixel positions with xAt, send events to the slider and read start() and end()
 * back. The rules they hold to are that the range stays within the bounds and that start never
 * passes end.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/controls/app_range_slider.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using controls::AppRangeSlider;

namespace {

// A slider from 3 to 7 at 4..6, wide enough to aim at every step.
struct RangeSliderFixture {
    // The order matters: the range is clamped to the bounds, so those come first, and thumb
    // positions depend on the width, so they are measured after the resize. The thumbs stand at 4
    // and 6, two values apart, hence the division by 2.
    RangeSliderFixture() {
        slider.setBounds(3, 7);
        slider.setRange(4, 6);
        slider.resize(428, slider.sizeHint().height());
        slider.show();
        four = slider.thumbCentre(AppRangeSlider::Thumb::Start);
        step = (slider.thumbCentre(AppRangeSlider::Thumb::End).x() - four.x()) / 2.0;
    }
    // Works from the saved position of 4, so it stays right after the thumbs have moved: 3 is one
    // step to its left and 7 three steps to its right. int() drops the fraction, an error of less
    // than a pixel.
    QPoint xAt(int value) const { return {int(four.x() + (value - 4) * step), four.y()}; }
    AppRangeSlider slider;
    QPoint four;
    double step = 0;
};

}  // namespace

class AppRangeSliderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clampsWhatItIsGiven() {
        AppRangeSlider slider;
        slider.setBounds(3, 7);
        // One step for each whole value between the bounds: 7 - 3 = 4.
        QCOMPARE(slider.steps(), 4);
        slider.setRange(1, 9);
        QCOMPARE(slider.start(), 3);
        QCOMPARE(slider.end(), 7);
        // A reversed range is not swapped: start keeps its 6 and end is raised to meet it.
        slider.setRange(6, 4);
        QCOMPARE(slider.start(), 6);
        QCOMPARE(slider.end(), 6);
        // Equal bounds are allowed. They leave no steps, and the current range of 6 to 6 is pulled
        // in to 5.
        slider.setBounds(5, 5);
        QCOMPARE(slider.steps(), 0);
        QCOMPARE(slider.start(), 5);
        QCOMPARE(slider.end(), 5);
    }

    void dragsEachThumb() {
        RangeSliderFixture fixture;
        // The spy is attached after the fixture has set its range, so it records changes made by
        // the drags alone.
        QSignalSpy moved(&fixture.slider, &AppRangeSlider::rangeChanged);
        const QPoint to3 = fixture.xAt(3);
        QTest::mousePress(&fixture.slider, Qt::LeftButton, {}, fixture.slider.thumbCentre(AppRangeSlider::Thumb::Start));
        QTest::mouseMove(&fixture.slider, to3);
        QTest::mouseRelease(&fixture.slider, Qt::LeftButton, {}, to3);
        QCOMPARE(fixture.slider.start(), 3);
        QCOMPARE(fixture.slider.end(), 6);
        const QPoint to7 = fixture.xAt(7);
        QTest::mousePress(&fixture.slider, Qt::LeftButton, {}, fixture.slider.thumbCentre(AppRangeSlider::Thumb::End));
        QTest::mouseMove(&fixture.slider, to7);
        QTest::mouseRelease(&fixture.slider, Qt::LeftButton, {}, to7);
        QCOMPARE(fixture.slider.end(), 7);
        // The signal carries both values, not just the one that moved. The last emission is
        // checked because a drag may send several.
        QCOMPARE(moved.last(), (QList<QVariant>{3, 7}));
    }

    void thumbsMeetButNeverCross() {
        RangeSliderFixture fixture;
        const QPoint past = fixture.xAt(7);
        QTest::mousePress(&fixture.slider, Qt::LeftButton, {}, fixture.slider.thumbCentre(AppRangeSlider::Thumb::Start));
        QTest::mouseMove(&fixture.slider, past);
        QTest::mouseRelease(&fixture.slider, Qt::LeftButton, {}, past);
        // Start was dragged towards 7 but stops at end, which is not pushed along.
        QCOMPARE(fixture.slider.start(), 6);
        QCOMPARE(fixture.slider.end(), 6);
        // Met thumbs part towards the press.
        const QPoint low = fixture.xAt(4);
        // Both thumbs are now at 6, so distance cannot tell which one is meant. A press below them
        // takes start; if it took end, nothing could move and the pair would stay stuck together.
        QTest::mouseClick(&fixture.slider, Qt::LeftButton, {}, low);
        QCOMPARE(fixture.slider.start(), 4);
        QCOMPARE(fixture.slider.end(), 6);
    }

    void keysMoveTheFocusedThumbWithinTheLimits_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("right") << int(Qt::Key_Right) << 1 << 5 << 6;
        QTest::newRow("right stops at the other thumb") << int(Qt::Key_Right) << 5 << 6 << 6;
        QTest::newRow("left stops at the bound") << int(Qt::Key_Left) << 5 << 3 << 6;
        // On bounds this small a page moves one step, the same as an arrow key: 4 goes to 3, and
        // page up goes to 5.
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 1 << 3 << 6;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 1 << 5 << 6;
        QTest::newRow("home") << int(Qt::Key_Home) << 1 << 3 << 6;
    }
    void keysMoveTheFocusedThumbWithinTheLimits() {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, start);
        QFETCH(int, end);
        RangeSliderFixture fixture;
        // Start holds the keys in a new slider. This is the slider's own choice of thumb, apart
        // from the widget's keyboard focus.
        QCOMPARE(fixture.slider.focusedThumb(), AppRangeSlider::Thumb::Start);
        for (int i = 0; i < presses; ++i) QTest::keyClick(&fixture.slider, Qt::Key(key));
        QCOMPARE(fixture.slider.start(), start);
        QCOMPARE(fixture.slider.end(), end);
    }

    void theEndThumbTakesTheKeysOncePressed() {
        RangeSliderFixture fixture;
        // A press on the centre of a thumb selects it without moving it, so end is still 6 when
        // the End key takes it to the bound of 7.
        QTest::mouseClick(&fixture.slider, Qt::LeftButton, {}, fixture.slider.thumbCentre(AppRangeSlider::Thumb::End));
        QCOMPARE(fixture.slider.focusedThumb(), AppRangeSlider::Thumb::End);
        QTest::keyClick(&fixture.slider, Qt::Key_End);
        QCOMPARE(fixture.slider.end(), 7);
        QTest::keyClick(&fixture.slider, Qt::Key_Left);
        QCOMPARE(fixture.slider.end(), 6);
    }

    void aDisabledSliderIgnoresThePointer() {
        RangeSliderFixture fixture;
        QSignalSpy moved(&fixture.slider, &AppRangeSlider::rangeChanged);
        fixture.slider.setEnabled(false);
        // On an enabled slider the Left key below would take start from 4 to 3, as the key rows
        // show. Disabled, it must keep its value and emit nothing.
        QTest::mouseClick(&fixture.slider, Qt::LeftButton, {}, fixture.xAt(3));
        QTest::keyClick(&fixture.slider, Qt::Key_Left);
        QCOMPARE(fixture.slider.start(), 4);
        QCOMPARE(moved.count(), 0);
    }

    void labelsComeFromTheLabelFunction() {
        // Declared before the fixture, so the slider is built and measured under this look and
        // destroyed before it ends.
        const test::ScopedProductLook look;
        RangeSliderFixture fixture;
        // Without a label function the label is the plain number. A function receives the value
        // itself and may show another, here 5 - 1 = 4; the slider's values do not change.
        QCOMPARE(fixture.slider.labelOf(5), QStringLiteral("5"));
        fixture.slider.setLabelFunction([](int value) { return QStringLiteral("#%1").arg(value - 1); });
        QCOMPARE(fixture.slider.labelOf(5), QStringLiteral("#4"));
        test::saveProductScreenshot(fixture.slider, QStringLiteral("controls/range-slider"));
    }
};

QUILLORY_TEST_CLASS(AppRangeSliderTest)
#include "app_range_slider_test.moc"
