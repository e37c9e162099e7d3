/*
 * Groups the open editors' callbacks by work and keeps saving and restoring apart. A registered
 * editor stops a restore of its work from starting, and a running restore makes a wait for that
 * work fail; editors_, restoringWorkIds_ and restoringAll_ carry this between the calls. Queries
 * and waits read editors through editorsOf, so a callback may re-enter the registry. Both restore
 * calls set their mark first and leave clearing it to runWhileRestoring. State changes come before
 * emitChange, so a listener that asks back sees the new state.
 */
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"

#include "core/app_error.h"
#include "core/text.h"

#include <QPointer>
#include <QStringList>

#include <exception>

namespace quillory::cloud_backup {
namespace {

// Process-wide, so a handle never names a registration of another registry.
quint64 nextCloudBackupEditorHandleId() {
    static quint64 last = 0;
    // Incremented before use, so the first id is 1 and 0 stays free for the default, invalid
    // handle. The counter is unguarded and relies on the single event-loop thread.
    return ++last;
}

// A status callback that throws reports a failure of its own.
CloudBackupEditorSaveStatus editorOwnSaveStatus(const CloudBackupEditorRegistry::SaveStatus& saveStatus) {
    try {
        return saveStatus();
    } catch (...) {
        // As failed, a throwing callback decides the work's combined status, and its editor still
        // counts as unsaved in an unsavedOnly visit.
        return CloudBackupEditorSaveStatus::failed;
    }
}

// An editor whose pending-changes callback throws may hold anything unsaved.
bool editorHasPendingChanges(const CloudBackupEditorRegistry::PendingChanges& pendingChanges) {
    try {
        return pendingChanges();
    } catch (...) {
        return true;
    }
}

}  // namespace

CloudBackupEditorRegistry::CloudBackupEditorRegistry(QObject* parent) : QObject(parent) {}

CloudBackupEditorRegistry::~CloudBackupEditorRegistry() = default;

CloudBackupEditorHandle CloudBackupEditorRegistry::registerEditor(const QString& workId, Flush flush,
                                                                  PendingChanges pendingChanges, Draft draft,
                                                                  SaveStatus saveStatus) {
    const CloudBackupEditorHandle handle(nextCloudBackupEditorHandleId());
    editors_[workId].push_back(Registration{handle, std::move(flush), std::move(pendingChanges),
                                            std::move(draft), std::move(saveStatus)});
    // Directly connected listeners run here, before the caller has received the handle.
    emitChange();
    return handle;
}

void CloudBackupEditorRegistry::unregisterEditor(const QString& workId, CloudBackupEditorHandle handle) {
    const auto it = editors_.find(workId);
    if (it != editors_.end()) {
        std::erase_if(it.value(), [handle](const Registration& editor) { return editor.handle == handle; });
        // An empty list must not stay behind: the restore checks take the mere presence of an
        // entry as an open editor and would go on refusing.
        if (it.value().empty()) {
            editors_.erase(it);
        }
    }
    // Also for an unknown handle: listeners refresh, and a stale handle after
    // a work switch must not leave them behind.
    emitChange();
}

QCoro::Task<void> CloudBackupEditorRegistry::waitForQuiescence(QString workId) {
    return waitForQuiescence(std::move(workId), EditorVisit::all);
}

QCoro::Task<void> CloudBackupEditorRegistry::waitForQuiescence(QString workId, EditorVisit visit) {
    // Thrown inside the coroutine, so the error reaches the caller when the task is awaited, and
    // no flush has been started by then.
    if (isRestoring(workId)) {
        throw StateError(kRestoreInProgress);
    }
    // Only the copy is used from here on, so the wait does not depend on this
    // registry outliving it.
    const std::vector<Registration> editors = editorsOf(workId, visit);
    // The copy also holds the callbacks, so a flush can still be called after its editor has
    // unregistered. With editors A and B, B's flush starts only once A's has finished, and not at
    // all if A's fails.
    for (const Registration& editor : editors) {
        QCoro::Task<void> flushing = editor.flush();
        co_await std::move(flushing);
    }
}

bool CloudBackupEditorRegistry::isRestoring(const QString& workId) const {
    return restoringAll_ || restoringWorkIds_.contains(workId);
}

QCoro::Task<void> CloudBackupEditorRegistry::restoreClosedWork(QString workId,
                                                               std::function<QCoro::Task<void>()> action) {
    // Nothing suspends between this check and the insert below, so two restores of one work cannot
    // both pass. Restores of different works may overlap.
    if (editors_.contains(workId) || isRestoring(workId)) {
        throw StateError(kCloseEditorBeforeRestore);
    }
    restoringWorkIds_.insert(workId);
    // The cleanup receives the registry as an argument instead of capturing this, because the
    // registry may be gone when the action ends.
    QCoro::Task<void> running = runWhileRestoring(std::move(action), [workId](CloudBackupEditorRegistry& self) {
        self.restoringWorkIds_.remove(workId);
    });
    co_await std::move(running);
}

QCoro::Task<void> CloudBackupEditorRegistry::restoreAllClosed(std::function<QCoro::Task<void>()> action) {
    if (!editors_.isEmpty() || restoringAll_ || !restoringWorkIds_.isEmpty()) {
        throw StateError(kCloseEditorBeforeRestore);
    }
    restoringAll_ = true;
    QCoro::Task<void> running =
        runWhileRestoring(std::move(action), [](CloudBackupEditorRegistry& self) { self.restoringAll_ = false; });
    co_await std::move(running);
}

QCoro::Task<void> CloudBackupEditorRegistry::runWhileRestoring(std::function<QCoro::Task<void>()> action,
                                                               std::function<void(CloudBackupEditorRegistry&)> end) {
    emitChange();
    const QPointer<CloudBackupEditorRegistry> self(this);
    std::exception_ptr failure;
    // Calling the action is inside the try as well, so one that throws before returning a task
    // still gets its mark cleared.
    try {
        QCoro::Task<void> restoring = action();
        co_await std::move(restoring);
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer turns null when the registry is destroyed during the action; then there is no
    // mark left to clear, but the action's error is still passed on below.
    if (self) {
        end(*self);
        emitChange();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

CloudBackupEditorSaveStatus CloudBackupEditorRegistry::saveStatus(const QString& workId) const {
    bool saving = false;
    bool dirty = false;
    // Failed returns at once because nothing outranks it. The other states are gathered first:
    // dirty followed by saving gives saving, while two clean editors, one with pending changes,
    // give dirty.
    for (const Registration& editor : editorsOf(workId, EditorVisit::all)) {
        switch (editorOwnSaveStatus(editor.saveStatus)) {
            case CloudBackupEditorSaveStatus::failed:
                return CloudBackupEditorSaveStatus::failed;
            case CloudBackupEditorSaveStatus::saving:
                saving = true;
                break;
            case CloudBackupEditorSaveStatus::dirty:
                dirty = true;
                break;
            case CloudBackupEditorSaveStatus::clean:
                break;
        }
    }
    if (saving) {
        return CloudBackupEditorSaveStatus::saving;
    }
    // An editor may call itself clean while it still holds a change that has
    // not reached its save timer.
    if (dirty || hasUnsavedChanges(workId)) {
        return CloudBackupEditorSaveStatus::dirty;
    }
    return CloudBackupEditorSaveStatus::clean;
}

bool CloudBackupEditorRegistry::hasUnsavedChanges(const QString& workId) const {
    for (const Registration& editor : editorsOf(workId, EditorVisit::all)) {
        if (editorHasPendingChanges(editor.pendingChanges)) {
            return true;
        }
    }
    return false;
}

std::optional<QString> CloudBackupEditorRegistry::draftMarkdown(const QString& workId,
                                                                EditorVisit visit) const {
    QStringList drafts;
    for (const Registration& editor : editorsOf(workId, visit)) {
        std::optional<QString> draft;
        try {
            draft = editor.draft();
        } catch (...) {
            // One broken editor must not cost the others their text: drafts "One", a throw, a
            // blank and "Two" give "One" and "Two" with a single separator between them.
            continue;
        }
        if (!draft) {
            continue;
        }
        QString text = quillory::text::trimmed(*draft);
        if (!text.isEmpty()) {
            drafts.push_back(std::move(text));
        }
    }
    if (drafts.isEmpty()) {
        return std::nullopt;
    }
    return drafts.join(kDraftSeparator);
}

void CloudBackupEditorRegistry::notifyEditorStateChanged(const QString& workId) {
    if (editors_.contains(workId)) {
        emitChange();
    }
}

// Only emitChange reads this flag, and nothing resets it.
void CloudBackupEditorRegistry::dispose() { disposed_ = true; }

std::vector<CloudBackupEditorRegistry::Registration> CloudBackupEditorRegistry::editorsOf(
    const QString& workId, EditorVisit visit) const {
    const auto it = editors_.constFind(workId);
    if (it == editors_.constEnd()) {
        return {};
    }
    std::vector<Registration> editors = it.value();
    // Asked on the copy: a status callback may unregister its editor.
    if (visit == EditorVisit::unsavedOnly) {
        std::erase_if(editors, [](const Registration& editor) {
            return editorOwnSaveStatus(editor.saveStatus) == CloudBackupEditorSaveStatus::clean;
        });
    }
    return editors;
}

void CloudBackupEditorRegistry::emitChange() {
    if (!disposed_) {
        Q_EMIT changed();
    }
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_backup_editor_registry.cpp"
