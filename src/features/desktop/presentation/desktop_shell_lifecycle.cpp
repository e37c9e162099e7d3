/*
 * Carries the desktop window and tray icon from start to exit: closing, hiding to the tray,
 * quitting, the tray menu and the remembered window geometry. The constructor connects the window
 * and tray signals, and start() must follow to read the preference and install the tray. A window
 * close and a quit both pass through the coordinator into performNativeExit(), which saves the
 * open editors before it hides or destroys anything. Tray menu rebuilds and tray navigation
 * suspend, so they compare a revision number afterwards and give way to newer requests. Geometry
 * changes collect in a pending list that a quiet timer, the exit or the destructor writes out.
 */
#include "features/desktop/presentation/desktop_shell_lifecycle.h"

#include "features/desktop/presentation/desktop_shell_commands.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"
#include "features/desktop/application/desktop_workspace_store.h"
#include "features/desktop/domain/desktop_window_preference_keys.h"
#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "data/database/live_query.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/desktop/application/desktop_tray_menu.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/story/domain/nouvra_work.h"
#include "features/chapter_page/presentation/editor_save_recovery.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "platform/tray/tray_service.h"
#include "platform/window/desktop_main_window.h"

#include <QDebug>

namespace quillory::desktop {

namespace {

const QString kLifecycleFailureTag = QStringLiteral("desktop-shell-lifecycle");
// Smallest size persistBounds() will remember; a window under either limit leaves the stored size
// as it was.
constexpr int kMinimumStoredWidth = 900;
constexpr int kMinimumStoredHeight = 600;

// The work's editors saved; a failure or refusal is noted instead of thrown, so
// the exit can tell it apart from a wait that hangs.
QCoro::Task<void> lifecycleQuiescence(std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry,
                                      QString workId, std::shared_ptr<bool> refused) {
    try {
        QCoro::Task<void> waiting = registry->waitForQuiescence(workId);
        co_await waiting;
    } catch (...) {
        *refused = true;
    }
}


// Drops the bool of a menu build so that it can be spawned as a plain task. The build is taken by
// value and so lives in this coroutine's frame until it ends.
QCoro::Task<void> lifecycleAwaitMenu(QCoro::Task<bool> building) { co_await building; }

}  // namespace

DesktopShellLifecycle::DesktopShellLifecycle(DesktopShellLifecycleInputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)) {
    // Single shot, and started again by each queued change, so the write comes once the window has
    // been left alone for the whole interval.
    windowStateTimer_.setSingleShot(true);
    windowStateTimer_.setInterval(inputs_.windowStateQuiet);
    connect(&windowStateTimer_, &QTimer::timeout, this, &DesktopShellLifecycle::writeWindowState);
    if (platform::DesktopMainWindow* window = inputs_.window) {
        connect(window, &platform::DesktopMainWindow::closeRequested, this,
                [this] { spawnReported(handleNativeWindowClose(), kLifecycleFailureTag); });
        connect(window, &platform::DesktopMainWindow::exitRequested, this,
                [this] { spawnReported(exitApplication(), kLifecycleFailureTag); });
        connect(window, &platform::DesktopMainWindow::moved, this, &DesktopShellLifecycle::persistPosition);
        connect(window, &platform::DesktopMainWindow::resized, this, &DesktopShellLifecycle::persistBounds);
        // The flag is set here directly, so a later refreshWindowMaximized() finds nothing changed
        // and does not emit a second time.
        connect(window, &platform::DesktopMainWindow::maximized, this, [this] {
            persistMaximized(true);
            windowMaximized_ = true;
            Q_EMIT changed();
        });
        connect(window, &platform::DesktopMainWindow::unmaximized, this, [this] {
            persistMaximized(false);
            // The size is queued again on leaving the maximized state because persistBounds()
            // ignores whatever happens while the window is maximized.
            persistBounds();
            windowMaximized_ = false;
            Q_EMIT changed();
        });
        connect(window, &platform::DesktopMainWindow::restored, this, &DesktopShellLifecycle::refreshWindowMaximized);
        windowMaximized_ = window->isMaximized();
    }
    if (platform::TrayService* tray = inputs_.tray) {
        connect(tray, &platform::TrayService::leftPressed, this, &DesktopShellLifecycle::restoreFromTray);
        connect(tray, &platform::TrayService::rightPressed, this, [this] {
            spawnReported(refreshCloseToTrayPreference(), kLifecycleFailureTag);
            if (inputs_.tray) inputs_.tray->popUpMenu();
        });
        // Hosts that show the menu themselves: the switch must read true all the same.
        connect(tray, &platform::TrayService::menuAboutToShow, this,
                [this] { spawnReported(refreshCloseToTrayPreference(), kLifecycleFailureTag); });
        connect(tray, &platform::TrayService::itemChosen, this, &DesktopShellLifecycle::onTrayItem);
    }
}

