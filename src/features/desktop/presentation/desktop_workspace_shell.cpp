/*
 * Puts a bookmark bar over a content area that shows either the router's own pages or the
 * workspaces: one space per open tab, the bookshelf home and a blank waiting page. Router, tabs,
 * writing modes and route cache signal into refresh(), which works out the whole picture again
 * from the state's location. With a route cache each work keeps its page stack inside its own
 * frame; without one a single frame borrows the router's page area and gives it back when the work
 * changes. Window and tray handling starts with the first show, and the destructor takes the
 * shell's hooks apart in a set order.
 */
#include "features/desktop/presentation/desktop_workspace_shell.h"

#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/desktop/presentation/desktop_shell_lifecycle.h"
#include "features/desktop/application/desktop_update_installer.h"
#include "features/desktop/presentation/desktop_utility_panel.h"
#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "features/desktop/presentation/desktop_work_workspace_frame.h"
#include "core/uncaught_failure.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "platform/preferences/preference_store.h"
#include "platform/tray/tray_service.h"
#include "platform/window/desktop_main_window.h"
#include "shell/app_toast_service.h"
#include "shell/desktop_shell_router.h"
#include "shell/desktop_work_tab_scope.h"
#include "shell/shell_chrome_scope.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::desktop {

namespace {

const QString kWorkspaceShellFailureTag = QStringLiteral("desktop-workspace-shell");

// The page's address serves as its key, so two entries with the same path still count as different
// pages. An entry whose page is gone gets key 0.
app::DesktopShellPage workRoutePage(const DesktopWorkRouteEntry& entry) {
    return {.key = quint64(quintptr(entry.page.data())), .name = entry.path, .location = entry.location};
}

// The tray's picture: an open book under a quill, in the theme's primary colour.
QIcon workspaceShellTrayIcon(const QColor& colour) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath quill;
    quill.moveTo(18, 46);
    quill.cubicTo(24, 30, 34, 20, 48, 16);
    quill.cubicTo(44, 30, 34, 40, 22, 44);
    painter.drawPath(quill);
    painter.drawLine(QPointF(16, 50), QPointF(30, 36));
    return QIcon(pixmap);
}

// The save barrier's answer once the lifecycle has gone: false, meaning the works were not
// confirmed as saved.
QCoro::Task<bool> workspaceShellGone() { co_return false; }

}  // namespace

// One open work's part of the content area: its focus scope, holding the
// work's frame around its page stack, or a placeholder while the stack is empty.
struct DesktopWorkspaceShell::WorkSpace {
    QString workId;
    // The widget that stands for this work in the workspaces stack. Everything below is its child,
    // so deleting it removes the whole space.
    QWidget* scope = nullptr;
    QStackedLayout* layout = nullptr;
    QWidget* placeholder = nullptr;
    // Null until the work has its first page, and always null without a route cache.
    QStackedWidget* navigator = nullptr;
    // Null without a story repository; the navigator then sits in the layout directly. The
    // borrowed frame used without a cache is kept in legacyFrame_, not here.
    DesktopWorkWorkspaceFrame* frame = nullptr;
    // The stack as last shown, for telling the route observer of pushes and pops.
    std::vector<DesktopWorkRouteEntry> shown;
};

