/*
 * Builds the data management tiles from a fixed table, one tile per row and in row order, so
 * reordering the rows reorders the result.
 */
#include "features/settings/domain/settings_groups.h"

#include "l10n/localized_text.h"

namespace quillory::settings {

std::vector<SettingsTileData> settingsDataManagementTiles() {
    // Plain C strings let the table be constexpr. The title and subtitle are identifiers handed to
    // l10n::textOf, so they must match its keys exactly.
    struct Row {
        const char* id;
        appearance::AppIconRole icon;
        const char* title;
        const char* subtitle;
    };
    static constexpr Row rows[] = {
        {"backup", appearance::AppIconRole::backup, "settingsDataBackupWorks",
         "settingsDataBackupDescription"},
        {"restore", appearance::AppIconRole::restorePage, "settingsDataRestoreWorks",
         "settingsDataRestoreDescription"},
        {"clear-cache", appearance::AppIconRole::sweep, "settingsDataClearCache",
         "settingsDataClearCacheDescription"},
        {"clear-data", appearance::AppIconRole::deleteForever, "settingsDataClearLocalData",
         "settingsDataClearLocalDataDescription"},
        {"boundary", appearance::AppIconRole::info, "settingsDataBoundaryTitle",
         "settingsDataBoundarySummary"},
    };
    std::vector<SettingsTileData> tiles;
    for (const Row& row : rows) {
        // A fresh tile is made in each pass because the last one was moved into the vector;
        // members not assigned here keep their defaults.
        SettingsTileData tile;
        tile.kind = SettingsTileKind::DataManagement;
        tile.id = QString::fromLatin1(row.id);
        tile.icon = row.icon;
        tile.title = l10n::textOf(QString::fromLatin1(row.title));
        tile.subtitle = l10n::textOf(QString::fromLatin1(row.subtitle));
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

}  // namespace quillory::settings
