/*
 * Holds the setting keys as compile-time UTF-16 strings, so that readers and writers of a value
 * share one spelling. The segment after the prefix groups the keys by area, such as appearance,
 * editor or library. They are plain pointers: comparing two with == compares addresses, not text.
 */
#pragma once
// The rows of the settings document in the app settings table: one key per
// value, each holding JSON text. Other owners share the table under their
// own prefixes.

namespace quillory::settings::keys {

// The keys below spell this prefix out in full instead of being built from it, so a change here
// does not carry over to them.
inline constexpr const char16_t* kPrefix = u"settings.";

// The text is the stored row's identity. A constant can be renamed freely, but after a change to
// its string, rows saved under the old key are no longer found through it.
inline constexpr const char16_t* kThemePreset = u"settings.appearance.theme_preset";
inline constexpr const char16_t* kFontFamily = u"settings.appearance.font_family";
inline constexpr const char16_t* kBackgroundKind = u"settings.appearance.background_kind";
inline constexpr const char16_t* kBackgroundAsset = u"settings.appearance.background_asset";
inline constexpr const char16_t* kBackgroundOpacity = u"settings.appearance.background_opacity";
inline constexpr const char16_t* kHighContrast = u"settings.appearance.high_contrast";
inline constexpr const char16_t* kLocale = u"settings.appearance.locale";
inline constexpr const char16_t* kPenName = u"settings.profile.pen_name";
inline constexpr const char16_t* kAccountDisplayName = u"settings.profile.account_display_name";
inline constexpr const char16_t* kEditorFontScale = u"settings.editor.font_scale";
inline constexpr const char16_t* kAutosaveEnabled = u"settings.editor.autosave_enabled";
inline constexpr const char16_t* kAutosaveDelayMs = u"settings.editor.autosave_delay_ms";
inline constexpr const char16_t* kSnapshotRetentionCount = u"settings.editor.snapshot_retention_count";
inline constexpr const char16_t* kKeySoundEnabled = u"settings.editor.key_sound_enabled";
inline constexpr const char16_t* kKeySoundStyle = u"settings.editor.key_sound_style";
inline constexpr const char16_t* kKeySoundVolume = u"settings.editor.key_sound_volume";
inline constexpr const char16_t* kWorkspaceRootPath = u"settings.workspace.root_path";
inline constexpr const char16_t* kPreferGridView = u"settings.library.prefer_grid_view";
inline constexpr const char16_t* kPreferDescendingSort = u"settings.library.prefer_descending_sort";
inline constexpr const char16_t* kShowStatsOverviewCard = u"settings.stats.show_overview_card";
// Belongs to the library group by its key, although it is declared after the stats one.
inline constexpr const char16_t* kShowTrashRetentionNoticeCard =
    u"settings.library.show_trash_retention_notice_card";

// Written by earlier versions; only read, never written or deleted.
inline constexpr const char16_t* kLegacyThemeMode = u"settings.appearance.theme_mode";

}  // namespace quillory::settings::keys