// Builds the state first, then the widgets, then the connections, and starts the state and the
// commands last. Each stage uses the one before it.
DesktopWorkspaceShell::DesktopWorkspaceShell(std::unique_ptr<app::DesktopShellRouter> router, QWidget* branchArea,
                                             DesktopWorkspaceShellInputs inputs, QWidget* parent)
    : QFrame(parent),
      router_(std::move(router)),
      branchArea_(branchArea),
      settings_(std::move(inputs.settings)),
      installer_(std::move(inputs.updateInstaller)),
      exitCloseProperty_(std::move(inputs.exitCloseProperty)),
      beforeExit_(std::move(inputs.beforeExit)) {
    setObjectName(QStringLiteral("desktopWorkspaceShell"));
    setFrameShape(QFrame::NoFrame);
    scope_ = new app::ShellChromeScope(this, 0);
    // Taken before the services are moved into the state below.
    cache_ = inputs.services.routeCache;

    DesktopWorkspaceShellServices services = std::move(inputs.services);
    DesktopWorkspaceShellHooks hooks;
    hooks.navigate = [this](const QString& location) { navigateTo(location); };
    if (const std::shared_ptr<const app::AppToastService> toast = services.saveRecovery.toast) {
        hooks.showMessage = [toast](const QString& message) { toast->showInfo(message); };
    }
    hooks.context = this;
    // Can be called before the first show, when there is no lifecycle and so no tray to refresh.
    hooks.refreshTrayMenu = [this] {
        if (lifecycle_ != nullptr) spawnReported(lifecycle_->refreshTrayMenu(), kWorkspaceShellFailureTag);
    };
    state_ = std::make_unique<DesktopWorkspaceShellState>(router_->currentLocation(), std::move(services),
                                                          std::move(hooks));
    DesktopWritingModeScope::provide(this, &state_->writingModes());
    commands_ = new DesktopShellCommands(*state_, this, std::move(inputs.content), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Immersion hides the bar but keeps its height.
    auto* barSlot = new QWidget(this);
    barSlot->setFixedHeight(DesktopBookmarkBar::kHeight);
    // The window's own minimum size limits it; the bar clips below that.
    barSlot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* barLayout = new QVBoxLayout(barSlot);
    barLayout->setContentsMargins(0, 0, 0, 0);
    bar_ = new DesktopBookmarkBar({}, barSlot);
    barLayout->addWidget(bar_);
    column->addWidget(barSlot);
    auto* contentHost = new QWidget(this);
    content_ = new QStackedLayout(contentHost);
    content_->addWidget(branchArea_);
    workspaces_ = new QStackedWidget(contentHost);
    workspaces_->setObjectName(QStringLiteral("desktop-cached-workspaces"));
    content_->addWidget(workspaces_);
    // A blank page for moments when the right content is not known yet, so that neither the
    // bookshelf nor another work flashes up.
    pending_ = new QWidget(workspaces_);
    pending_->setObjectName(QStringLiteral("desktop-work-pending"));
    workspaces_->addWidget(pending_);
    column->addWidget(contentHost, 1);

    // The local services were moved away above; from here on the state's copy is the one to read.
    const DesktopWorkspaceShellServices& held = state_->services();
    if (held.repository) {
        DesktopBookshelfHomeInputs home = std::move(inputs.home);
        home.repository = held.repository;
        home.covers.repository = held.repository;
        // A bare pointer: the state's services keep the preferences alive, so the home must not
        // outlast them.
        if (held.preferences) home.covers.coverPreferences = held.preferences.get();
        home.toast = held.saveRecovery.toast;
        home.openWork = [this](const library::NouvraWork& work) {
            spawnReported(state_->openWork(work), kWorkspaceShellFailureTag);
        };
        // Without a builder for the dialog both hooks stay empty.
        if (commands_->builders().createWork) {
            home.createWork = [this] { spawnReported(commands_->openNewWorkDialog(), kWorkspaceShellFailureTag); };
            home.createWorkWithGenre = [this](library::NouvraGenre genre) {
                spawnReported(commands_->openNewWorkDialog(genre), kWorkspaceShellFailureTag);
            };
        }
        // Built when first shown: a start that restores a chapter lays out no bookshelf before it.
        homeInputs_ = std::make_unique<DesktopBookshelfHomeInputs>(std::move(home));
    }

    exitButton_ = new DesktopImmersiveExitButton([this] { state_->writingModes().exitImmersive(); }, this);
    exitButton_->hide();

    router_->whenSynced(this, [this] { followRouter(); });
    // All the sources that can change what is shown lead to the same full refresh. The editor
    // registry below changes only save marks, so it refreshes the bar alone.
    connect(&state_->tabs(), &DesktopTabsController::changed, this, &DesktopWorkspaceShell::refresh);
    connect(state_.get(), &DesktopWorkspaceShellState::restoreSettled, this, &DesktopWorkspaceShell::refresh);
    connect(&state_->writingModes(), &DesktopWritingModeController::changed, this,
            &DesktopWorkspaceShell::refresh);
    if (cache_) connect(cache_.get(), &DesktopWorkRouteCache::changed, this, &DesktopWorkspaceShell::refresh);
    if (const auto& editors = held.editorRegistry) {
        connect(editors.get(), &cloud_backup::CloudBackupEditorRegistry::changed, this,
                &DesktopWorkspaceShell::refreshBar);
    }
    // Back inside a work returns to the kept page below; the bottom page stays.
    router_->setBackFallback([this] {
        const DesktopWorkRouteState route = DesktopWorkRouteState::fromLocation(router_->currentLocation());
        if (route.workId.isEmpty() || !cache_) return false;
        const DesktopWorkRouteEntry* below = cache_->popLast(route.workId);
        if (below == nullptr) return false;
        // Copied before navigating, because go() leads back into refresh(), which may change the
        // cache entry that below points to.
        const QString location = below->location;
        router_->go(location);
        return true;
    });
    // Started after the connections are made, so changes signalled during the start reach
    // refresh(). The closing refresh draws the first picture even if nothing was signalled.
    state_->start();
    spawnReported(commands_->start(), kWorkspaceShellFailureTag);
    refresh();
}

void DesktopWorkspaceShell::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Only now is the window known: the view is placed in it after the shell is made.
    if (lifecycle_ == nullptr) startLifecycle();
}

