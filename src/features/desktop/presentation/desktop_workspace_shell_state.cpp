/*
 * Keeps the open work tabs, the current location and the saved tab snapshot in step. Outside moves
 * come in through setLocation, which defers the tab update to a later turn of the event loop;
 * moves wanted here go out through the navigate hook. openWork and navigateAway flush the active
 * work's editor first, then compare navigationRevision_ with the number they took, so an older
 * flow stops once a newer move has begun. start launches the restore, and persistWorkspace writes
 * nothing until that restore has finished. The coroutines hold a QPointer to the object and check
 * it after waiting, before they touch members again.
 */
#include "features/desktop/presentation/desktop_workspace_shell_state.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "features/desktop/application/desktop_workspace_store.h"
#include "core/query_component.h"
#include "core/uncaught_failure.h"
#include "data/database/live_query.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/desktop/application/desktop_last_chapter.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"
#include "features/chapter_page/presentation/desktop_editor_save_barrier.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_language.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace quillory::desktop {

namespace {

const QString kShellStateFailureTag = QStringLiteral("desktop-workspace-shell");
// How long home holds its bookshelf back for a saved work the router is entering.
constexpr int kSavedWorkEntryWait = 1000;

// A location that strict parsing rejects gives an empty path, which equals no route. The query is
// left out: "/home?tab=1" gives "/home".
QString shellLocationPath(const QString& location) {
    const QUrl url(location, QUrl::StrictMode);
    return url.isValid() ? url.path() : QString();
}

bool isWorkLocation(const QString& location) {
    return !DesktopWorkRouteState::fromLocation(location).workId.isEmpty();
}

// The chapter id is encoded before it joins the path, so that a slash inside an id is not read as
// one more path segment.
QString chapterLocationOf(const QString& workId, const QString& chapterId) {
    return DesktopTabsController::workLocation(workId) + QStringLiteral("/chapter/") + encodeUriComponent(chapterId);
}

}  // namespace

// Only builds the parts; reading the snapshot and connecting signals wait for start. Without
// preferences there is no store_, so tabs are neither read back nor saved, but writingModes_ is
// created either way and is used elsewhere without a null check.
DesktopWorkspaceShellState::DesktopWorkspaceShellState(QString location, DesktopWorkspaceShellServices services,
                                                       DesktopWorkspaceShellHooks hooks, QObject* parent)
    : QObject(parent), services_(std::move(services)), hooks_(std::move(hooks)), location_(std::move(location)) {
    // A sign-in page is no place to come back to. Started at "/login", location_ is "/login" while
    // the workspace behind it is "/home".
    lastWorkspaceLocation_ = isDesktopAuthModalLocation(location_) ? QStringLiteral("/home") : location_;
    desktop::DesktopWritingModeController::Services modes;
    if (services_.preferences) {
        modes.preferences = desktop::DesktopWritingModeController::readyPreferences(services_.preferences);
        store_ = std::make_unique<DesktopWorkspaceStore>(services_.preferences);
    }
    writingModes_ = std::make_unique<desktop::DesktopWritingModeController>(std::move(modes));
}

DesktopWorkspaceShellState::~DesktopWorkspaceShellState() {
    // Cut first, so that a change signalled during teardown cannot reach persistWorkspace.
    disconnect(&tabs_, nullptr, this, nullptr);
    writingModes_->dispose();
}

bool DesktopWorkspaceShellState::isDesktopAuthModalLocation(const QString& location) {
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid()) return false;
    static const QStringList kSignInPaths = {QStringLiteral("/login"), QStringLiteral("/user/login"),
                                             QStringLiteral("/user/register"), QStringLiteral("/user/forgot-password"),
                                             QStringLiteral("/user/dev-auth-entry")};
    // Compares the whole path and ignores the query: "/login?next=x" counts as sign-in,
    // "/login/help" does not.
    return kSignInPaths.contains(url.path());
}

// The page behind an open sign-in page, otherwise the location itself. With "/user/login" opened
// over "/home" this gives "/home".
QString DesktopWorkspaceShellState::workspaceLocation() const {
    return isDesktopAuthModalLocation(location_) ? lastWorkspaceLocation_ : location_;
}

