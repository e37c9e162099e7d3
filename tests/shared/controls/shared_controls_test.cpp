/*
 * Drives the shared controls as real widgets: the tests build them, send input or call them
 * directly, then compare signal counts, callback counters, sizes or pixels. Small helpers put
 * known colours behind the translucent surfaces, so a sampled pixel tells what was drawn or
 * blurred. Every test that saves a screenshot first creates a ScopedProductLook and keeps it for
 * its whole body. The default locale is state shared by the whole process, and it is reset after
 * each test.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shared/appearance/app_icon.h"
#include "shared/controls/app_bar_search_field.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/app_primary_action_button.h"
#include "shared/controls/shared_action_bar_decoration.h"
#include "shared/controls/shared_action_bar_tonal_icon_button.h"
#include "shared/controls/shared_agreement_checkbox.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_icon_action_bar_button.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/controls/app_help_icon_button.h"
#include "shell/controls/shared_setting_select_tile.h"
#include "shell/toast_overlay.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::controls;

namespace {

// Auto-fill makes the widget paint its palette's Window colour, so no paint handler is needed and
// a later palette change recolours it. The parent owns the result.
QWidget* filled(const QColor& colour, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

// Red on the left half, blue on the right, a glass surface over all of it.
struct GlassScene {
    // Held by value, it owns the coloured halves and the glass, so the raw glass pointer stays
    // valid as long as the scene does.
    QWidget parent;
    AppGlassSurface* glass = nullptr;

    explicit GlassScene(QWidget* content) {
        parent.resize(240, 80);
        // The halves are created before the glass because later siblings stack above earlier ones;
        // created first, the glass would be hidden under them. The seam between the colours lies
        // at x = 120.
        filled(Qt::red, &parent)->setGeometry(0, 0, 120, 80);
        filled(Qt::blue, &parent)->setGeometry(120, 0, 120, 80);
        glass = new AppGlassSurface(content, kGlassBlurSigma, &parent);
        glass->setGeometry(0, 0, 240, 80);
    }
};

// A floating bar's frame as its host paints it, with the bar's buttons laid over it.
class ActionBarBackdrop final : public QWidget {
public:
    explicit ActionBarBackdrop(const QRectF& bar) : bar_(bar) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // A widget paints before its children, so the frame drawn here ends up beneath the
        // buttons.
        QPainter painter(this);
        SharedActionBarDecoration::of(QColor(0xCA, 0xC4, 0xD0), Qt::black, Qt::white).paint(painter, bar_);
    }

private:
    QRectF bar_;
};

}  // namespace

class SharedControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and data row, even when a check failed and
    // returned early, so a locale set by helpButton can't leak into later tests.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void searchFieldReportsEveryChangeAndSubmits() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(other);
        auto* field = new AppBarSearchField(QStringLiteral("Search works"), &window);
        layout->addWidget(field);
        QSignalSpy changed(field, &AppBarSearchField::changed);
        QSignalSpy submitted(field, &AppBarSearchField::submitted);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The plain line edit stands first in the layout and the test hasn't focused anything, so
        // the focus must come from the search field itself. hasFocus() is true only in an active
        // window, hence the wait for activation before it.
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->placeholderText(), QStringLiteral("Search works"));

        QTest::keyClicks(field, QStringLiteral("ink"));
        QCOMPARE(changed.count(), 3);  // no debounce: one call per keystroke
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("ink"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.first().at(0).toString(), QStringLiteral("ink"));

        // Shown again later, it leaves the focus where the user put it.
        other->setFocus();
        field->hide();
        field->show();
        QTRY_VERIFY(other->hasFocus());
    }

    void primaryButtonIsDisabledWithoutAction() {
        // Under the theme, whose button rule must leave the button's own height alone.
        const quillory::test::ScopedProductLook look;
        int presses = 0;
        AppPrimaryActionButton button(QStringLiteral("Save"), [&presses] { ++presses; });
        // The button is never shown, so its style has to be applied by hand; otherwise the height
        // check would run before the theme's rules had any effect.
        button.ensurePolished();
        QCOMPARE(button.height(), 50);
        QCOMPARE(button.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QVERIFY(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
        // An empty function takes the action away and disables the button. The second click is
        // still sent, but a disabled widget ignores it, so presses stays at 1.
        button.setOnPressed({});  // the owner is busy
        QVERIFY(!button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void formControlsScreenshot() {
        const test::ScopedProductLook look;
        QWidget form;
        form.resize(360, 150);
        auto* layout = new QVBoxLayout(&form);
        auto* bar = new QHBoxLayout;
        bar->addWidget(new SharedAppBarBackButton({}, std::nullopt, 0, &form));
        bar->addWidget(new AppBarSearchField(QStringLiteral("Search works"), &form), 1);
        // The opener answers true without opening anything. The launcher only completes the help
        // button's context here, as nothing clicks it.
        auto launcher = std::make_shared<app::AppUrlLauncher>([](const QUrl&) { return true; });
        bar->addWidget(new AppHelpIconButton(AppHelpArticle::Submission, QUrl(QStringLiteral("https://www.example.com")),
                                             QStringLiteral("Help"), {launcher}, &form));
        layout->addLayout(bar);
        layout->addStretch();
        layout->addWidget(new AppPrimaryActionButton(QStringLiteral("Continue"), [] {}, 50, &form));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(
            QFileInfo::exists(test::saveProductScreenshot(form, QStringLiteral("controls/form_controls"))));
        // Any entry fails the test, and the joined entries become the failure message, one per
        // line.
        const QStringList illegible = test::illegibleButtons(form);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

    // Hovered, pressed or focused, the back arrow lights a round patch; its corners stay the bar's.
    void theBackArrowHasNoBox_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("hovered") << "hovered";
        QTest::newRow("pressed") << "pressed";
        QTest::newRow("focused") << "focused";
    }
    void theBackArrowHasNoBox() {
        QFETCH(QString, state);
        const test::ScopedProductLook look;
        QWidget bar;
        bar.setAutoFillBackground(true);
        bar.resize(120, 64);
        auto* back = new SharedAppBarBackButton({}, std::nullopt, 0, &bar);
        back->move(8, 8);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Focus that came with the window draws no ring; only the keyboard's does.
        back->setAttribute(Qt::WA_UnderMouse, false);
        // Grabbed before the state is applied, as the reference for the last check: a button that
        // drew no patch at all would still pass the corner checks.
        const QImage idle = back->grab().toImage();
        if (state == u"hovered") {
            // Setting the attribute makes the button paint as hovered without depending on where
            // the real pointer is.
            back->setAttribute(Qt::WA_UnderMouse, true);
        } else if (state == u"pressed") {
            back->setDown(true);
        } else {
            // The button may already hold the focus from the window's activation, and setFocus()
            // does nothing on a widget that has it. Clearing it first makes the Tab reason reach
            // the button.
            back->clearFocus();
            back->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(back->hasFocus());
        }
        const QImage shown = back->grab().toImage();
        // The sample at y = 4 lies above the button, whose top is at y = 8, so it shows the bar's
        // own colour.
        const QRgb barColour = bar.grab(QRect(100, 4, 1, 1)).toImage().pixel(0, 0);
        // One value serves both axes, so the grabbed image has to be square. For a width of 48 it
        // is 44, which leaves three pixels beyond it, just as 3 does on the near side.
        const int far = shown.width() - 4;
        for (const QPoint corner : {QPoint(3, 3), QPoint(far, 3), QPoint(3, far), QPoint(far, far)}) {
            QCOMPARE(QColor(shown.pixel(corner)), QColor(barColour));
        }
        QVERIFY2(shown != idle, "the state shows nothing");
    }

    void tonalFill_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QColor>("fill");
        // The test passes blue and white to the button: active is the blue at alpha 0.14, inactive
        // the white at alpha 0.68.
        QTest::newRow("active") << true << QColor::fromRgbF(0.0F, 0.0F, 1.0F, 0.14F);
        QTest::newRow("inactive") << false << QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.68F);
    }

    void tonalFill() {
        QFETCH(bool, active);
        QFETCH(QColor, fill);
        int presses = 0;
        SharedActionBarTonalIconButton button(
            QStringLiteral("Pin"), appearance::AppIcon::icon(appearance::AppIconRole::check, Qt::black, 20),
            Qt::blue, Qt::white, active, [&presses] { ++presses; });
        QCOMPARE(button.size(), QSize(40, 40));
        QCOMPARE(button.iconSize(), QSize(20, 20));
        QCOMPARE(button.fill(), fill);
        // Switching the state must change the fill at once, with no rebuild of the button, and the
        // click that follows checks that the action still runs in the new state.
        button.setActive(!active);
        QVERIFY(button.fill() != fill);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void actionBarMetrics() {
        int presses = 0;
        SharedIconActionBarButton button(
            QStringLiteral("editorUndo"),
            appearance::AppIcon::icon(appearance::AppIconRole::back, Qt::black, 18), QStringLiteral("Undo"),
            {Qt::darkGreen, Qt::lightGray}, [&presses] { ++presses; });
        QCOMPARE(button.objectName(), QStringLiteral("editorUndo"));
        QCOMPARE(button.minimumHeight(), 46);
        QCOMPARE(button.iconSize(), QSize(18, 18));
        QCOMPARE(button.toolTip(), QStringLiteral("Undo"));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);

        const auto decoration = SharedActionBarDecoration::of(Qt::gray, Qt::black, Qt::white);
        QCOMPARE(decoration.fill, QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.94F));
        // QColor stores channels as 16-bit integers, so 0.92 is kept as 60292 of 65535 and reads
        // back slightly lower. Building the expected alpha through fromRgbF gives both sides the
        // same rounding. The border's other channels aren't compared.
        QCOMPARE(decoration.border.alphaF(), QColor::fromRgbF(0, 0, 0, 0.92F).alphaF());
        QCOMPARE(decoration.shadow, QColor::fromRgbF(0, 0, 0, 0.06F));
        QCOMPARE(SharedActionBarDecoration::kRadius, 20.0);
        QCOMPARE(SharedActionBarDecoration::kShadowOffset, QPointF(0, 8));

        SharedAppBarBackButton back([&presses] { ++presses; });
        QCOMPARE(back.toolTip(), SharedAppBarBackButton::backTooltip());
        QVERIFY(!back.toolTip().isEmpty());
        QTest::mouseClick(&back, Qt::LeftButton);
        // The counter is shared with the undo button above, which already raised it to 1.
        QCOMPARE(presses, 2);
        QCOMPARE(SharedAppBarBackButton({}, std::nullopt, -2).size(), QSize(40, 40));
    }

    void actionBarScreenshot() {
        const test::ScopedProductLook look;
        const QRectF barRect(10, 10, 400, 70);
        ActionBarBackdrop scene(barRect);
        // The scene is larger than the bar: 10 pixels stay free at the top and sides and 30 below,
        // which leaves room for the shadow that is offset 8 pixels downwards.
        scene.resize(420, 110);
        auto* bar = new QWidget(&scene);
        // Without a background of its own, this widget lets the frame painted by the scene show
        // between the buttons.
        bar->setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QHBoxLayout(bar);
        layout->setContentsMargins(12, 12, 12, 12);
        for (const auto& [key, glyph] : {std::pair{"barSearch", appearance::AppIconRole::search},
                                         std::pair{"barHelp", appearance::AppIconRole::help},
                                         std::pair{"barCheck", appearance::AppIconRole::check}}) {
            layout->addWidget(new SharedIconActionBarButton(
                QString::fromLatin1(key), appearance::AppIcon::icon(glyph, Qt::black, 18), QString(),
                {QColor(0x4A, 0x3A, 0x8C), QColor(0xEC, 0xE6, 0xF4)}, {}, bar));
        }
        layout->addWidget(new SharedActionBarTonalIconButton(
            QString(), appearance::AppIcon::icon(appearance::AppIconRole::check, Qt::black, 20),
            QColor(0x4A, 0x3A, 0x8C), Qt::white, true, {}, bar));
        // The button row takes the same rectangle as the painted frame; change one without the
        // other and the buttons slide out of it.
        bar->setGeometry(barRect.toRect());
        const QImage image = test::renderAt(scene, 1);
        // The sample sits at the bar's horizontal middle, 10 + 400 / 2 = 210, two pixels below its
        // top edge. The decoration's fill is translucent, so alpha 255 shows that it was blended
        // onto an opaque background.
        QCOMPARE(image.pixelColor(210, 12).alpha(), 255);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(scene, QStringLiteral("controls/action_bar"))));
        const QStringList illegible = test::illegibleButtons(scene);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

    void gaussianBlurKeepsFlatAndSpreadsEdges() {
        QImage flat(30, 20, QImage::Format_ARGB32_Premultiplied);
        flat.fill(QColor(90, 120, 200));
        // Averaging equal pixels must give the same colour back. The corners are the hard case,
        // since the kernel reaches beyond the image there: counting the outside as transparent
        // black would darken them.
        const QImage flatBlurred = gaussianBlur(flat, 6);
        QCOMPARE(flatBlurred.pixelColor(0, 0), QColor(90, 120, 200));
        QCOMPARE(flatBlurred.pixelColor(29, 19), QColor(90, 120, 200));

        QImage line(61, 1, QImage::Format_ARGB32_Premultiplied);
        line.fill(Qt::black);
        // One white pixel in the middle of a black line, with 30 pixels on either side, makes the
        // result trace the kernel's own shape.
        line.setPixelColor(30, 0, Qt::white);
        const QImage spread = gaussianBlur(line, 4);
        const auto at = [&spread](int x) { return qRed(spread.pixel(x, 0)); };
        // With sigma 4, x = 34 is one sigma from the centre and x = 38 is two, so brightness must
        // fall at both steps. x = 26 mirrors 34 and may differ by one rounding step, while x = 0
        // is 7.5 sigmas away and must stay black.
        QVERIFY(at(30) > at(34));
        QVERIFY(at(34) > at(38));
        QVERIFY(qAbs(at(26) - at(34)) <= 1);  // symmetric
        QCOMPARE(at(0), 0);
        // Sigma zero must leave the pixel as it was; a Gaussian weight worked out from it would
        // divide by zero.
        QCOMPARE(gaussianBlur(line, 0).pixel(30, 0), line.pixel(30, 0));
    }

    void glassBlursWhatLiesBehind() {
        const test::ScopedProductLook look;
        auto* content = new QLabel(QStringLiteral("Glass"));
        content->setAlignment(Qt::AlignCenter);
        GlassScene scene(content);
        scene.parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.parent));
        QCOMPARE(scene.glass->blurSigma(), 28.0);
        // The surface takes its preferred size from the content and adds no margin.
        QCOMPARE(scene.glass->sizeHint(), content->sizeHint());
        const QImage image = test::renderAt(*scene.glass, 1);
        // The sample points are in widget coordinates; multiplying by the ratio turns them into
        // image pixels.
        const double ratio = image.devicePixelRatio();
        // The point (2, 2) is 118 pixels from the seam, over four sigmas of 28, so almost no blue
        // reaches it. The point (120, 4) lies on the seam and gets both colours; its small y keeps
        // it clear of the centred text.
        const QColor edge = image.pixelColor(QPoint(2, 2) * ratio);
        const QColor middle = image.pixelColor(QPoint(120, 4) * ratio);
        QVERIFY2(edge.red() > 150 && edge.blue() < 100, qPrintable(edge.name()));
        QVERIFY2(middle.red() > 80 && middle.blue() > 80, qPrintable(middle.name()));  // the halves run together
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(*scene.glass, QStringLiteral("controls/glass_surface"))));

        AppGlassAppBar bar(new QLabel(QStringLiteral("Bar")));
        QCOMPARE(bar.blurSigma(), kGlassBlurSigma);
    }

    // The blur of a repaint follows what lies behind now, not what lay there at the last one.
    void glassFollowsAChangedBackdrop() {
        GlassScene scene(new QWidget);
        scene.parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.parent));
        const QColor before = test::renderAt(*scene.glass, 1).pixelColor(2, 2);
        QVERIFY2(before.red() > 150 && before.green() < 100, qPrintable(before.name()));
        // Only direct children are visited, which are the two halves and the glass, so the content
        // inside the glass keeps its palette. The glass is skipped as well: just the backdrop
        // changes between the two renders.
        for (QWidget* half : scene.parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (half == scene.glass) continue;
            QPalette palette = half->palette();
            palette.setColor(QPalette::Window, Qt::green);
            half->setPalette(palette);
        }
        const QColor after = test::renderAt(*scene.glass, 1).pixelColor(2, 2);
        QVERIFY2(after.green() > 150 && after.red() < 100, qPrintable(after.name()));
    }

    // A routed page builds its bar before the router places it: the back button follows where the
    // bar stands when it shows, and the title keeps its place either way.
    void titledBarShowsBackWhileThereIsAWayBack() {
        // The bar's callback reads this flag by reference, so its answer can change after the bar
        // is built. The flag and the counter are declared before the window and so outlive the bar
        // inside it.
        bool placed = false;
        int pops = 0;
        const std::function<void()> pop = [&pops] { ++pops; };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The second argument is a function that returns the back action. An empty result means
        // there is no way back, which is the answer until placed turns true.
        AppGlassAppBar* bar = titledGlassAppBar(
            QStringLiteral("Title"), [&] { return placed ? pop : std::function<void()>(); },
            {QStringLiteral("bar"), QStringLiteral("bar-back"), QStringLiteral("bar-title")});
        column->addWidget(bar);
        window.resize(400, 80);
        auto* back = bar->findChild<QAbstractButton*>(QStringLiteral("bar-back"));
        auto* title = bar->findChild<QLabel*>(QStringLiteral("bar-title"));
        QVERIFY(back != nullptr && title != nullptr);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!back->isVisible());
        // Measured in the bar's coordinates, so the value doesn't depend on how deep the title is
        // nested.
        const int titleWithoutBack = title->mapTo(bar, QPoint()).x();
        QCOMPARE(titleWithoutBack, 16);

        placed = true;
        // Changing the flag notifies nobody. Hiding and showing the window gives the bar a new
        // show event, at which it asks for the back action again.
        window.hide();
        window.show();
        QTRY_VERIFY(back->isVisible());
        // The title has to make room for the button, and the layout may settle only after the
        // show, hence the retry. With a button 48 wide, the title must start beyond 16 + 24 = 40.
        QTRY_VERIFY(title->mapTo(bar, QPoint()).x() > titleWithoutBack + back->width() / 2);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(pops, 1);
    }

    void glassTopBarOffset_data() {
        QTest::addColumn<double>("topInset");
        QTest::addColumn<double>("unreduced");
        QTest::addColumn<double>("themeHeight");  // 0: the theme sets none
        QTest::addColumn<double>("offset");
        // The rows fit the larger of topInset and unreduced plus the toolbar height, which is 52
        // unless the theme sets one. With a status bar that is 24 + 52 = 76; with the larger
        // inset, 100 wins over 20 + 52 = 72.
        QTest::newRow("desktop chrome") << 0.0 << 0.0 << 0.0 << 52.0;
        QTest::newRow("theme toolbar") << 0.0 << 0.0 << 56.0 << 56.0;
        QTest::newRow("with status bar") << 24.0 << 24.0 << 0.0 << 76.0;
        QTest::newRow("top inset larger") << 100.0 << 20.0 << 0.0 << 100.0;
    }

    void glassTopBarOffset() {
        QFETCH(double, topInset);
        QFETCH(double, unreduced);
        QFETCH(double, themeHeight);
        QFETCH(double, offset);
        GlassTopBarInsets insets{topInset, unreduced, std::nullopt};
        // The data column can't hold an absent value, so 0 stands for it and the optional stays
        // empty.
        if (themeHeight > 0) {
            insets.themeToolbarHeight = themeHeight;
        }
        QCOMPARE(controls::glassTopBarOffset(insets), offset);
    }

    void settingTileShowsDashAndReportsChoice() {
        const test::ScopedProductLook look;
        QWidget window;
        window.resize(480, 600);
        auto* layout = new QVBoxLayout(&window);
        const QVariantList options{1, 2, 3};
        const SharedSettingNamer name = [](const QVariant& value) { return QStringLiteral("Size %1").arg(value.toInt()); };
        // With no value given the tile shows a dash; the namer supplies the text once there is
        // one, so 2 reads "Size 2".
        auto* tile = new SharedSettingSelectTile(QStringLiteral("Font size"), std::nullopt, options, name, &window);
        layout->addWidget(tile);
        layout->addStretch();
        QSignalSpy changed(tile, &SharedSettingSelectTile::changed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* value = tile->findChild<QLabel*>(QStringLiteral("sharedSettingSelectTileValue"));
        QCOMPARE(value->text(), QStringLiteral("—"));
        QVERIFY(
            QFileInfo::exists(test::saveProductScreenshot(*tile, QStringLiteral("controls/setting_tile"))));
        const QStringList illegible = test::illegibleButtons(*tile);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));

        // Dismissed without a choice: nothing is reported.
        QCoro::Task<> dismissed = tile->pick();
        // A QCoro task starts running when it is called, so pick() has already opened the layer
        // and is waiting for the choice. The layer is looked up under the window, not the tile.
        auto* layer = window.findChild<app::AppPanelLayer*>();
        QVERIFY(layer != nullptr);
        QVERIFY(layer->options().showDragHandle);
        QCOMPARE(layer->options().maxHeightFraction, std::optional<double>(0.56));
        QCOMPARE(layer->options().title, QStringLiteral("Font size"));
        QCoro::Task<> again = tile->pick();  // a second tap opens no second list
        QCOMPARE(window.findChildren<app::AppPanelLayer*>().size(), 1);
        // This runs to its end while the first list is still open, so a repeated pick has to
        // return by itself and not wait for a choice.
        test::run(std::move(again));
        // Dismissing comes before waiting on the first pick: with the list still open, that task
        // would have nothing to finish it.
        QVERIFY(layer->dismiss());
        test::run(std::move(dismissed));
        QCOMPARE(changed.count(), 0);

        tile->setValue(2);
        QCOMPARE(value->text(), QStringLiteral("Size 2"));
        // The label was laid out for a dash, and the longer text gets its width only after another
        // layout pass.
        QTRY_VERIFY(value->width() >= value->sizeHint().width());
        QTest::mouseClick(tile, Qt::LeftButton);
        // The picker may be deleted once a row is chosen. QPointer then turns null, which the last
        // check relies on, where a raw pointer would dangle.
        QPointer<app::AppPanelLayer> picker = window.findChild<app::AppPanelLayer*>();
        QVERIFY(!picker.isNull());
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("sharedSettingPickerList"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Size 1"));
        for (int row = 0; row < list->count(); ++row) {  // the current value carries the check mark
            QCOMPARE(list->item(row)->data(kSharedSettingPickerCurrentRole).toBool(), row == 1);
        }
        // The click below takes its position from this rectangle, so the list must have laid out
        // its rows first.
        QTRY_VERIFY(list->visualItemRect(list->item(2)).isValid());
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(window, QStringLiteral("controls/setting_picker"))));
        const QStringList illegibleOnPicker = test::illegibleButtons(window);
        QVERIFY2(illegibleOnPicker.isEmpty(), qPrintable(illegibleOnPicker.join(u'\n')));
        // Item views take mouse input on their viewport, and visualItemRect() uses the viewport's
        // coordinates. Row 2 holds the option 3.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QTRY_COMPARE(changed.count(), 1);
        // The first reported value is the picked 3, which also shows that the earlier setValue(2)
        // emitted nothing.
        QCOMPARE(changed.first().at(0).toInt(), 3);
        QTRY_VERIFY(picker.isNull() || picker->isHidden() || picker->isFinished());
    }

    void agreementTicksAndFollowsNewestLinks() {
        const test::ScopedProductLook look;
        // The pieces alternate between plain text and link text. The angle brackets in the last
        // one are there to test escaping.
        SharedAgreementCheckbox agreement(false, {QStringLiteral("I agree to the "), QStringLiteral("Terms"),
                                                  QStringLiteral(" and the "), QStringLiteral("Privacy <Policy>")});
        QSignalSpy changed(&agreement, &SharedAgreementCheckbox::changed);
        QCOMPARE(agreement.box()->size(), QSize(20, 20));
        agreement.box()->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toBool(), true);
        agreement.box()->click();
        QCOMPARE(changed.last().at(0).toBool(), false);
        // The sentence is rich text, so the pieces must be escaped; a raw <Policy> would be read
        // as a tag and vanish from the label.
        QVERIFY(agreement.sentence()->text().contains(QStringLiteral("Privacy &lt;Policy&gt;")));

        QStringList opened;
        // The second call must replace this action, not add to it, so "old terms" may not turn up
        // in the result.
        agreement.setLinkActions([&opened] { opened << QStringLiteral("old terms"); }, {});
        agreement.setLinkActions([&opened] { opened << QStringLiteral("terms"); },
                                 [&opened] { opened << QStringLiteral("privacy"); });
        // Emitting the label's signal stands in for clicking a link. The address selects the
        // action, and the third one matches neither link, so it runs nothing and opened ends with
        // two entries.
        Q_EMIT agreement.sentence()->linkActivated(QStringLiteral("agreement:terms"));
        Q_EMIT agreement.sentence()->linkActivated(QStringLiteral("agreement:privacy"));
        Q_EMIT agreement.sentence()->linkActivated(QStringLiteral("https://elsewhere.example"));
        QCOMPARE(opened, QStringList({QStringLiteral("terms"), QStringLiteral("privacy")}));
        agreement.resize(360, 40);
        QVERIFY(
            QFileInfo::exists(test::saveProductScreenshot(agreement, QStringLiteral("controls/agreement"))));
        const QStringList illegible = test::illegibleButtons(agreement);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

    // One attempt, as the desktop's in-app view is the browser; when it fails
    // the launcher's notice is the only one shown.
    void helpButton_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("answer");  // the opener's answer
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("notices");
        // An English locale adds the "en" folder to the path; the Chinese one uses the path
        // without a language folder.
        const QString english = QStringLiteral("https://www.example.com/help/en/tools/ai-analysis.html");
        const QString standard = QStringLiteral("https://www.example.com/help/tools/ai-analysis.html");
        QTest::newRow("in-app view") << QLocale(QLocale::English) << "yes" << english << 0;
        QTest::newRow("in-app view, Chinese") << QLocale(QLocale::Chinese) << "yes" << standard << 0;
        QTest::newRow("errors count as not opened") << QLocale(QLocale::English) << "throw" << english << 1;
        QTest::newRow("nothing opens") << QLocale(QLocale::Chinese) << "no" << standard << 1;
    }

    void helpButton() {
        QFETCH(QLocale, locale);
        QFETCH(QString, answer);
        QFETCH(QString, address);
        QFETCH(int, notices);
        // Set before the button is built and asked to open its article, as the expected address
        // depends on it.
        QLocale::setDefault(locale);
        QWidget window;
        window.resize(400, 300);
        QStringList asked;
        // The second function drops the callback it is given, so nothing timed ever runs and a
        // card stays up to be counted. The launcher's notice holds the service by shared pointer,
        // which keeps it alive for as long as it may be needed.
        auto toast = std::make_shared<app::AppToastService>([&window] { return &window; },
                                                            [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
        auto launcher = std::make_shared<app::AppUrlLauncher>(
            [&asked, answer](QUrl url) -> QCoro::Task<bool> {
                // Recorded before the answer is decided, so failed attempts count too; the later
                // comparison with a single address proves that there was just one attempt.
                asked << url.toString();
                // Thrown inside a coroutine, the error is stored in the task and reaches whoever
                // awaits it, not the code that made the call.
                if (answer == u"throw") throw app::UrlLaunchError(QStringLiteral("refused"));
                co_return answer == u"yes";
            },
            [toast](const QUrl&) { toast->showWithAction(QStringLiteral("Unopened"), QStringLiteral("Copy address"), [] {}); });
        auto* button = new AppHelpIconButton(AppHelpArticle::AiAnalysis, QUrl(QStringLiteral("https://www.example.com")),
                                             QStringLiteral("Help"), {launcher}, &window);
        QCOMPARE(button->toolTip(), QStringLiteral("Help"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The notice count doubles as the expected result: a row with 0 notices must report
        // success, a row with 1 must report failure.
        QCOMPARE(test::run(button->openArticle()), notices == 0);
        QCOMPARE(asked, QStringList{address});
        const QList<app::ToastCard*> cards = window.findChildren<app::ToastCard*>();
        QCOMPARE(cards.size(), notices);
        if (notices > 0) {
            QStringList texts;
            // All the card's labels are collected, so the check doesn't depend on their order and
            // a failure lists the texts found.
            for (const QLabel* label : cards.first()->findChildren<QLabel*>()) texts << label->text();
            QVERIFY2(texts.contains(QStringLiteral("Unopened")), qPrintable(texts.join(u'|')));
        }
    }
};

QUILLORY_TEST_CLASS(SharedControlsTest)
#include "shared_controls_test.moc"