// Creates the window and tray services for the window the shell now sits in and gives them to the
// lifecycle, then ties the settings and the installer to it. Called once, from the first show.
void DesktopWorkspaceShell::startLifecycle() {
    QWidget* host = window();
    auto* mainWindow = new platform::QtDesktopMainWindow(host, exitCloseProperty_, this);
    auto* tray = new platform::QtTrayService(this);
    DesktopShellLifecycleInputs inputs;
    inputs.state = state_.get();
    inputs.commands = commands_;
    inputs.window = mainWindow;
    inputs.tray = tray;
    inputs.context = this;
    if (const std::shared_ptr<const app::AppToastService> toast = state_->services().saveRecovery.toast) {
        inputs.showMessage = [toast](const QString& message) { toast->showInfo(message); };
    }
    inputs.trayIcon = workspaceShellTrayIcon(palette().color(QPalette::Highlight));
    inputs.trayTooltip = QStringLiteral("Quillory");
    inputs.beforeExit = beforeExit_;
    lifecycle_ = new DesktopShellLifecycle(std::move(inputs), this);
    connect(lifecycle_, &DesktopShellLifecycle::changed, this, &DesktopWorkspaceShell::refreshBar);
    if (settings_) {
        connect(settings_.get(), &settings::AppSettingsNotifier::changed, lifecycle_,
                &DesktopShellLifecycle::followLanguage);
    }
    // An installer hands over only once every open work is saved, and the
    // application then ends as the tray's Quit ends it.
    if (installer_) {
        // Only this kind of installer can take the two hooks below; any other leaves
        // updateInstaller_ null, which the destructor checks.
        updateInstaller_ = std::dynamic_pointer_cast<DesktopUpdateInstaller>(installer_);
        if (updateInstaller_) {
            // The installer is shared and can outlive the shell, so the hooks hold a guarded
            // pointer instead of this.
            const QPointer<DesktopShellLifecycle> lifecycle(lifecycle_);
            updateInstaller_->setSaveBarrier([lifecycle] {
                return lifecycle ? lifecycle->flushOpenWorkEditors() : workspaceShellGone();
            });
            updateInstaller_->setQuit([lifecycle] {
                if (lifecycle) spawnReported(lifecycle->exitApplication(), kWorkspaceShellFailureTag);
            });
        }
    }
    // Comes after the hooks and connections, so nothing the start signals is missed. The bar is
    // then refreshed to take its maximized state from the lifecycle instead of the bare window.
    lifecycle_->start();
    refreshBar();
}

