#pragma once
// Makes the settings page's rows from their data: the appearance, font and
// language tiles, the workspace folder and snapshot tiles, the close-to-tray
// switch, the about tiles and the modules' rows, and the sign-out section.
// Each row acts through the settings holder and reports with toasts while
// the page is still shown.

#include "features/settings/domain/settings_groups.h"
#include "features/settings/presentation/app_settings_page_services.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace quillory::settings {

struct AppSettingsState;
class SettingsDataTiles;

class AppSettingsTiles {
public:
    // page: where sheets open and whose life bounds the toasts; afterSignOut
    // rebuilds it.
    AppSettingsTiles(QWidget* page, AppSettingsPageServices services, std::function<void()> afterSignOut);

    QWidget* build(const SettingsTileData& tile, const AppSettingsState& state) const;
    // True when the page has a session and it is signed in.
    bool canManageAuthenticatedAccount() const;
    QWidget* signOutSection() const;

    QCoro::Task<void> clearWorkspaceRoot() const;
    QCoro::Task<void> chooseWorkspaceRoot() const;
    QCoro::Task<void> confirmSignOut() const;

private:
    QWidget* workspaceFolderTile(const SettingsTileData& tile, const AppSettingsState& state) const;
    QWidget* snapshotRetentionTile(const SettingsTileData& tile, const AppSettingsState& state) const;
    QWidget* routeTile(const SettingsTileData& tile, bool titleOnly) const;
    void open(const QString& routeName) const;

    QPointer<QWidget> page_;
    AppSettingsPageServices services_;
    std::function<void()> afterSignOut_;
    std::shared_ptr<SettingsDataTiles> dataTiles_;
};

}  // namespace quillory::settings