// Writes geometry still waiting for the timer, which dies with this object. The write reads the
// preferences through inputs_.state, so the shell state has to outlive the lifecycle.
DesktopShellLifecycle::~DesktopShellLifecycle() { writeWindowState(); }

void DesktopShellLifecycle::start() {
    const std::shared_ptr<platform::PreferenceStore> preferences = inputs_.state->services().preferences;
    // Both fields are set before installTray(), which builds the first menu from them. A missing
    // store or an unset key counts as off.
    closeToTray_ = preferences && preferences->readBool(kCloseToTrayKey).value_or(false);
    menuInEnglish_ = !l10n::AppLanguage::isChinese();
    if (inputs_.tray) {
        // The unique connection keeps a second start() from connecting twice. Qt can only match
        // member function slots for this, so a lambda here would lose the protection.
        connect(inputs_.tray, &platform::TrayService::hostAvailabilityChanged, this,
                &DesktopShellLifecycle::followTrayHost, Qt::UniqueConnection);
    }
    installTray();
}

void DesktopShellLifecycle::followTrayHost(bool available) {
    // A host that reports itself again while the tray is installed changes nothing; one that comes
    // back after going away gets a fresh install.
    if (available) {
        if (!trayReady_) installTray();
        return;
    }
    // With trayReady_ off, a window close exits for real instead of hiding, and dropping the live
    // query stops menu rebuilds for a tray that is gone.
    trayReady_ = false;
    activeWorks_.reset();
    // A window hidden to a tray that went away would be out of reach.
    if (hiddenToTray_) restoreFromTray();
    Q_EMIT changed();
}

void DesktopShellLifecycle::installTray() {
    if (inputs_.tray) {
        try {
            // The first menu has no recent works; the live query below supplies them. A failed
            // install leaves trayReady_ false, so the application runs on without a tray and never
            // hides to it.
            trayReady_ = inputs_.tray->install(inputs_.trayIcon, inputs_.trayTooltip,
                                               desktop::desktopTrayMenu({}, closeToTray_, menuInEnglish_));
        } catch (const std::exception& error) {
            qWarning().noquote() << "Quillory tray initialization failed: " + QString::fromUtf8(error.what());
            trayReady_ = false;
        }
    }
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.state->services().repository;
    if (!trayReady_ || !repository) return;
    // Each new list of active works rebuilds the recent works.
    activeWorks_ = repository->watchActiveWorks();
    connect(activeWorks_.get(), &database::LiveQueryBase::updated, this, [this] {
        // A failed update keeps the menu that is already showing rather than emptying its recent
        // works.
        if (activeWorks_->error()) {
            qWarning().noquote() << QStringLiteral("Quillory tray recent works update failed: ") +
                                        describeException(activeWorks_->error()).text;
            return;
        }
        if (activeWorks_->value()) {
            // Handing the list over spares updateTrayMenu() a second read of the repository.
            spawnReported(lifecycleAwaitMenu(updateTrayMenu(*activeWorks_->value())), kLifecycleFailureTag);
        }
    });
}

