/*
 * Checks the engine through its public calls: frame callbacks, capabilities, window event filters,
 * shutdown and fatal startup reports. Each test builds an engine of its own, so nothing carries
 * over between them. Where order or count matters, callbacks write into locals that the test then
 * compares.
 */
#include "test_registry.h"

#include "app/engine/app_engine.h"

#include <QEvent>
#include <QTest>

using quillory::app::AppEngine;
using quillory::app::HostInfo;

class AppEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportsTheNextFrameOnceAfterARedraw() {
        AppEngine engine(HostInfo{.viewSize = QSize(320, 200)}, {});
        QCOMPARE(engine.view()->size(), QSize(320, 200));
        int frames = 0;
        engine.setNextFrameCallback([&] { ++frames; });
        QCoreApplication::processEvents();
        // Setting the callback asks for no frame by itself; it waits for a redraw.
        QCOMPARE(frames, 0);
        engine.forceRedraw();
        // Two requests before the event loop runs give one call. That call uses the callback up,
        // so the third request below leaves the count at 1.
        engine.forceRedraw();
        QTRY_COMPARE(frames, 1);
        engine.forceRedraw();
        QCoreApplication::processEvents();
        QCOMPARE(frames, 1);
    }

    void keepsCapabilitiesInRegistrationOrder() {
        AppEngine engine(HostInfo{}, {});
        int service = 0;
        engine.registerCapability(QStringLiteral("tray"), nullptr);
        engine.registerCapability(QStringLiteral("share"), &service);
        QCOMPARE(engine.capabilityNames(), (QStringList{QStringLiteral("tray"), QStringLiteral("share")}));
        // A name registered with a null pointer is listed but does not count as present, so the
        // list of names alone does not tell what can be used.
        QVERIFY(!engine.hasCapability(QStringLiteral("tray")));
        QCOMPARE(engine.capability(QStringLiteral("share")), static_cast<void*>(&service));
        QVERIFY(engine.capability(QStringLiteral("unknown")) == nullptr);
    }

    void offersWindowEventsToFiltersInOrder() {
        AppEngine engine(HostInfo{}, {});
        QEvent close(QEvent::Close);
        QVERIFY(!engine.offerWindowEvent(&close));
        QStringList calls;
        engine.addWindowEventFilter([&](QEvent*) { calls << QStringLiteral("first"); return false; });
        engine.addWindowEventFilter([&](QEvent* e) { calls << QStringLiteral("second"); return e->type() == QEvent::Close; });
        // Not reached for a Close event: the second filter returns true, which ends the walk.
        engine.addWindowEventFilter([&](QEvent*) { calls << QStringLiteral("third"); return true; });
        QVERIFY(engine.offerWindowEvent(&close));
        QCOMPARE(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }

    void shutdownRunsStepsInReverseOnceAndDropsTheView() {
        AppEngine engine(HostInfo{}, {});
        QStringList steps;
        engine.addShutdownStep([&] { steps << QStringLiteral("database"); });
        engine.addShutdownStep([&] { steps << QStringLiteral("timers"); });
        // QPointer turns null when its widget is destroyed, which is how the test sees that the
        // view is gone.
        QPointer<QWidget> view = engine.view();
        engine.shutdown();
        // The second call must add nothing, or steps would hold four entries.
        engine.shutdown();
        QCOMPARE(steps, (QStringList{QStringLiteral("timers"), QStringLiteral("database")}));
        QVERIFY(view.isNull());
        QVERIFY(engine.isShutDown());
    }

    void forwardsFatalStartupReports() {
        QString reported;
        AppEngine engine(HostInfo{}, [&](const QString& message) { reported = message; });
        engine.reportFatalStartup(QStringLiteral("no database"));
        QCOMPARE(reported, QStringLiteral("no database"));
    }
};

QUILLORY_TEST_CLASS(AppEngineTest)
#include "app_engine_test.moc"
