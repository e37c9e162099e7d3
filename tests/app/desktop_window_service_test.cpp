/*
 * Checks how the desktop window service turns stored preferences into one correctly placed window.
 * The first tests use a backend that logs each call as text, which pins the sanitised geometry and
 * the order of the calls. A failing backend, a non-desktop profile and the no-op service cover the
 * paths where no window is set up. The remaining tests put a real `QWidget` behind the service,
 * with its window control initialised first, and check size, position, screen limits and that
 * nothing shifts once the window is visible.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "app/desktop/desktop_window_service.h"
#include "platform/preferences/preference_store.h"
#include "platform/window/desktop_window_control.h"

#include <QTest>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <limits>

using namespace quillory::app;
using namespace quillory::desktop;
namespace keys = quillory::desktop::window_preference_keys;

namespace {

// Writes each call and its arguments as one string, so a single list comparison checks values,
// order and the absence of further calls.
class RecordingWindowBackend final : public DesktopWindowBackend {
public:
    void ensureInitialized() override { calls << QStringLiteral("init"); }
    void waitUntilReadyToShow(const DesktopWindowOptions& options) override {
        // With the defaults this gives "show 1280x820 min 1080x720 centred". A missing position is
        // logged as " centred", and the maximised suffix appears only when set.
        calls << QStringLiteral("show %1x%2 min %3x%4%5%6")
                     .arg(options.size.width())
                     .arg(options.size.height())
                     .arg(options.minimumSize.width())
                     .arg(options.minimumSize.height())
                     .arg(options.position ? QStringLiteral(" at %1,%2").arg(options.position->x()).arg(options.position->y())
                                           : QStringLiteral(" centred"))
                     .arg(options.maximized ? QStringLiteral(" maximised") : QString());
    }
    void setMinimumSize(QSize size) override {
        calls << QStringLiteral("min %1x%2").arg(size.width()).arg(size.height());
    }
    void setTitle(const QString& title) override { calls << QStringLiteral("title ") + title; }
    void setAlwaysOnTop(bool onTop) override { calls << QStringLiteral("top %1").arg(onTop); }
    // Stands in for the screens and looks at x alone: 9000 is off screen, while any y is accepted.
    // That lets a row with y at -10000 show the clamped position instead of being centred.
    bool wouldBeOnScreen(QPoint topLeft) const override { return topLeft.x() > -5000 && topLeft.x() < 5000; }

    QStringList calls;
};

PlatformProfile windows() {
    PlatformProfile profile;
    profile.isWindows = true;
    return profile;
}

PlatformProfile android() {
    PlatformProfile profile;
    profile.isAndroid = true;
    return profile;
}

using Stored = QHash<QString, QVariant>;

}  // namespace

class DesktopWindowServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoresStoredGeometry_data() {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QStringList>("geometryCalls");  // after the fixed set-up calls

        // The window is shown once, already at its place and state.
        const auto show = [](int w, int h, const QString& place = QStringLiteral(" centred")) {
            return QStringLiteral("show %1x%2 min 1080x720").arg(w).arg(h) + place;
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("nothing stored") << Stored{} << QStringList{show(1280, 820)};
        // Each side is raised to the minimum, so 800x600 becomes 1080x720; the next row shows the
        // upper limit of 10000 applied to the width alone.
        QTest::newRow("too small") << Stored{{keys::kWidth, 800.0}, {keys::kHeight, 600.0}}
                                   << QStringList{show(1080, 720)};
        QTest::newRow("too wide") << Stored{{keys::kWidth, 20000.0}, {keys::kHeight, 900.0}}
                                  << QStringList{show(10000, 900)};
        // Size is restored as a pair: without a height the stored 1500 is dropped and both sides
        // take their defaults. A width that is not a number, in the next row, has the same effect.
        QTest::newRow("width without height") << Stored{{keys::kWidth, 1500.0}} << QStringList{show(1280, 820)};
        QTest::newRow("size not a number") << Stored{{keys::kWidth, nan}, {keys::kHeight, 900.0}}
                                           << QStringList{show(1280, 820)};
        // Stored coordinates are doubles and reach the window as whole pixels, 40.4 as 40.
        QTest::newRow("position") << Stored{{keys::kX, 40.4}, {keys::kY, 60.0}}
                                  << QStringList{show(1280, 820, QStringLiteral(" at 40,60"))};
        // Position is a pair as well; x alone, or an infinite x as in the next row, leaves the
        // window centred.
        QTest::newRow("x without y") << Stored{{keys::kX, 40.0}} << QStringList{show(1280, 820)};
        QTest::newRow("position not finite")
            << Stored{{keys::kX, std::numeric_limits<double>::infinity()}, {keys::kY, 10.0}}
            << QStringList{show(1280, 820)};
        // Coordinates are limited before the screen check, here -25000 to -10000.
        QTest::newRow("position clamped") << Stored{{keys::kX, 100.0}, {keys::kY, -25000.0}}
                                          << QStringList{show(1280, 820, QStringLiteral(" at 100,-10000"))};
        // 9000 lies within the limit of 10000 but fails the backend's screen check, so the
        // position is given up altogether rather than moved to an edge.
        QTest::newRow("position on no screen stays centred") << Stored{{keys::kX, 9000.0}, {keys::kY, 10.0}}
                                                            << QStringList{show(1280, 820)};
        QTest::newRow("maximised") << Stored{{keys::kX, 1.0}, {keys::kY, 2.0}, {keys::kMaximized, true}}
                                   << QStringList{show(1280, 820, QStringLiteral(" at 1,2 maximised"))};
        // `QVariant` would convert the text "true" to a true bool, so this row holds only if the
        // stored type itself is checked.
        QTest::newRow("maximised stored as text is ignored")
            << Stored{{keys::kMaximized, QStringLiteral("true")}} << QStringList{show(1280, 820)};
    }

    void restoresStoredGeometry() {
        QFETCH(Stored, stored);
        QFETCH(QStringList, geometryCalls);
        auto preferences = std::make_shared<quillory::platform::MemoryPreferenceStore>();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            preferences->write(it.key(), it.value());
        }
        auto backend = std::make_shared<RecordingWindowBackend>();
        const auto config = AppDesktopWindowConfig::standard();
        WindowManagerDesktopWindowService service(windows(), config, preferences, backend);
        // The desktop flag is already set before `initialize()`, so it does not depend on a window
        // having been shown.
        QVERIFY(service.state().desktop);

        quillory::test::run(service.initialize());

        // The backend must be initialised first, and the show call already carries the geometry.
        // Minimum size, title and the on-top flag follow it.
        QStringList expected{QStringLiteral("init"), geometryCalls.first(), QStringLiteral("min 1080x720"),
                             QStringLiteral("title ") + config.title, QStringLiteral("top 0")};
        // Calls listed by a row after its first would come last. The rows here list only the show
        // call, so any separate move, resize or maximise after it fails the comparison.
        expected += geometryCalls.mid(1);
        QCOMPARE(backend->calls, expected);
        QVERIFY(service.state().desktop);
        // `initialSize` reports the configured size, not the restored one: it stays 1280x820 even
        // in the row that opens the window at 1080x720.
        QCOMPARE(service.state().initialSize, QSize(1280, 820));

        // Emptied so that anything logged from here on comes from the second call.
        backend->calls.clear();
        quillory::test::run(service.initialize());
        QVERIFY2(backend->calls.isEmpty(), "a second initialise does nothing");
    }

    // The backend throws in its first call, and the error has to come out of the `initialize()`
    // task instead of being swallowed. The other overrides are empty because the test needs
    // nothing from them.
    void failingWindowKeepsTheServiceUninitialised() {
        class FailingBackend final : public DesktopWindowBackend {
        public:
            void ensureInitialized() override { throw quillory::StateError(QStringLiteral("no window")); }
            void waitUntilReadyToShow(const DesktopWindowOptions&) override {}
            void setMinimumSize(QSize) override {}
            void setTitle(const QString&) override {}
            void setAlwaysOnTop(bool) override {}
            bool wouldBeOnScreen(QPoint) const override { return true; }
        };
        WindowManagerDesktopWindowService service(windows(), AppDesktopWindowConfig::standard(),
                                                  std::make_shared<quillory::platform::MemoryPreferenceStore>(),
                                                  std::make_shared<FailingBackend>());
        QVERIFY_THROWS_EXCEPTION(quillory::StateError, quillory::test::run(service.initialize()));
    }

    // On the Android profile the backend is not touched at all, not even for `ensureInitialized`,
    // and the state says it is not a desktop. The no-op service behaves alike but still reports
    // the configured minimum size.
    void nonDesktopProfilesDoNothing() {
        auto backend = std::make_shared<RecordingWindowBackend>();
        WindowManagerDesktopWindowService service(android(), AppDesktopWindowConfig::standard(),
                                                  std::make_shared<quillory::platform::MemoryPreferenceStore>(), backend);
        quillory::test::run(service.initialize());
        QVERIFY(backend->calls.isEmpty());
        QVERIFY(!service.state().desktop);

        NoopDesktopWindowService noop(AppDesktopWindowConfig::standard());
        quillory::test::run(noop.initialize());
        QVERIFY(!noop.state().desktop);
        QCOMPARE(noop.state().minimumSize, QSize(1080, 720));
    }

    void realWindowTakesTheRestoredGeometry() {
        QWidget window;
        // Room for the stored size, which the test screen alone does not have.
        window.resize(1600, 1000);
        quillory::platform::DesktopWindowControl control;
        QVERIFY(control.initialize(&window));
        auto preferences = std::make_shared<quillory::platform::MemoryPreferenceStore>();
        preferences->writeDouble(QString::fromLatin1(keys::kWidth), 1300);
        preferences->writeDouble(QString::fromLatin1(keys::kHeight), 800);
        preferences->writeDouble(QString::fromLatin1(keys::kX), 50000);  // clamped, then on no screen
        // An x without a y would be ignored before any screen check, so y has to be stored for the
        // off-screen case to be reached.
        preferences->writeDouble(QString::fromLatin1(keys::kY), 0);
        WindowManagerDesktopWindowService service(windows(), AppDesktopWindowConfig::standard(), preferences,
                                                  std::make_shared<WindowManagerDesktopWindowBackend>(control));
        quillory::test::run(service.initialize());

        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), QSize(1300, 800));
        QCOMPARE(window.minimumSize(), QSize(1080, 720));
        QCOMPARE(window.windowTitle(), AppDesktopWindowConfig::standard().title);
        // 10000 is what the stored 50000 is clamped to. This confirms that the display running the
        // test does not extend that far, without which the last check would prove little.
        QVERIFY(!control.wouldBeOnScreen(QPoint(10000, 0)));
        QVERIFY(control.wouldBeOnScreen(QPoint(0, 0)));
        QVERIFY2(window.x() < 10000, "an off-screen position is not applied");
    }

    // A size past the screen's available area is fitted to it, the minimum too.
    void theWindowNeverGrowsPastTheScreen() {
        QWidget window;
        // Deliberately small, so that the window's earlier size gives no extra room and the screen
        // sets the limit.
        window.resize(400, 300);
        quillory::platform::DesktopWindowControl control;
        QVERIFY(control.initialize(&window));
        WindowManagerDesktopWindowService service(windows(), AppDesktopWindowConfig::standard(),
                                                  std::make_shared<quillory::platform::MemoryPreferenceStore>(),
                                                  std::make_shared<WindowManagerDesktopWindowBackend>(control));
        quillory::test::run(service.initialize());
        const QSize available = window.screen()->availableGeometry().size();
        // A precondition on the display: it must be smaller than the default size in at least one
        // direction, otherwise nothing would be fitted and the comparisons below would show
        // nothing.
        QVERIFY(available.width() < 1280 || available.height() < 820);
        // `boundedTo` takes the smaller value per side. With an available area of 800x800 the
        // window would be 800x800 and its minimum 800x720.
        QCOMPARE(window.size(), QSize(1280, 820).boundedTo(available));
        QCOMPARE(window.minimumSize(), QSize(1080, 720).boundedTo(available));
    }

    // Shown at its stored place and size: nothing moves or resizes it after it appears.
    void theWindowAppearsInPlace() {
        QWidget window;
        window.resize(1600, 1000);
        quillory::platform::DesktopWindowControl control;
        QVERIFY(control.initialize(&window));
        auto preferences = std::make_shared<quillory::platform::MemoryPreferenceStore>();
        preferences->writeDouble(QString::fromLatin1(keys::kWidth), 1200);
        preferences->writeDouble(QString::fromLatin1(keys::kHeight), 760);
        preferences->writeDouble(QString::fromLatin1(keys::kX), 30);
        preferences->writeDouble(QString::fromLatin1(keys::kY), 40);
        // Logs nothing until the first show event; from then on each move or resize adds
        // "changed". Geometry set while the window is still hidden is therefore allowed.
        struct AfterShow final : QObject {
            QStringList seen;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Show) seen << QStringLiteral("show");
                if (!seen.isEmpty() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
                    seen << QStringLiteral("changed");
                }
                // Returning false passes the event on, so watching does not alter how the window
                // behaves.
                return false;
            }
        } watcher;
        // Has to be installed before `initialize()`, which shows the window; later the show event
        // would be missed and the list would stay empty.
        window.installEventFilter(&watcher);
        WindowManagerDesktopWindowService service(windows(), AppDesktopWindowConfig::standard(), preferences,
                                                  std::make_shared<WindowManagerDesktopWindowBackend>(control));
        quillory::test::run(service.initialize());
        // Waiting processes events, so a move or resize delivered shortly after the show is logged
        // before the checks.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), QPoint(30, 40));
        QCOMPARE(window.size(), QSize(1200, 760));
        // A single entry means shown once and not changed since; hiding and showing again would
        // add a second "show".
        QCOMPARE(watcher.seen, QStringList{QStringLiteral("show")});
    }
};

QUILLORY_TEST_CLASS(DesktopWindowServiceTest)
#include "desktop_window_service_test.moc"