void DesktopShellLifecycle::tell(const QString& text) const {
    if (inputs_.context && inputs_.showMessage) inputs_.showMessage(text);
}

QCoro::Task<void> DesktopShellLifecycle::handleNativeWindowClose() {
    // Differs from exitApplication() only in the flag: a close may end in the tray, while a quit
    // goes through to the end. performNativeExit() tells them apart by exitRequested().
    QCoro::Task<void> closing = coordinator_.close([this] { return performNativeExit(); }, false);
    co_await closing;
}

QCoro::Task<void> DesktopShellLifecycle::exitApplication() {
    QCoro::Task<void> closing = coordinator_.close([this] { return performNativeExit(); }, true);
    co_await closing;
}

QCoro::Task<void> DesktopShellLifecycle::performNativeExit() {
    QPointer<DesktopShellLifecycle> self(this);
    // The preference may have been changed in the store since it was last read, so a close reads
    // it afresh. A quit skips this because it does not hide to the tray. The false leaves the menu
    // and listeners alone.
    if (!coordinator_.exitRequested()) {
        QCoro::Task<void> reading = refreshCloseToTrayPreference(false);
        co_await reading;
    }
    QCoro::Task<bool> flushing = flushOpenWorkEditors();
    const bool flushed = co_await flushing;
    // Unsaved work stops the close here, before anything is hidden or removed. This holds for
    // hiding to the tray as well as for exiting.
    if (!self || !flushed) co_return;
    platform::DesktopMainWindow* window = inputs_.window;
    try {
        // Hiding needs a working tray as well as the setting. With closeToTray_ true but
        // trayReady_ false the window would have no icon to bring it back, so the close goes on to
        // a real exit.
        if (!coordinator_.exitRequested() && closeToTray_ && trayReady_) {
            if (window != nullptr) {
                window->hide();
                hiddenToTray_ = true;
            }
            // A Quit during the hide goes on to the end.
            if (!self || !coordinator_.exitRequested()) co_return;
        }
        if (inputs_.beforeExit) {
            QCoro::Task<void> settling = inputs_.beforeExit();
            co_await settling;
            if (!self) co_return;
            // Read again because the window may have gone while beforeExit was awaited.
            window = inputs_.window;
        }
        // Does not wait for the quiet timer: a move made just before the exit is written before
        // the window is destroyed.
        writeWindowState();
        if (trayReady_) {
            if (inputs_.tray) inputs_.tray->remove();
            trayReady_ = false;
        }
        if (window != nullptr) {
            window->hide();
            window->destroy();
        }
    } catch (...) {
        if (self) tell(l10n::AppLocalizations::of().desktopLifecycleCloseFailed());
    }
}

QCoro::Task<bool> DesktopShellLifecycle::flushOpenWorkEditors() {
    QCoro::Task<bool> flushing = coordinator_.flush([this] { return flushEveryOpenWork(); });
    const bool flushed = co_await flushing;
    co_return flushed;
}

