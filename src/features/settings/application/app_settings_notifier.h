#pragma once
// The live settings document and its only writer. Every change makes a new
// document, publishes it at once (changed) and then stores the whole
// document; an update returns when that save has finished and fails with
// the save's error, the new document staying published. Before seed() it
// holds the built-in defaults and stores nothing.
//
//     notifier.seed(repository, co_await repository->load());
//     connect(&notifier, &AppSettingsNotifier::changed, page, &Page::applySettings);
//     co_await notifier.updateAutosaveEnabled(false);

#include "features/settings/domain/app_settings_state.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace quillory::app {
class AppFilePicker;
}

namespace quillory::settings {

class AppSettingsRepository;

enum class WorkspaceDirectorySelectionResult { Updated, Cancelled, Unsupported };

class AppSettingsNotifier final : public QObject {
    Q_OBJECT

public:
    explicit AppSettingsNotifier(QObject* parent = nullptr);
    ~AppSettingsNotifier() override;

    const AppSettingsState& value() const { return state_; }

    // Installs the repository and publishes the document, without saving.
    void seed(std::shared_ptr<AppSettingsRepository> repository, AppSettingsState state);

    QCoro::Task<void> updateAppearance(appearance::AppAppearanceState appearance);
    QCoro::Task<void> updateLocaleSetting(AppLocaleSetting localeSetting);
    // The two names are stored trimmed; nothing else is trimmed or clamped.
    QCoro::Task<void> updatePenName(QString penName);
    QCoro::Task<void> updateAccountDisplayName(QString accountDisplayName);
    QCoro::Task<void> updateAutosaveEnabled(bool enabled);
    QCoro::Task<void> updateAutosaveDelayMillis(qint64 delayMillis);
    QCoro::Task<void> updateSnapshotRetentionCount(qint64 count);
    QCoro::Task<void> updateEditorKeySoundEnabled(bool enabled);
    QCoro::Task<void> updateEditorKeySoundStyle(EditorKeySoundStyle style);
    QCoro::Task<void> updateEditorKeySoundVolume(double volume);
    QCoro::Task<void> updatePreferGridView(bool preferGridView);
    QCoro::Task<void> updatePreferDescendingSort(bool preferDescendingSort);
    // The two cards can only be hidden here.
    QCoro::Task<void> updateShowStatsOverviewCard();
    QCoro::Task<void> updateShowTrashRetentionNoticeCard();
    QCoro::Task<void> clearWorkspaceRootPath();
    // Stores the folder the picker answers exactly as given; a dismissed
    // picker changes nothing. A failure of the picker reaches the caller.
    QCoro::Task<WorkspaceDirectorySelectionResult> chooseWorkspaceRoot(const app::AppFilePicker& picker);

Q_SIGNALS:
    void changed(const quillory::settings::AppSettingsState& state);

private:
    QCoro::Task<void> commit(AppSettingsChanges changes);

    AppSettingsState state_;
    std::shared_ptr<AppSettingsRepository> repository_;
};

}  // namespace quillory::settings
