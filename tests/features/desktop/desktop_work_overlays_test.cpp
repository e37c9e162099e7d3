/*
 * Checks where the desktop overlays are placed and how each of them closes. The first tests feed
 * window sizes and anchors to plain geometry functions, and the later ones open real overlays over
 * a 1200 x 800 OverlayWindow and compare the frames on screen. Each overlay is a coroutine that
 * finishes when it is closed, so a small watcher coroutine awaits it and writes the result into a
 * shared Outcome, which the test polls while events run. The window must be ready before an
 * overlay is opened, as anchors and keyboard focus depend on a shown, active window.
 */
#include "test_registry.h"

#include "features/desktop/application/desktop_overlay_geometry.h"
#include "features/desktop/presentation/desktop_work_overlays.h"
#include "l10n/localized_text.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace quillory;
using namespace quillory::desktop;

namespace work_overlays_test {

// done tells a closed overlay from an open one, because an empty value alone could mean either not
// answered yet or closed without an answer.
struct Outcome {
    bool done = false;
    std::optional<QVariant> value;
};

// Both parameters are taken by value, so the coroutine frame owns the overlay task and a share of
// the outcome. The outcome therefore stays valid even if a failed check leaves the test early.
QCoro::Task<void> awaitAnswer(QCoro::Task<std::optional<QVariant>> overlay, std::shared_ptr<Outcome> outcome) {
    outcome->value = co_await overlay;
    outcome->done = true;
}

// The same watcher for overlays that give no answer; value stays empty.
QCoro::Task<void> awaitClosing(QCoro::Task<void> overlay, std::shared_ptr<Outcome> outcome) {
    co_await overlay;
    outcome->done = true;
}

// A 1200 x 800 workspace window, shown and active.
struct OverlayWindow {
    OverlayWindow() {
        // The expected frames further down, such as x = 1200 - 62 - 460 for the rail popup, rest
        // on this size.
        window.resize(1200, 800);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 16, 24, 16);
        auto* bar = new QHBoxLayout;
        // The title takes all the spare width, which pushes the Reader button to the right end of
        // the bar and leaves room for the preview on its left.
        bar->addWidget(new QLabel(QStringLiteral("The Lantern Keeper"), &window), 1);
        reader = new QPushButton(QStringLiteral("Reader"), &window);
        bar->addWidget(reader);
        column->addLayout(bar);
        auto* page = new QLabel(QStringLiteral("Chapter one. The tide came in at dusk, as it always did."), &window);
        page->setAlignment(Qt::AlignCenter);
        column->addWidget(page, 1);
        window.show();
        window.activateWindow();
    }
    // Activation is asynchronous, so a test waits here before it relies on focus or on an anchor.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    app::AppPanelLayer* panel() const { return test::openPanel(window); }
    // The overlay's visible frame, in window coordinates.
    QRect frameRect(const QString& key) const {
        // A missing frame gives a null rectangle, so the comparison in the test fails instead of
        // dereferencing null.
        auto* frame = window.findChild<QWidget*>(key);
        return frame == nullptr ? QRect() : QRect(frame->mapTo(&window, QPoint(0, 0)), frame->size());
    }
    // The point (20, 400) lies left of the overlays it is used with, for instance the rail popup
    // that starts at x = 678, so the click lands on the layer around the frame.
    void pressBarrier() const { QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 400)); }

    QWidget window;
    QPushButton* reader = nullptr;
};

// Returned without a parent; the overlay that receives it takes it into its own widget tree, where
// the submit dialog test finds it by this object name.
QWidget* simpleBody(const QString& text) {
    auto* body = new QLabel(text);
    body->setObjectName(QStringLiteral("overlay-body"));
    body->setWordWrap(true);
    body->setMargin(20);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return body;
}

}  // namespace work_overlays_test

using work_overlays_test::OverlayWindow;
using work_overlays_test::Outcome;

class DesktopWorkOverlaysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readerPreviewRect_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("expected");
        // The column holds a plain QRect, so a null one stands for no anchor and is turned into
        // nullopt in the test.
        const QRect none;
        // Without an anchor the frame ends 62 from the right edge and is centred vertically. For
        // 1200 x 600 the width is 384, 32 percent of 1200, so x = 1200 - 62 - 384 = 754, and the
        // height is 600 - 72 = 528. The next rows reach the limits: 760 for the height, 430 and
        // 300 for the width.
        QTest::newRow("600 high") << QSize(1200, 600) << none << QRect(754, 36, 384, 528);
        QTest::newRow("900 high") << QSize(1200, 900) << none << QRect(754, 70, 384, 760);
        QTest::newRow("2000 wide") << QSize(2000, 900) << none << QRect(1508, 70, 430, 760);
        QTest::newRow("800 wide") << QSize(800, 900) << none << QRect(438, 70, 300, 760);
        // With an anchor the frame ends 10 left of it and is centred on it, but keeps 12 from the
        // window edges. Here x = 1000 - 10 - 384 = 606, and the centre at 20 would give y = 20 -
        // 364 = -344, which is raised to 12.
        QTest::newRow("anchor near top") << QSize(1200, 800) << QRect(1000, 4, 32, 32) << QRect(606, 12, 384, 728);
        QTest::newRow("anchor right of centre") << QSize(1200, 800) << QRect(900, 380, 40, 40)
                                                << QRect(506, 36, 384, 728);
        // The anchor's centre at 785 would give y = 421, but the lowest place that leaves 12 below
        // is 800 - 728 - 12 = 60.
        QTest::newRow("anchor near bottom") << QSize(1200, 800) << QRect(900, 770, 40, 30)
                                            << QRect(506, 60, 384, 728);
        // The 10 gap alone would give x = 805; keeping 12 from the right edge moves it to 1200 -
        // 384 - 12 = 804.
        QTest::newRow("anchor at right edge") << QSize(1200, 800) << QRect(1199, 380, 1, 40)
                                              << QRect(804, 36, 384, 728);
    }
    void readerPreviewRect() {
        QFETCH(QSize, window);
        QFETCH(QRect, anchor);
        QFETCH(QRect, expected);
        const std::optional<QRect> given = anchor.isNull() ? std::nullopt : std::optional<QRect>(anchor);
        QCOMPARE(desktopReaderPreviewRect(window, given), expected);
    }

    void submitDialogRect_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("expected");
        // The dialog is a centred square with a side of at most 640 and 24 free around it. At 1000
        // x 600 the side is 600 - 48 = 552 and x = (1000 - 552) / 2 = 224; in the narrow row the
        // width decides, 500 - 48 = 452.
        QTest::newRow("1200x800") << QSize(1200, 800) << QRect(280, 80, 640, 640);
        QTest::newRow("1000x600") << QSize(1000, 600) << QRect(224, 24, 552, 552);
        QTest::newRow("narrow") << QSize(500, 900) << QRect(24, 224, 452, 452);
    }
    void submitDialogRect() {
        QFETCH(QSize, window);
        QFETCH(QRect, expected);
        QCOMPARE(desktopSubmitDialogRect(window), expected);
    }

    void railPopupRect_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<QRect>("expected");
        // The height is the least of the content, 86 percent of the window and the window less 12
        // above and below. In the last row 86 percent of 100 is 86, but 100 - 24 = 76 is smaller
        // and wins.
        QTest::newRow("tall, content fits") << QSize(1200, 1000) << 500 << QRect(678, 12, 460, 500);
        QTest::newRow("tall, 86 %") << QSize(1200, 1000) << 2000 << QRect(678, 12, 460, 860);
        QTest::newRow("short, 86 %") << QSize(1000, 300) << 500 << QRect(478, 12, 460, 258);
        QTest::newRow("tiny, 12 from bottom") << QSize(1000, 100) << 500 << QRect(478, 12, 460, 76);
    }
    void railPopupRect() {
        QFETCH(QSize, window);
        QFETCH(int, contentHeight);
        QFETCH(QRect, expected);
        QCOMPARE(desktopRailPopupRect(window, contentHeight), expected);
    }

    void anchorRectIsInWindowCoordinates() {
        QWidget window;
        window.resize(600, 400);
        auto* bar = new QWidget(&window);
        bar->setGeometry(100, 50, 300, 200);
        auto* button = new QPushButton(QStringLiteral("Reader"), bar);
        button->setGeometry(20, 10, 80, 30);
        QCOMPARE(desktopAnchorRectOf(button), std::nullopt);  // not shown yet
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The offsets of the bar and the button add up: 100 + 20 and 50 + 10.
        QCOMPARE(desktopAnchorRectOf(button), std::optional<QRect>(QRect(120, 60, 80, 30)));
        button->hide();
        QCOMPARE(desktopAnchorRectOf(button), std::nullopt);
        // This button is visible but is its own window, so there is no surrounding window to
        // anchor in.
        QPushButton loose(QStringLiteral("Loose"));
        loose.show();
        QCOMPARE(desktopAnchorRectOf(&loose), std::nullopt);
        QCOMPARE(desktopAnchorRectOf(nullptr), std::nullopt);
    }

    void railPopupAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("expected");
        // An invalid QVariant stands for closing without an answer.
        QTest::newRow("escape") << "escape" << QVariant();
        QTest::newRow("close button") << "close" << QVariant();
        QTest::newRow("body") << "body" << QVariant(QStringLiteral("cover-7"));
    }
    void railPopupAnswers() {
        QFETCH(QString, how);
        QFETCH(QVariant, expected);
        OverlayWindow space;
        QVERIFY(space.ready());
        auto outcome = std::make_shared<Outcome>();
        QCoro::Task<std::optional<QVariant>> popup =
            showRailPopup(&space.window, QStringLiteral("AI cover"), [](std::function<void(QVariant)> close) {
                auto* choose = new QPushButton(QStringLiteral("Use this cover"));
                choose->setObjectName(QStringLiteral("choose"));
                // close is captured by value, because the builder's parameter is gone by the time
                // the button is clicked.
                QObject::connect(choose, &QPushButton::clicked, choose,
                                 [close] { close(QVariant(QStringLiteral("cover-7"))); });
                return choose;
            });
        // QCoro tasks start running when they are called, so the layer can be looked up right
        // away, without a turn of the event loop.
        QCoro::Task<void> watching = work_overlays_test::awaitAnswer(std::move(popup), outcome);
        app::AppPanelLayer* layer = space.panel();
        QVERIFY(layer != nullptr);
        QVERIFY(layer->card()->graphicsEffect() != nullptr);  // fading in
        // The effect is on the card just while it fades in, so its removal marks the end of the
        // animation.
        QTRY_VERIFY(layer->card()->graphicsEffect() == nullptr);
        const QRect frame = space.frameRect(QStringLiteral("desktop-cover-ai-dialog"));
        QCOMPARE(frame.topLeft(), QPoint(1200 - 62 - 460, 12));
        QCOMPARE(frame.width(), 460);
        // A range instead of a number, as the content's height depends on font and style.
        QVERIFY(frame.height() > 40 && frame.height() < 200);  // as high as its content

        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr && layer->isAncestorOf(focused));
        // Neither a click beside the popup nor Escape with Shift may close it. Events are
        // processed before the check, so a close that was merely queued would show.
        space.pressBarrier();
        QTest::keyClick(focused, Qt::Key_Escape, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);
        QCOMPARE(space.panel(), layer);

        if (how == QLatin1String("escape")) {
            QTest::keyClick(focused, Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            layer->findChild<QToolButton*>(QStringLiteral("desktop-rail-popup-close"))->click();
        } else {
            layer->findChild<QPushButton*>(QStringLiteral("choose"))->click();
        }
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value.has_value(), expected.isValid());
        // The check above has already shown that a value is present when one is expected, so it
        // can be dereferenced.
        if (expected.isValid()) QCOMPARE(*outcome->value, expected);
        QTRY_VERIFY(space.panel() == nullptr);
    }

    void readerPreviewCloses_data() {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("exit") << true;
        QTest::newRow("barrier") << false;
    }
    void readerPreviewCloses() {
        QFETCH(bool, byExit);
        OverlayWindow space;
        QVERIFY(space.ready());
        const std::optional<QRect> anchor = desktopAnchorRectOf(space.reader);
        QVERIFY(anchor.has_value());
        auto outcome = std::make_shared<Outcome>();
        // Filled when the overlay builds its body, which has happened by the time
        // showDesktopReaderPreview returns; the exit row calls it later.
        std::function<void()> exitPreview;
        QCoro::Task<void> preview =
            showDesktopReaderPreview(&space.window, anchor, [&exitPreview](std::function<void()> exit) {
                exitPreview = std::move(exit);
                return work_overlays_test::simpleBody(QStringLiteral("Reader page"));
            });
        QCoro::Task<void> watching = work_overlays_test::awaitClosing(std::move(preview), outcome);
        QVERIFY(space.panel() != nullptr);
        QCOMPARE(space.frameRect(QStringLiteral("desktop-reader-phone-preview")),
                 desktopReaderPreviewRect(space.window.size(), anchor));
        // QRect::right() is left + width - 1, so 1 is added to get the outer edge, which must lie
        // 10 left of the button.
        QCOMPARE(space.frameRect(QStringLiteral("desktop-reader-phone-preview")).right() + 1, anchor->left() - 10);
        QVERIFY(!outcome->done);

        if (byExit) {
            exitPreview();
        } else {
            space.pressBarrier();
        }
        QTRY_VERIFY(outcome->done);
        QTRY_VERIFY(space.panel() == nullptr);
    }

    void submitDialogClosesByItsButton() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        OverlayWindow space;
        QVERIFY(space.ready());
        auto outcome = std::make_shared<Outcome>();
        QCoro::Task<void> dialog = showDesktopSubmitWorkDialog(
            &space.window, [] { return work_overlays_test::simpleBody(QStringLiteral("Submission page")); });
        QCoro::Task<void> watching = work_overlays_test::awaitClosing(std::move(dialog), outcome);
        app::AppPanelLayer* layer = space.panel();
        QVERIFY(layer != nullptr);
        QCOMPARE(space.frameRect(QStringLiteral("desktop-submit-work-dialog")), QRect(280, 80, 640, 640));
        QCOMPARE(layer->findChild<QLabel*>(QStringLiteral("desktop-submit-title"))->text(),
                 l10n::textOf(QStringLiteral("communitySubmitPageTitle")));
        // The body fills the square below the header.
        auto* body = layer->findChild<QLabel*>(QStringLiteral("overlay-body"));
        // The square starts at y = 80 and is 640 high, so its last pixel row is 719. The check is
        // retried because the layout may settle after the dialog appears.
        QTRY_COMPARE(QRect(body->mapTo(&space.window, QPoint(0, 0)), body->size()).bottom(), 80 + 640 - 1);
        auto* close = layer->findChild<QToolButton*>(QStringLiteral("desktop-submit-close"));
        QCOMPARE(close->toolTip(), QStringLiteral("Close"));
        close->click();
        QTRY_VERIFY(outcome->done);
        QTRY_VERIFY(space.panel() == nullptr);
    }

    void overlayScreenshots() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        OverlayWindow space;
        QVERIFY(space.ready());
        // Makes a new label on each call, as each of the three overlays needs a body of its own.
        const auto body = [] {
            return work_overlays_test::simpleBody(
                QStringLiteral("Chapter one\n\nThe tide came in at dusk, as it always did, and the lantern keeper "
                               "climbed the hundred steps with the oil can knocking at his knee."));
        };

        auto outcome = std::make_shared<Outcome>();
        QCoro::Task<void> preview = showDesktopReaderPreview(&space.window, desktopAnchorRectOf(space.reader),
                                                             [body](std::function<void()>) { return body(); });
        QCoro::Task<void> previewing = work_overlays_test::awaitClosing(std::move(preview), outcome);
        QVERIFY(!test::saveProductScreenshot(space.window, QStringLiteral("desktop/reader-preview")).isEmpty());
        QVERIFY(space.panel()->dismiss());
        // Each overlay has to finish before the next one opens, so that panel() finds the new
        // layer and not the old one.
        QTRY_VERIFY(outcome->done);

        // A fresh outcome, because done is still true from the previous overlay and would end the
        // next wait at once.
        outcome = std::make_shared<Outcome>();
        QCoro::Task<void> dialog = showDesktopSubmitWorkDialog(&space.window, body);
        QCoro::Task<void> submitting = work_overlays_test::awaitClosing(std::move(dialog), outcome);
        QVERIFY(!test::saveProductScreenshot(space.window, QStringLiteral("desktop/submit-dialog")).isEmpty());
        QVERIFY(space.panel()->dismiss());
        QTRY_VERIFY(outcome->done);

        outcome = std::make_shared<Outcome>();
        QCoro::Task<std::optional<QVariant>> popup = showRailPopup(
            &space.window, l10n::textOf(QStringLiteral("i18nCoverSourceAi")),
            [body](std::function<void(QVariant)>) { return body(); });
        QCoro::Task<void> asking = work_overlays_test::awaitAnswer(std::move(popup), outcome);
        // The popup fades in, so the picture waits until the effect is gone.
        QTRY_VERIFY(space.panel()->card()->graphicsEffect() == nullptr);
        QVERIFY(!test::saveProductScreenshot(space.window, QStringLiteral("desktop/rail-popup")).isEmpty());
        QVERIFY(space.panel()->dismiss());
        QTRY_VERIFY(outcome->done);
    }
};

QUILLORY_TEST_CLASS(DesktopWorkOverlaysTest)
#include "desktop_work_overlays_test.moc"