QCoro::Task<bool> DesktopShellLifecycle::flushEveryOpenWork() {
    QPointer<DesktopShellLifecycle> self(this);
    DesktopWorkspaceShellState& state = *inputs_.state;
    if (const std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry = state.services().editorRegistry) {
        // A copy of the tab list, since tabs can open or close while a save is awaited in the
        // loop.
        const QList<DesktopWorkTab> tabs = state.tabs().tabs();
        for (const DesktopWorkTab& tab : tabs) {
            const QString workId = tab.workId;
            // Shared because a wait given up as hung can still finish after this function has
            // returned, and it then writes to the flag.
            const auto refused = std::make_shared<bool>(false);
            chapter_page::EditorSaveBarrier barrier;
            barrier.isClean = [registry, workId] {
                return registry->saveStatus(workId) == cloud_backup::CloudBackupEditorSaveStatus::clean;
            };
            barrier.waitForSaved = [registry, workId, refused] { return lifecycleQuiescence(registry, workId, refused); };
            barrier.draftMarkdown = [registry, workId] { return registry->draftMarkdown(workId); };
            chapter_page::EditorSaveRecoveryServices recovery = state.services().saveRecovery;
            recovery.timer = inputs_.saveWaitTimer;
            // A hung save offers the draft after 12 s rather than leaving a window that cannot close.
            QCoro::Task<bool> waiting = chapter_page::flushEditorOrRecover(inputs_.context, std::move(barrier), recovery);
            const bool saved = co_await waiting;
            if (!self) co_return false;
            // Checked before saved: lifecycleQuiescence() swallows the exception, so to the
            // barrier a refused save looks like a wait that ended normally. The first work that
            // fails ends the loop, and the remaining tabs are not tried.
            if (*refused) {
                tell(l10n::AppLocalizations::of().desktopLifecycleCloseNotSaved());
                co_return false;
            }
            if (!saved) co_return false;
        }
    }
    // Reached only when every tab's editor passed, or when there is no editor registry; the
    // workspace's own writes are waited for in both cases.
    if (DesktopWorkspaceStore* store = state.store()) {
        QCoro::Task<void> settling = store->waitForPendingWrites();
        co_await settling;
    }
    co_return true;
}

QCoro::Task<void> DesktopShellLifecycle::refreshCloseToTrayPreference(bool updateTrayMenu) {
    const std::shared_ptr<platform::PreferenceStore> preferences = inputs_.state->services().preferences;
    const bool stored = preferences && preferences->readBool(kCloseToTrayKey).value_or(false);
    // The usual case is no change, and then neither the signal nor a menu rebuild happens. This
    // matters because the tray asks for a refresh each time its menu is about to show.
    if (stored == closeToTray_ || !inputs_.context) co_return;
    closeToTray_ = stored;
    if (!updateTrayMenu) co_return;
    Q_EMIT changed();
    if (trayReady_) {
        QCoro::Task<void> rebuilding = refreshTrayMenu();
        co_await rebuilding;
    }
}

void DesktopShellLifecycle::setCloseToTray(bool on) {
    // The field and the store change before the menu is rebuilt. The rebuild reads the field, and
    // a refresh that found the old value in the store would turn the switch back.
    closeToTray_ = on;
    Q_EMIT changed();
    if (const std::shared_ptr<platform::PreferenceStore> preferences = inputs_.state->services().preferences) {
        preferences->writeBool(kCloseToTrayKey, on);
    }
    spawnReported(refreshTrayMenu(), kLifecycleFailureTag);
}

QCoro::Task<void> DesktopShellLifecycle::refreshTrayMenu() {
    if (!trayReady_) co_return;
    try {
        QCoro::Task<bool> building = updateTrayMenu();
        co_await building;
    } catch (...) {
        // A menu that could not be built leaves the last one in place.
    }
}

QCoro::Task<bool> DesktopShellLifecycle::updateTrayMenu(std::optional<std::vector<library::NouvraWork>> worksSnapshot) {
    QPointer<DesktopShellLifecycle> self(this);
    // Numbers this build so that only the latest one reaches the tray. If build 1 is still listing
    // works when build 2 starts, the counter is 2 when build 1 resumes, and it returns false
    // without touching the menu.
    const int revision = ++trayMenuRevision_;
    const bool english = !l10n::AppLanguage::isChinese();
    std::vector<library::NouvraWork> works;
    // Works come from the caller's snapshot, else from the injected listing, else from the
    // repository. A listing that fails yields a menu without recent works, so the other entries
    // stay usable.
    if (worksSnapshot) {
        works = std::move(*worksSnapshot);
    } else if (inputs_.activeWorks) {
        try {
            QCoro::Task<std::vector<library::NouvraWork>> listing = inputs_.activeWorks();
            works = co_await listing;
        } catch (...) {
            works.clear();
        }
    } else if (const std::shared_ptr<story::StoryWorkspaceRepository> repository =
                   inputs_.state->services().repository) {
        try {
            QCoro::Task<std::vector<library::NouvraWork>> listing = repository->listActiveWorks();
            works = co_await listing;
        } catch (...) {
            works.clear();
        }
    }
    if (!self || !inputs_.context || revision != trayMenuRevision_ || !inputs_.tray) co_return false;
    // Records the language the menu was really built in, read before the wait. If the language
    // changed meanwhile, followLanguage() can still see the mismatch.
    menuInEnglish_ = english;
    inputs_.tray->setMenu(desktop::desktopTrayMenu(works, closeToTray_, english));
    co_return true;
}

