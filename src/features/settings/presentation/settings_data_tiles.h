#pragma once
// The five data tiles of the workspace group: back up all works (shared on
// phones), restore from a package after a preview, clear the cache, clear
// all local data after an acknowledged confirmation, and where the data
// lives. One data action runs at a time: the five tiles are disabled while
// one runs. Every step after an awaited call stops when the page is gone.

#include "features/settings/domain/settings_groups.h"
#include "features/settings/presentation/app_settings_page_services.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class QWidget;

namespace quillory::settings {

struct DataRestorePreview;

class SettingsDataTiles {
public:
    // rebuild: builds the page again after a wipe.
    SettingsDataTiles(QWidget* page, AppSettingsPageServices services, std::function<void()> rebuild);

    QWidget* build(const SettingsTileData& tile) const;

    QCoro::Task<void> backupWorks() const;
    QCoro::Task<void> previewRestoreWorks() const;
    QCoro::Task<void> confirmClearCache() const;
    QCoro::Task<void> confirmClearData() const;
    QCoro::Task<void> showDataBoundarySheet() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The sheets and the dialog on their own, for the page and its pictures.
// True when the restore was confirmed.
QCoro::Task<bool> showSettingsRestorePreviewSheet(QWidget* anchor, DataRestorePreview preview);
QCoro::Task<bool> confirmSettingsClearLocalData(QWidget* anchor);
QCoro::Task<void> showSettingsDataBoundarySheet(QWidget* anchor, std::optional<QString> workspacePath,
                                                std::optional<QString> cachePath);

}  // namespace quillory::settings