void DesktopWorkspaceShellState::tell(const QString& english, const QString& chinese) const {
    if (hooks_.showMessage) hooks_.showMessage(l10n::AppLanguage::isChinese() ? chinese : english);
}

// Only asks for the move. location_ changes in setLocation, so code after this call may still see
// the old location unless the hook has called back before returning.
void DesktopWorkspaceShellState::goTo(const QString& location) {
    if (hooks_.navigate) hooks_.navigate(location);
}

void DesktopWorkspaceShellState::enterSavedWork(const QString& location) {
    // Set before the move, because setLocation clears it and may run while goTo is still on the
    // stack. Set afterwards, it would stay on after a successful entry.
    enteringSavedWork_ = true;
    goTo(location);
    // A move the router refused leaves home where it was: it waits no longer.
    QPointer<DesktopWorkspaceShellState> self(this);
    // If setLocation took a workspace location in the meantime, the flag is already off and the
    // timer does nothing.
    QTimer::singleShot(kSavedWorkEntryWait, this, [self] {
        if (!self || !self->enteringSavedWork_) return;
        self->enteringSavedWork_ = false;
        // This can be the second restoreSettled, after the one from restoreWorkspace, so listeners
        // must cope with a repeat.
        Q_EMIT self->restoreSettled();
    });
}

void DesktopWorkspaceShellState::start() {
    if (!isDesktopAuthModalLocation(location_) && !tabs_.observeLocation(location_) && isWorkLocation(location_)) {
        // A fourth work at start: back to where the tabs are, without a message.
        QPointer<DesktopWorkspaceShellState> self(this);
        // The zero timer makes the move from the event loop, after start has returned to its
        // caller.
        QTimer::singleShot(0, this, [self] {
            if (self) self->navigateToActiveOrHome();
        });
    }
    connect(&tabs_, &DesktopTabsController::changed, this, &DesktopWorkspaceShellState::persistWorkspace);
    spawnReported(restoreWorkspace(), kShellStateFailureTag);
    spawnReported(writingModes_->load(), kShellStateFailureTag);
    if (services_.repository) {
        trashedWorks_ = services_.repository->watchTrashWorks();
        // Each update of the trash list checks the open tabs again. Passes may overlap, which
        // removedClosing_ handles.
        connect(trashedWorks_.get(), &database::LiveQueryBase::updated, this,
                [this] { spawnReported(closeRemovedWorks(), kShellStateFailureTag); });
    }
    if (const std::optional<QString> workId = DesktopTabsController::workIdForLocation(location_)) {
        QPointer<DesktopWorkspaceShellState> self(this);
        const QString id = *workId;
        QTimer::singleShot(0, this, [self, id] {
            if (self) spawnReported(self->loadTitle(id), kShellStateFailureTag);
        });
    }
}

void DesktopWorkspaceShellState::navigateToActiveOrHome() {
    const std::optional<QString> active = tabs_.activeWorkId();
    const QString target = active ? tabs_.locationFor(*active) : QStringLiteral("/home");
    // After a refused work, location_ still names that work, so the target differs and the move is
    // made. When the target is already on show, nothing is asked.
    if (target != location_) goTo(target);
}

// A repeated location returns at once and does not raise the revision, so it cancels no waiting
// flow.
void DesktopWorkspaceShellState::setLocation(const QString& location) {
    if (location == location_) return;
    location_ = location;
    // A sign-in page changes location_ alone: the workspace behind it and the revision stay. A
    // flushCurrentWork in progress still answers false, because it compares location_ itself.
    if (isDesktopAuthModalLocation(location)) return;
    lastWorkspaceLocation_ = location;
    enteringSavedWork_ = false;
    // Outdates every openWork or navigateAway still waiting: one that took 4 finds 5 and gives up.
    ++navigationRevision_;
    QPointer<DesktopWorkspaceShellState> self(this);
    QTimer::singleShot(0, this, [self, location] {
        // With moves to A and then B before the event loop turns, the call for A finds B in
        // location_ and does nothing, so a page merely passed through gets no tab.
        if (self && self->location_ == location) self->afterLocationChange(location);
    });
}

