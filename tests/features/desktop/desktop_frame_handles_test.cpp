/*
 * Drives the desktop frame's three drag and toggle widgets with synthetic pointer events and
 * checks what they report through their callbacks. HandleSpace and StripSpace record deltas, ends
 * and double taps, and the tests compare these records after each gesture. The editor handle moves
 * while it is dragged, so pointer positions are given in the host's coordinates and mapped anew
 * for each event. Hover and fade tests send enter and leave events directly. The last test lays
 * all the widgets on one surface, samples the drag line's pixels and saves a screenshot.
 */
#include "test_registry.h"

#include "features/desktop/presentation/desktop_frame_handles.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <vector>

using namespace quillory;
using namespace quillory::desktop;

namespace frame_handles_test {

// Sends the event straight to the widget, so the real cursor plays no part and the hover state can
// be read on the next line.
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(widget->width() / 2.0, 10), QPointF(widget->width() / 2.0, 10),
                      widget->mapToGlobal(QPointF(widget->width() / 2.0, 10)));
    QCoreApplication::sendEvent(widget, &event);
}

// Also delivered at once; the tests use it during a drag too, when the pointer has left the handle
// but the button is still down.
void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// The pointer at x of host, given in the moving widget's own coordinates.
QPoint pointerAt(QWidget* widget, QWidget* host, int x) { return widget->mapFrom(host, QPoint(x, 100)); }

// A surface with an editor handle on it that follows every delta, as the frame moves it with the editor's edge.
struct HandleSpace {
    // The callbacks capture this, so a HandleSpace has to stay where it was built; a copy or a
    // move would leave them writing to the old object.
    HandleSpace() {
        host.resize(300, 200);
        handle = new DesktopEditorResizeHandle(
            [this](double delta) {
                deltas.push_back(delta);
                // Moving the handle shifts its local coordinates under the pointer. A delta worked
                // out from local positions without allowing for that would be wrong from the
                // second move on.
                handle->move(handle->x() + qRound(delta), 0);
            },
            [this] { ++ends; }, &host);
        handle->setGeometry(100, 0, DesktopEditorResizeHandle::kWidth, 200);
        host.show();
    }
    QWidget host;
    // Owned by host, its parent; set in the constructor's body because the callback reads it when
    // a delta arrives.
    DesktopEditorResizeHandle* handle = nullptr;
    std::vector<double> deltas;
    int ends = 0;
};

// A resize strip with every report recorded.
struct StripSpace {
    explicit StripSpace(bool withDoubleTap) {
        DesktopColumnResizeStrip::Handlers handlers;
        handlers.onDelta = [this](double delta) { deltas.push_back(delta); };
        handlers.onEnd = [this] { ++ends; };
        // Left empty otherwise, and the strip has to behave differently then: a double click
        // starts a drag instead of being taken as a tap.
        if (withDoubleTap) handlers.onDoubleTap = [this] { ++doubleTaps; };
        strip = std::make_unique<DesktopColumnResizeStrip>(std::move(handlers), true);
        strip->resize(10, 300);
        strip->show();
    }
    // The strip has no parent, so this pointer is its only owner.
    std::unique_ptr<DesktopColumnResizeStrip> strip;
    std::vector<double> deltas;
    int ends = 0;
    int doubleTaps = 0;
};

}  // namespace frame_handles_test

using frame_handles_test::HandleSpace;
using frame_handles_test::StripSpace;

// Lets the enum be held in a test data column and read by QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(quillory::desktop::DesktopRailSide)

class DesktopFrameHandlesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pointer positions are x values of the host after a press at 109. In the first row 115, 120
    // and 140 give 115 - 109 = 6, then 5, then 20. In the second the pointer goes to 100 for -9,
    // stays there without a report, then goes to 90 for -10.
    void editorHandleReportsDeltasAndOneEnd_data() {
        QTest::addColumn<QList<int>>("pointerXs");
        QTest::addColumn<QList<double>>("deltas");
        QTest::addColumn<bool>("hiddenMidDrag");
        QTest::newRow("widening") << QList<int>{115, 120, 140} << QList<double>{6, 5, 20} << false;
        QTest::newRow("standing still reports nothing") << QList<int>{100, 100, 90} << QList<double>{-9, -10} << false;
        QTest::newRow("hidden mid-drag") << QList<int>{120} << QList<double>{11} << true;
    }
    void editorHandleReportsDeltasAndOneEnd() {
        QFETCH(QList<int>, pointerXs);
        QFETCH(QList<double>, deltas);
        QFETCH(bool, hiddenMidDrag);
        HandleSpace space;
        QCOMPARE(space.handle->cursor().shape(), Qt::SplitHCursor);
        // Pressed in its middle, at 109 of the host; the handle moves under the pointer.
        QTest::mousePress(space.handle, Qt::LeftButton, {}, frame_handles_test::pointerAt(space.handle, &space.host, 109));
        for (const int x : pointerXs) {
            // The position is mapped inside the loop because the previous delta has already moved
            // the handle; positions mapped beforehand would be off by that distance.
            QTest::mouseMove(space.handle, frame_handles_test::pointerAt(space.handle, &space.host, x));
        }
        QCOMPARE(space.deltas, (std::vector<double>(deltas.begin(), deltas.end())));
        // Moves alone don't end the drag.
        QCOMPARE(space.ends, 0);
        if (hiddenMidDrag) {
            // Hiding has to end the drag itself, since the frame would otherwise wait for an end.
            // The release that follows must not report a second one, so the count stays at 1 in
            // this row as well.
            space.handle->hide();
            QCOMPARE(space.ends, 1);
            QVERIFY(!space.handle->isDragging());
        }
        // Released at 150, away from the last move; the size check at the end thus also shows that
        // a release adds no delta.
        QTest::mouseRelease(space.handle, Qt::LeftButton, {}, frame_handles_test::pointerAt(space.handle, &space.host, 150));
        QCOMPARE(space.ends, 1);
        QVERIFY(!space.handle->isDragging());
        // Nothing more without a new press.
        QTest::mouseMove(space.handle, QPoint(2, 100));
        QCOMPARE(space.deltas.size(), std::size_t(deltas.size()));
    }

    void editorHandleHoverFollowsPointerAndDrag() {
        HandleSpace space;
        DesktopEditorResizeHandle* handle = space.handle;
        QVERIFY(!handle->isHovered() && !handle->isDragging());
        frame_handles_test::enter(handle);
        QVERIFY(handle->isHovered());
        frame_handles_test::leave(handle);
        QVERIFY(!handle->isHovered());

        frame_handles_test::enter(handle);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(9, 100));
        QVERIFY(handle->isHovered() && handle->isDragging());
        // The pointer may run ahead of the handle while dragging.
        frame_handles_test::leave(handle);
        // The leave is held back while the button is down, so the handle still counts as hovered.
        QVERIFY(handle->isHovered() && handle->isDragging());
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(9, 100));
        // No second leave arrives, so the release has to drop the hover on its own.
        QVERIFY(!handle->isHovered() && !handle->isDragging());
        QCOMPARE(space.ends, 1);
    }

    void editorHandleLineFadesInAndOut() {
        HandleSpace space;
        DesktopEditorResizeHandle* handle = space.handle;
        QCOMPARE(handle->lineOpacity(), 0.0);
        QElapsedTimer clock;
        // Started before the enter event, so the time measured can't come out shorter than the
        // fade.
        clock.start();
        frame_handles_test::enter(handle);
        // Read right after the event: the line must not jump to full opacity.
        QVERIFY(handle->lineOpacity() < 1.0);
        QTRY_COMPARE(handle->lineOpacity(), 1.0);
        // A lower bound only, which a slow machine can't break; QTRY_COMPARE above limits the wait
        // at the other end.
        QVERIFY2(clock.elapsed() >= 100, qPrintable(QString::number(clock.elapsed())));

        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(9, 100));
        frame_handles_test::leave(handle);
        // The drag keeps the line at full strength after the pointer has left; the fade out may
        // begin only with the release below.
        QCOMPARE(handle->lineOpacity(), 1.0);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(9, 100));
        QTRY_COMPARE(handle->lineOpacity(), 0.0);

        // Leaving half-way fades back from where it got to.
        frame_handles_test::enter(handle);
        QTRY_VERIFY(handle->lineOpacity() > 0.0);
        frame_handles_test::leave(handle);
        QTRY_COMPARE(handle->lineOpacity(), 0.0);
    }

    // An open column's arrow points to its own side, the way it will close, and a closed one's
    // points away from it. So left and open gives a left arrow, and right and closed gives a left
    // arrow too. The arrows are stored as int and the test casts the handle's chevron to match.
    void railHandleLabelFollowsSideAndState_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<DesktopRailSide>("side");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("chevron");
        QTest::addColumn<QString>("tooltip");
        const int left = Qt::LeftArrow;
        const int right = Qt::RightArrow;
        QTest::newRow("en tree open") << "en" << DesktopRailSide::left << true << left << "Hide chapter navigation";
        QTest::newRow("en tree closed") << "en" << DesktopRailSide::left << false << right << "Show chapter navigation";
        QTest::newRow("en rail open") << "en" << DesktopRailSide::right << true << right << "Hide tool rail";
        QTest::newRow("en rail closed") << "en" << DesktopRailSide::right << false << left << "Show tool rail";
        QTest::newRow("zh tree open") << "zh" << DesktopRailSide::left << true << left << "隐藏章节导航";
        QTest::newRow("zh tree closed") << "zh" << DesktopRailSide::left << false << right << "显示章节导航";
        QTest::newRow("zh rail open") << "zh" << DesktopRailSide::right << true << right << "隐藏工具栏";
        QTest::newRow("zh rail closed") << "zh" << DesktopRailSide::right << false << left << "显示工具栏";
    }
    void railHandleLabelFollowsSideAndState() {
        QFETCH(QString, language);
        QFETCH(DesktopRailSide, side);
        QFETCH(bool, open);
        QFETCH(int, chevron);
        QFETCH(QString, tooltip);
        // Set before the handle is built, so its first tooltip is already in the row's language.
        const test::ScopedLanguage texts(language);
        DesktopRailHandle handle(side, open, [] {});
        QCOMPARE(handle.isOpen(), open);
        QCOMPARE(int(handle.chevron()), chevron);
        QCOMPARE(handle.toolTip(), tooltip);
        // Switched there and back: the tooltip has to change with the state, and both it and the
        // chevron must return to the row's values, not keep something from the other state.
        handle.setOpen(!open);
        QVERIFY(handle.toolTip() != tooltip);
        handle.setOpen(open);
        QCOMPARE(int(handle.chevron()), chevron);
        QCOMPARE(handle.toolTip(), tooltip);
    }

    void railHandleTabTogglesAndLetsTheRestThrough() {
        int toggles = 0;
        QWidget host;
        host.resize(60, 400);
        auto* handle = new DesktopRailHandle(DesktopRailSide::left, true, [&toggles] { ++toggles; }, &host);
        handle->setGeometry(20, 0, DesktopRailHandle::kWidth, 400);
        host.show();
        // childAt passes over hidden children, so the host has to be shown before the hit tests.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The tab fills the handle's width and is centred in its height: (400 - 56) / 2 = 172.
        QCOMPARE(handle->tabArea(), QRect(0, 172, 16, 56));
        // Only the tab takes the pointer; above and below it the column underneath does.
        QCOMPARE(host.childAt(28, 200), handle);
        QCOMPARE(host.childAt(21, 200), handle);
        // Local y 40 is above the tab, which starts at 172. A null result means that no child is
        // hit, though the point lies within the handle's geometry.
        QCOMPARE(host.childAt(28, 40), nullptr);

        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(8, 200));
        QCOMPARE(toggles, 1);
        // Close to the tab's top left corner, 3 pixels below its upper edge: the whole rectangle
        // counts, not just the middle.
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(1, 175));
        QCOMPARE(toggles, 2);
        // Pressed on the tab, released off it: no tap.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(8, 200));
        // x 40 is beyond the tab's width of 16, so the gesture is given up although it began on
        // the tab.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(40, 200));
        QCOMPARE(toggles, 2);
    }

    void stripReportsDragsAndDoubleTaps_data() {
        QTest::addColumn<bool>("withDoubleTap");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("doubleTaps");
        QTest::newRow("drag") << true << false << 0;
        QTest::newRow("double tap") << true << true << 1;
        QTest::newRow("double click without a double-tap action") << false << true << 0;
    }
    void stripReportsDragsAndDoubleTaps() {
        QFETCH(bool, withDoubleTap);
        QFETCH(bool, doubleClick);
        QFETCH(int, doubleTaps);
        StripSpace space(withDoubleTap);
        QCOMPARE(space.strip->cursor().shape(), Qt::SplitHCursor);
        if (doubleClick) {
            // A double click is played as a whole click followed by the double-click event; its
            // release comes after the moves below.
            QTest::mouseClick(space.strip.get(), Qt::LeftButton, {}, QPoint(5, 150));
            // A click without movement still counts as a drag that ended, with no delta.
            QCOMPARE(space.ends, 1);
            QTest::mouseDClick(space.strip.get(), Qt::LeftButton, {}, QPoint(5, 150));
        } else {
            QTest::mousePress(space.strip.get(), Qt::LeftButton, {}, QPoint(5, 150));
        }
        QTest::mouseMove(space.strip.get(), QPoint(17, 150));
        // The strip stays in place, so local positions give the deltas directly: 17 - 5 = 12, then
        // 2 - 17 = -15. The change in y from 150 to 160 must not matter.
        QTest::mouseMove(space.strip.get(), QPoint(2, 160));
        QTest::mouseRelease(space.strip.get(), Qt::LeftButton, {}, QPoint(2, 160));
        QCOMPARE(space.doubleTaps, doubleTaps);
        // A double tap takes the second press; without one it starts another drag.
        const bool dragged = doubleTaps == 0;
        QCOMPARE(space.deltas, dragged ? (std::vector<double>{12, -15}) : std::vector<double>{});
        // The plain drag ends once. With a double-tap action only the first click ends a drag, so
        // again 1; without the action the second press starts a drag of its own and the total is
        // 2.
        QCOMPARE(space.ends, 1 + (doubleClick && dragged ? 1 : 0));
        QVERIFY(!space.strip->isDragging());
    }

    void handlesScreenshot() {
        // Look and language come before the theme is read and the widgets are built. Being
        // declared first, they also outlive the surface and its children.
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();

        // Two columns on the workspace's surface: the tree on the left, the rail on the right.
        class Surface final : public QWidget {
        public:
            void paintEvent(QPaintEvent*) override {
                const appearance::AppColorScheme& colours = cards::cardTheme().scheme();
                QPainter painter(this);
                painter.fillRect(rect(), colours.surface);
                painter.fillRect(QRect(0, 0, 120, height()), colours.surfaceContainerLow);
                painter.fillRect(QRect(120, 0, 1, height()), colours.outlineVariant);
                painter.fillRect(QRect(width() - 52, 0, 52, height()), colours.surfaceContainerLow);
                painter.fillRect(QRect(width() - 52, 0, 1, height()), colours.outlineVariant);
            }
        } surface;
        surface.resize(420, 240);
        auto* treeOpen = new DesktopRailHandle(DesktopRailSide::left, true, [] {}, &surface);
        // Overlaps the tree's column, which is 120 wide, by 2 pixels. Open and closed handles are
        // stacked, each taking half of the height of 240.
        treeOpen->setGeometry(118, 0, DesktopRailHandle::kWidth, 120);
        auto* treeClosed = new DesktopRailHandle(DesktopRailSide::left, false, [] {}, &surface);
        treeClosed->setGeometry(118, 120, DesktopRailHandle::kWidth, 120);
        auto* railOpen = new DesktopRailHandle(DesktopRailSide::right, true, [] {}, &surface);
        // The rail starts at 420 - 52 = 368, so a handle 16 wide at 354 reaches 2 pixels into it,
        // mirroring the left side.
        railOpen->setGeometry(420 - 52 - 16 + 2, 0, DesktopRailHandle::kWidth, 120);
        auto* railClosed = new DesktopRailHandle(DesktopRailSide::right, false, [] {}, &surface);
        railClosed->setGeometry(420 - 52 - 16 + 2, 120, DesktopRailHandle::kWidth, 120);
        auto* strip = new DesktopColumnResizeStrip({}, true, &surface);
        // 6 pixels wide and centred on x 320.
        strip->setGeometry(320 - 3, 0, 6, 240);
        // The delta callback does nothing, so the handle stays put and its middle remains on the
        // editor's edge at 220.
        auto* editorHandle = new DesktopEditorResizeHandle([](double) {}, [] {}, &surface);
        editorHandle->setGeometry(220 - 9, 0, DesktopEditorResizeHandle::kWidth, 240);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));

        QTest::mousePress(editorHandle, Qt::LeftButton, {}, QPoint(9, 120));
        // The press alone brings the line up, with no enter event. Waiting for full opacity keeps
        // a half-faded line out of the picture and the pixel checks.
        QTRY_COMPARE(editorHandle->lineOpacity(), 1.0);
        const QImage picture = surface.grab().toImage();
        // The 2-pixel drag line straddles the editor's edge; the handle's sides stay clear.
        const QColor line = appearance::blendOver(scheme.primary, 0.72, scheme.surface);
        for (const int x : {219, 220}) {
            // Compared by contrast ratio, as blending may round a channel differently; 1.0 would
            // mean equal luminance.
            QVERIFY(test::contrastRatio(picture.pixelColor(x, 60), line) < 1.1);
        }
        // Three pixels to the right of the edge, the surface colour has to come through exactly.
        QCOMPARE(picture.pixelColor(223, 60), scheme.surface);
        QVERIFY(!test::saveProductScreenshot(surface, QStringLiteral("desktop/frame-handles")).isEmpty());
        // Released only after the picture is taken, since the line fades once the drag is over.
        QTest::mouseRelease(editorHandle, Qt::LeftButton, {}, QPoint(9, 120));
    }
};

QUILLORY_TEST_CLASS(DesktopFrameHandlesTest)
#include "desktop_frame_handles_test.moc"
