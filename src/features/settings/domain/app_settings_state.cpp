/*
 * Maps the settings enums to names and back, defines the default look and derives changed
 * documents. Each enum has one table serving both directions, so a name that the codec writes is
 * one that it can read again. The default look is also the initial appearance of a new
 * AppSettingsState. A change copies the current state and overwrites the members given, leaving
 * the original untouched.
 */
#include "features/settings/domain/app_settings_state.h"

#include "shared/appearance/app_theme_preset_ids.h"

#include <array>
#include <utility>

namespace quillory::settings {
namespace {

// These names end up in stored rows, so renaming one makes existing rows fall back to the default.
// The first entry doubles as the fallback in nameOf.
constexpr std::array<std::pair<AppLocaleSetting, const char16_t*>, 3> kLocaleNames = {{
    {AppLocaleSetting::System, u"system"},
    {AppLocaleSetting::Zh, u"zh"},
    {AppLocaleSetting::En, u"en"},
}};

// The array size must match the rows: a larger one would compile but leave an entry with a null
// name.
constexpr std::array<std::pair<EditorKeySoundStyle, const char16_t*>, 5> kKeySoundStyleNames = {{
    {EditorKeySoundStyle::Typewriter, u"typewriter"},
    {EditorKeySoundStyle::Mechanical, u"mechanical"},
    {EditorKeySoundStyle::Soft, u"soft"},
    {EditorKeySoundStyle::Wood, u"wood"},
    {EditorKeySoundStyle::Retro, u"retro"},
}};

// Searches the table in order. A value outside it, such as a number cast to the enum, gets the
// first entry's name, for instance "system" for a locale.
template <class Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, const char16_t*>, N>& names, Enum value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return QString::fromUtf16(name);
        }
    }
    return QString::fromUtf16(names.front().second);
}

// The match is exact and case-sensitive: "zh" is found, while "ZH" and an empty text give nothing.
template <class Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, const char16_t*>, N>& names, QStringView text) {
    for (const auto& [value, name] : names) {
        if (text == QStringView(name)) {
            return value;
        }
    }
    return std::nullopt;
}

// Works for plain fields only: T must be the same for the field and the change, so an optional
// field such as workspaceRootPath does not fit and copyWith handles it by hand.
template <class T>
void apply(T& field, const std::optional<T>& change) {
    if (change) {
        field = *change;
    }
}

}  // namespace

QString localeSettingName(AppLocaleSetting value) { return nameOf(kLocaleNames, value); }

std::optional<AppLocaleSetting> localeSettingFromName(QStringView name) {
    return valueOf(kLocaleNames, name);
}

QString keySoundStyleName(EditorKeySoundStyle value) { return nameOf(kKeySoundStyleNames, value); }

std::optional<EditorKeySoundStyle> keySoundStyleFromName(QStringView name) {
    return valueOf(kKeySoundStyleNames, name);
}

appearance::AppBackgroundSpec AppSettingsState::defaultBackground() {
    return {.kind = appearance::AppBackgroundKind::Asset,
            .imagePath = QStringLiteral(
                "assets/cover/legacy/images/cover/novel-backgrounds/readest/concrete-texture.webp"),
            .opacity = 0.09};
}

appearance::AppAppearanceState AppSettingsState::defaultAppearance() {
    return {.presetId = QString::fromUtf16(appearance::kDefaultThemePresetId),
            .fontFamilyId = defaultFontFamilyId(),
            .background = defaultBackground(),
            .highContrast = false};
}

AppSettingsState AppSettingsState::copyWith(const AppSettingsChanges& changes) const {
    AppSettingsState next = *this;
    // The appearance is replaced as a whole, so a caller changing only the contrast must start
    // from the current appearance or lose the other parts.
    apply(next.appearance, changes.appearance);
    apply(next.localeSetting, changes.localeSetting);
    apply(next.penName, changes.penName);
    apply(next.accountDisplayName, changes.accountDisplayName);
    apply(next.autosaveEnabled, changes.autosaveEnabled);
    apply(next.autosaveDelayMillis, changes.autosaveDelayMillis);
    apply(next.snapshotRetentionCount, changes.snapshotRetentionCount);
    apply(next.editorKeySoundEnabled, changes.editorKeySoundEnabled);
    apply(next.editorKeySoundStyle, changes.editorKeySoundStyle);
    apply(next.editorKeySoundVolume, changes.editorKeySoundVolume);
    // An unset path in the changes already means "keep", so removing the path needs this separate
    // flag.
    if (changes.clearWorkspaceRootPath) {
        next.workspaceRootPath.reset();
    } else if (changes.workspaceRootPath) {
        next.workspaceRootPath = changes.workspaceRootPath;
    }
    apply(next.preferGridView, changes.preferGridView);
    apply(next.preferDescendingSort, changes.preferDescendingSort);
    apply(next.showStatsOverviewCard, changes.showStatsOverviewCard);
    apply(next.showTrashRetentionNoticeCard, changes.showTrashRetentionNoticeCard);
    return next;
}

}  // namespace quillory::settings
