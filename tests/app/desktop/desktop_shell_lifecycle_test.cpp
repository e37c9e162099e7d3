/*
 * Drives DesktopShellLifecycle through closing, quitting, saving and tray changes, and judges many
 * of the results by the order of words in one shared log. The recording window and tray both
 * append to that log, so a whole sequence such as hide, remove-tray, hide, destroy can be compared
 * at once. LifecycleSpace brings up the shell state with one open work first, then puts the
 * window, the tray and the lifecycle over it. Gates and a timer fired by hand hold some operations
 * half done, so that a test can look at the state in between.
 */
#include "test_registry.h"

#include "../../features/chapter_page/editor_save_recovery_fixture.h"
#include "../../features/story/workspace/workspace_fixture.h"

#include "features/desktop/presentation/desktop_shell_lifecycle.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "core/uncaught_failure.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/desktop/application/desktop_tray_menu.h"
#include "features/story/domain/nouvra_work.h"
#include "platform/preferences/preference_store.h"
#include "platform/tray/tray_service.h"
#include "platform/window/desktop_main_window.h"
#include "scoped_language.h"
#include "task_runner.h"

#include <QPushButton>
#include <QTest>

using namespace quillory;
using desktop::DesktopShellLifecycle;
using quillory::test::run;

namespace shell_lifecycle_test {

// Geometry and the maximized flag are plain fields. Setting one emits nothing, so a test must emit
// resized, moved or maximized itself before the lifecycle can notice.
class RecordingWindow final : public platform::DesktopMainWindow {
public:
    explicit RecordingWindow(QStringList& log) : log_(log) {}
    bool isMaximized() const override { return maximizedNow; }
    bool isFullScreen() const override { return false; }
    bool reportsPosition() const override { return true; }
    QPoint position() const override { return at; }
    QSize size() const override { return extent; }
    void hide() override {
        log_ << QStringLiteral("hide");
        // Runs after the log entry, so whatever the callback does is logged behind this hide. The
        // exchange empties duringHide before the call: a quit started from here hides the window
        // again, and that second hide must not start another quit.
        if (duringHide) std::exchange(duringHide, nullptr)();
    }
    void restore() override { log_ << QStringLiteral("restore"); }
    void minimize() override { log_ << QStringLiteral("minimize"); }
    void maximize() override { maximizedNow = true; }
    void unmaximize() override { maximizedNow = false; }
    // Only passes the request on. Whether the window hides, stays or goes is up to whoever
    // listens.
    void requestClose() override { Q_EMIT closeRequested(); }
    void destroy() override { log_ << QStringLiteral("destroy"); }

    bool maximizedNow = false;
    QPoint at{100, 100};
    QSize extent{1280, 820};
    std::function<void()> duringHide;

private:
    QStringList& log_;
};

class RecordingTray final : public platform::TrayService {
public:
    RecordingTray(QStringList& log, bool available) : log_(log), available_(available) {}
    bool install(const QIcon&, const QString&, std::vector<platform::TrayMenuItem> items) override {
        // A failed install leaves the menu and the installed flag as they were.
        if (!available_) return false;
        installed_ = true;
        menu = std::move(items);
        return true;
    }
    void setMenu(std::vector<platform::TrayMenuItem> items) override {
        menu = std::move(items);
        // Counts menu replacements only; the menu handed to install() is not included.
        ++menuBuilds;
    }
    void popUpMenu() override { log_ << QStringLiteral("popup"); }
    void remove() override {
        // Logged even when no icon is installed, so a log without remove-tray shows that remove()
        // was not called at all.
        log_ << QStringLiteral("remove-tray");
        installed_ = false;
    }
    bool isInstalled() const override { return installed_; }
    // A panel's tray host comes or goes, taking the icon with it.
    void setHost(bool available) {
        // Set before the signal goes out, because a listener may call install() from inside it. A
        // host that appears installs nothing by itself. One that goes clears the flag without
        // remove(), so the log gets no remove-tray.
        available_ = available;
        if (!available) installed_ = false;
        Q_EMIT hostAvailabilityChanged(available);
    }

    std::vector<platform::TrayMenuItem> menu;
    int menuBuilds = 0;

private:
    QStringList& log_;
    bool available_;
    bool installed_ = false;
};

// Counts the writes of each key.
class CountingPreferences final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override { return inner.value(key); }
    QStringList keys() const override { return inner.keys(); }
    void write(const QString& key, const QVariant& value) override {
        // Counts every write, even one that stores the same value again; remove() and clear()
        // leave the counts alone. A key that was never written reads as 0 through writes.value().
        ++writes[key];
        inner.write(key, value);
    }
    void remove(const QString& key) override { inner.remove(key); }
    void clear() override { inner.clear(); }

