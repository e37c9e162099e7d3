/*
 * Opens sheets and popovers in real windows and checks their form, size, ways of closing and
 * result. A builder callback supplies the content and may keep the AppPanel handle; the tests then
 * click and measure the AppPanelLayer found in the window. The task from show ends when the panel
 * closes, with the value given to close or with nullopt after a dismissal. So a test holds on to
 * the task, acts on the open panel, and runs the task last. The choice of form and the height
 * fraction are also checked as plain calculations, with no panel open.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shell/app_popover.h"
#include "shell/app_sheet.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::app;

namespace {

// The name sets all three flags, so an unknown name leaves each of them false.
PlatformProfile profileNamed(const QString& name) {
    PlatformProfile profile;
    profile.isWindows = name == QLatin1String("windows");
    profile.isAndroid = name == QLatin1String("android");
    profile.isWeb = name == QLatin1String("web");
    return profile;
}

// A content of a fixed height.
QWidget* block(int height) {
    auto* widget = new QLabel(QStringLiteral("Content"));
    // The tests find the content inside the layer by this name.
    widget->setObjectName(QStringLiteral("sheetBody"));
    widget->setFixedHeight(height);
    return widget;
}

// Content that would like a height but can shrink.
class SizedBlock final : public QWidget {
public:
    explicit SizedBlock(int height) : height_(height) {}
    QSize sizeHint() const override { return QSize(100, height_); }
    // A minimum of zero lets the layout press the widget below its hint. The label from block()
    // can't shrink, since setFixedHeight sets its minimum too.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    int height_;
};

// A shown window to open panels in. layer() searches the children afresh on each call and gives
// nullptr when no panel is there. A closed layer may linger for a moment after its task has ended,
// so tests that need it gone wait for nullptr.
struct Screen {
    explicit Screen(QSize size) {
        window.resize(size);
        window.show();
    }
    AppPanelLayer* layer() const { return window.findChild<AppPanelLayer*>(); }
    QWidget window;
};

}  // namespace

class SheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The profile says what the app runs on and the theme which platform it imitates; the rows
    // vary them separately. With the Android theme the form changes between 759 and 760 px: 759
    // still gives a bottom sheet, 760 a dialog.
    void formByProfileAndWidth_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sheetIsDialog");
        QTest::addColumn<bool>("popoverIsDialog");
        const int windows = int(ThemeTargetPlatform::Windows);
        const int android = int(ThemeTargetPlatform::Android);
        // With profile and theme both Windows, the width has no say: even 400 px gives a dialog.
        QTest::newRow("Windows, narrow window") << "windows" << windows << 400 << true << true;
        QTest::newRow("Windows, wide window") << "windows" << windows << 1280 << true << true;
        QTest::newRow("Windows imitating a phone, narrow") << "windows" << android << 759 << false << false;
        QTest::newRow("Windows imitating a phone, tablet width") << "windows" << android << 760 << true << true;
        QTest::newRow("phone") << "android" << android << 390 << false << false;
        QTest::newRow("phone in landscape") << "android" << android << 844 << true << true;
        // Same theme as the first row and a wider window, yet a bottom sheet. The theme alone
        // therefore does not decide; the profile counts too.
        QTest::newRow("web, narrow") << "web" << windows << 500 << false << false;
    }
    void formByProfileAndWidth() {
        QFETCH(QString, profile);
        QFETCH(int, theme);
        QFETCH(int, width);
        QFETCH(bool, sheetIsDialog);
        QFETCH(bool, popoverIsDialog);
        QWidget window;
        window.resize(width, 800);
        // The window is never shown: its size is enough to choose the form.
        const AppSurfaceContext context{&window, profileNamed(profile), ThemeTargetPlatform(theme)};
        QCOMPARE(AppSheet::optionsFor(context, {}).form == AppPanelForm::Dialog, sheetIsDialog);
        QCOMPARE(AppPopover::optionsFor(context, {}, false).form == AppPanelForm::Dialog, popoverIsDialog);
        // With true as the last argument a popover is a dialog in each row, the narrow phone
        // included.
        QCOMPARE(AppPopover::optionsFor(context, {}, true).form, AppPanelForm::Dialog);
    }

    void contentHeightFraction_data() {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("expected");
        // The phone rows fit a fixed 48 px taken off the height: 0.7 × 800 = 560, less 48 is 512,
        // and 512 / 800 = 0.64. At 600 px and a fraction of 1.0 it is 552 / 600 = 0.92.
        QTest::newRow("phone 800 high") << true << 800.0 << 0.7 << 0.64;
        QTest::newRow("desktop") << false << 800.0 << 0.7 << 0.7;
        // 0.05 × 800 is 40 px, less than the 48 taken off, so the result would be -0.01 without
        // the clamp.
        QTest::newRow("phone, small fraction clamps to 0") << true << 800.0 << 0.05 << 0.0;
        QTest::newRow("desktop, above 1 clamps") << false << 800.0 << 1.3 << 1.0;
        QTest::newRow("phone, full height") << true << 600.0 << 1.0 << 0.92;
    }
    void contentHeightFraction() {
        QFETCH(bool, phone);
        QFETCH(double, height);
        QFETCH(double, fraction);
        QFETCH(double, expected);
        // The expected values are decimal fractions that a double can't all hold exactly, hence
        // the tolerance.
        QVERIFY(qAbs(appSheetContentHeightFraction(phone, height, fraction) - expected) < 1e-9);
    }

    void theDesktopDialogAndItsHeader() {
        const test::ScopedProductLook look;
        Screen screen(QSize(1280, 720));
        AppSheetConfig config;
        config.title = QStringLiteral("A rather long title for the rename sheet of a chapter");
        AppPanel* handle = nullptr;
        // The builder runs before show returns: handle and the layer are both used below while the
        // task is still pending.
        QCoro::Task<std::optional<QVariant>> task = AppSheet::show(AppSurfaceContext::of(&screen.window), config,
                                                                  [&handle](AppPanel& panel) {
                                                                      handle = &panel;
                                                                      return block(120);
                                                                  });
        AppPanelLayer* layer = screen.layer();
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->objectName(), QStringLiteral("appSheet"));
        QCOMPARE(layer->geometry(), screen.window.rect());
        const QRect card = layer->card()->geometry();
        // A card of 640 px, centred in 1280, starts at (1280 − 640) / 2 = 320. The vertical centre
        // is 720 / 2 = 360, with one pixel allowed for rounding.
        QCOMPARE(card.width(), 640);
        QCOMPARE(card.left(), 320);
        QVERIFY(qAbs(card.center().y() - 360) <= 1);
        auto* body = layer->findChild<QWidget*>(QStringLiteral("sheetBody"));
        // This dialog insets its content by 20 px, whereas the phone sheet opened with showContent
        // leaves it at 0.
        QCOMPARE(body->geometry().left(), 20);
        // With 120 px of content the card stays well below the 720 px of the window, so its height
        // comes from the content.
        QVERIFY(card.height() < 300);
        QVERIFY(layer->findChild<QWidget*>(QStringLiteral("appPanelTitle")) != nullptr);
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(screen.window, QStringLiteral("app_sheet_dialog"))));
        const QStringList illegible = test::illegibleButtons(screen.window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));

        // The content refuses to go; then closes with its own answer.
        bool allow = false;
        // The guard answers false for the whole test. It stops the click on the close button, but
        // not the call to close made through the handle, which needs no consent.
        handle->setCloseGuard([&allow] { return allow; });
        auto* close = layer->findChild<QToolButton*>(QStringLiteral("appPanelClose"));
        QVERIFY(!close->toolTip().isEmpty());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!layer->isFinished());
        handle->close(QVariant(42));
        QCOMPARE(test::run(std::move(task)), std::optional<QVariant>(QVariant(42)));
        // Polled, because the layer may be deleted only when further events are handled.
        QTRY_VERIFY(screen.layer() == nullptr);
    }

    void theCloseButtonAndTheBarrierDismiss() {
        Screen screen(QSize(1280, 720));
        QCoro::Task<std::optional<QVariant>> byButton = AppSheet::show(
            AppSurfaceContext::of(&screen.window), {}, [](AppPanel&) { return block(80); });
        QTest::mouseClick(screen.layer()->findChild<QToolButton*>(QStringLiteral("appPanelClose")), Qt::LeftButton);
        QCOMPARE(test::run(std::move(byButton)), std::nullopt);
        // The first layer has to be gone before the second sheet opens, or the next lookup could
        // find the old one.
        QTRY_VERIFY(screen.layer() == nullptr);

        QCoro::Task<std::optional<QVariant>> byBarrier = AppSheet::show(
            AppSurfaceContext::of(&screen.window), {}, [](AppPanel&) { return block(80); });
        // The barrier is the layer itself. The point lies in its corner, far from the centred
        // card, so the click does not hit the content.
        QTest::mouseClick(screen.layer(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(test::run(std::move(byBarrier)), std::nullopt);
    }

    void withoutHeaderAndDismissalOnlyTheContentCloses() {
        Screen screen(QSize(1280, 720));
        AppSheetConfig config;
        config.showHeader = false;
        config.isDismissible = false;
        AppPanel* handle = nullptr;
        QCoro::Task<std::optional<QVariant>> task =
            AppSheet::show(AppSurfaceContext::of(&screen.window), config, [&handle](AppPanel& panel) {
                handle = &panel;
                return block(80);
            });
        AppPanelLayer* layer = screen.layer();
        QVERIFY(layer->findChild<QToolButton*>(QStringLiteral("appPanelClose")) == nullptr);
        // Both usual ways out are tried, the click beside the card and Escape. Neither may end the
        // panel, and there is no close button, so the content has to call close itself.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClick(layer->card(), Qt::Key_Escape);
        QVERIFY(!layer->isFinished());
        handle->close(QStringLiteral("done"));
        QCOMPARE(test::run(std::move(task)), std::optional<QVariant>(QStringLiteral("done")));
    }

    void heightFractions_data() {
        QTest::addColumn<double>("minimum");  // negative: absent
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("cardHeight");   // -1: the content's own height plus insets
        QTest::newRow("short content stays short") << -1.0 << 0.8 << 100 << -1;
        // Half of the 720 px window is 360. As a maximum it stops content of 900 px; with the
        // minimum at 0.5 too, the card is 360 px high whether the content wants 40 or 900.
        QTest::newRow("tall content is capped") << -1.0 << 0.5 << 900 << 360;
        QTest::newRow("fixed height, short content") << 0.5 << 0.5 << 40 << 360;
        QTest::newRow("fixed height, tall content") << 0.5 << 0.5 << 900 << 360;
    }
    void heightFractions() {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, contentHeight);
        QFETCH(int, cardHeight);
        Screen screen(QSize(1280, 720));
        AppSheetConfig config;
        config.showHeader = false;
        // A negative number in the row means that the option stays unset, which is not the same as
        // a minimum of 0.
        if (minimum >= 0) config.minHeightFraction = minimum;
        config.maxHeightFraction = maximum;
        AppPanel* handle = nullptr;
        QCoro::Task<std::optional<QVariant>> task =
            AppSheet::show(AppSurfaceContext::of(&screen.window), config, [&](AppPanel& panel) {
                handle = &panel;
                // The content must be able to shrink here: a block fixed at 900 px would not fit a
                // card of 360.
                return new SizedBlock(contentHeight);
            });
        const int height = screen.layer()->card()->height();
        if (cardHeight < 0) {
            // Without a header the card adds 32 px of insets to the content: 12 + 100 + 20 = 132,
            // well under the cap of 0.8 × 720 = 576.
            QCOMPARE(height, 12 + contentHeight + 20);
        } else {
            QCOMPARE(height, cardHeight);
        }
        // Closed before the task is run, since the task waits for just that.
        handle->close();
        test::run(std::move(task));
    }

    void thePhoneSheetAndItsDrag() {
        const test::ScopedProductLook look;
        Screen screen(QSize(390, 800));
        // Built by hand and not with AppSurfaceContext::of, so that the phone rules apply on
        // whatever machine runs the test.
        const AppSurfaceContext phone{&screen.window, profileNamed(QStringLiteral("android")), ThemeTargetPlatform::Android};
        QCoro::Task<std::optional<QVariant>> task =
            AppSheet::showContent(phone, [](AppPanel&) { return block(100); }, QStringLiteral("chapter-detail-sheet"));
        AppPanelLayer* layer = screen.layer();
        QCOMPARE(layer->options().form, AppPanelForm::BottomSheet);
        QWidget* card = layer->card();
        QCOMPARE(card->width(), 390);
        // QRect::bottom is top + height − 1, so a card that touches the lower edge of an 800 px
        // window ends at 799.
        QCOMPARE(card->geometry().bottom(), 799);
        // 0.64 × 800 = 512, the result listed above for a fraction of 0.7 on a phone this high.
        // The content is only 100 px high, so the card does not shrink to fit it.
        QCOMPARE(card->height(), int(0.64 * 800));
        QCOMPARE(card->property("contentKey").toString(), QStringLiteral("chapter-detail-sheet"));
        QVERIFY(layer->findChild<QWidget*>(QStringLiteral("appPanelDragHandle")) != nullptr);
        QCOMPARE(layer->findChild<QWidget*>(QStringLiteral("sheetBody"))->geometry().left(), 0);
        QVERIFY(
            QFileInfo::exists(test::saveProductScreenshot(screen.window, QStringLiteral("app_sheet_phone"))));
        const QStringList illegible = test::illegibleButtons(screen.window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));

        // A short drag springs back; a long one closes.
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(195, 10));
        // This drag covers 50 px, from 10 to 60, on a card of 512. The second one covers 390 px,
        // and its release ends the task like any other dismissal.
        QTest::mouseMove(card, QPoint(195, 60));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(195, 60));
        QVERIFY(!layer->isFinished());
        // Checked without a wait, so the card must be back in place as soon as the release has
        // been handled.
        QCOMPARE(card->geometry().bottom(), 799);
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(195, 10));
        QTest::mouseMove(card, QPoint(195, 400));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(195, 400));
        QCOMPARE(test::run(std::move(task)), std::nullopt);
    }

    void popovers() {
        Screen desktop(QSize(1280, 720));
        // The number is the width of the dialog card, as the check on the card below confirms.
        AppPopoverConfig config{QStringLiteral("Export preview"), 560};
        AppPanel* handle = nullptr;
        QCoro::Task<std::optional<QVariant>> dialog = AppPopover::show(
            [&handle](AppPanel& panel) {
                handle = &panel;
                return block(200);
            },
            config, AppSurfaceContext::of(&desktop.window));
        AppPanelLayer* layer = desktop.layer();
        QCOMPARE(layer->objectName(), QStringLiteral("appPopover"));
        QCOMPARE(layer->card()->width(), 560);
        QCOMPARE(layer->findChild<QLabel*>(QStringLiteral("appPanelTitle"))->text(), QStringLiteral("Export preview"));
        // Unlike a sheet with a header, the popover dialog shows its title without a close button.
        QVERIFY(layer->findChild<QToolButton*>(QStringLiteral("appPanelClose")) == nullptr);
        handle->close(true);
        QCOMPARE(test::run(std::move(dialog)), std::optional<QVariant>(true));

        Screen phoneScreen(QSize(390, 800));
        const AppSurfaceContext phone{&phoneScreen.window, profileNamed(QStringLiteral("android")),
                                      ThemeTargetPlatform::Android};
        QCoro::Task<std::optional<QVariant>> sheet =
            AppPopover::show([](AppPanel&) { return block(2000); }, config, phone);
        AppPanelLayer* sheetLayer = phoneScreen.layer();
        QCOMPARE(sheetLayer->options().form, AppPanelForm::BottomSheet);
        // The same config opens a bottom sheet here, which leaves out the title.
        QVERIFY(sheetLayer->findChild<QLabel*>(QStringLiteral("appPanelTitle")) == nullptr);
        // The content asks for 2000 px, but the card stops at 720, which is 90 % of the 800 px
        // window.
        QCOMPARE(sheetLayer->card()->height(), 720);
        QTest::keyClick(sheetLayer->card(), Qt::Key_Escape);
        QCOMPARE(test::run(std::move(sheet)), std::nullopt);
    }

    void closingTheWindowEndsThePanel() {
        // Held by a pointer so that the window can be destroyed while the panel is still open. The
        // task must then end with nullopt instead of waiting for a close that can no longer come.
        auto screen = std::make_unique<Screen>(QSize(1280, 720));
        QCoro::Task<std::optional<QVariant>> task =
            AppSheet::show(AppSurfaceContext::of(&screen->window), {}, [](AppPanel&) { return block(50); });
        screen.reset();
        QCOMPARE(test::run(std::move(task)), std::nullopt);
    }

    void focusAndShortcutsStayWithTheOpenPanel() {
        Screen screen(QSize(1280, 720));
        auto* below = new QLineEdit(&screen.window);
        below->show();
        int closeTabs = 0;
        auto* closeTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &screen.window);
        connect(closeTab, &QShortcut::activated, [&closeTabs] { ++closeTabs; });
        QApplication::setActiveWindow(&screen.window);
        // A QShortcut of a window fires only while that window is active, so the key presses below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&screen.window));
        // A press before the panel opens proves that the shortcut works; when the count later
        // stays at 1, the open panel is the cause.
        QTest::keyClick(below, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closeTabs, 1);
        QCoro::Task<std::optional<QVariant>> task = AppSheet::show(AppSurfaceContext::of(&screen.window), {},
                                                                  [](AppPanel&) {
                                                                      auto* field = new QLineEdit;
                                                                      field->setObjectName(QStringLiteral("sheetField"));
                                                                      return field;
                                                                  });
        AppPanelLayer* layer = screen.layer();
        // The field under the panel asks for the focus, as a click on it would. It must not get
        // it, and the focus has to stay on a widget inside the layer.
        below->setFocus(Qt::MouseFocusReason);
        QVERIFY(!below->hasFocus());
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(layer->isAncestorOf(focused));
        // Sent to the widget with the focus, where a real key press would arrive.
        QTest::keyClick(focused, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closeTabs, 1);
        QTest::keyClick(layer->card(), Qt::Key_Escape);
        QCOMPARE(test::run(std::move(task)), std::nullopt);
        // The shortcut is expected back only after the layer has gone, so this wait has to come
        // before the last key press.
        QTRY_VERIFY(screen.layer() == nullptr);
        QTest::keyClick(below, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closeTabs, 2);
    }
};

QUILLORY_TEST_CLASS(SheetTest)
#include "sheet_test.moc"