// Runs once the location has settled. The tab limit is checked before the tabs observe the
// location, so a refused work is dropped from the route cache, reported and left again without a
// title read or a save.
void DesktopWorkspaceShellState::afterLocationChange(QString location) {
    writingModes_->onPeripheralAction();
    const std::optional<QString> workId = DesktopTabsController::workIdForLocation(location);
    if (workId && !tabs_.canOpenWork(*workId)) {
        if (services_.routeCache) services_.routeCache->remove(*workId);
        tell(kTabLimitMessageEn, QStringLiteral("最多同时打开 3 个作品，请先关闭一个作品标签。"));
        navigateToActiveOrHome();
        return;
    }
    // A location the tabs do not take ends here, with no title read and no save.
    if (!tabs_.observeLocation(location)) return;
    if (workId) spawnReported(loadTitle(*workId), kShellStateFailureTag);
    persistWorkspace();
}

void DesktopWorkspaceShellState::persistWorkspace() {
    // Before the restore completes, the tabs may hold just the start location. Saving then would
    // replace the snapshot with that shorter list.
    if (!restored_ || !services_.repository || !store_) return;
    DesktopWorkspaceSnapshot snapshot{.tabs = tabs_.tabs(), .activeWorkId = tabs_.activeWorkId()};
    spawnReported(store_->write(snapshot), kShellStateFailureTag);
}

// Runs one read per work at a time; a second call for the same work returns at once. The local
// repository pointer keeps the repository alive if the shell state goes away during the read.
QCoro::Task<void> DesktopWorkspaceShellState::loadTitle(QString workId) {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services_.repository;
    if (!repository || titleLoads_.contains(workId)) co_return;
    titleLoads_.insert(workId);
    QPointer<DesktopWorkspaceShellState> self(this);
    std::optional<library::NouvraWork> work;
    try {
        QCoro::Task<std::optional<library::NouvraWork>> loading = repository->getWork(workId);
        work = co_await loading;
    } catch (...) {
        // The tab keeps its title.
    }
    if (!self) co_return;
    // Taken out after success and failure alike, so a later visit to the work can read its title
    // again.
    titleLoads_.remove(workId);
    if (work) tabs_.setTitle(workId, work->title);
}

// Decides where a restored tab opens. A location without a chapter, or whose chapter still belongs
// to the work, is kept, and so is one whose check fails, since a read error does not prove the
// chapter gone. Otherwise the last body chapter stands in: with c1 and c2 of kind Chapter followed
// by an entry of another kind, the tab opens at c2.
QCoro::Task<QString> DesktopWorkspaceShellState::restoredLocation(library::NouvraWork work, QString savedLocation) {
    const DesktopWorkRouteState saved = DesktopWorkRouteState::fromLocation(savedLocation);
    if (saved.chapterId.isEmpty()) co_return savedLocation;
    // The shell may close while the chapter is read.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services_.repository;
    // One row for the usual case; the whole list only to find a stand-in for a chapter gone.
    try {
        QCoro::Task<std::optional<library::NouvraChapter>> finding = repository->getChapter(saved.chapterId);
        const std::optional<library::NouvraChapter> chapter = co_await finding;
        // A chapter that now sits in another work counts as gone, so the tab does not open on a
        // chapter of a different work.
        if (chapter && chapter->workId == work.id) co_return savedLocation;
    } catch (...) {
        co_return savedLocation;
    }
    std::vector<library::NouvraChapter> chapters;
    try {
        QCoro::Task<std::vector<library::NouvraChapter>> listing = repository->listChapters(work.id);
        chapters = co_await listing;
    } catch (...) {
        co_return savedLocation;
    }
    const auto lastBody = std::find_if(chapters.rbegin(), chapters.rend(), [](const library::NouvraChapter& c) {
        return c.kind == library::NouvraChapterKind::Chapter;
    });
    // Without any body chapter the tab opens at the root of the work.
    if (lastBody == chapters.rend()) co_return DesktopTabsController::workLocation(work.id);
    co_return chapterLocationOf(work.id, lastBody->id);
}

