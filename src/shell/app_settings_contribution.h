#pragma once
// The settings sections that feature modules offer the settings page, and the
// groups of that page they join.

#include "shared/appearance/app_icon_role.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::app {

// Texts are functions so they are read in the language current when shown.
using AppText = std::function<QString()>;

enum class AppSettingsGroup { Account, Workspace, Desktop, Modules };

struct AppSettingsContributionItem {
    QString id;
    AppText title;
    AppText subtitle;
    appearance::AppIconRole icon = appearance::AppIconRole::settings;
    std::optional<QString> routeName;  // without it the entry has no action
};

struct AppSettingsContribution {
    QString id;
    AppText title;
    std::vector<AppSettingsContributionItem> items;
    AppSettingsGroup group = AppSettingsGroup::Modules;
    int order = 0;
};

}  // namespace quillory::app
