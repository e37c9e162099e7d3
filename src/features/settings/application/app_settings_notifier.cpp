/*
 * Turns a single settings update into a set of changes, merges it into the current document,
 * announces the result and then waits for the store. The update methods do no saving of their own:
 * they fill one field of the set and hand it to commit, where merging, signal and save sit
 * together. Apart from commit, only seed replaces the document, and it is also where the
 * repository comes from. Listeners therefore see a new value while its save is still running.
 */
#include "features/settings/application/app_settings_notifier.h"

#include "features/settings/data/app_settings_repository.h"
#include "core/text.h"
#include "shell/app_file_picker.h"

namespace quillory::settings {

AppSettingsNotifier::AppSettingsNotifier(QObject* parent) : QObject(parent) {}

AppSettingsNotifier::~AppSettingsNotifier() = default;

// The repository is in place before the signal goes out, so a listener that answers changed with
// an update already saves through the new one. The old and new documents are not compared: seeding
// an equal document still emits changed.
void AppSettingsNotifier::seed(std::shared_ptr<AppSettingsRepository> repository, AppSettingsState state) {
    repository_ = std::move(repository);
    state_ = std::move(state);
    Q_EMIT changed(state_);
}

// The changes are merged into state_ as it is at this moment, not as it was when a page last read
// it. If autosave is switched off and the delay is set to 500 while the first save still waits,
// the second document holds both changes.
QCoro::Task<void> AppSettingsNotifier::commit(AppSettingsChanges changes) {
    state_ = state_.copyWith(changes);
    // A copy: a later update may replace state_ while this save waits.
    AppSettingsState published = state_;
    // The repository too, so a seed during the save cannot free it.
    const std::shared_ptr<AppSettingsRepository> repository = repository_;
    // Slots connected directly run inside this line, before the save has begun, so what they do
    // delays the save.
    Q_EMIT changed(state_);
    // Without a repository the change lives in memory only, and the task ends normally instead of
    // failing.
    if (repository) {
        co_await repository->save(std::move(published));
    }
}

QCoro::Task<void> AppSettingsNotifier::updateAppearance(appearance::AppAppearanceState appearance) {
    AppSettingsChanges changes;
    changes.appearance = std::move(appearance);
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateLocaleSetting(AppLocaleSetting localeSetting) {
    AppSettingsChanges changes;
    changes.localeSetting = localeSetting;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updatePenName(QString penName) {
    AppSettingsChanges changes;
    // Trimming here, ahead of commit, keeps the published and the stored name the same. " Ann "
    // becomes "Ann", and a name made of blanks only enters the change set as an empty string.
    changes.penName = text::trimmed(penName);
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateAccountDisplayName(QString accountDisplayName) {
    AppSettingsChanges changes;
    changes.accountDisplayName = text::trimmed(accountDisplayName);
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateAutosaveEnabled(bool enabled) {
    AppSettingsChanges changes;
    changes.autosaveEnabled = enabled;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateAutosaveDelayMillis(qint64 delayMillis) {
    AppSettingsChanges changes;
    changes.autosaveDelayMillis = delayMillis;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateSnapshotRetentionCount(qint64 count) {
    AppSettingsChanges changes;
    changes.snapshotRetentionCount = count;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateEditorKeySoundEnabled(bool enabled) {
    AppSettingsChanges changes;
    changes.editorKeySoundEnabled = enabled;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateEditorKeySoundStyle(EditorKeySoundStyle style) {
    AppSettingsChanges changes;
    changes.editorKeySoundStyle = style;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateEditorKeySoundVolume(double volume) {
    AppSettingsChanges changes;
    changes.editorKeySoundVolume = volume;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updatePreferGridView(bool preferGridView) {
    AppSettingsChanges changes;
    changes.preferGridView = preferGridView;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updatePreferDescendingSort(bool preferDescendingSort) {
    AppSettingsChanges changes;
    changes.preferDescendingSort = preferDescendingSort;
    co_await commit(std::move(changes));
}

// Takes no argument because false is the one value it writes. A second call publishes and saves
// again, since commit does not look for unchanged values.
QCoro::Task<void> AppSettingsNotifier::updateShowStatsOverviewCard() {
    AppSettingsChanges changes;
    changes.showStatsOverviewCard = false;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::updateShowTrashRetentionNoticeCard() {
    AppSettingsChanges changes;
    changes.showTrashRetentionNoticeCard = false;
    co_await commit(std::move(changes));
}

QCoro::Task<void> AppSettingsNotifier::clearWorkspaceRootPath() {
    AppSettingsChanges changes;
    // Clearing has a flag of its own, apart from the workspaceRootPath field that
    // chooseWorkspaceRoot fills.
    changes.clearWorkspaceRootPath = true;
    co_await commit(std::move(changes));
}

// The picker is held by reference across the wait and asked again afterwards, so the caller must
// keep it alive until the task has finished.
QCoro::Task<WorkspaceDirectorySelectionResult> AppSettingsNotifier::chooseWorkspaceRoot(
    const app::AppFilePicker& picker) {
    QCoro::Task<std::optional<QString>> picking = picker.pickDirectoryPath();
    const std::optional<QString> path = co_await picking;
    // No path can mean a dismissed dialog or a platform without one; supportsDirectoryPicker tells
    // the two apart.
    if (!path) {
        co_return picker.supportsDirectoryPicker() ? WorkspaceDirectorySelectionResult::Cancelled
                                                   : WorkspaceDirectorySelectionResult::Unsupported;
    }
    AppSettingsChanges changes;
    changes.workspaceRootPath = *path;
    // Updated is answered only once the save is through. If it throws, the caller gets the
    // exception instead of a result, although value() already shows the new folder.
    co_await commit(std::move(changes));
    co_return WorkspaceDirectorySelectionResult::Updated;
}

}  // namespace quillory::settings

#include "moc_app_settings_notifier.cpp"