// An empty result means the tab is left out of the bar. The title comes from the work as stored
// now, not from the snapshot. The repository must be set; restoreSavedWorkspace checks that before
// it calls this.
QCoro::Task<std::optional<DesktopWorkTab>> DesktopWorkspaceShellState::restoredTab(DesktopWorkTab saved) {
    QPointer<DesktopWorkspaceShellState> self(this);
    try {
        QCoro::Task<std::optional<library::NouvraWork>> loading = services_.repository->getWork(saved.workId);
        const std::optional<library::NouvraWork> work = co_await loading;
        if (!self) co_return std::nullopt;
        // Archived works and samples leave the bar; trashed ones keep their tab.
        if (!work || work->isArchived || work->isModelEssay) co_return std::nullopt;
        QCoro::Task<QString> locating = restoredLocation(*work, saved.location);
        const QString location = co_await locating;
        co_return DesktopWorkTab{.workId = saved.workId, .title = work->title, .location = location};
    } catch (...) {
        // This tab alone is dropped.
    }
    co_return std::nullopt;
}

// The saved work may be entered only while the user is still where the app started and that is
// home. location_ is tested separately because workspaceLocation looks through a sign-in page and
// would report "/home" behind it.
bool DesktopWorkspaceShellState::mayEnterSavedWork(const QString& startLocation) const {
    const QString now = workspaceLocation();
    return !isDesktopAuthModalLocation(location_) && shellLocationPath(now) == u"/home" && now == startLocation;
}