void DesktopWorkspaceShell::keyPressEvent(QKeyEvent* event) {
    // What nothing inside took: Escape leaves immersive mode.
    if (commands_->handleUnhandledKey(*event)) {
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

DesktopWorkspaceShell::~DesktopWorkspaceShell() {
    // Without the shell the installer saves and quits on its own.
    if (updateInstaller_) {
        updateInstaller_->setSaveBarrier({});
        updateInstaller_->setQuit({});
    }
    // It writes the last window state through the shell's state, which goes before the children.
    delete lifecycle_;
    lifecycle_ = nullptr;
    // The fallback captures the shell, so it is cleared while the members it reads still exist.
    router_->setBackFallback({});
    // The cache owns the work pages: they leave with it, not with the shell.
    for (const std::shared_ptr<WorkSpace>& space : std::as_const(spaces_)) {
        if (space->navigator == nullptr) continue;
        // Taking out the first page moves the next one to index 0; the loop ends when widget(0) is
        // null.
        while (QWidget* page = space->navigator->widget(0)) {
            space->navigator->removeWidget(page);
            page->hide();
            // removeWidget() leaves the navigator as the page's parent, and the navigator would
            // delete the page along with itself.
            page->setParent(nullptr);
        }
    }
}

// Null for a work without a tab, for one whose first page has not come yet, and when the shell
// runs without a route cache.
DesktopWorkWorkspaceFrame* DesktopWorkspaceShell::frameOf(const QString& workId) const {
    const std::shared_ptr<WorkSpace> space = spaces_.value(workId);
    return space ? space->frame : nullptr;
}

QWidget* DesktopWorkspaceShell::scopeOf(const QString& workId) const {
    const std::shared_ptr<WorkSpace> space = spaces_.value(workId);
    return space ? space->scope : nullptr;
}

// The page in front: a work's scope, the home or the waiting page when the workspaces show,
// otherwise the router's page area.
QWidget* DesktopWorkspaceShell::shownContent() const {
    return content_->currentWidget() == workspaces_ ? workspaces_->currentWidget() : branchArea_;
}

// Called from closures that run inside event handling, so a failing navigation is reported here
// instead of travelling up through Qt's event loop.
void DesktopWorkspaceShell::navigateTo(const QString& location) {
    try {
        router_->go(location);
    } catch (...) {
        reportUncaughtFailure(std::current_exception(), kWorkspaceShellFailureTag);
    }
}

// The top page of the visible work. Null at home, on the waiting page and for a work without a
// navigator.
QWidget* DesktopWorkspaceShell::shownWorkPage() const {
    if (content_->currentWidget() != workspaces_) return nullptr;
    for (const std::shared_ptr<WorkSpace>& space : spaces_) {
        if (space->scope == workspaces_->currentWidget() && space->navigator != nullptr) {
            return space->navigator->currentWidget();
        }
    }
    return nullptr;
}

void DesktopWorkspaceShell::followRouter() {
    // Recorded first, because refresh() reads the location from the state and not from the router.
    state_->setLocation(router_->currentLocation());
    refresh();
}

void DesktopWorkspaceShell::refresh() {
    // A page built while the workspaces change may notify again.
    if (refreshing_) return;
    // Notifications that arrive during the refresh are dropped, not queued. The bar and the
    // overlays come after the workspaces, so they read the state as it stands then.
    refreshing_ = true;
    refreshWorkspaces();
    refreshBar();
    placeOverlays();
    refreshing_ = false;
}

// Builds the bar's inputs anew on each call, closures included. It touches no workspace, which
// makes it the cheap answer to save marks and window changes.
void DesktopWorkspaceShell::refreshBar() {
    const QString location = state_->workspaceLocation();
    const DesktopWorkRouteState route = DesktopWorkRouteState::fromLocation(location);
    DesktopBookmarkBarInputs inputs;
    inputs.tabs = state_->tabs().tabs();
    inputs.activeWorkId = state_->tabs().activeWorkId();
    if (const auto& editors = state_->services().editorRegistry) {
        for (const DesktopWorkTab& tab : std::as_const(inputs.tabs)) {
            inputs.saveStatus.insert(tab.workId, editors->saveStatus(tab.workId));
        }
    }
    // Only the path is compared, so "/home?x=1" still counts as home.
    inputs.homeActive = QUrl(location).path() == u"/home";
    inputs.workActive = !route.workId.isEmpty();
    inputs.hasChapter = !route.chapterId.isEmpty();
    // Before the first show there is no lifecycle, and the window itself is asked.
    inputs.windowMaximized = lifecycle_ != nullptr ? lifecycle_->windowMaximized() : window()->isMaximized();
    // Goes through the state's navigateAway(), as does choosing a work, and not through
    // navigateTo(), which asks the router directly.
    inputs.onHome = [this] { spawnReported(state_->navigateAway(QStringLiteral("/home")), kWorkspaceShellFailureTag); };
    inputs.onSelectWork = [this](const QString& workId) {
        spawnReported(state_->navigateAway(state_->tabs().locationFor(workId)), kWorkspaceShellFailureTag);
    };
    inputs.onCloseWork = [this](const QString& workId) {
        spawnReported(state_->closeWork(workId), kWorkspaceShellFailureTag);
    };
    inputs.onReorder = [this](int from, int to) { state_->tabs().reorder(from, to); };
    const DesktopShellContentBuilders& builders = commands_->builders();
    // A hook left empty tells the bar that the action is not offered. The three chapter actions
    // below also need an open chapter.
    if (builders.utility) {
        inputs.onUtilityPanel = [this](DesktopUtilityPanel panel) {
            spawnReported(commands_->openUtility(panel), kWorkspaceShellFailureTag);
        };
    }
    if (inputs.hasChapter && builders.readerPreview) {
        // Work and chapter are captured as they are now; a change of route refreshes the bar and
        // so replaces the closure.
        inputs.onReaderPreview = [this, workId = route.workId, chapterId = route.chapterId](QWidget* anchor) {
            spawnReported(commands_->openTopBarReader(anchor, workId, chapterId), kWorkspaceShellFailureTag);
        };
    }
    if (inputs.hasChapter && builders.submitWork) {
        inputs.onPublish = [this, workId = route.workId] {
            spawnReported(commands_->openTopBarPublish(workId), kWorkspaceShellFailureTag);
        };
    }
    if (inputs.hasChapter && builders.handoff) {
        inputs.onHandOff = [this, workId = route.workId, chapterId = route.chapterId] {
            spawnReported(commands_->openTopBarSync(workId, chapterId), kWorkspaceShellFailureTag);
        };
    }
    // The window buttons look for the lifecycle when pressed, since the bar is first filled before
    // one exists.
    inputs.onMinimize = [this] {
        if (lifecycle_ != nullptr) lifecycle_->minimizeWindow();
    };
    inputs.onToggleMaximize = [this] {
        if (lifecycle_ != nullptr) lifecycle_->toggleWindowMaximize();
    };
    inputs.onCloseWindow = [this] {
        if (lifecycle_ != nullptr) lifecycle_->closeWindow();
    };
    bar_->setInputs(std::move(inputs));
    bar_->setVisible(!state_->writingModes().immersive());
}

// Brings the stack in line with the tabs and the location: builds the home if it is due, drops the
// spaces of closed tabs, creates and orders the others, then picks the page in front. Runs only
// from refresh(), whose guard keeps it from being entered twice.
void DesktopWorkspaceShell::refreshWorkspaces() {
    const QString location = state_->workspaceLocation();
    const DesktopWorkRouteState route = DesktopWorkRouteState::fromLocation(location);
    // One of the two pointers is set when there is a repository: the inputs until the home is
    // built, the widget afterwards. With neither, "/home" falls through to the router's page area.
    const bool atHome = QUrl(location).path() == u"/home" && (home_ != nullptr || homeInputs_ != nullptr);
    // While the start's restore may still enter a saved work, home shows the empty canvas.
    const bool homeWaits =
        atHome && home_ == nullptr && (!state_->isRestoreSettled() || state_->isEnteringSavedWork());
    const bool showHome = atHome && !homeWaits;
    if (showHome && home_ == nullptr) {
        home_ = new DesktopBookshelfHome(std::move(*homeInputs_), workspaces_);
        homeInputs_.reset();
        workspaces_->addWidget(home_);
    }
    const QList<DesktopWorkTab> tabs = state_->tabs().tabs();

    // Closed tabs leave; their pages went with the cache's stack.
    QSet<QString> open;
    for (const DesktopWorkTab& tab : tabs) open.insert(tab.workId);
    for (auto it = spaces_.begin(); it != spaces_.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        // Out of the stack at once, deleted later, because the refresh may have been set off from
        // a widget inside this space.
        workspaces_->removeWidget(it.value()->scope);
        it.value()->scope->deleteLater();
        it = spaces_.erase(it);
    }

    QWidget* current = nullptr;
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        const QString& workId = tabs[index].workId;
        // The lookup itself inserts an empty entry for a new tab, which the next block fills.
        std::shared_ptr<WorkSpace>& space = spaces_[workId];
        if (!space) {
            space = std::make_shared<WorkSpace>();
            space->workId = workId;
            space->scope = new QWidget(workspaces_);
            space->scope->setObjectName(QStringLiteral("desktop-work-scope-") + workId);
            space->layout = new QStackedLayout(space->scope);
            space->placeholder = new QWidget(space->scope);
            space->placeholder->setObjectName(QStringLiteral("desktop-work-placeholder-") + workId);
            space->placeholder->setFocusPolicy(Qt::NoFocus);
            space->layout->addWidget(space->placeholder);
        }
        // Bar order.
        if (workspaces_->indexOf(space->scope) != index) {
            workspaces_->removeWidget(space->scope);
            workspaces_->insertWidget(int(index), space->scope);
        }
        const bool isCurrent = workId == route.workId;
        // Runs for every tab, so works in the background also take over pages added to or removed
        // from their stacks.
        syncWorkSpace(*space, isCurrent, location);
        if (isCurrent) current = space->scope;
    }
    if (showHome) {
        current = home_;
    } else if (homeWaits) {
        current = pending_;
    } else if (current == nullptr && !route.workId.isEmpty()) {
        // The work's tab comes once the location is recorded: nothing of another work meanwhile.
        current = pending_;
    } else if (current == nullptr && workspaces_->count() > 0) {
        current = workspaces_->widget(0);
    }
    if (!cache_) {
        // Without kept stacks the current work's frame holds the router's own page.
        const std::shared_ptr<WorkSpace> space = spaces_.value(route.workId);
        // Null at home, or while the work has no tab yet, makes the borrowed frame give the
        // router's pages back.
        hostLegacyWorkspace(atHome ? nullptr : space.get(), route);
    }
    // Needed even when the choice is unchanged, because reordering takes pages out of the stack
    // and can leave another one in front.
    if (current != nullptr) workspaces_->setCurrentWidget(current);
    if (home_ != nullptr) home_->setActive(showHome);
    // Without a cache a work counts as shown only if the borrowed frame exists; otherwise the
    // router's page area shows the work's page unframed.
    const bool showWorkspaces = atHome || (!route.workId.isEmpty() && (cache_ || legacyFrame_ != nullptr));
    content_->setCurrentWidget(showWorkspaces ? static_cast<QWidget*>(workspaces_) : branchArea_);
}

// Brings one work's space in line with its kept stack: placeholder while there is no page,
// navigator and frame built with the first one, new pages added, the top one shown. Without a
// cache it does nothing and the space stays on its placeholder.
void DesktopWorkspaceShell::syncWorkSpace(WorkSpace& space, bool current, const QString& workspaceLocation) {
    const QString& workId = space.workId;
    if (!cache_) return;
    // Only the work in front is activated, and before the entries are read, so a page made by this
    // call is already among them.
    if (current) cache_->activate(workId, QUrl(workspaceLocation).path());
    const std::vector<DesktopWorkRouteEntry>* entries = cache_->entries(workId);
    if (entries == nullptr || entries->empty() || entries->back().page.isNull()) {
        space.layout->setCurrentWidget(space.placeholder);
        return;
    }
    // Happens once per space. A stack that empties later brings back the placeholder but keeps the
    // navigator and the frame.
    if (space.navigator == nullptr) {
        space.navigator = new QStackedWidget;
        space.navigator->setObjectName(QStringLiteral("desktop-work-route-navigator-") + workId);
        new app::DesktopWorkTabScope(space.navigator);
        const DesktopWorkspaceShellServices& services = state_->services();
        if (services.repository) {
            DesktopWorkWorkspaceFrameInputs inputs;
            inputs.repository = services.repository;
            inputs.workId = workId;
            // Known from the start, so the chapter tree loads its outline once, not again for the chapter.
            inputs.chapterId = DesktopWorkRouteState::fromLocation(entries->back().location).chapterId;
            // These panel sources are set only here, at construction; updateFrame() copies them
            // along from the frame's current inputs. A new source has to be added here and in
            // hostLegacyWorkspace().
            inputs.panels.chapterDetail = services.chapterDetail;
            inputs.panels.covers.settings = services.coverSettings;
            inputs.panels.covers.workbench = services.coverWorkbench;
            inputs.panels.covers.generateWithAi = services.coverAi;
            inputs.panels.covers.importImage = services.coverImport;
            inputs.panels.graphPages = services.graphPages;
            inputs.panels.foreshadowingBoard = services.foreshadowingBoard;
            inputs.panels.characterLibrary = services.characterLibrary;
            inputs.panels.aiWorkbench = services.aiWorkbench;
            space.frame = new DesktopWorkWorkspaceFrame(std::move(inputs), space.navigator, space.scope);
            space.layout->addWidget(space.frame);
        } else {
            // The navigator was made without a parent. With a frame the frame takes it in; here
            // the scope does.
            space.navigator->setParent(space.scope);
            space.layout->addWidget(space.navigator);
        }
    }
    for (const DesktopWorkRouteEntry& entry : *entries) {
        QWidget* page = entry.page.data();
        // Pages already in the navigator are skipped, so a repeated refresh adds nothing twice.
        if (page == nullptr || space.navigator->indexOf(page) >= 0) continue;
        // Pages that name themselves keep their name.
        if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("desktop-work-route-page-") + entry.path);
        space.navigator->addWidget(page);
    }
    space.navigator->setCurrentWidget(entries->back().page.data());
    // Needs the old and the new stack together, so shown is overwritten only afterwards.
    forwardWorkStackChange(space.shown, *entries);
    space.shown = *entries;
    space.layout->setCurrentWidget(space.frame != nullptr ? static_cast<QWidget*>(space.frame) : space.navigator);
    if (space.frame == nullptr) return;

    // The chapter comes from the top of the work's own stack, but the question whether the work's
    // home is showing comes from the current location.
    const DesktopWorkRouteState top = DesktopWorkRouteState::fromLocation(entries->back().location);
    const DesktopWorkRouteState shown = DesktopWorkRouteState::fromLocation(workspaceLocation);
    // Opens the last chapter only for the work in front, at its root, and only if no chapter was
    // visited yet. Someone who goes back from a chapter to the work's home therefore stays there.
    updateFrame(*space.frame, top.chapterId, current && shown.isWorkRoot && !cache_->hasVisitedChapter(workId));
}

