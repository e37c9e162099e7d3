#pragma once
// The user's preferences as one immutable document. A change makes a new
// document with copyWith; the settings notifier is its only writer.

#include "shared/appearance/app_appearance_state.h"

#include <QString>

#include <optional>

namespace quillory::settings {

// system follows the platform language; zh and en are fixed UI languages.
enum class AppLocaleSetting { System, Zh, En };

QString localeSettingName(AppLocaleSetting value);
std::optional<AppLocaleSetting> localeSettingFromName(QStringView name);

enum class EditorKeySoundStyle { Typewriter, Mechanical, Soft, Wood, Retro };

QString keySoundStyleName(EditorKeySoundStyle value);
std::optional<EditorKeySoundStyle> keySoundStyleFromName(QStringView name);

// What copyWith replaces; an unset member keeps the current value. There is
// no editorFontScale: nothing but load changes it.
struct AppSettingsChanges {
    std::optional<appearance::AppAppearanceState> appearance;
    std::optional<AppLocaleSetting> localeSetting;
    std::optional<QString> penName;
    std::optional<QString> accountDisplayName;
    std::optional<bool> autosaveEnabled;
    std::optional<qint64> autosaveDelayMillis;
    std::optional<qint64> snapshotRetentionCount;
    std::optional<bool> editorKeySoundEnabled;
    std::optional<EditorKeySoundStyle> editorKeySoundStyle;
    std::optional<double> editorKeySoundVolume;
    std::optional<QString> workspaceRootPath;
    // Wins over a given workspaceRootPath.
    bool clearWorkspaceRootPath = false;
    std::optional<bool> preferGridView;
    std::optional<bool> preferDescendingSort;
    std::optional<bool> showStatsOverviewCard;
    std::optional<bool> showTrashRetentionNoticeCard;
};

struct AppSettingsState {
    appearance::AppAppearanceState appearance = defaultAppearance();
    AppLocaleSetting localeSetting = AppLocaleSetting::System;
    QString penName;
    QString accountDisplayName;
    double editorFontScale = 1.0;
    bool autosaveEnabled = true;
    qint64 autosaveDelayMillis = 800;
    qint64 snapshotRetentionCount = 5;
    bool editorKeySoundEnabled = false;
    EditorKeySoundStyle editorKeySoundStyle = EditorKeySoundStyle::Typewriter;
    double editorKeySoundVolume = 0.35;
    std::optional<QString> workspaceRootPath;
    bool preferGridView = false;
    bool preferDescendingSort = false;
    bool showStatsOverviewCard = true;
    bool showTrashRetentionNoticeCard = true;

    // The background used while none of the background keys was ever stored.
    static appearance::AppBackgroundSpec defaultBackground();
    static QString defaultFontFamilyId() { return QStringLiteral("lxgwwenkai"); }
    static appearance::AppAppearanceState defaultAppearance();

    AppSettingsState copyWith(const AppSettingsChanges& changes) const;
    bool operator==(const AppSettingsState&) const = default;
};

}  // namespace quillory::settings
