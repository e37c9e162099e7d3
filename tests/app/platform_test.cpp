/*
 * Exercises the platform layer around the root view: width limits, build abilities, hotkeys, the
 * cache of visited work routes, and start-up in a host window. The hotkey tests put different
 * backends behind the same registry, to see what reaches the platform and what the registry keeps
 * when a key is refused or the build has no hotkey support. The route cache test takes a single
 * cache through its whole life, so each of its steps rests on the state left by the one before.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "app/app_main.h"
#include "app/diagnostics/app_diagnostics.h"
#include "app/engine/app_engine.h"
#include "app/platform/app_hotkey_registry.h"
#include "app/platform/desktop_platform.h"
#include "app/platform/shortcut_hotkey_backend.h"
#include "shell/platform_profile.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace quillory::app;
using namespace quillory::desktop;

namespace {

// Finishes at once and drops the callback. Clearing only raises a counter and leaves the
// registered list alone, so the list is a history of registrations and not the set of keys now in
// force.
class RecordingBackend final : public HotkeyManagerBackend {
public:
    QCoro::Task<void> registerHotkey(PlatformHotkey hotkey, std::function<void()>) override {
        registered.push_back(hotkey);
        co_return;
    }
    QCoro::Task<void> unregisterAll() override {
        ++clears;
        co_return;
    }
    std::vector<PlatformHotkey> registered;
    int clears = 0;
};

// The identifier is the same on each call and only the label varies, which makes a second
// registration a replacement of the first.
AppHotkeyDefinition openSettings(const QString& label) {
    return {QStringLiteral("desktop.open-settings"), label, Qt::Key_Comma, {AppHotkeyModifier::Control},
            AppHotkeyScope::InApp};
}

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formFactors_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("factor");
        // The rows stand on both sides of each limit: 759 is still Mobile and 760 is Tablet, 1099
        // is still Tablet and 1100 is Desktop. Moving a limit by one or swapping an inclusive
        // comparison for an exclusive one fails a row.
        QTest::newRow("759") << 759.0 << int(PlatformFormFactor::Mobile);
        QTest::newRow("760") << 760.0 << int(PlatformFormFactor::Tablet);
        QTest::newRow("1099") << 1099.0 << int(PlatformFormFactor::Tablet);
        QTest::newRow("1100") << 1100.0 << int(PlatformFormFactor::Desktop);
    }
    void formFactors() {
        QFETCH(double, width);
        QFETCH(int, factor);
        QCOMPARE(int(PlatformProfile::formFactorOf(width)), factor);
    }

    void thisBuildIsTheDesktopBuild() {
        const PlatformProfile profile = PlatformProfile::current();
        QVERIFY(profile.isDesktopBuild());
        QVERIFY(profile.supportsWorkspaceDirectory());
        QVERIFY(profile.isDesktopSurfaceOf(ThemeTargetPlatform::Windows));
        QVERIFY(!profile.isDesktopSurfaceOf(ThemeTargetPlatform::IOS));
        QVERIFY(!profile.isDesktopSurfaceOf(ThemeTargetPlatform::Android));
        // A copy that differs in one flag, so the lost abilities can only come from isWeb.
        PlatformProfile web = profile;
        web.isWeb = true;
        QVERIFY(!web.isDesktopBuild());
        QVERIFY(!web.supportsWorkspaceDirectory());
        PlatformProfile ios;
        ios.isIOS = true;
        QVERIFY(!ios.supportsWorkspaceDirectory());
    }

    void registeringTwiceKeepsOneDefinitionWithANewPlatformKey() {
        auto backend = std::make_shared<RecordingBackend>();
        HotkeyManagerRegistry registry(PlatformProfile::current(), backend);
        quillory::test::run(registry.registerHotkey(openSettings(QStringLiteral("first")), [] {}));
        quillory::test::run(registry.registerHotkey(openSettings(QStringLiteral("second")), [] {}));
        // The first registration has nothing to clear; the second clears the backend once and
        // registers again. That gives one clear and two recorded keys, but a single definition
        // carrying the newer label.
        QCOMPARE(backend->clears, 1);
        QCOMPARE(registry.registeredHotkeys().size(), std::size_t(1));
        QCOMPARE(registry.registeredHotkeys().front().label, QStringLiteral("second"));
        QCOMPARE(backend->registered.size(), std::size_t(2));
        QVERIFY(backend->registered[0].identifier != backend->registered[1].identifier);
        QVERIFY(!backend->registered[1].systemWide);
        // The lookup goes by the definition's own identifier and must lead to the newest platform
        // key, whose identifier changed with the second registration.
        QCOMPARE(registry.platformHotkey(QStringLiteral("desktop.open-settings"))->identifier,
                 backend->registered[1].identifier);
    }

    void aSystemWideKeyTheSystemRefusesIsSkipped() {
        // Declared before the registry, so the window outlives the backend that holds its address.
        QWidget window;
        HotkeyManagerRegistry registry(PlatformProfile::current(), std::make_shared<ShortcutHotkeyBackend>(&window));
        AppHotkeyDefinition global{QStringLiteral("desktop.global"), QStringLiteral("global"), Qt::Key_Q,
                                   {AppHotkeyModifier::Control, AppHotkeyModifier::Alt}, AppHotkeyScope::SystemWide};
        // This has to come before the call that warns. It also makes the warning compulsory,
        // because Qt Test fails a test whose expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("desktop.global was not registered")));
        quillory::test::run(registry.registerHotkey(std::move(global), [] {}));
        // A refused key leaves neither a definition nor a platform key behind, unlike a key on an
        // unsupported build.
        QVERIFY(registry.registeredHotkeys().empty());
        QVERIFY(registry.platformHotkey(QStringLiteral("desktop.global")) == nullptr);
        // The keys after it still register.
        quillory::test::run(registry.registerHotkey(openSettings(QStringLiteral("x")), [] {}));
        QCOMPARE(registry.registeredHotkeys().size(), std::size_t(1));
        QVERIFY(registry.platformHotkey(QStringLiteral("desktop.open-settings")) != nullptr);
    }

    void unsupportedBuildsStillListDefinitions() {
        auto backend = std::make_shared<RecordingBackend>();
        PlatformProfile android;
        android.isAndroid = true;
        HotkeyManagerRegistry registry(android, backend);
        quillory::test::run(registry.registerHotkey(openSettings(QStringLiteral("x")), [] {}));
        // The definition is kept for listing although the backend was asked neither to register
        // nor to clear.
        QCOMPARE(registry.registeredHotkeys().size(), std::size_t(1));
        QVERIFY(backend->registered.empty());
        QCOMPARE(backend->clears, 0);
    }

    void routeCacheKeepsStacksAndCoalescesNotifications() {
        DesktopWorkRouteCache cache;
        QSignalSpy changed(&cache, &DesktopWorkRouteCache::changed);
        // A QPointer turns null when its widget is deleted, so the test can watch the cache delete
        // pages without touching freed memory.
        QPointer<QWidget> work = new QWidget;
        QPointer<QWidget> chapter = new QWidget;
        // A work id of blanks only is refused, and nothing is stored.
        QVERIFY(!cache.update(QStringLiteral("/x"), new QWidget, QStringLiteral("/x"), QStringLiteral(" ")));
        QVERIFY(cache.update(QStringLiteral("/library/work/a"), work, QStringLiteral("/library/work/a"), QStringLiteral("a")));
        QVERIFY(cache.update(QStringLiteral("/library/work/a/chapter/c"), chapter,
                             QStringLiteral("/library/work/a/chapter/c"), QStringLiteral("a")));
        // The same page at the same location changes nothing, so the answer is false and the stack
        // stays at two entries.
        QVERIFY(!cache.update(QStringLiteral("/library/work/a"), work, QStringLiteral("/library/work/a"), QStringLiteral("a")));
        QVERIFY(cache.hasVisitedChapter(QStringLiteral("a")));
        QCOMPARE(cache.entries(QStringLiteral("a"))->size(), std::size_t(2));
        // Two updates took effect, yet a single signal reports them.
        QTRY_COMPARE(changed.count(), 1);

        // Going back to a lower entry drops what lies above it: the stack shrinks from two entries
        // to one and the chapter page is deleted.
        QVERIFY(cache.activate(QStringLiteral("a"), QStringLiteral("/library/work/a")));
        QCOMPARE(cache.entries(QStringLiteral("a"))->size(), std::size_t(1));
        QTRY_VERIFY(chapter.isNull());
        // The last remaining entry cannot be popped.
        QVERIFY(cache.popLast(QStringLiteral("a")) == nullptr);

        // This first call and the turn after it let pending notifications out, so the count below
        // is taken at rest. Repeating the same set must then add no signal.
        cache.retainOnly({QStringLiteral("a")});
        QCoreApplication::processEvents();
        const int before = changed.count();
        cache.retainOnly({QStringLiteral("a")});
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), before);

        cache.retainOnly({});
        QVERIFY(cache.entries(QStringLiteral("a")) == nullptr);
        QVERIFY(!cache.hasVisitedChapter(QStringLiteral("a")));
        QTRY_VERIFY(work.isNull());
        // Once disposed, the cache refuses even an entry that it would have taken before.
        cache.dispose();
        QVERIFY(!cache.update(QStringLiteral("/library/work/b"), new QWidget, QStringLiteral("/library/work/b"), QStringLiteral("b")));
    }

    void startUpBindsTheWindowControlToTheHostWindow() {
        QWidget hostWindow;
        AppEngine engine(HostInfo{.versionRecord = QStringLiteral("6.2.4+600024")}, {});
        // The view gets its host window before start-up, because the window control is expected to
        // find that window and not the view itself.
        engine.view()->setParent(&hostWindow);
        AppMain main(engine);
        main.start();
        QTRY_VERIFY(main.hasStarted());
        QVERIFY(AppDiagnostics::isInstalled());
        QCOMPARE(main.windowControl().window(), &hostWindow);
        main.windowControl().setTitle(AppDesktopWindowConfig::standard().title);
        QCOMPARE(hostWindow.windowTitle(), QStringLiteral("Quillory Quillory"));
    }
};

QUILLORY_TEST_CLASS(PlatformTest)
#include "platform_test.moc"