void DesktopWorkspaceShell::updateFrame(DesktopWorkWorkspaceFrame& frame, const QString& chapterId,
                                        bool opensLastChapter) {
    // Starts from the inputs the frame already has, which keeps the repository, the work and the
    // panel sources.
    DesktopWorkWorkspaceFrameInputs inputs = frame.inputs();
    // A frame is constructed without navigate, so its first pass goes through even if the chapter
    // already matches and fills in the rest. After that only another chapter or auto-open flag
    // reaches setInputs().
    if (inputs.navigate && inputs.chapterId == chapterId && inputs.opensLastChapter == opensLastChapter) return;
    const DesktopWorkspaceShellServices& services = state_->services();
    inputs.chapterId = chapterId;
    inputs.opensLastChapter = opensLastChapter;
    inputs.navigate = [this](const QString& location) { navigateTo(location); };
    inputs.writingModes = &state_->writingModes();
    inputs.editorRegistry = services.editorRegistry;
    if (services.preferences) {
        inputs.preferences = DesktopWritingModeController::readyPreferences(services.preferences);
    }
    inputs.writingSessions = services.writingSessions;
    inputs.settings = settings_.get();
    inputs.saveRecovery = services.saveRecovery;
    inputs.onOpenWorkSettings = [this, workId = inputs.workId] { return commands_->openEditWorkDialog(workId); };
    inputs.panels.wholeBookAnalysis = services.wholeBookAnalysis;
    inputs.clipboard = services.saveRecovery.clipboard;
    if (const std::shared_ptr<const app::AppToastService> toast = services.saveRecovery.toast) {
        inputs.showMessage = [toast](const QString& message) { toast->showInfo(message); };
    }
    frame.setInputs(std::move(inputs));
}