void DesktopShellLifecycle::followLanguage() {
    // The two flags are opposites, so equal values mean a stale menu. With Chinese now active and
    // menuInEnglish_ true, both are true and the menu is rebuilt; with menuInEnglish_ false
    // nothing happens.
    if (l10n::AppLanguage::isChinese() == menuInEnglish_) spawnReported(refreshTrayMenu(), kLifecycleFailureTag);
}

void DesktopShellLifecycle::onTrayItem(const QString& key) {
    if (key.startsWith(u"work:")) {
        // Skips the five characters of the prefix: "work:42" opens the work with id "42". Keys
        // that match no branch are ignored.
        spawnReported(openTrayWork(key.mid(5)), kLifecycleFailureTag);
    } else if (key == u"open_bookshelf") {
        spawnReported(openFromTray(), kLifecycleFailureTag);
    } else if (key == u"new_work") {
        spawnReported(openNewWorkFromTray(), kLifecycleFailureTag);
    } else if (key == u"close_to_tray") {
        setCloseToTray(!closeToTray_);
    } else if (key == u"exit") {
        spawnReported(exitApplication(), kLifecycleFailureTag);
    }
}

void DesktopShellLifecycle::restoreFromTray() {
    // Also runs when the tray icon is pressed with the window already showing, where clearing the
    // flag has no effect.
    hiddenToTray_ = false;
    if (inputs_.window) inputs_.window->restore();
}

QCoro::Task<void> DesktopShellLifecycle::openFromTray() {
    // Raising the revision marks this as the newest navigation. If the number has moved on once
    // the window is restored, something newer has started and this one gives way.
    const int revision = inputs_.state->raiseNavigationRevision();
    restoreFromTray();
    if (!inputs_.context || inputs_.state->navigationRevision() != revision) co_return;
    QCoro::Task<void> going = inputs_.state->navigateAway(QStringLiteral("/home"));
    co_await going;
}

QCoro::Task<void> DesktopShellLifecycle::openNewWorkFromTray() {
    const int revision = inputs_.state->raiseNavigationRevision();
    restoreFromTray();
    if (!inputs_.context || inputs_.state->navigationRevision() != revision || inputs_.commands == nullptr) co_return;
    QCoro::Task<void> opening = inputs_.commands->openNewWorkDialog();
    co_await opening;
}

QCoro::Task<void> DesktopShellLifecycle::openTrayWork(QString workId) {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.state->services().repository;
    if (!repository) co_return;
    QPointer<DesktopShellLifecycle> self(this);
    DesktopWorkspaceShellState* state = inputs_.state;
    // The revision is taken before the window is restored and the work loaded, checked after each,
    // and then handed to openWork().
    const int revision = state->raiseNavigationRevision();
    restoreFromTray();
    if (!inputs_.context || state->navigationRevision() != revision) co_return;
    std::optional<library::NouvraWork> work;
    bool failed = false;
    try {
        QCoro::Task<std::optional<library::NouvraWork>> loading = repository->getWork(workId);
        work = co_await loading;
    } catch (...) {
        failed = true;
    }
    if (!self || !inputs_.context || state->navigationRevision() != revision) co_return;
    // The menu can be older than the data, for example when a work was archived after the menu was
    // built. Such a work, a model essay or a failed load leads to the home page.
    if (failed || !work || work->isArchived || work->isModelEssay) {
        QCoro::Task<void> going = state->navigateAway(QStringLiteral("/home"));
        co_await going;
        co_return;
    }
    QCoro::Task<void> opening = state->openWork(*work, revision);
    co_await opening;
}

