#pragma once
// The groups of the settings page as plain data, built anew on every rebuild
// from the platform, the modules' contributions and the current language:
// the page's own groups (appearance, account, workspace, desktop, about),
// the contributed sections merged into them, and one shortcut group per
// module item. The page turns each tile into its row.

#include "shared/appearance/app_icon_role.h"
#include "shell/app_settings_contribution.h"
#include "shell/platform_profile.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::settings {

enum class SettingsTileKind {
    Appearance,
    FontFamily,
    Language,
    WorkspaceFolder,
    SnapshotRetention,
    CloseToTray,  // a switch row, not a settings tile
    DataManagement,  // the data tiles; the id names the action
    About,
    Contributed,
};

struct SettingsTileData {
    SettingsTileKind kind = SettingsTileKind::Contributed;
    QString id;  // the item id of a contributed row
    appearance::AppIconRole icon = appearance::AppIconRole::settings;
    QString title;
    QString subtitle;
    std::optional<QString> routeName;

    // Settings tiles count in a group's summary; the switch does not.
    bool isSettingsTile() const { return kind != SettingsTileKind::CloseToTray; }
};

struct SettingsSectionData {
    QString title;
    std::vector<SettingsTileData> tiles;
};

struct SettingsGroupData {
    QString groupId;
    QString title;
    appearance::AppIconRole icon = appearance::AppIconRole::settings;
    std::vector<SettingsSectionData> sections;
    // Only on shortcut groups: a tap opens this route instead of the group.
    std::optional<QString> routeName;
    std::optional<QString> summaryOverride;

    // The override when not blank, else the first two settings tiles' titles.
    QString summary() const;
    bool hasContent() const;
};

namespace settings_group_ids {
inline constexpr const char16_t* kAppearance = u"appearance";
inline constexpr const char16_t* kAccount = u"account";
inline constexpr const char16_t* kWorkspace = u"workspace";
inline constexpr const char16_t* kDesktop = u"desktop";
inline constexpr const char16_t* kAbout = u"about";
}  // namespace settings_group_ids

// The appearance, font and language tiles, in this order.
std::vector<SettingsTileData> settingsAppearanceTiles();
// The five data tiles after the snapshot tile, in this order.
std::vector<SettingsTileData> settingsDataManagementTiles();
// The six about tiles, in this order.
std::vector<SettingsTileData> settingsAboutTiles();

// In display order: appearance, account, workspace, about, desktop (desktop
// platforms only), then the shortcut groups; groups without content dropped.
// Contributions are taken in their order, ties in registry order.
std::vector<SettingsGroupData> buildSettingsGroups(const app::PlatformProfile& platform,
                                                   const std::vector<app::AppSettingsContribution>& contributions);

// The group to show: the initial group (else the first in two panes),
// else the held one (else the first in two panes); none in the phone layout
// when neither names a group.
const SettingsGroupData* resolveSelectedSettingsGroup(const std::vector<SettingsGroupData>& groups,
                                                      const std::optional<QString>& initialGroupId,
                                                      const std::optional<QString>& selectedGroupId, bool twoPane);

}  // namespace quillory::settings
