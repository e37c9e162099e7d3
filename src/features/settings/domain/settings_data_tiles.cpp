#include "features/settings/domain/settings_groups.h"

#include "l10n/localized_text.h"

namespace quillory::settings {

std::vector<SettingsTileData> settingsDataManagementTiles() {
    struct Row {
        const char* id;
        const char* icon;
        const char* title;
        const char* subtitle;
    };
    static constexpr Row rows[] = {
        {"backup", "backup_outlined", "settingsDataBackupWorks", "settingsDataBackupDescription"},
        {"restore", "restore_page_outlined", "settingsDataRestoreWorks", "settingsDataRestoreDescription"},
        {"clear-cache", "cleaning_services_outlined", "settingsDataClearCache", "settingsDataClearCacheDescription"},
        {"clear-data", "delete_forever_outlined", "settingsDataClearLocalData", "settingsDataClearLocalDataDescription"},
        {"boundary", "info_outline", "settingsDataBoundaryTitle", "settingsDataBoundarySummary"},
    };
    std::vector<SettingsTileData> tiles;
    for (const Row& row : rows) {
        SettingsTileData tile;
        tile.kind = SettingsTileKind::DataManagement;
        tile.id = QString::fromLatin1(row.id);
        tile.icon = QString::fromLatin1(row.icon);
        tile.title = l10n::textOf(QString::fromLatin1(row.title));
        tile.subtitle = l10n::textOf(QString::fromLatin1(row.subtitle));
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

}  // namespace quillory::settings