void DesktopShellLifecycle::closeWindow() {
    if (inputs_.window) inputs_.window->requestClose();
}

void DesktopShellLifecycle::toggleWindowMaximize() {
    platform::DesktopMainWindow* window = inputs_.window;
    if (window == nullptr) return;
    if (window->isMaximized()) {
        window->unmaximize();
    } else {
        window->maximize();
    }
    // Reads the state back from the window instead of assuming that the request took effect.
    refreshWindowMaximized();
}

void DesktopShellLifecycle::minimizeWindow() {
    if (inputs_.window) inputs_.window->minimize();
}

void DesktopShellLifecycle::refreshWindowMaximized() {
    const bool maximized = inputs_.window && inputs_.window->isMaximized();
    if (maximized == windowMaximized_) return;
    windowMaximized_ = maximized;
    Q_EMIT changed();
}

void DesktopShellLifecycle::persistPosition() {
    platform::DesktopMainWindow* window = inputs_.window;
    // A maximized or full-screen window sits at the screen's position, which would overwrite the
    // place to return to. Some hosts do not report a position at all.
    if (window == nullptr || window->isMaximized() || window->isFullScreen() || !window->reportsPosition()) return;
    const QPoint at = window->position();
    queueWindowState(QString::fromLatin1(window_preference_keys::kX), double(at.x()));
    queueWindowState(QString::fromLatin1(window_preference_keys::kY), double(at.y()));
}

void DesktopShellLifecycle::persistBounds() {
    platform::DesktopMainWindow* window = inputs_.window;
    if (window == nullptr || window->isMaximized() || window->isFullScreen()) return;
    const QSize size = window->size();
    // Width and height are kept or dropped together: 900 by 600 is stored, while 899 by 700 queues
    // neither value.
    if (size.width() < kMinimumStoredWidth || size.height() < kMinimumStoredHeight) return;
    queueWindowState(QString::fromLatin1(window_preference_keys::kWidth), double(size.width()));
    queueWindowState(QString::fromLatin1(window_preference_keys::kHeight), double(size.height()));
}

void DesktopShellLifecycle::persistMaximized(bool maximized) {
    queueWindowState(QString::fromLatin1(window_preference_keys::kMaximized), maximized);
}

void DesktopShellLifecycle::queueWindowState(const QString& key, const QVariant& value) {
    // Each write rewrites the preference file: a drag's many moves become one.
    const auto same = std::find_if(pendingWindowState_.begin(), pendingWindowState_.end(),
                                   [&key](const auto& pending) { return pending.first == key; });
    if (same != pendingWindowState_.end()) {
        same->second = value;
    } else {
        pendingWindowState_.emplace_back(key, value);
    }
    // Starting a running timer begins the interval again, so a drag without pauses puts off the
    // write until it stops.
    windowStateTimer_.start();
}

void DesktopShellLifecycle::writeWindowState() {
    windowStateTimer_.stop();
    if (pendingWindowState_.empty()) return;
    // The list is emptied before writing, so the destructor's call after an exit finds nothing
    // left and does not write the same values again.
    const std::vector<std::pair<QString, QVariant>> pending = std::exchange(pendingWindowState_, {});
    const std::shared_ptr<platform::PreferenceStore> preferences = inputs_.state->services().preferences;
    if (!preferences) return;
    try {
        for (const auto& [key, value] : pending) preferences->write(key, value);
    } catch (...) {
        // The next move or resize tries again.
    }
}

}  // namespace quillory::desktop

#include "moc_desktop_shell_lifecycle.cpp"