    platform::MemoryPreferenceStore inner;
    QHash<QString, int> writes;
};

// The shell's state over a real workspace with one open work, a window and a tray that record.
struct LifecycleSpace {
    explicit LifecycleSpace(bool trayAvailable = true, bool closeToTray = false,
                            std::function<QCoro::Task<void>()> beforeExit = {}) {
        screen.resize(900, 640);
        screen.show();
        // Stored before the lifecycle exists, so its start() already finds the setting.
        preferences->writeBool(DesktopShellLifecycle::kCloseToTrayKey, closeToTray);
        workId = run(space.story->createWork({.title = QStringLiteral("Open"), .sourceType = QStringLiteral("user")})).id;
        desktop::DesktopWorkspaceShellServices services;
        services.repository = workspace;
        services.editorRegistry = editors;
        services.preferences = preferences;
        services.saveRecovery = recovery.services();
        desktop::DesktopWorkspaceShellHooks hooks;
        hooks.navigate = [this](const QString& location) { state->setLocation(location); };
        hooks.context = &screen;
        state = std::make_unique<desktop::DesktopWorkspaceShellState>(QStringLiteral("/home"), services, hooks);
        // Kept apart from construction because the navigate hook goes through the state member,
        // which is still null until make_unique has returned.
        state->start();
        [[maybe_unused]] const bool restored = QTest::qWaitFor([this] { return state->isRestored(); }, 5000);
        state->setLocation(QStringLiteral("/library/work/") + workId);
        [[maybe_unused]] const bool opened = QTest::qWaitFor([this] { return state->tabs().tabs().size() == 1; }, 5000);
        window = new RecordingWindow(log);
        tray = new RecordingTray(log, trayAvailable);
        desktop::DesktopShellLifecycleInputs inputs;
        inputs.state = state.get();
        inputs.window = window;
        inputs.tray = tray;
        inputs.context = &screen;
        inputs.showMessage = [this](const QString& message) { messages << message; };
        inputs.saveWaitTimer = &recovery.timer;
        // Short enough that a test can sit out the quiet period with a wait of 60 ms.
        inputs.windowStateQuiet = std::chrono::milliseconds(20);
        // The lambda is no coroutine itself. It calls a static one that copies the shared pointer
        // into its own frame, so a pending load depends neither on the lambda nor on this fixture
        // staying alive.
        inputs.activeWorks = [gate = worksGate]() { return heldWorks(gate); };
        inputs.beforeExit = std::move(beforeExit);
        lifecycle = std::make_unique<DesktopShellLifecycle>(std::move(inputs));
        lifecycle->start();
    }
    // The lifecycle goes first because it was given raw pointers to the window, the tray and the
    // state. The window and tray follow while the log they refer to still exists; the remaining
    // members then go in reverse order of declaration.
    ~LifecycleSpace() {
        lifecycle.reset();
        delete window;
        delete tray;
    }

    void close() { run(lifecycle->handleNativeWindowClose()); }

    // Work that must stop first: it ends when the test opens the gate.
    static QCoro::Task<void> heldExit(std::shared_ptr<SharedCompletion> gate, int* asked) {
        // Counted before the wait, so a test can tell that the exit has got this far while the
        // gate is still shut.
        ++*asked;
        if (!gate->isDone()) co_await gate->wait();
    }

    // The tray's works arrive when the test opens the gate.
    static QCoro::Task<std::vector<library::NouvraWork>> heldWorks(std::shared_ptr<SharedCompletion> gate) {
        if (!gate->isDone()) co_await gate->wait();
        co_return std::vector<library::NouvraWork>{};
    }
    // Shut until a test calls finish(). A tray that is ready right after construction therefore
    // did not wait for the works.
    std::shared_ptr<SharedCompletion> worksGate = std::make_shared<SharedCompletion>();

    test::ScopedLanguage language{QStringLiteral("en")};
    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> editors =
        std::make_shared<cloud_backup::CloudBackupEditorRegistry>();
    std::shared_ptr<CountingPreferences> preferences = std::make_shared<CountingPreferences>();
    recovery_test::RecoveryScreen recovery;
    QWidget screen;
    QString workId;
    // Declared after the editors, preferences, recovery and screen it was given, so it is
    // destroyed before them.
    std::unique_ptr<desktop::DesktopWorkspaceShellState> state;
    QStringList log;
    QStringList messages;
    RecordingWindow* window = nullptr;
    RecordingTray* tray = nullptr;
    std::unique_ptr<DesktopShellLifecycle> lifecycle;
};

