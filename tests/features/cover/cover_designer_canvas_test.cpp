/*
 * Drives the cover designer's canvas with simulated mouse events and checks its geometry, its
 * pixels and what it commits to the controller. Most slots open one fixture page at a known size
 * and select a layer first, because the frame and handles belong to the selection. Child widgets
 * are found by object name, and gestures are given in canvas points. A 600 x 600 area shows the
 * 300 x 400 page at scale 1.5 with its left edge at 75, and most expected numbers follow from
 * that. Results are read back from the controller, whose positions are fractions of the page
 * measured from its centre.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/cover/presentation/designer/cover_designer_canvas.h"
#include "platform/preferences/preference_store.h"
#include "shared/controls/transformable_box.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillory;
using namespace quillory::cover;

namespace cover_designer_canvas_test {

// A dark page with a free text layer, a 120 x 80 picture layer at the
// centre, a rect, a zero-width picture and a title.
const char* const kCanvasPage = R"({
  "design": {"width": 300, "height": 400},
  "currentCover": {
    "background": {"style": {"color": {"hex": "#2a3550"}}},
    "bgItems": [
      {"text": "晨光", "layout": {"transform": {"x": 0, "y": -0.3}}, "style": {"shape": "text", "fontSize": 24, "fill": "#ffffff"}},
      {"image": "%1", "layout": {"transform": {"x": 0, "y": 0}}, "style": {"shape": "image", "extra": {"width": 120, "height": 80, "radius": 10}}},
      {"layout": {"transform": {"x": 0.25, "y": 0.3}}, "style": {"shape": "rect", "strokeWidth": 2, "background": {"hex": "#5ac8fa"}, "extra": {"outerRadius": 20}}},
      {"image": "", "layout": {"transform": {"x": -0.3, "y": 0.3}}, "style": {"extra": {"width": 0, "height": 40}}}
    ],
    "title": {"text": "远山", "layout": {"transform": {"y": 0.38}}, "style": {"fontSize": 30, "fill": "#ffe9a8"}}
  }
})";

// Stored once: new bytes under the path would make the decoded picture stale.
QString canvasPicture() {
    const QString path = QStringLiteral("/canvas-test/sunrise.png");
    if (CoverSessionImageCache::get(path)) return path;
    // The picture has the 3:2 proportions of its 120 x 80 layer, so fitting it needs neither
    // cropping nor bars.
    QImage image(QSize(240, 160), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Red falls from 200 to 121 and green rises from 120 to 173 while blue stays 90. Red is
        // therefore above blue at each pixel, which theCanvasAsShown relies on to tell the picture
        // from the page.
        for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(200 - x / 3, 120 + y / 3, 90));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes, so bytes has to outlive it, and it must be open before save()
    // can write.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    CoverSessionImageCache::put(path, bytes);
    return path;
}

CoverDesignDraft canvasDraft() {
    // Calling canvasPicture() also fills the cache, so the draft names a picture that is already
    // stored. The path holds no quote or backslash, so the text is still valid JSON after the
    // replacement.
    return CoverLegacyJsonAdapter::fromJsonString(QString::fromUtf8(kCanvasPage).arg(canvasPicture()));
}

// The canvas in a 600 x 600 area, shown.
struct CanvasFixture {
    CoverImageResolver resolver{CoverImageResolver::Sources{}};
    platform::MemoryPreferenceStore preferences;
    // Declared before host and so destroyed after it. The canvas is a child of host and is built
    // on a reference to this controller, so it has to go first.
    std::unique_ptr<CoverDesignerController> controller;
    std::unique_ptr<QWidget> host;
    CoverDesignerCanvas* canvas = nullptr;

    // Preferences that a test wants in force are written before this call, because the canvas is
    // built here.
    void open(QSize area = QSize(600, 600)) {
        controller = std::make_unique<CoverDesignerController>(canvasDraft());
        host = std::make_unique<QWidget>();
        host->resize(area);
        // The host owns the canvas through the parent link; the plain pointer must not be deleted.
        canvas = new CoverDesignerCanvas(*controller, &preferences, host.get());
        // The host has no layout, so the canvas gets its size by hand. It starts at the host's
        // origin, so points in both are the same.
        canvas->setGeometry(QRect(QPoint(0, 0), area));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    // The reference leads into the controller's page, so callers use it at once and ask again
    // after an edit.
    const CoverLayoutTransform& transformOf(int index) const {
        return layerBase(controller->page()->bgItems.at(std::size_t(index))).layout.transform;
    }
    const json::Json& styleOf(int index) const { return layerBase(controller->page()->bgItems.at(std::size_t(index))).style; }

    QWidget* child(const QString& name) const { return canvas->findChild<QWidget*>(name); }
    // A missing widget counts as not visible, so a negated check accepts both a hidden and an
    // absent one. isVisible() also needs the ancestors to be shown, so the answer means something
    // only after open().
    bool visible(const QString& name) const {
        QWidget* widget = child(name);
        return widget != nullptr && widget->isVisible();
    }
};

// Presses at from, moves to to (both canvas points) and releases, all on
// the widget that took the press.
void dragOn(QWidget* target, QWidget* canvas, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
    // Worked out anew for each event: the target may move during the drag, and a local point kept
    // from the press would then stand for another canvas point.
    const auto at = [&](QPoint point) { return target->mapFromGlobal(canvas->mapToGlobal(point)); };
    QTest::mousePress(target, Qt::LeftButton, keys, at(from));
    // QTest::mouseMove() takes no modifier keys, so the move is sent through mouseEvent().
    QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, keys, at(to));
    QTest::mouseRelease(target, Qt::LeftButton, keys, at(to));
}

}  // namespace cover_designer_canvas_test

using namespace cover_designer_canvas_test;

class CoverDesignerCanvasTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thePageFitsTheArea() {
        CanvasFixture fixture;
        fixture.open();
        // The smaller of 600 / 300 = 2 and 600 / 400 = 1.5 is taken so that the whole page fits.
        // It is then 450 wide, which leaves (600 - 450) / 2 = 75 on each side.
        QCOMPARE(fixture.canvas->displayScale(), 1.5);
        QCOMPARE(fixture.canvas->pageRect(), QRectF(75, 0, 450, 600));
        // With no preference written, the left corners get half the radius of the right ones.
        QCOMPARE(fixture.canvas->rightCornerRadius(), 18.0);
        QCOMPARE(fixture.canvas->leftCornerRadius(), 9.0);
        const QImage shown = fixture.canvas->grab().toImage();
        // Inside the page, the background colour; in the top-right corner's
        // rounding, not; along the spine, the shade.
        QCOMPARE(shown.pixelColor(150, 150), QColor(0x2a, 0x35, 0x50));
        // The arc's centre is 18 in from both edges, so this point is 15 and 16 away from it. That
        // is a distance of about 21.9, outside the radius of 18.
        QVERIFY(shown.pixelColor(75 + 450 - 3, 2) != QColor(0x2a, 0x35, 0x50));
        QVERIFY(shown.pixelColor(76, 100).lightness() < QColor(0x2a, 0x35, 0x50).lightness());
    }

    void theCornersAndSpineFollowThePreferences() {
        CanvasFixture fixture;
        fixture.preferences.write(QStringLiteral("cover_halfCorner"), false);
        fixture.preferences.write(QStringLiteral("cover_spineMode"), QStringLiteral("solid"));
        fixture.open();
        QCOMPARE(fixture.canvas->leftCornerRadius(), 18.0);
        QCOMPARE(fixture.canvas->rightCornerRadius(), 18.0);
        QVERIFY(!fixture.canvas->drawsSpineStrip());
        const QImage shown = fixture.canvas->grab().toImage();
        // The same column that is darker by default has the plain background colour once the spine
        // strip is off.
        QCOMPARE(shown.pixelColor(76, 100), QColor(0x2a, 0x35, 0x50));
        QVERIFY(shown.pixelColor(75 + 3, 2) != QColor(0x2a, 0x35, 0x50));
    }

    void theFrameAndItsHandles() {
        CanvasFixture fixture;
        fixture.open();
        // The background can be selected, but it gets neither a frame nor handles.
        fixture.controller->selectLayer(u"background"_qs);
        QVERIFY(!fixture.visible(u"active-background"_qs));
        QVERIFY(!fixture.visible(u"cover-designer-rotate-handle"_qs));
        QVERIFY(!fixture.visible(u"cover-designer-handle-bottomRight"_qs));

        fixture.controller->selectLayer(u"bgItem:0"_qs);
        QVERIFY(fixture.visible(u"active-bgItem:0"_qs));
        QVERIFY(fixture.visible(u"cover-designer-rotate-handle"_qs));
        QVERIFY(fixture.visible(u"cover-designer-handle-bottomRight"_qs));
        // A text layer offers one corner only, while the picture below offers all four.
        for (const QString& corner : {u"topLeft"_qs, u"topRight"_qs, u"bottomLeft"_qs}) {
            QVERIFY(!fixture.visible(u"cover-designer-handle-"_qs + corner));
        }
        // The selected layer has no tap box of its own; the others do.
        QVERIFY(!fixture.visible(u"cover-designer-layer-bgItem:0"_qs));
        QVERIFY(fixture.visible(u"cover-designer-layer-bgItem:1"_qs));

        fixture.controller->selectLayer(u"bgItem:1"_qs);
        for (const QString& corner : {u"topLeft"_qs, u"topRight"_qs, u"bottomLeft"_qs, u"bottomRight"_qs}) {
            QVERIFY(fixture.visible(u"cover-designer-handle-"_qs + corner));
        }
        // The clamping rectangle is the shown page; the minimum size 44 x 32.
        auto* box = qobject_cast<controls::TransformableBox*>(fixture.child(u"active-bgItem:1"_qs));
        QVERIFY(box != nullptr);
        QCOMPARE(box->clampingRect(), QRectF(75, 0, 450, 600));
        QCOMPARE(box->minimumBoxSize(), QSizeF(44, 32));
        // The page centre is at (75 + 225, 300), and 120 x 80 at scale 1.5 is 180 x 120, so the
        // box starts 90 left of the centre and 60 above it.
        QCOMPARE(box->boxRect(), QRectF(75 + 225 - 90, 300 - 60, 180, 120));
    }

    // Built without the fixture, whose open() would give the canvas a size and show it.
    void beforeItHasASizeThePageIsAtDesignSize() {
        CoverDesignerController controller(canvasDraft());
        CoverDesignerCanvas canvas(controller, nullptr);
        canvas.resize(0, 0);
        controller.selectLayer(u"bgItem:1"_qs);
        // An empty area would give a scale of 0 and boxes without any extent, so the scale is 1
        // here. The picture's box is then in design units: 150 - 60 = 90 and 200 - 40 = 160.
        QCOMPARE(canvas.displayScale(), 1.0);
        QCOMPARE(canvas.pageRect(), QRectF(0, 0, 300, 400));
        auto* box = canvas.findChild<controls::TransformableBox*>(u"active-bgItem:1"_qs);
        QVERIFY(box != nullptr);
        // Unlike in a sized canvas, the clamping rectangle is not the page: it is 400 x 640
        // against 300 x 400.
        QCOMPARE(box->clampingRect(), QRectF(0, 0, 400, 640));
        QCOMPARE(box->boxRect(), QRectF(90, 160, 120, 80));
    }

    void aZeroWidthLayerGetsNoBox() {
        CanvasFixture fixture;
        fixture.open();
        // The background, four free layers and the title. The zero-width picture is still listed,
        // so it is the canvas that leaves out its box.
        QCOMPARE(fixture.controller->layers().size(), 6);
        QVERIFY(fixture.child(u"cover-designer-layer-bgItem:3"_qs) == nullptr);
        QVERIFY(fixture.visible(u"cover-designer-layer-bgItem:2"_qs));
        QVERIFY(fixture.visible(u"cover-designer-layer-title"_qs));
    }

    void aDragMovesTheLayerInOneStep() {
        CanvasFixture fixture;
        fixture.open();
        fixture.controller->selectLayer(u"bgItem:1"_qs);
        const int steps = fixture.controller->undoCount();
        QWidget* box = fixture.child(u"active-bgItem:1"_qs);
        QTest::mousePress(box, Qt::LeftButton, {}, box->mapFromParent(QPoint(300, 300)));
        // Ten moves of 3 pixels each, which must still end up as one undo step.
        for (int dx = 3; dx <= 30; dx += 3) {
            QTest::mouseMove(box, box->mapFromGlobal(fixture.canvas->mapToGlobal(QPoint(300 + dx, 300))));
        }
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFromGlobal(fixture.canvas->mapToGlobal(QPoint(330, 300))));
        // 30 canvas pixels are 30 / 1.5 = 20 design units, which is 20 / 300 of the page width.
        QVERIFY(qAbs(fixture.transformOf(1).x - 20.0 / 300) < 1e-9);
        QCOMPARE(fixture.transformOf(1).y, 0.0);
        QCOMPARE(fixture.controller->undoCount(), steps + 1);
        // One undo goes all the way back to the start, so no position in between was kept as a
        // step.
        fixture.controller->undo();
        QCOMPARE(fixture.transformOf(1).x, 0.0);
    }

    void aDragDrawsWhatTheWholePageWould() {
        CanvasFixture fixture;
        QWidget warm;
        // Waits for the draft's resources first, so that neither grab catches the picture before
        // it is ready.
        test::run(CoverStaticPreview::waitForResourcesReady(&warm, canvasDraft()));
        fixture.open();
        fixture.controller->selectLayer(u"bgItem:1"_qs);
        QWidget* box = fixture.child(u"active-bgItem:1"_qs);
        const auto at = [&](QPoint point) { return box->mapFromGlobal(fixture.canvas->mapToGlobal(point)); };
        QTest::mousePress(box, Qt::LeftButton, {}, at(QPoint(300, 300)));
        QTest::mouseMove(box, at(QPoint(320, 260)));
        QTest::mouseMove(box, at(QPoint(340, 230)));
        // Mid-gesture only the dragged layer is drawn again, between the parts below and above it.
        const QImage dragged = fixture.canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Released where the last move ended, so the committed draft has the layer exactly where
        // the grab showed it.
        QTest::mouseRelease(box, Qt::LeftButton, {}, at(QPoint(340, 230)));

        CanvasFixture whole;
        whole.open();
        // The finished draft goes into a canvas that saw no gesture. The same layer is selected
        // there, so that the frame appears in both images.
        whole.controller->commitDraft(fixture.controller->draft());
        whole.controller->selectLayer(u"bgItem:1"_qs);
        const QImage drawn = whole.canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(dragged.size(), drawn.size());
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = dragged.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                // Keeps the largest difference found in a single channel, so one wrong pixel is
                // enough to show.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        // Two levels out of 255 leave room for rounding where soft edges are blended in separate
        // parts.
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    void theKeysChooseTheResize_data() {
        QTest::addColumn<int>("keys");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("centre");
        // The picture is 180 x 120 on the canvas; its bottom-right corner goes 30 right and 15 down.
        QTest::newRow("no key: from the opposite corner") << 0 << QSizeF(140, 90) << QPointF(160, 205);
        // The width grows by 210 / 180, and the height follows to about 93.33. The top edge stays
        // at 160, so the centre lies half the new height below it, at about 206.67.
        QTest::newRow("Shift: keeping the proportions")
            << int(Qt::ShiftModifier) << QSizeF(140, 80 * 210.0 / 180) << QPointF(160, 200 + 40 * 210.0 / 180 - 40);
        // The opposite corner moves outwards by the same amount, so each side gains twice the
        // move: 120 + 40 and 80 + 20.
        QTest::newRow("Alt: about the centre") << int(Qt::AltModifier) << QSizeF(160, 100) << QPointF(150, 200);
        // The canvas width becomes 180 + 2 * 30 = 240, and the height takes the same factor of 4 /
        // 3.
        QTest::newRow("Alt and Shift: about the centre, in proportion")
            << int(Qt::AltModifier | Qt::ShiftModifier) << QSizeF(160, 80 * 240.0 / 180) << QPointF(150, 200);
    }

    void theKeysChooseTheResize() {
        QFETCH(int, keys);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, centre);
        CanvasFixture fixture;
        fixture.open();
        fixture.controller->selectLayer(u"bgItem:1"_qs);
        QWidget* box = fixture.child(u"active-bgItem:1"_qs);
        // The bottom-right corner of the box at (75 + 315, 360).
        dragOn(box, fixture.canvas, QPoint(390, 360), QPoint(420, 375), Qt::KeyboardModifiers(keys));
        const json::Json& extra = fixture.styleOf(1)["extra"];
        QVERIFY2(qAbs(extra["width"].get<double>() - size.width()) < 1e-6, qPrintable(QString::number(extra["width"].get<double>())));
        QVERIFY2(qAbs(extra["height"].get<double>() - size.height()) < 1e-6,
                 qPrintable(QString::number(extra["height"].get<double>())));
        // Turns the stored fraction back into design units: 0 is the page centre at 150, and 1
        // would be a whole page width.
        QVERIFY(qAbs(150 + fixture.transformOf(1).x * 300 - centre.x()) < 1e-6);
        QVERIFY(qAbs(200 + fixture.transformOf(1).y * 400 - centre.y()) < 1e-6);
    }

    void theRotationHandleTurnsTheLayer() {
        CanvasFixture fixture;
        fixture.open();
        fixture.controller->selectLayer(u"bgItem:1"_qs);
        QWidget* handle = fixture.child(u"cover-designer-rotate-handle"_qs);
        // Centred over the box, whose top is at 240: the handle runs from 198 to 230 and so ends
        // 10 above it.
        QCOMPARE(handle->geometry(), QRect(300 - 16, 240 - 42, 32, 32));
        const int steps = fixture.controller->undoCount();
        // The drag ends level with the layer's centre at (300, 300) and to its right, a quarter
        // turn clockwise from straight up.
        dragOn(handle, fixture.canvas, handle->geometry().center(), QPoint(400, 300));
        QCOMPARE(fixture.transformOf(1).rotation, 90.0);
        // Slightly left of straight up: −2 degrees.
        dragOn(handle, fixture.canvas, handle->geometry().center(), QPoint(300 - 7, 100));
        // 7 left and 200 up is an angle of about 2 degrees, so the rotation is near 358 and snaps
        // to 360, not to 0.
        QCOMPARE(fixture.transformOf(1).rotation, 360.0);
        QCOMPARE(fixture.controller->undoCount(), steps + 2);
    }

    void anUndoMidPressEndsTheGesture_data() {
        QTest::addColumn<QString>("pressed");
        QTest::newRow("box") << u"active-bgItem:4"_qs;
        QTest::newRow("rotation handle") << u"cover-designer-rotate-handle"_qs;
    }

    void anUndoMidPressEndsTheGesture() {
        QFETCH(QString, pressed);
        CanvasFixture fixture;
        fixture.open();
        // The page has free layers 0 to 3, so the new one is number 4. It is selected at once,
        // which gives both data rows their widget.
        fixture.controller->addBgItem(u"rect"_qs);
        QCOMPARE(fixture.controller->selectedLayerId(), std::optional<QString>(u"bgItem:4"_qs));
        QWidget* target = fixture.child(pressed);
        // No release follows, so the gesture is still open when the undo comes.
        QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
        // The shortcut takes the new layer away, and its box and handle with it.
        fixture.controller->undo();
        // Looked up by name again, since the pressed widget may no longer exist after the undo.
        QVERIFY(!fixture.visible(pressed));
        fixture.controller->selectLayer(u"bgItem:1"_qs);
        const int steps = fixture.controller->undoCount();
        fixture.controller->updateOpacity(0.5);
        fixture.controller->updateOpacity(0.4);
        // Edits inside an open gesture share one step, so two steps for two edits show that the
        // gesture has ended.
        QCOMPARE(fixture.controller->undoCount(), steps + 2);
    }

    void aTapBesideEveryBoxClears() {
        CanvasFixture fixture;
        fixture.open();
        fixture.controller->selectLayer(u"bgItem:1"_qs);
        // QTest sends the click to the named widget without looking for a child there, so the
        // point itself has to be free. The page starts at x 75 and the picture's box at 210.
        QTest::mouseClick(fixture.canvas, Qt::LeftButton, {}, QPoint(120, 60));
        QCOMPARE(fixture.controller->selectedLayerId(), std::nullopt);
        QCOMPARE(fixture.controller->currentMenu(), u"background"_qs);
        // A tap on a layer's box selects it.
        QTest::mouseClick(fixture.child(u"cover-designer-layer-bgItem:2"_qs), Qt::LeftButton);
        QCOMPARE(fixture.controller->selectedLayerId(), std::optional<QString>(u"bgItem:2"_qs));
    }

    void aDoubleTapEditsAFreeText() {
        CanvasFixture fixture;
        fixture.open();
        const int steps = fixture.controller->undoCount();
        QTest::mouseDClick(fixture.child(u"cover-designer-layer-bgItem:0"_qs), Qt::LeftButton);
        QCOMPARE(fixture.controller->selectedLayerId(), std::optional<QString>(u"bgItem:0"_qs));
        auto* dialog = fixture.canvas->findChild<QDialog*>(u"cover-designer-edit-text"_qs);
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        auto* field = dialog->findChild<QPlainTextEdit*>(u"cover-designer-edit-text-field"_qs);
        QCOMPARE(field->toPlainText(), u"晨光"_qs);
        field->setPlainText(u"暮色"_qs);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"cover-designer-edit-text-confirm"_qs), Qt::LeftButton);
        QCOMPARE(std::get<CoverTextItem>(fixture.controller->page()->bgItems[0]).text, u"暮色"_qs);
        // Selecting the layer and opening the dialog add no step; the confirmed text is the only
        // one.
        QCOMPARE(fixture.controller->undoCount(), steps + 1);
    }

    void theCanvasAsShown() {
        const test::ScopedProductLook look;
        CanvasFixture fixture;
        fixture.preferences.write(QStringLiteral("cover_showGuides"), true);
        QWidget warm;
        test::run(CoverStaticPreview::waitForResourcesReady(&warm, canvasDraft()));
        // The height still limits the scale to 1.5, but the page now starts at (520 - 450) / 2 =
        // 35, which puts its centre at (260, 300).
        fixture.open(QSize(520, 600));
        QVERIFY(fixture.canvas->showsGuides());
        fixture.controller->selectLayer(u"bgItem:1"_qs);
        fixture.controller->updateSelectedRotation(8);
        const QString path = test::saveProductScreenshot(*fixture.host, QStringLiteral("cover/designer-canvas"));
        QVERIFY(!path.isEmpty());
        // The picture is drawn under the frame, beside the centre guides.
        const QImage shown = fixture.canvas->grab().toImage();
        // 15 left of the page centre and 15 below it, so off both centre guides and well inside
        // the picture even when turned by 8 degrees.
        const QColor picture = shown.pixelColor(245, 315);
        // The bare page would fail both conditions: its red of 0x2a is below 0x80 and also below
        // its blue of 0x50.
        QVERIFY2(picture.red() > 0x80 && picture.red() > picture.blue(), qPrintable(picture.name()));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated moc code is included
// after it, where the full definition is known.
QUILLORY_TEST_CLASS(CoverDesignerCanvasTest)
#include "cover_designer_canvas_test.moc"