QCoro::Task<void> DesktopWorkspaceShellState::restoreWorkspace() {
    QPointer<DesktopWorkspaceShellState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> restoring = restoreSavedWorkspace();
        co_await restoring;
    } catch (...) {
        // Held until the restore is marked settled, then thrown again below so that spawnReported
        // still receives the failure.
        failure = std::current_exception();
    }
    // Settled however it ended, so nothing waits for it for ever; a failed
    // restore still saves nothing over the snapshot.
    if (self) {
        // Set before the signal, so that a slot reading the flag already sees the settled state.
        restoreSettled_ = true;
        Q_EMIT restoreSettled();
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> DesktopWorkspaceShellState::restoreSavedWorkspace() {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services_.repository;
    // Returns with restored_ still false. persistWorkspace also stops without a repository, so
    // nothing is saved in this case.
    if (!repository) co_return;
    QPointer<DesktopWorkspaceShellState> self(this);
    // Taken before the first wait; later comparisons with it show whether the location moved
    // during the reads.
    const QString startLocation = workspaceLocation();
    std::optional<DesktopWorkspaceSnapshot> snapshot;
    if (store_) {
        QCoro::Task<std::optional<DesktopWorkspaceSnapshot>> reading = store_->read();
        snapshot = co_await reading;
        if (!self) co_return;
    }
    bool entered = false;
    if (snapshot) {
        // The active work is read first and entered at once; the other tabs
        // are read after, while its pages load, and join the bar when read.
        std::optional<QString> front;
        std::optional<DesktopWorkTab> frontTab;
        // With no active work in the snapshot, the empty optional equals no tab id, so front stays
        // empty and all tabs are read in the loop below.
        const auto saved = std::find_if(snapshot->tabs.cbegin(), snapshot->tabs.cend(), [&](const DesktopWorkTab& tab) {
            return tab.workId == snapshot->activeWorkId;
        });
        if (saved != snapshot->tabs.cend()) {
            front = saved->workId;
            QCoro::Task<std::optional<DesktopWorkTab>> reading = restoredTab(*saved);
            frontTab = co_await reading;
            if (!self) co_return;
            if (frontTab && mayEnterSavedWork(startLocation)) {
                entered = true;
                enterSavedWork(frontTab->location);
            }
        }
        QList<DesktopWorkTab> rebuilt;
        for (const DesktopWorkTab& tab : snapshot->tabs) {
            std::optional<DesktopWorkTab> restored;
            // The front tab is not read twice, but it is still added at its place in the loop, so
            // the saved tab order is kept.
            if (tab.workId == front) {
                restored = frontTab;
            } else {
                QCoro::Task<std::optional<DesktopWorkTab>> reading = restoredTab(tab);
                restored = co_await reading;
                if (!self) co_return;
            }
            if (restored) rebuilt.push_back(*restored);
        }
        // Once the location has moved, the active work comes from the live tabs. If the user
        // opened work B from home while saved work A was being read, B stays active; without a
        // move the snapshot's choice holds.
        const bool moved = workspaceLocation() != startLocation;
        tabs_.restore(rebuilt, moved ? tabs_.activeWorkId() : snapshot->activeWorkId, moved);
    }
    const QString now = workspaceLocation();
    if (!isWorkLocation(now)) {
        // A second chance to enter, for example when a sign-in page covered home as the front tab
        // was read and has closed since. The entered flag prevents asking twice.
        if (!entered && mayEnterSavedWork(startLocation) && snapshot && snapshot->activeWorkId &&
            tabs_.hasWork(*snapshot->activeWorkId)) {
            // Back in the work that was active when the app was last left.
            enterSavedWork(tabs_.locationFor(*snapshot->activeWorkId));
        }
    } else {
        // The work on show is put to the tabs again, now that restore has run on them.
        tabs_.observeLocation(now);
    }
    if (services_.routeCache) {
        QSet<QString> open;
        // Kept pages of works that ended up without a tab are let go.
        for (const DesktopWorkTab& tab : tabs_.tabs()) open.insert(tab.workId);
        services_.routeCache->retainOnly(open);
    }
    // Must come before persistWorkspace, which otherwise returns at once. This first save writes
    // the list without the tabs that were dropped.
    restored_ = true;
    persistWorkspace();
}

// True means the active work is saved and neither it nor the location changed during the save.
// Without an active work there is nothing to flush, and the answer is true if the location held
// still.
QCoro::Task<bool> DesktopWorkspaceShellState::flushCurrentWork() {
    // Refused, not queued: the second caller does nothing.
    if (flushing_) co_return false;
    flushing_ = true;
    QPointer<DesktopWorkspaceShellState> self(this);
    const std::optional<QString> workId = tabs_.activeWorkId();
    const QString location = location_;
    bool saved = true;
    bool failed = false;
    if (workId) {
        try {
            QCoro::Task<bool> barrier = chapter_page::flushDesktopEditorOrRecover(hooks_.context, services_.editorRegistry,
                                                                             *workId, services_.saveRecovery);
            saved = co_await barrier;
        } catch (...) {
            failed = true;
        }
    }
    if (!self) co_return false;
    // Cleared on the failure path too, because the exception is caught above; otherwise later
    // flushes would be refused.
    flushing_ = false;
    const bool same = tabs_.activeWorkId() == workId && location_ == location;
    if (failed) {
        // After the user has moved elsewhere, a message about a cancelled switch would no longer
        // fit, so the failure just returns false.
        if (same) {
            tell(QStringLiteral("The chapter could not be saved. Switching was cancelled."),
                 QStringLiteral("章节尚未成功保存，已取消切换。"));
        }
        co_return false;
    }
    co_return saved && same;
}

QCoro::Task<void> DesktopWorkspaceShellState::navigateAway(QString location) {
    if (location == location_) co_return;
    QPointer<DesktopWorkspaceShellState> self(this);
    // Taken before the flush, so that any move made during the save shows up as a different number
    // afterwards.
    const int revision = raiseNavigationRevision();
    QCoro::Task<bool> flushing = flushCurrentWork();
    const bool mayGo = co_await flushing;
    if (!mayGo || !self || navigationRevision_ != revision) co_return;
    writingModes_->onPeripheralAction();
    // Compared again, because the location may have changed during the wait.
    if (location_ != location) goTo(location);
}

// Opens a work at its tab's location if it has one, else at a chapter chosen from its list and the
// last writing session, else at its root. The tab limit is checked before anything is saved or
// read.
QCoro::Task<void> DesktopWorkspaceShellState::openWork(library::NouvraWork work, std::optional<int> intentRevision) {
    if (!tabs_.canOpenWork(work.id)) {
        tell(kTabLimitMessageEn, QStringLiteral("最多同时打开 3 个作品，请先关闭一个作品标签。"));
        co_return;
    }
    QPointer<DesktopWorkspaceShellState> self(this);
    // A caller that took its revision earlier passes it in, so a move made between that moment and
    // this call also cancels the opening.
    const int revision = intentRevision ? *intentRevision : raiseNavigationRevision();
    QCoro::Task<bool> flushing = flushCurrentWork();
    const bool mayGo = co_await flushing;
    if (!mayGo || !self || navigationRevision_ != revision) co_return;
    const auto land = [&](const QString& target) {
        writingModes_->onPeripheralAction();
        goTo(target);
        if (hooks_.refreshTrayMenu) hooks_.refreshTrayMenu();
    };
    // An open tab remembers its place, so no chapters are read; if it is already on show, nothing
    // happens at all.
    if (tabs_.hasWork(work.id)) {
        const QString target = tabs_.locationFor(work.id);
        if (target != location_) land(target);
        co_return;
    }
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services_.repository;
    const std::shared_ptr<chapter_page::WritingSessionStore> sessions = services_.writingSessions;
    if (repository) {
        try {
            QCoro::Task<std::vector<library::NouvraChapter>> listing = repository->listChapters(work.id);
            const std::vector<library::NouvraChapter> chapters = co_await listing;
            if (!self || navigationRevision_ != revision) co_return;
            if (!chapters.empty()) {
                std::optional<QString> lastWritten;
                if (sessions) {
                    QCoro::Task<std::optional<chapter_page::WritingSession>> reading = sessions->read(work.id);
                    const std::optional<chapter_page::WritingSession> session = co_await reading;
                    if (!self || navigationRevision_ != revision) co_return;
                    if (session) lastWritten = session->chapterId;
                }
                // lastWritten is empty without a session store or a stored session; the choice
                // then rests on the chapter list alone.
                const std::optional<QString> chapterId = desktop::desktopChapterToOpen(chapters, lastWritten);
                land(chapterLocationOf(work.id, *chapterId));
                co_return;
            }
        } catch (...) {
            // The work opens at its root below.
        }
    }
    // Needed again because a read that threw skipped the checks inside the try block.
    if (!self || navigationRevision_ != revision) co_return;
    land(DesktopTabsController::workLocation(work.id));
}

// A work whose row is missing counts as removed, just like one with a trash date. Works are closed
// one after another, each close awaited before the next tab is read.
QCoro::Task<void> DesktopWorkspaceShellState::closeRemovedWorks() {
    QPointer<DesktopWorkspaceShellState> self(this);
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = services_.repository;
    for (const DesktopWorkTab& tab : tabs_.tabs()) {
        if (removedClosing_.contains(tab.workId)) continue;
        QCoro::Task<std::optional<library::NouvraWork>> reading = repository->getWork(tab.workId);
        const std::optional<library::NouvraWork> work = co_await reading;
        if (!self) co_return;
        // A second notification's pass may have taken the work during the read.
        if ((work && !work->trashedAt) || removedClosing_.contains(tab.workId)) continue;
        // One close per work while its save runs; a failed save keeps the tab.
        removedClosing_.insert(tab.workId);
        QCoro::Task<void> closing = closeWork(tab.workId);
        co_await closing;
        if (!self) co_return;
        removedClosing_.remove(tab.workId);
    }
}

// Closes a tab only after its writing is settled. The active work goes through the editor flush; a
// work in the background waits for the registry to report it quiet. When either fails, the tab
// stays open.
QCoro::Task<void> DesktopWorkspaceShellState::closeWork(QString workId) {
    QPointer<DesktopWorkspaceShellState> self(this);
    if (tabs_.activeWorkId() == workId) {
        QCoro::Task<bool> flushing = flushCurrentWork();
        const bool saved = co_await flushing;
        if (!saved || !self) co_return;
    } else if (const std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registry = services_.editorRegistry) {
        bool failed = false;
        try {
            QCoro::Task<void> waiting = registry->waitForQuiescence(workId);
            co_await waiting;
        } catch (...) {
            failed = true;
        }
        if (!self) co_return;
        if (failed) {
            tell(QStringLiteral("The work could not be saved. Closing was cancelled."),
                 QStringLiteral("作品尚未成功保存，已取消关闭。"));
            co_return;
        }
        // The user may have switched to this work during the wait. Its editor is then the one on
        // show and needs the flush as well.
        if (tabs_.activeWorkId() == workId) {
            QCoro::Task<bool> flushing = flushCurrentWork();
            const bool saved = co_await flushing;
            if (!saved || !self) co_return;
        }
    }
    const std::optional<QString> next = tabs_.close(workId);
    if (services_.routeCache) services_.routeCache->remove(workId);
    // A location comes back only when closing calls for a move; without one the current page
    // stays.
    if (next) {
        writingModes_->onPeripheralAction();
        goTo(*next);
    }
}

}  // namespace quillory::desktop

#include "moc_desktop_workspace_shell_state.cpp"
