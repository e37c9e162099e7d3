#pragma once
// The three sheets of the appearance group: the shared appearance sheet
// bound to the settings, the font catalogue and the language choice. Every
// choice is written at once; closing a sheet undoes nothing.

#include "features/settings/presentation/app_settings_page_services.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace quillory::settings {

enum class AppLocaleSetting;

namespace settings_sheet_widths {
inline constexpr double kAppearance = 900;
inline constexpr double kFontFamily = 980;
inline constexpr double kLanguage = 560;
}  // namespace settings_sheet_widths

QString settingsLocaleLabel(AppLocaleSetting setting);

// Each sheet opens over anchor's window and completes when it closes.
QCoro::Task<void> openSettingsAppearanceSheet(QWidget* anchor, AppSettingsPageServices services);
QCoro::Task<void> openSettingsFontFamilySheet(QWidget* anchor, AppSettingsPageServices services);
QCoro::Task<void> openSettingsLanguageSheet(QWidget* anchor, AppSettingsPageServices services);

// Picks a picture and copies it into the workspace: its path, or none when
// dismissed or when the copy failed (then an error toast, while anchor lives).
QCoro::Task<std::optional<QString>> pickSettingsBackgroundImage(QWidget* anchor, AppSettingsPageServices services);

}  // namespace quillory::settings
