/*
 * Takes EngineViewWindow from creating its native window to stopping the engine, with a small fake
 * application library in place of the real one. createWith() names the fake's mode in the
 * environment, createNativeWindow() loads and starts the library, and the fake notes the host's
 * calls in a journal that journal() reads back within the same process. A successful start clears
 * that journal, so line positions count from the latest start. RecordingPlatform replaces the
 * system side: it reports the theme a test sets and keeps the title bar calls.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "engine_view_window.h"
#include "host_deep_links.h"
#include "host_platform.h"
#include "native_capabilities.h"

#include "app/engine/app_served_capabilities.h"
#include "app/not_built.h"

#include <QLibrary>
#include <QTest>

#include <algorithm>

using namespace quillory::host;

namespace {

// Only the theme and the title bar matter to these tests; the other overrides do nothing.
class RecordingPlatform final : public HostPlatform {
public:
    void prepareConsole() override {}
    void initialiseComForThread() override {}
    void uninitialiseComForThread() override {}
    std::optional<std::uint32_t> appsUseLightTheme() override { return themeValue; }
    void setDarkTitleBar(QWidget&, bool dark) override { darkCalls.push_back(dark); }
    void holdTerminationRequests() override {}
    std::unique_ptr<QObject> watchTerminationRequests(std::function<void()>) override { return nullptr; }

    // What the system reports: 0 for dark, 1 for light, empty when it has no answer.
    std::optional<std::uint32_t> themeValue;
    // One entry for each setDarkTitleBar() call, in order, so repeated or surplus calls show up in
    // comparisons.
    std::vector<bool> darkCalls;
};

// Opening a library the process has already loaded gives the same instance, so this sees the very
// lines the window's engine wrote. Without the symbol the list is empty.
QStringList journal() {
    QLibrary library(::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")));
    const auto read = reinterpret_cast<const char* (*)()>(library.resolve("fake_app_journal"));
    return read ? QString::fromUtf8(read()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// The data folder doesn't exist on purpose: the fake only notes the paths it is given. The library
// path is replaced so that there is something to load.
EngineProject projectFor(const QString& library) {
    EngineProject project = EngineProject::inDataFolderOf(QStringLiteral("/nonexistent"));
    project.libraryPath = library;
    project.arguments = {"alpha", "beta"};
    return project;
}

const WindowRect kStartRect{10, 10, 1280, 720};

}  // namespace

class EngineViewWindowTest : public QObject {
    Q_OBJECT

    RecordingPlatform platform_;

    // The fake reads its mode when it is started, not when the window object is built. Create the
    // native window before calling this again, or the first window starts with the second one's
    // mode.
    std::unique_ptr<EngineViewWindow> createWith(const char* mode, const QString& library = ::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so"))) {
        qputenv("QUILLORY_FAKE_APP_MODE", mode);
        return std::make_unique<EngineViewWindow>(platform_, projectFor(library));
    }

private Q_SLOTS:
    // Assigns in place, so the theme and the recorded calls of one test don't reach the next.
    void init() { platform_ = RecordingPlatform(); }

    void showsOnlyOnTheFirstFrame() {
        auto window = createWith("");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        // The fake delivers its frame from a zero timer, which can't fire before the event loop
        // runs. So the window must still be hidden here, whatever the speed of the machine.
        QVERIFY(!window->isVisible());
        QVERIFY(!journal().contains(QStringLiteral("frame")));
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quillory"));
        QVERIFY(journal().contains(QStringLiteral("frame")));
    }

    void neverShowsWithoutAFrame() {
        auto window = createWith("no_frame");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        // Shows that the host did ask for a frame, so the hidden window below is due to the frame
        // not coming.
        QVERIFY(journal().contains(QStringLiteral("redraw")));
        // In its normal mode the fake's frame would arrive within these turns of the event loop.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
        }
        QVERIFY(!window->isVisible());
    }

    void failsWithoutLibraryEntryOrView_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("mode");
        // The rows fail one step further each time: the library can't be loaded, it has no start
        // function, or it starts but gives a null view.
        QTest::newRow("missing library") << QStringLiteral("/nonexistent/data/app.so") << QByteArray();
        QTest::newRow("missing entry") << ::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app_no_entry.so")) << QByteArray();
        QTest::newRow("null view") << ::quillory::test::buildPath(QStringLiteral("tests/libquillory_fake_app.so")) << QByteArray("no_view");
    }
    void failsWithoutLibraryEntryOrView() {
        QFETCH(QString, library);
        QFETCH(QByteArray, mode);
        auto window = createWith(mode.constData(), library);
        QVERIFY(!window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        QCoreApplication::processEvents();
        QVERIFY(!window->isVisible());
    }

    void startsWithProjectAndRegistersCapabilitiesBeforeAttachingTheView() {
        auto window = createWith("");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        const QStringList lines = journal();
        // The start function itself writes the first three lines. From index 3 on come the host's
        // later calls, compared as one list so that a missing, extra or misplaced call fails.
        QCOMPARE(lines.value(0), QStringLiteral("start 2 args: alpha|beta"));
        QCOMPARE(lines.value(1), QStringLiteral("assets /nonexistent/data/assets"));
        QCOMPARE(lines.value(2), QStringLiteral("version 6.2.4+600024"));
        QStringList expected;
        for (std::string_view name : kNativeCapabilityOrder) {
            // No host services were set, so each name is registered with a null service. A
            // string_view need not end in a null, hence the explicit size.
            expected << QStringLiteral("capability %1 absent").arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        expected << QStringLiteral("view attached") << QStringLiteral("redraw");
        QCOMPARE(lines.mid(3), expected);
    }

    void theHostsOwnServicesAreRegisteredPresent() {
        HostDeepLinks deepLinks;
        auto window = createWith("");
        // Has to come before createNativeWindow(), which is when the capabilities are registered.
        window->setHostServices({.deepLinks = deepLinks.capability()});
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        QVERIFY(journal().contains(QStringLiteral("capability deep_links present")));
    }

    // Each capability has exactly one answer: the host serves it, the
    // application serves it in process, or the not-built list names it.
    void everyCapabilityIsServedOnceOrListedNotBuilt() {
        HostDeepLinks deepLinks;
        for (const NativeCapability& capability : nativeCapabilities({.deepLinks = deepLinks.capability()})) {
            // Each check adds 0 or 1. A sum of 0 means nobody answers for the capability, 2 or
            // more that it is claimed twice.
            const int answers = int(capability.service != nullptr) + int(quillory::app::isAppServed(capability.name)) +
                                int(quillory::app::isNotBuilt(quillory::app::NotBuiltKind::Capability, capability.name));
            QVERIFY2(answers == 1, capability.name.data());
        }
        // The loop above walks the host's list only, so a name that the application serves but the
        // host never registers would go unnoticed without this.
        for (const quillory::app::AppServedCapability& served : quillory::app::kAppServedCapabilities) {
            QVERIFY2(std::ranges::find(kNativeCapabilityOrder, served.name) != kNativeCapabilityOrder.end(),
                     served.name.data());
        }
    }

    void closingStopsTheEngineOnce() {
        auto window = createWith("");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        QTRY_VERIFY(window->isVisible());
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(!window->hasNativeWindow());
        QCOMPARE(journal().count(QStringLiteral("shutdown")), 1);
        // The close has already stopped the engine, so the destructor must not do it again. The
        // journal belongs to the library and not to the engine, so it can still be read.
        window.reset();
        QCOMPARE(journal().count(QStringLiteral("shutdown")), 1);
    }

    void destroyingTheObjectStopsTheEngine() {
        // Without a frame the window is never shown or closed, which leaves the stop to the
        // destructor alone.
        auto window = createWith("no_frame");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        window.reset();
        QCOMPARE(journal().count(QStringLiteral("shutdown")), 1);
    }

    void aConsumedEventNeverReachesTheDefaultHandling() {
        auto window = createWith("consume_close");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        QTRY_VERIFY(window->isVisible());
        window->close();
        QVERIFY(journal().contains(QStringLiteral("consumed close")));
        QVERIFY(window->isVisible());
        QVERIFY(window->hasNativeWindow());
        // Checked while the window still exists, since destroying it would stop the engine.
        QVERIFY(!journal().contains(QStringLiteral("shutdown")));
    }

    void theViewFillsTheWindowAndTakesFocusOnActivation() {
        auto window = createWith("");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        QTRY_VERIFY(window->isVisible());
        QWidget* view = window->findChild<QWidget*>();
        QVERIFY(view != nullptr);
        window->resize(900, 500);
        // The layout may follow the resize only after some events, so this waits; 900 by 500 means
        // the view leaves no margin.
        QTRY_COMPARE(view->size(), QSize(900, 500));
        window->activateWindow();
        QTRY_VERIFY(view->hasFocus());
    }

    void followsTheSystemThemeInTheTitleBar() {
        platform_.themeValue = 0;
        auto window = createWith("no_frame");
        QVERIFY(window->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        QCOMPARE(platform_.darkCalls, std::vector<bool>{true});
        platform_.themeValue = 1;
        QEvent themeChange(QEvent::ThemeChange);
        // sendEvent() delivers before it returns, so the new call can be compared at once. The
        // theme went from 0 to 1, which adds false after the first true.
        QCoreApplication::sendEvent(window.get(), &themeChange);
        QCOMPARE(platform_.darkCalls, (std::vector<bool>{true, false}));

        platform_.themeValue.reset();
        auto other = createWith("no_frame");
        // Drops the calls of the first window, so that the list below shows only what the second
        // one does when the theme is unknown.
        platform_.darkCalls.clear();
        QVERIFY(other->createNativeWindow(QStringLiteral("Quillory"), kStartRect));
        QVERIFY(platform_.darkCalls.empty());
    }
};

QUILLORY_TEST_CLASS(EngineViewWindowTest)
#include "engine_view_window_test.moc"