library::NouvraWork trayWork(const QString& id, qint64 updatedAt, QString title = {}) {
    library::NouvraWork work;
    work.id = id;
    // Only an empty title is replaced; one made of spaces is kept, which the blank work in the
    // menu test relies on.
    work.title = title.isEmpty() ? QStringLiteral("Work ") + id : title;
    work.updatedAt = updatedAt;
    return work;
}

QStringList menuKeys(const std::vector<platform::TrayMenuItem>& menu) {
    QStringList keys;
    for (const platform::TrayMenuItem& item : menu) keys << (item.separator ? QStringLiteral("-") : item.key);
    return keys;
}

}  // namespace shell_lifecycle_test

using namespace shell_lifecycle_test;

class DesktopShellLifecycleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closeToTrayHidesAndQuitThenExits() {
        LifecycleSpace s(true, true);
        QVERIFY(s.lifecycle->isTrayReady());
        s.close();
        QCOMPARE(s.log, QStringList{QStringLiteral("hide")});
        QVERIFY(s.tray->isInstalled());
        run(s.lifecycle->exitApplication());
        // The exit hides once more although the window is already hidden, hence the second hide.
        // The icon goes before the window is destroyed.
        QCOMPARE(s.log, (QStringList{"hide", "remove-tray", "hide", "destroy"}));
        QVERIFY(!s.lifecycle->isTrayReady());
    }

    void quitRemovesTheTrayThenDestroys() {
        LifecycleSpace s(true, false);
        s.lifecycle->onTrayItem(QStringLiteral("exit"));
        // The tray item's exit is not awaited here, so the log is polled.
        QTRY_COMPARE(s.log, (QStringList{"remove-tray", "hide", "destroy"}));
    }

    void aSettingChangedBeforeTheCloseIsHonoured() {
        LifecycleSpace s(true, false);
        // Changed after start(), so a lifecycle that remembered the old value would exit here
        // instead of only hiding.
        s.preferences->writeBool(DesktopShellLifecycle::kCloseToTrayKey, true);
        s.close();
        QCOMPARE(s.log, QStringList{QStringLiteral("hide")});
    }

    void quitDuringTheHideExits() {
        LifecycleSpace s(true, true);
        // The quit begins while the close is still inside hide(). The first hide in the log
        // belongs to the close, the other three entries to the exit.
        s.window->duringHide = [&s] { spawnReported(s.lifecycle->exitApplication(), QStringLiteral("test")); };
        s.close();
        QCOMPARE(s.log, (QStringList{"hide", "remove-tray", "hide", "destroy"}));
    }

    void withoutATrayClosingExits() {
        // The setting asks for the tray, but without an icon a hidden window could not be reached,
        // so the close becomes an exit.
        LifecycleSpace s(false, true);
        QVERIFY(!s.lifecycle->isTrayReady());
        s.close();
        QCOMPARE(s.log, (QStringList{"hide", "destroy"}));
        // The real tray has no host offscreen: it never becomes ready.
        platform::QtTrayService real;
        QVERIFY(!real.install(QIcon(), QStringLiteral("Quillory"), {}));
        QVERIFY(!real.isInstalled());
    }

    void aTrayThatAppearsLaterIsUsedAndOneThatGoesBringsTheWindowBack() {
        LifecycleSpace s(false, true);
        QVERIFY(!s.lifecycle->isTrayReady());
        // Only announces the host; the icon is there afterwards because the lifecycle installs it
        // in answer to the signal.
        s.tray->setHost(true);
        QVERIFY(s.lifecycle->isTrayReady());
        QVERIFY(s.tray->isInstalled());
        s.close();
        QCOMPARE(s.log, QStringList{QStringLiteral("hide")});
        // Hidden to a tray that went away, the window would be out of reach.
        s.tray->setHost(false);
        QVERIFY(!s.lifecycle->isTrayReady());
        QCOMPARE(s.log, (QStringList{"hide", "restore"}));
        // The setting is still on, yet with the tray gone this close exits. There is no
        // remove-tray because the icon went with its host.
        s.close();
        QCOMPARE(s.log, (QStringList{"hide", "restore", "hide", "destroy"}));
    }

    void theEndWaitsForWhatMustStopButTheTrayDoesNot() {
        auto gate = std::make_shared<SharedCompletion>();
        int asked = 0;
        LifecycleSpace s(true, true, [gate, &asked] { return LifecycleSpace::heldExit(gate, &asked); });
        s.close();
        QCOMPARE(s.log, QStringList{QStringLiteral("hide")});
        // Hiding to the tray does not end the program, so beforeExit has not been asked.
        QCOMPARE(asked, 0);
        QCoro::Task<void> quitting = s.lifecycle->exitApplication();
        QTRY_COMPARE(asked, 1);
        // While beforeExit is held, the exit has touched neither the tray nor the window; the one
        // hide is from the close above.
        QCOMPARE(s.log, QStringList{QStringLiteral("hide")});
        gate->finish();
        run(std::move(quitting));
        QCOMPARE(s.log, (QStringList{"hide", "remove-tray", "hide", "destroy"}));
    }

    void aRefusedSaveKeepsTheWindow() {
        LifecycleSpace s;
        recovery_test::registerUnsavedEditor(*s.editors, s.workId, std::make_shared<recovery_test::HeldFlush>(), true);
        s.close();
        // Not even a hide: the save is settled before the window is touched, so a refusal leaves
        // it as it was.
        QVERIFY(s.log.isEmpty());
        QCOMPARE(s.messages, QStringList{QStringLiteral("A work could not be saved. Closing was cancelled.")});
    }

    void aHangingSaveOffersTheDraftAfterTwelveSeconds() {
        LifecycleSpace s;
        const auto held = std::make_shared<recovery_test::HeldFlush>();
        recovery_test::registerUnsavedEditor(*s.editors, s.workId, held, false);
        // Kept as a task instead of using close(), since it cannot finish while the flush is held.
        QCoro::Task<void> closing = s.lifecycle->handleNativeWindowClose();
        QTRY_VERIFY(!s.recovery.timer.pending.empty());
        QVERIFY(recovery_test::openRecoveryDialog(s.screen) == nullptr);
        // The timer records the delay and fires on demand, so the limit is checked without waiting
        // for it.
        QCOMPARE(s.recovery.timer.pending.front().delay, chapter_page::kEditorSaveWaitLimit);
        s.recovery.timer.fireAll();
        app::AppPanelLayer* dialog = nullptr;
        QTRY_VERIFY((dialog = recovery_test::openRecoveryDialog(s.screen)) != nullptr);
        dialog->findChild<QPushButton*>(QString(chapter_page::kEditorSaveRecoveryStayName))->click();
        QTRY_VERIFY(closing.isReady());
        QVERIFY(s.log.isEmpty());
        // Lets the flush end, so nothing is left waiting on it when the fixture goes.
        held->succeed();
    }

    void trayMenuListsTheFiveNewest() {
        std::vector<library::NouvraWork> works;
        // Times run from 100 to 106, so the five newest are 6 down to 2, and 1 and 0 drop out. The
        // archived, sample and blank works are newer than all of these and would head the list if
        // they were not filtered.
        for (int i = 0; i < 7; ++i) works.push_back(trayWork(QString::number(i), 100 + i));
        library::NouvraWork archived = trayWork(QStringLiteral("archived"), 900);
        archived.isArchived = true;
        library::NouvraWork sample = trayWork(QStringLiteral("sample"), 901);
        sample.isModelEssay = true;
        works.push_back(archived);
        works.push_back(sample);
        works.push_back(trayWork(QStringLiteral("blank"), 902, QStringLiteral("  ")));
        QCOMPARE(menuKeys(desktop::desktopTrayMenu(works, false, true)),
                 (QStringList{"open_bookshelf", "new_work", "-", "recent_works_title", "work:6", "work:5", "work:4",
                              "work:3", "work:2", "-", "close_to_tray", "-", "exit"}));
        const std::vector<platform::TrayMenuItem> empty = desktop::desktopTrayMenu({archived, sample}, true, false);
        // With no work left to list, the title goes together with one separator, which puts
        // close_to_tray at index 3.
        QCOMPARE(menuKeys(empty), (QStringList{"open_bookshelf", "new_work", "-", "close_to_tray", "-", "exit"}));
        QCOMPARE(empty[3].label, QStringLiteral("关闭窗口时最小化到托盘：已开启"));
    }

    void onlyTheNewestMenuBuildInstallsAndALanguageSwitchRebuilds() {
        LifecycleSpace s;
        // A build whose works arrive late is overtaken by one started meanwhile.
        QCoro::Task<bool> first = s.lifecycle->updateTrayMenu();
        QVERIFY(!first.isReady());
        // Works passed in directly need no load, so this build can finish while the first still
        // waits at the gate.
        QCoro::Task<bool> second = s.lifecycle->updateTrayMenu(std::vector<library::NouvraWork>{trayWork("new", 5)});
        QVERIFY(run(std::move(second)));
        s.worksGate->finish();
        // The overtaken build reports false and leaves the menu alone. Its list is empty, so
        // installing it would have wiped out work:new.
        QVERIFY(!run(std::move(first)));
        QCOMPARE(menuKeys(s.tray->menu).filter(QStringLiteral("work:")), QStringList{QStringLiteral("work:new")});
        QCOMPARE(s.tray->menu.front().label, QStringLiteral("Open creation"));
        const int builds = s.tray->menuBuilds;
        {
            test::ScopedLanguage chinese(QStringLiteral("zh"));
            s.lifecycle->followLanguage();
            // Polled inside the block, because the rebuild has to run while the Chinese language
            // is still in force.
            QTRY_COMPARE(s.tray->menu.front().label, QStringLiteral("打开创作"));
        }
        QVERIFY(s.tray->menuBuilds > builds);
    }

    // The system's close waits for the shell; a close the host asks for to end the program is an exit.
    void theMainWindowHoldsCloseRequestsBack() {
        QWidget window;
        window.show();
        platform::QtDesktopMainWindow main(&window, "quilloryExitClose");
        int closes = 0;
        int exits = 0;
        connect(&main, &platform::DesktopMainWindow::closeRequested, this, [&] { ++closes; });
        connect(&main, &platform::DesktopMainWindow::exitRequested, this, [&] { ++exits; });
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        // The property marks the next close as an exit. It is used up by that close, so a later
        // one counts as the system's again.
        window.setProperty("quilloryExitClose", true);
        QVERIFY(!window.close());
        QCOMPARE(closes, 1);
        QCOMPARE(exits, 1);
        QVERIFY(!window.property("quilloryExitClose").isValid());
        // Closes are held back, but destroy() must still take the window off the screen.
        main.destroy();
        QVERIFY(!window.isVisible());
    }

    void anExitThatFinishesAtOnceStillClosesTheWindow() {
        // Nothing to save: the exit handler destroys the window inside the close it answers.
        QWidget window;
        window.show();
        platform::QtDesktopMainWindow main(&window, "quilloryExitClose");
        connect(&main, &platform::DesktopMainWindow::exitRequested, this, [&] { main.destroy(); });
        window.setProperty("quilloryExitClose", true);
        QVERIFY(!window.close());
        QTRY_VERIFY(!window.isVisible());
    }

    void windowStateIsWrittenSparingly() {
        LifecycleSpace s;
        const QString width = QStringLiteral("desktop.window.width.v1");
        const QString x = QStringLiteral("desktop.window.x.v1");
        s.window->extent = QSize(899, 700);
        Q_EMIT s.window->resized();
        s.window->maximizedNow = true;
        Q_EMIT s.window->moved();
        // Three quiet periods, so a pending write would have happened by now. The window reports
        // itself maximized by then, and neither size nor position is stored.
        QTest::qWait(60);
        QCOMPARE(s.preferences->writes.value(width), 0);
        QCOMPARE(s.preferences->writes.value(x), 0);

        s.window->maximizedNow = false;
        // The loop never returns to the event loop, so the quiet period cannot end between moves.
        // Fifty moves give one write with the last position: i = 49 makes x 49 and y 98.
        for (int i = 0; i < 50; ++i) {
            s.window->at = QPoint(i, 2 * i);
            Q_EMIT s.window->moved();
        }
        QTRY_COMPARE(s.preferences->writes.value(x), 1);
        QCOMPARE(s.preferences->inner.readDouble(x), std::optional<double>(49));
        QCOMPARE(s.preferences->inner.readDouble(QStringLiteral("desktop.window.y.v1")), std::optional<double>(98));

        s.window->extent = QSize(900, 600);
        Q_EMIT s.window->resized();
        // Sent while maximizedNow is still false, so windowMaximized() follows the signal and not
        // the window's own answer.
        Q_EMIT s.window->maximized();
        QVERIFY(s.lifecycle->windowMaximized());
        // Writes at once without the quiet period, which is why the values can be compared without
        // polling.
        s.lifecycle->writeWindowState();
        QCOMPARE(s.preferences->inner.readDouble(width), std::optional<double>(900));
        QCOMPARE(s.preferences->inner.readBool(QStringLiteral("desktop.window.maximized.v1")), std::optional<bool>(true));
    }
};

QUILLORY_TEST_CLASS(DesktopShellLifecycleTest)
#include "desktop_shell_lifecycle_test.moc"