// The way without a route cache: there is just one router page area, so it moves into the frame of
// the work in front and back out. A null current means that no work should hold it.
void DesktopWorkspaceShell::hostLegacyWorkspace(WorkSpace* current, const DesktopWorkRouteState& route) {
    if (legacyFrame_ != nullptr && (current == nullptr || legacyFrame_->inputs().workId != route.workId)) {
        // The router's pages go back to the content area before their frame goes.
        legacyFrame_->editorCanvas()->layout()->removeWidget(branchArea_);
        // Taken out of the frame's canvas and given a new parent before the frame is deleted,
        // otherwise the router's pages would be deleted with it. Index 0 is the place it had at
        // construction.
        content_->insertWidget(0, branchArea_);
        legacyFrame_->hide();
        legacyFrame_->deleteLater();
        legacyFrame_ = nullptr;
    }
    // Without a repository no frame can be built; the page area stays in, or is already back in,
    // the content area.
    if (current == nullptr || !state_->services().repository) return;
    if (legacyFrame_ == nullptr) {
        content_->removeWidget(branchArea_);
        DesktopWorkWorkspaceFrameInputs inputs;
        inputs.repository = state_->services().repository;
        inputs.workId = route.workId;
        inputs.panels.chapterDetail = state_->services().chapterDetail;
        inputs.panels.covers.settings = state_->services().coverSettings;
        inputs.panels.covers.workbench = state_->services().coverWorkbench;
        inputs.panels.covers.generateWithAi = state_->services().coverAi;
        inputs.panels.covers.importImage = state_->services().coverImport;
        inputs.panels.graphPages = state_->services().graphPages;
        inputs.panels.foreshadowingBoard = state_->services().foreshadowingBoard;
        inputs.panels.characterLibrary = state_->services().characterLibrary;
        inputs.panels.aiWorkbench = state_->services().aiWorkbench;
        legacyFrame_ = new DesktopWorkWorkspaceFrame(std::move(inputs), branchArea_, current->scope);
        current->layout->addWidget(legacyFrame_);
        // A stacked layout hides the pages it is not showing, and a change of parent hides a
        // widget too, so the area is shown explicitly.
        branchArea_->show();
    }
    current->layout->setCurrentWidget(legacyFrame_);
    // No cache records visited chapters here, so the route being the work's root is the whole
    // condition.
    updateFrame(*legacyFrame_, route.chapterId, route.isWorkRoot);
}

