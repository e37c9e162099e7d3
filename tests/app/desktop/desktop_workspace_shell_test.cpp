/*
 * Drives the real shell widget through its router and checks what is on screen: the page shown,
 * the bar, and which pages survive a change of tab. ShellWindow puts the window, router, workspace
 * and shell together; a case adds works and moves with show or router->go. Many checks poll,
 * because a navigation may finish in later turns of the event loop. Several cases compare widget
 * pointers, since the same address proves that a page was kept and not built again.
 */
#include "test_registry.h"

#include "desktop_shell_window_fixture.h"

#include "fake_single_shot_timer.h"

#include "features/desktop/application/desktop_workspace_store.h"
#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"
#include "features/desktop/application/desktop_update_installer.h"
#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "features/desktop/presentation/desktop_work_workspace_frame.h"
#include "features/desktop/presentation/desktop_workspace_shell.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "app/router/app_route_observer.h"
#include "app/router/app_route_table.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_shell_host.h"
#include "features/desktop/presentation/desktop_bookshelf_home.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/settings/domain/app_update_installer.h"
#include "platform/system/installer_launcher.h"
#include "task_runner.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

using namespace quillory;
using desktop::DesktopTabsController;
using desktop::DesktopWorkspaceShell;
using desktop::DesktopWorkWorkspaceFrame;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;


using workspace_shell_test::ShellWindow;

namespace {

// Records the programs it is asked to start and starts none. The empty optional it returns stands
// for a launch without an error, so the installer goes on to quit.
class WssStartingLauncher final : public platform::InstallerLauncher {
public:
    bool runsInstallersSilently() const override { return true; }
    std::optional<QString> startDetached(const QString& program, const QStringList&) override {
        started << program;
        return std::nullopt;
    }
    QStringList started;
};

}  // namespace

class DesktopWorkspaceShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The shell lends the installer its save and its Quit, and takes them back when it goes.
    void theUpdateInstallerQuitsThroughTheShell() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Setup.exe"));
        QFile installerFile(file);
        QVERIFY(installerFile.open(QIODevice::WriteOnly));
        installerFile.write("MZ installer");
        // Closing writes out the buffered bytes, so the installer finds a complete file.
        installerFile.close();
        // The digest covers the same bytes as the file, so the two literals must change together.
        const QString sha256 = QString::fromLatin1(
            QCryptographicHash::hash("MZ installer", QCryptographicHash::Sha256).toHex());
        auto launcher = std::make_shared<WssStartingLauncher>();
        auto timers = std::make_shared<test::FakeSingleShotTimer>();
        QList<int> exits;
        // appExit only records its code. That keeps the test process alive and lets the case tell
        // a bare exit from a Quit made through the shell.
        auto installer = std::make_shared<desktop::DesktopUpdateInstaller>(desktop::DesktopUpdateEnvironment{
            .launcher = launcher, .timers = timers, .appExit = [&exits](int code) { exits << code; }});
        {
            // The inner block bounds the shell's life. The installer is also owned outside it, so
            // the same object is used again once the shell has gone.
            ShellWindow w(true, {}, [installer](app::AppServiceRegistry& registry) {
                registry.registerSingleton<settings::AppUpdateInstaller>(installer);
            });
            QTRY_VERIFY(w.shell->lifecycle() != nullptr);
            // Held as a task, because the install waits on the fake timers, and these are fired
            // only after the launch has been seen.
            QCoro::Task<void> installing = installer->install(file, sha256);
            QTRY_COMPARE(launcher->started, QStringList{file});
            timers->fireAll();
            run(std::move(installing));
            // The tray's Quit: the window closes and the host's loop ends; no bare exit.
            QTRY_VERIFY(!w.view->window()->isVisible());
            QVERIFY(exits.isEmpty());
        }
        QCoro::Task<void> again = installer->install(file, sha256);
        QTRY_COMPARE(launcher->started.size(), 2);
        timers->fireAll();
        run(std::move(again));
        // The one exit comes from the second install: with no shell left to close, the installer
        // ends the program through appExit, with code 0.
        QCOMPARE(exits, QList<int>{0});
    }

    void homeShowsTheBookshelf() {
        ShellWindow w;
        QVERIFY(w.shell != nullptr);
        w.router->go(QStringLiteral("/home"));
        QTRY_VERIFY(w.shell->shownContent() == static_cast<QWidget*>(w.shell->bookshelf()));
        QVERIFY(w.shell->bookshelf()->isVisible());
        QVERIFY(w.shell->bar()->isVisible());
    }

    // A start that restores a work lays out no bookshelf; the first visit to Home builds it whole.
    void theBookshelfIsBuiltWhenHomeFirstShows() {
        QString a;
        // The saved workspace is written before the shell starts, as a profile's would be.
        ShellWindow w(true, {}, [&w, &a](app::AppServiceRegistry&) {
            a = w.addWork(QStringLiteral("A"));
            desktop::DesktopWorkspaceSnapshot snapshot;
            snapshot.tabs.push_back({.workId = a, .title = QString(), .location = ShellWindow::kept(a)});
            snapshot.activeWorkId = a;
            // Stored as JSON under the workspace store's own key, so the shell picks it up as the
            // snapshot to restore.
            w.preferences->writeString(desktop::DesktopWorkspaceStore::kSnapshotKey,
                                       QString::fromStdString(snapshot.toJson().dump()));
        });
        QTRY_VERIFY(w.shell->state().isRestoreSettled());
        QTRY_VERIFY(w.shell->shownWorkPage() != nullptr);
        QCOMPARE(w.shell->state().tabs().activeWorkId(), std::optional<QString>(a));
        QVERIFY(w.shell->bookshelf() == nullptr);
        // The accessor alone could be null while a bookshelf sat hidden somewhere, so the shell's
        // children are searched too.
        QVERIFY(w.shell->findChild<desktop::DesktopBookshelfHome*>() == nullptr);

        w.router->go(QStringLiteral("/home"));
        // The null check comes first so that two null pointers cannot pass for the bookshelf being
        // shown.
        QTRY_VERIFY(w.shell->bookshelf() != nullptr &&
                    w.shell->shownContent() == static_cast<QWidget*>(w.shell->bookshelf()));
        desktop::DesktopBookshelfHome* home = w.shell->bookshelf();
        QVERIFY(home->isVisible());
        QTRY_VERIFY(home->itemCount() >= 1);
        QTRY_VERIFY(home->slideAt(0) != nullptr && home->slideAt(0)->isVisible());
        // Back to the work and Home again: the same bookshelf.
        w.show(ShellWindow::kept(a));
        w.router->go(QStringLiteral("/home"));
        QTRY_VERIFY(w.shell->shownContent() == static_cast<QWidget*>(home));
        // The same pointer being shown would not rule out a second, hidden bookshelf; the count
        // does.
        QCOMPARE(w.shell->findChildren<desktop::DesktopBookshelfHome*>().size(), 1);
    }

    // Hiding the bar must not move or resize the page under the author's eyes, so its geometry is
    // taken beforehand and has to match. The exit button is the way back: one click ends the mode,
    // returns the bar and hides the button itself.
    void immersionHidesTheBarAndOffersTheWayOut() {
        ShellWindow w;
        const QString a = w.addWork(QStringLiteral("A"));
        w.show(ShellWindow::kept(a));
        const QRect content = w.shell->shownContent()->geometry();
        w.shell->state().writingModes().enterImmersive();
        QVERIFY(!w.shell->bar()->isVisible());
        QCOMPARE(w.shell->shownContent()->geometry(), content);
        auto* exit = w.shell->findChild<QPushButton*>(QStringLiteral("desktop-immersive-exit"));
        QVERIFY(exit != nullptr && exit->isVisible());
        QCOMPARE(exit->geometry().top(), 10);
        // QRect::right() is the last pixel inside, left + width - 1. In a shell 900 wide the value
        // is 885, which leaves pixels 886 to 899 free: a margin of 14.
        QCOMPARE(exit->geometry().right(), w.shell->width() - 15);
        exit->click();
        QVERIFY(!w.shell->state().writingModes().immersive());
        QVERIFY(w.shell->bar()->isVisible());
        QVERIFY(!exit->isVisible());
    }

    // Changing tabs hides a work's page and does not destroy it. The scroll value of 300 is the
    // witness: a page built again would start at the top.
    void aWorkKeepsItsPageAcrossTabs() {
        ShellWindow w;
        const QString a = w.addWork(QStringLiteral("A"));
        const QString b = w.addWork(QStringLiteral("B"));
        auto* pageOfA = qobject_cast<QScrollArea*>(w.show(ShellWindow::kept(a)));
        QVERIFY(pageOfA != nullptr);
        QVERIFY(w.shell->frameOf(a) != nullptr);
        QVERIFY(w.shell->frameOf(a)->isAncestorOf(pageOfA));
        pageOfA->verticalScrollBar()->setValue(300);

        QWidget* pageOfB = w.show(ShellWindow::kept(b));
        QVERIFY(pageOfB != nullptr && pageOfB != pageOfA);
        QVERIFY(!pageOfA->isVisible());
        QTRY_COMPARE(w.shell->bar()->workTabs()->count(), 2);

        // Uses the location the tab remembers, so the return leads to the page that was left.
        QCOMPARE(w.show(w.shell->state().tabs().locationFor(a)), pageOfA);
        QCOMPARE(pageOfA->verticalScrollBar()->value(), 300);
    }

    void backInsideAWorkReturnsToTheKeptPageBelow() {
        ShellWindow w;
        const QString a = w.addWork(QStringLiteral("A"));
        QWidget* bottom = w.show(ShellWindow::kept(a));
        // Pages of the work's own stack hear of being covered and shown again.
        QList<std::pair<quint64, quint64>> pushes;
        QList<std::pair<quint64, quint64>> pops;
        // Connected after the bottom page is shown and before the detail page is, so the push
        // under test cannot be missed.
        QObject::connect(w.router->observer(), &app::AppRouteObserver::didPush, w.shell,
                         [&](const app::AppRouteRecord& route, const app::AppRouteRecord& previous) {
                             pushes.append({route.key, previous.key});
                         });
        QObject::connect(w.router->observer(), &app::AppRouteObserver::didPop, w.shell,
                         [&](const app::AppRouteRecord& route, const app::AppRouteRecord& previous) {
                             pops.append({route.key, previous.key});
                         });
        QWidget* detail = w.show(DesktopTabsController::workLocation(a) + "/detail");
        QVERIFY(detail != bottom);
        // The route key of a kept page is the widget's address as a number, which ties an observer
        // record to the page on screen.
        const auto keyOf = [](QWidget* page) { return quint64(quintptr(page)); };
        QVERIFY(pushes.contains(std::pair(keyOf(detail), keyOf(bottom))));
        // The first pop leaves the detail page and reports true. The one at the end finds only the
        // work's bottom page, reports false and leaves it where it is.
        QVERIFY(w.router->maybePop());
        QTRY_COMPARE(w.shell->shownWorkPage(), bottom);
        QVERIFY(pops.contains(std::pair(keyOf(detail), keyOf(bottom))));
        QCOMPARE(w.router->currentLocation(), ShellWindow::kept(a));
        // The bottom page of a work stays.
        QVERIFY(!w.router->maybePop());
    }

    // The frame gets its work and its chapter together here, which must not cost one outline load
    // for each. The count is read only after nodes are shown, so the load it counts has taken
    // place.
    void aWorkEnteredAtAChapterLoadsItsOutlineOnce() {
        ShellWindow w;
        const QString a = w.addWork(QStringLiteral("A"));
        const QString chapter = run(w.workspace->addChapter(QStringLiteral("One"), a)).id;
        QVERIFY(w.show(DesktopTabsController::workLocation(a) + QStringLiteral("/chapter/") + chapter) != nullptr);
        DesktopWorkWorkspaceFrame* frame = w.shell->frameOf(a);
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->inputs().chapterId, chapter);
        QTRY_VERIFY(!frame->chapterTree()->shownNodeIds().isEmpty());
        QCOMPARE(frame->chapterTree()->outlineLoads(), 1);
    }

    // Without kept stacks the current work's frame holds the router's own page.
    void withoutARouteCacheTheFrameHoldsTheRoutedPage() {
        ShellWindow w(false);
        const QString a = w.addWork(QStringLiteral("A"));
        w.router->go(ShellWindow::kept(a));
        DesktopWorkWorkspaceFrame* frame = nullptr;
        // The assignment sits inside the condition on purpose: the lookup is repeated on every
        // poll until the frame exists, and the last result serves the checks below.
        QTRY_VERIFY((frame = w.shell->findChild<DesktopWorkWorkspaceFrame*>(
                         desktop::DesktopWorkWorkspaceFrame::frameKey(a))) != nullptr);
        QTRY_VERIFY(frame->isVisible());
        auto* page = w.shell->findChild<QScrollArea*>(QStringLiteral("kept-page"));
        QVERIFY(page != nullptr && frame->isAncestorOf(page) && page->isVisible());
        w.router->go(QStringLiteral("/home"));
        QTRY_VERIFY(w.shell->shownContent() == static_cast<QWidget*>(w.shell->bookshelf()));
        // Neither Home nor a work: an ordinary page must still show after a work's frame has held
        // the routed page.
        w.router->go(QStringLiteral("/mine"));
        QTRY_VERIFY(w.shell->findChild<QWidget*>(QStringLiteral("mine")) != nullptr &&
                    w.shell->findChild<QWidget*>(QStringLiteral("mine"))->isVisible());
    }

    // The tab limit as seen from the router: the fourth location is entered and then undone. The
    // refused work must leave nothing behind, neither a tab nor kept pages in the cache.
    void aFourthWorkThroughTheRouterGoesBack() {
        ShellWindow w;
        QStringList works;
        for (const char* title : {"A", "B", "C"}) {
            works << w.addWork(QString::fromLatin1(title));
            // Each work is shown before the next is added, so C ends up active and is the one to
            // return to.
            w.show(ShellWindow::kept(works.last()));
        }
        const QString fourth = w.addWork(QStringLiteral("D"));
        w.router->go(ShellWindow::kept(fourth));
        // Polled, because the way back is a second navigation that may come after go() has
        // returned.
        QTRY_COMPARE(w.router->currentLocation(), ShellWindow::kept(works.last()));
        QCOMPARE(w.shell->state().tabs().tabs().size(), 3);
        QVERIFY(w.cache->entries(fourth) == nullptr);
        QTRY_COMPARE(w.shell->bar()->workTabs()->count(), 3);
    }
};

QUILLORY_TEST_CLASS(DesktopWorkspaceShellTest)
#include "desktop_workspace_shell_test.moc"
