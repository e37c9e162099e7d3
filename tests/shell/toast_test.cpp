/*
 * Checks toast lifetimes without real waiting: the service gets a scheduler that only records its
 * timers, and the test fires them by index. A test builds a window, gives the service a lambda
 * returning it, shows toasts and then looks up the cards in the window by object name. Timers are
 * recorded in the order the timed toasts were shown, and toasts with an action record none. The
 * end of a toast and the removal of its card are separate moments, so removal is awaited with
 * QTRY_COMPARE while the handle is checked at once.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace quillory::app;

namespace {

// Timers the test fires by hand.
struct ManualTimers {
    struct Pending {
        // Becomes null when the object is destroyed, which is how fire() knows to skip an action
        // whose receiver is gone.
        QPointer<QObject> context;
        std::chrono::milliseconds delay;
        std::function<void()> action;
    };
    // Shared with the lambda from scheduler(), so timers the service asks for appear in the test's
    // own list, even though the method is const and the lambda holds a copy of the pointer.
    std::shared_ptr<std::vector<Pending>> pending = std::make_shared<std::vector<Pending>>();

    AppToastService::Scheduler scheduler() const {
        return [pending = pending](QObject* context, std::chrono::milliseconds delay, std::function<void()> action) {
            pending->push_back({context, delay, std::move(action)});
        };
    }
    // The entry stays in the list after firing, so later indices keep their meaning. An index past
    // the end throws from at().
    void fire(std::size_t index) const {
        Pending& timer = pending->at(index);
        if (timer.context) timer.action();
    }
};

// Searches at any depth and counts hidden cards too, so a size of 0 means the cards have left the
// window's object tree, not merely that they are out of sight.
QList<ToastCard*> toastsOf(QWidget& window) {
    return window.findChildren<ToastCard*>(QStringLiteral("toast"));
}

}  // namespace

class ToastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindsDurationsAndColours_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("colour");
        QTest::newRow("error") << int(ToastKind::Error) << 4000 << "#ff3a30";
        QTest::newRow("success") << int(ToastKind::Success) << 3000 << "#32bc32";
        QTest::newRow("information") << int(ToastKind::Info) << 3000 << "#47afff";
    }
    void kindsDurationsAndColours() {
        QFETCH(int, kind);
        QFETCH(int, milliseconds);
        QFETCH(QString, colour);
        QWidget window;
        window.resize(800, 600);
        window.show();
        ManualTimers timers;
        const AppToastService service([&window] { return &window; }, timers.scheduler());
        const QString title = QStringLiteral("Saved");
        switch (ToastKind(kind)) {
        case ToastKind::Error: service.showError(title, QStringLiteral("Disk full")); break;
        case ToastKind::Success: service.showSuccess(title, QStringLiteral("Disk full")); break;
        case ToastKind::Info: service.showInfo(title, QStringLiteral("Disk full")); break;
        }
        // No wait is needed here: the card must exist as soon as the show call returns.
        QCOMPARE(toastsOf(window).size(), 1);
        ToastCard* card = toastsOf(window).constFirst();
        QCOMPARE(card->kind(), ToastKind(kind));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("toastTitle"))->text(), title);
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("toastDescription"))->text(), QStringLiteral("Disk full"));
        // The comparison is on text, so the colours in the table have to be written in lowercase
        // #rrggbb form.
        QCOMPARE(toastAccent(ToastKind(kind)).name(), colour);
        QCOMPARE(timers.pending->size(), std::size_t(1));
        QCOMPARE(timers.pending->at(0).delay, std::chrono::milliseconds(milliseconds));
        QCOMPARE(toastDuration(ToastKind(kind)), std::chrono::milliseconds(milliseconds));

        timers.fire(0);
        QTRY_COMPARE(toastsOf(window).size(), 0);
    }

    void toastsStackWithoutBlockingTheWindow() {
        const quillory::test::ScopedProductLook look;
        QWidget window;
        window.resize(800, 600);
        auto* button = new QPushButton(QStringLiteral("Below"), &window);
        button->setGeometry(300, 10, 200, 40);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManualTimers timers;
        const AppToastService service([&window] { return &window; }, timers.scheduler());
        service.showError(QStringLiteral("Upload failed"));
        service.showInfo(QStringLiteral("Copied"));
        QCOMPARE(toastsOf(window).size(), 2);
        // A toast shown with a title alone has no description label at all, rather than an empty
        // one.
        QVERIFY(toastsOf(window).constFirst()->findChild<QLabel*>(QStringLiteral("toastDescription")) == nullptr);
        ToastOverlay* overlay = window.findChild<ToastOverlay*>();
        QCOMPARE(overlay->geometry(), window.rect());
        window.resize(1000, 700);
        // Nothing waits between the resize and this check, so the overlay has to follow the window
        // within the resize itself.
        QCOMPARE(overlay->geometry(), window.rect());
        // The overlay lets clicks through to the button beneath the toasts.
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // The button covers x 300 to 499 and y 10 to 49, so (400, 30) is inside it. mouseClick
        // sends its events straight to the widget it is given; widgetAt does the hit test that
        // shows the overlay is not in the way.
        QCOMPARE(QApplication::widgetAt(window.mapToGlobal(QPoint(400, 30))), static_cast<QWidget*>(button));
        // Only the first one has run out.
        timers.fire(1);
        // Index 1 is the timer of the information toast, shown second, so the error toast is the
        // one that remains.
        QTRY_COMPARE(toastsOf(window).size(), 1);
        QCOMPARE(toastsOf(window).constFirst()->kind(), ToastKind::Error);
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(window, QStringLiteral("toast_overlay"))));
        const QStringList illegible = quillory::test::illegibleButtons(window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

    void timedNoticeGoesAfterItsTimeOrOnDismiss() {
        QWidget window;
        window.resize(800, 600);
        window.show();
        ManualTimers timers;
        const AppToastService service([&window] { return &window; }, timers.scheduler());
        const ToastHandle saved = service.showInfoFor(QStringLiteral("Saved"), std::chrono::seconds(1));
        const ToastHandle progress = service.showInfoFor(QStringLiteral("Summarising"), std::chrono::seconds(120));
        QCOMPARE(timers.pending->size(), std::size_t(2));
        QCOMPARE(timers.pending->at(0).delay, std::chrono::milliseconds(1000));
        QCOMPARE(timers.pending->at(1).delay, std::chrono::milliseconds(120000));
        QVERIFY(saved.isShowing());
        timers.fire(0);
        // The handle answers at once, before the event loop has run, while the card count two
        // checks further on needs a wait.
        QVERIFY(!saved.isShowing());
        saved.dismiss();  // gone already: nothing happens
        QTRY_COMPARE(toastsOf(window).size(), 1);

        // The next message replaces the long one at once.
        progress.dismiss();
        QVERIFY(!progress.isShowing());
        // A dismissed card is hidden immediately but is still in the tree, which is why
        // constFirst() finds it here.
        QVERIFY(toastsOf(window).constFirst()->isHidden());
        // A copied handle refers to the same toast, so dismissing through either one again must
        // change nothing.
        const ToastHandle copy = progress;
        copy.dismiss();
        progress.dismiss();
        QTRY_COMPARE(toastsOf(window).size(), 0);
        timers.fire(1);  // its timer finds nothing left
        // A default-constructed handle stands for no toast: it reports not showing and accepts
        // dismiss().
        QVERIFY(!ToastHandle().isShowing());
        ToastHandle().dismiss();
    }

    void actionNoticeStaysUntilPressed() {
        const quillory::test::ScopedProductLook look;
        QWidget window;
        window.resize(800, 600);
        auto* below = new QPushButton(QStringLiteral("Below"), &window);
        below->setGeometry(20, 500, 200, 40);
        int belowClicks = 0;
        connect(below, &QPushButton::clicked, [&belowClicks] { ++belowClicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManualTimers timers;
        const AppToastService service([&window] { return &window; }, timers.scheduler());
        int runs = 0;
        const ToastHandle offer =
            service.showWithAction(QStringLiteral("Refresh the outline above?"), QStringLiteral("Refresh"), [&runs] { ++runs; });
        // An offer with an action schedules no timer, so only a press on its action or close
        // button ends it in this test.
        QVERIFY(timers.pending->empty());
        QVERIFY(offer.isShowing());
        ToastCard* card = toastsOf(window).constFirst();
        QVERIFY(card->hasAction());
        ToastOverlay* overlay = window.findChild<ToastOverlay*>();
        // The card takes presses; the rest of the window still gets them.
        QVERIFY(!overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QPoint actionCentre = card->actionButton()->mapTo(&window, card->actionButton()->rect().center());
        QCOMPARE(QApplication::widgetAt(window.mapToGlobal(actionCentre)), static_cast<QWidget*>(card->actionButton()));
        // The lower button covers x 20 to 219 and y 500 to 539, so (100, 520) is inside it and
        // away from the card.
        QCOMPARE(QApplication::widgetAt(window.mapToGlobal(QPoint(100, 520))), static_cast<QWidget*>(below));
        QTest::mouseClick(below, Qt::LeftButton);
        QCOMPARE(belowClicks, 1);
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(window, QStringLiteral("toast_action"))));

        QTest::mouseClick(card->actionButton(), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(!offer.isShowing());
        // The card pointer is used before the wait below lets the removal finish. A second press
        // on the ended offer must not run the action again, so the count stays at 1.
        card->actionButton()->click();
        QCOMPARE(runs, 1);
        QTRY_COMPARE(toastsOf(window).size(), 0);
        // The overlay outlives its cards, and once the card with the action is gone it lets mouse
        // events through again.
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Closing it runs nothing.
        const ToastHandle second =
            service.showWithAction(QStringLiteral("Refresh the outline above?"), QStringLiteral("Refresh"), [&runs] { ++runs; });
        QTest::mouseClick(toastsOf(window).constFirst()->closeButton(), Qt::LeftButton);
        QVERIFY(!second.isShowing());
        QCOMPARE(runs, 1);
        QTRY_COMPARE(toastsOf(window).size(), 0);
    }

    void withoutAWindowNothingShows() {
        ManualTimers timers;
        // With no window to show in, the service returns handles that are not showing and
        // schedules nothing, so no timer is left behind for a toast that never existed.
        const AppToastService service([] { return nullptr; }, timers.scheduler());
        service.showSuccess(QStringLiteral("Done"));
        QVERIFY(!service.showInfoFor(QStringLiteral("Done"), std::chrono::seconds(1)).isShowing());
        QVERIFY(!service.showWithAction(QStringLiteral("Done"), QStringLiteral("Undo"), [] {}).isShowing());
        QVERIFY(timers.pending->empty());
    }
};

QUILLORY_TEST_CLASS(ToastTest)
#include "toast_test.moc"