// A work's own page stack grows and shrinks outside the router: pages learn of
// being covered and shown again through the router's observer all the same.
void DesktopWorkspaceShell::forwardWorkStackChange(const std::vector<DesktopWorkRouteEntry>& before,
                                                   const std::vector<DesktopWorkRouteEntry>& after) {
    // Counts the pages both stacks share from the bottom; only what lies above is reported. From
    // A, B, C to A, D the count is 1: C is popped onto B, B onto A, then D is pushed over A.
    std::size_t common = 0;
    while (common < before.size() && common < after.size() && before[common].page == after[common].page) ++common;
    // From the top down, so each page is reported as leaving before the one it covered. Below the
    // bottom page there is nothing, which an empty page stands for.
    for (std::size_t i = before.size(); i > common; --i) {
        router_->pagePopped(workRoutePage(before[i - 1]), i >= 2 ? workRoutePage(before[i - 2]) : app::DesktopShellPage{});
    }
    // From the bottom up, after all the pops, so each push names the page it really covers.
    for (std::size_t i = common; i < after.size(); ++i) {
        router_->pagePushed(workRoutePage(after[i]), i > 0 ? workRoutePage(after[i - 1]) : app::DesktopShellPage{});
    }
}

void DesktopWorkspaceShell::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The exit button is placed by hand and in no layout, so it has to follow the width here.
    placeOverlays();
}

void DesktopWorkspaceShell::placeOverlays() {
    const bool immersive = state_->writingModes().immersive();
    exitButton_->setVisible(immersive);
    if (!immersive) return;
    // Sized before it is placed, because the next line uses its width: a shell 1200 wide and a
    // button of 100 give x = 1086, 14 pixels from the right edge.
    exitButton_->adjustSize();
    exitButton_->move(width() - 14 - exitButton_->width(), 10);
    // Keeps the button above the content, which fills the same area.
    exitButton_->raise();
}

}  // namespace quillory::desktop

#include "moc_desktop_workspace_shell.cpp"
