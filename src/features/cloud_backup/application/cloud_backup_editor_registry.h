#pragma once
// Where the open chapter editors meet everything that must see a work's saved
// state: backup capture, restore and the desktop workspace's tab switches.
// Each editor registers four callbacks for its work; the registry flushes a
// work's editors in registration order, refuses a restore while any is open,
// combines their save states and hands out their drafts for recovery.
//
//     const auto handle = registry.registerEditor(workId, flush, pending, draft, status);
//     co_await registry.waitForQuiescence(workId);   // every editor saved
//     registry.unregisterEditor(workId, handle);
//
// Everything runs on the event-loop thread. Failures of the synchronous
// callbacks never escape: they count as unsaved, as failed, or as no draft.

#include "features/cloud_backup/application/cloud_backup_editor_quiescence.h"
#include "features/cloud_backup/application/cloud_backup_editor_save_status.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::cloud_backup {

// Names one registration; only the registry makes them. A default handle
// names none.
class CloudBackupEditorHandle {
public:
    CloudBackupEditorHandle() = default;

    bool isValid() const { return id_ != 0; }
    friend bool operator==(const CloudBackupEditorHandle&, const CloudBackupEditorHandle&) = default;

private:
    friend class CloudBackupEditorRegistry;
    explicit CloudBackupEditorHandle(quint64 id) : id_(id) {}

    quint64 id_ = 0;
};

class CloudBackupEditorRegistry final : public QObject, public CloudBackupEditorQuiescence {
    Q_OBJECT

public:
    // Saves every pending change through the normal chapter save path; fails
    // when the content was not saved.
    using Flush = std::function<QCoro::Task<void>()>;
    // True while the editor holds changes that are not saved yet.
    using PendingChanges = std::function<bool()>;
    // The editor's current content as Markdown, saved or not.
    using Draft = std::function<std::optional<QString>()>;
    // The editor's own save state.
    using SaveStatus = std::function<CloudBackupEditorSaveStatus()>;

    // Which of a work's editors a call visits. Several chapter pages of one
    // work can stay open, and the desktop save barrier only needs the ones
    // whose own save status is not clean (a status callback that throws
    // counts as not clean).
    enum class EditorVisit { all, unsavedOnly };

    explicit CloudBackupEditorRegistry(QObject* parent = nullptr);
    ~CloudBackupEditorRegistry() override;

    // Adds the editor after the work's other editors; emits a change.
    CloudBackupEditorHandle registerEditor(const QString& workId, Flush flush, PendingChanges pendingChanges,
                                           Draft draft, SaveStatus saveStatus);
    // Removes that registration; emits a change even when the handle is unknown.
    void unregisterEditor(const QString& workId, CloudBackupEditorHandle handle);

    // Flushes the work's editors one after the other, in registration order,
    // from a copy taken at the call, so editors that come or go meanwhile do
    // not disturb it. The first failure ends the wait with that error. Fails
    // with "cloud_backup_restore_in_progress" while the work is restored. No
    // time limit: callers that must not wait forever bound it themselves.
    QCoro::Task<void> waitForQuiescence(QString workId) override;
    QCoro::Task<void> waitForQuiescence(QString workId, EditorVisit visit);

    // The works that have an editor open, in no particular order.
    QStringList openWorkIds() const { return editors_.keys(); }
    bool isRestoring(const QString& workId) const;
    // Runs the action while the work is held closed. Fails with
    // "cloud_backup_close_editor_before_restore", without running it, while an
    // editor of the work is open or another restore of it runs. Emits a change
    // when the restore starts and when it ends; the action's error passes on
    // unchanged.
    QCoro::Task<void> restoreClosedWork(QString workId, std::function<QCoro::Task<void>()> action);
    // The whole-store form, for actions that replace or wipe every work:
    // refused the same way while any editor is open or any restore runs;
    // every work counts as restored while it runs.
    QCoro::Task<void> restoreAllClosed(std::function<QCoro::Task<void>()> action);

    // failed wins, then saving, then dirty (an editor's own status or its
    // pending changes); clean without editors.
    CloudBackupEditorSaveStatus saveStatus(const QString& workId) const;
    bool hasUnsavedChanges(const QString& workId) const;
    // The editors' drafts in registration order, each trimmed, blank ones
    // left out, joined by kDraftSeparator; absent when none remains.
    std::optional<QString> draftMarkdown(const QString& workId, EditorVisit visit = EditorVisit::all) const;

    // Emits a change when the work has a registered editor.
    void notifyEditorStateChanged(const QString& workId);

    // Stops the change stream for good; the rest keeps working.
    void dispose();
    bool isDisposed() const { return disposed_; }

    static inline const QString kRestoreInProgress = QStringLiteral("cloud_backup_restore_in_progress");
    static inline const QString kCloseEditorBeforeRestore =
        QStringLiteral("cloud_backup_close_editor_before_restore");
    static inline const QString kDraftSeparator = QStringLiteral("\n\n---\n\n");

Q_SIGNALS:
    // An editor came or went, changed its save state, or a restore started or
    // ended. Never emitted after dispose().
    void changed();

private:
    struct Registration {
        CloudBackupEditorHandle handle;
        Flush flush;
        PendingChanges pendingChanges;
        Draft draft;
        SaveStatus saveStatus;
    };

    // A copy, so a callback that registers or unregisters cannot disturb the visit.
    std::vector<Registration> editorsOf(const QString& workId, EditorVisit visit) const;
    void emitChange();
    // Emits the start, runs the action, then end() and the change (while the
    // registry lives); the action's error passes on.
    QCoro::Task<void> runWhileRestoring(std::function<QCoro::Task<void>()> action,
                                        std::function<void(CloudBackupEditorRegistry&)> end);

    // A work has an entry only while at least one editor of it is registered.
    QHash<QString, std::vector<Registration>> editors_;
    QSet<QString> restoringWorkIds_;
    bool restoringAll_ = false;
    bool disposed_ = false;
};

}  // namespace quillory::cloud_backup
