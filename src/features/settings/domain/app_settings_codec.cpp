/*
 * Converts settings between stored rows of JSON text and an AppSettingsState. For reading, decode
 * wraps the rows in a RowReader, whose typed getters return nothing for a missing or ill-typed
 * value, so that decode can supply a fallback field by field. The theme, font and background go
 * through their own helpers, because their fallbacks depend on several keys or on whether a row
 * exists at all. For writing, encode builds one fixed list of keys and values and dumps each value
 * to text. JSON null stands for an unset optional, so the two directions must agree on which
 * fields treat null as a choice and not as missing.
 */
#include "features/settings/domain/app_settings_codec.h"

#include "features/story/domain/app_settings_keys.h"
#include "shared/appearance/app_theme_preset_ids.h"
#include "core/json.h"

#include <algorithm>
#include <limits>

namespace quillory::settings {
namespace {

using appearance::AppBackgroundKind;
using appearance::AppBackgroundSpec;
using json::Json;

// Values accepted under kLegacyThemeMode. They serve only to choose a preset when kThemePreset
// gives no string, and encode does not write that key.
enum class LegacyThemeSetting { System, Light, Dark };

// Holds a reference to the rows, not a copy, so the rows must outlive the reader. Each getter
// parses its row's text again, and nothing is cached.
class RowReader {
public:
    explicit RowReader(const AppSettingsRows& rows) : rows_(rows) {}

    // True even when the row holds null or unreadable text. That lets the font and background
    // helpers tell "never stored" from "stored without a usable value", which the getters cannot
    // do.
    bool has(const char16_t* key) const { return rows_.contains(QString::fromUtf16(key)); }

    std::optional<qint64> integer(const char16_t* key) const {
        const std::optional<Json> value = parsed(key);
        // A number written with a fraction is not an integer here: 800 is accepted, 800.0 gives
        // nothing.
        if (!value || !value->is_number_integer()) {
            return std::nullopt;
        }
        // Unsigned values also count as integers, and one above the qint64 maximum would wrap in
        // the conversion below: 9223372036854775808 would turn negative. Such a value is treated
        // as absent.
        if (value->is_number_unsigned() &&
            value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return value->get<qint64>();
    }

    std::optional<bool> boolean(const char16_t* key) const {
        const std::optional<Json> value = parsed(key);
        if (!value || !value->is_boolean()) {
            return std::nullopt;
        }
        return value->get<bool>();
    }

    // Accepts integers as well as fractions, so a stored 1 reads as 1.0.
    std::optional<double> number(const char16_t* key) const {
        const std::optional<Json> value = parsed(key);
        if (!value || !value->is_number()) {
            return std::nullopt;
        }
        return value->get<double>();
    }

    std::optional<QString> string(const char16_t* key) const {
        const std::optional<Json> value = parsed(key);
        if (!value || !value->is_string()) {
            return std::nullopt;
        }
        return json::toQString(value->get_ref<const std::string&>());
    }

    // Gives nothing both when the row has no string and when fromName does not know the name, so
    // one value_or at the call covers both cases.
    template <class Enum, class FromName>
    std::optional<Enum> enumeration(const char16_t* key, FromName fromName) const {
        const std::optional<QString> name = string(key);
        return name ? fromName(*name) : std::nullopt;
    }

private:
    // A stored null is found and parsed like other JSON; it is the type check in each getter that
    // turns it into "no value".
    std::optional<Json> parsed(const char16_t* key) const {
        const auto it = rows_.constFind(QString::fromUtf16(key));
        if (it == rows_.cend()) {
            return std::nullopt;
        }
        return json::parse(it.value());
    }

    const AppSettingsRows& rows_;
};

std::optional<LegacyThemeSetting> legacyThemeFromName(QStringView name) {
    if (name == u"system") {
        return LegacyThemeSetting::System;
    }
    if (name == u"light") {
        return LegacyThemeSetting::Light;
    }
    if (name == u"dark") {
        return LegacyThemeSetting::Dark;
    }
    return std::nullopt;
}

// Tries the preset key, then the legacy mode, then the default preset. With no preset row and a
// legacy "dark" the result starts from "night_voyage"; with neither row it starts from the
// default. A stored preset string, even an unknown one, skips the legacy key and is left to
// resolveThemePresetId.
QString decodePresetId(const RowReader& rows) {
    std::optional<QString> presetId = rows.string(keys::kThemePreset);
    if (!presetId) {
        const LegacyThemeSetting legacy =
            rows.enumeration<LegacyThemeSetting>(keys::kLegacyThemeMode, legacyThemeFromName)
                .value_or(LegacyThemeSetting::System);
        switch (legacy) {
            case LegacyThemeSetting::Dark:
                presetId = QStringLiteral("night_voyage");
                break;
            case LegacyThemeSetting::Light:
                presetId = QStringLiteral("classic_light");
                break;
            case LegacyThemeSetting::System:
                presetId = QString::fromUtf16(appearance::kDefaultThemePresetId);
                break;
        }
    }
    // The dereference relies on the switch setting presetId for all three enumerators, so a new
    // enumerator needs its own case.
    return appearance::resolveThemePresetId(*presetId);
}

// Only a missing row gives the default font. A stored null, which encode writes for an unset font,
// comes back as unset and does not turn into the default again.
std::optional<QString> decodeFontFamily(const RowReader& rows) {
    if (!rows.has(keys::kFontFamily)) {
        return AppSettingsState::defaultFontFamilyId();
    }
    return rows.string(keys::kFontFamily);
}

AppBackgroundSpec decodeBackground(const RowReader& rows) {
    // The default picture applies only while all three rows are absent. One row is enough to leave
    // this branch: with just an opacity stored, the kind falls back to None and the result is no
    // background.
    if (!rows.has(keys::kBackgroundKind) && !rows.has(keys::kBackgroundAsset) &&
        !rows.has(keys::kBackgroundOpacity)) {
        return AppSettingsState::defaultBackground();
    }
    const AppBackgroundKind kind =
        rows.enumeration<AppBackgroundKind>(keys::kBackgroundKind, appearance::backgroundKindFromName)
            .value_or(AppBackgroundKind::None);
    const std::optional<QString> path = rows.string(keys::kBackgroundAsset);
    // A picture needs both the Asset kind and a path, so Asset with a null path also ends as no
    // background.
    if (kind != AppBackgroundKind::Asset || !path) {
        return AppBackgroundSpec::none();
    }
    return {.kind = AppBackgroundKind::Asset,
            .imagePath = *path,
            .opacity = rows.number(keys::kBackgroundOpacity).value_or(appearance::kDefaultPictureOpacity)};
}

// An empty but set string stays an empty JSON string and reads back as set; only an unset one
// becomes null.
Json nullableString(const std::optional<QString>& text) {
    return text ? Json(json::toUtf8(*text)) : Json(nullptr);
}

}  // namespace

AppSettingsState AppSettingsCodec::decode(const AppSettingsRows& stored) {
    const RowReader rows(stored);
    // Supplies the fallbacks for the plain fields, so their default values are stated only in
    // AppSettingsState.
    const AppSettingsState defaults;
    AppSettingsState state;
    state.appearance = {.presetId = decodePresetId(rows),
                        .fontFamilyId = decodeFontFamily(rows),
                        .background = decodeBackground(rows),
                        .highContrast = rows.boolean(keys::kHighContrast).value_or(false)};
    state.localeSetting = rows.enumeration<AppLocaleSetting>(keys::kLocale, localeSettingFromName)
                              .value_or(defaults.localeSetting);
    state.penName = rows.string(keys::kPenName).value_or(QString());
    state.accountDisplayName = rows.string(keys::kAccountDisplayName).value_or(QString());
    state.editorFontScale = rows.number(keys::kEditorFontScale).value_or(defaults.editorFontScale);
    state.autosaveEnabled = rows.boolean(keys::kAutosaveEnabled).value_or(defaults.autosaveEnabled);
    state.autosaveDelayMillis = rows.integer(keys::kAutosaveDelayMs).value_or(defaults.autosaveDelayMillis);
    state.snapshotRetentionCount =
        rows.integer(keys::kSnapshotRetentionCount).value_or(defaults.snapshotRetentionCount);
    state.editorKeySoundEnabled =
        rows.boolean(keys::kKeySoundEnabled).value_or(defaults.editorKeySoundEnabled);
    state.editorKeySoundStyle =
        rows.enumeration<EditorKeySoundStyle>(keys::kKeySoundStyle, keySoundStyleFromName)
            .value_or(defaults.editorKeySoundStyle);
    // The clamp runs after the fallback and on reading only: a stored 1.7 becomes 1.0 and -0.2
    // becomes 0.0.
    state.editorKeySoundVolume =
        std::clamp(rows.number(keys::kKeySoundVolume).value_or(defaults.editorKeySoundVolume), 0.0, 1.0);
    // Has no fallback on purpose of the type: a missing row and a stored null both mean that no
    // workspace path is set.
    state.workspaceRootPath = rows.string(keys::kWorkspaceRootPath);
    state.preferGridView = rows.boolean(keys::kPreferGridView).value_or(defaults.preferGridView);
    state.preferDescendingSort =
        rows.boolean(keys::kPreferDescendingSort).value_or(defaults.preferDescendingSort);
    state.showStatsOverviewCard =
        rows.boolean(keys::kShowStatsOverviewCard).value_or(defaults.showStatsOverviewCard);
    state.showTrashRetentionNoticeCard =
        rows.boolean(keys::kShowTrashRetentionNoticeCard).value_or(defaults.showTrashRetentionNoticeCard);
    return state;
}

std::vector<std::pair<QString, QString>> AppSettingsCodec::encode(const AppSettingsState& state) {
    const appearance::AppAppearanceState& look = state.appearance;
    const std::optional<AppBackgroundSpec>& background = look.background;
    // These values are used when the background is unset. The kind is still written as None, so
    // the rows exist and decodeBackground does not bring back the default picture; an unset
    // background therefore reads back as an explicit none.
    Json backgroundKind = json::toUtf8(appearance::backgroundKindName(AppBackgroundKind::None));
    Json backgroundAsset = nullptr;
    Json backgroundOpacity = nullptr;
    if (background) {
        backgroundKind = json::toUtf8(appearance::backgroundKindName(background->kind));
        // An empty path is stored as null, which decodeBackground reads as no background whatever
        // the kind.
        if (!background->imagePath.isEmpty()) {
            backgroundAsset = json::toUtf8(background->imagePath);
        }
        backgroundOpacity = background->opacity;
    }

    // Values equal to their defaults are listed too, so changing a default later does not alter a
    // document that was stored in full. A new setting needs a row here and a matching read in
    // decode.
    const std::pair<const char16_t*, Json> values[] = {
        {keys::kThemePreset, json::toUtf8(look.presetId)},
        {keys::kFontFamily, nullableString(look.fontFamilyId)},
        {keys::kBackgroundKind, backgroundKind},
        {keys::kBackgroundAsset, backgroundAsset},
        {keys::kBackgroundOpacity, backgroundOpacity},
        {keys::kHighContrast, look.highContrast},
        {keys::kLocale, json::toUtf8(localeSettingName(state.localeSetting))},
        {keys::kPenName, json::toUtf8(state.penName)},
        {keys::kAccountDisplayName, json::toUtf8(state.accountDisplayName)},
        {keys::kEditorFontScale, state.editorFontScale},
        {keys::kAutosaveEnabled, state.autosaveEnabled},
        {keys::kAutosaveDelayMs, state.autosaveDelayMillis},
        {keys::kSnapshotRetentionCount, state.snapshotRetentionCount},
        {keys::kKeySoundEnabled, state.editorKeySoundEnabled},
        {keys::kKeySoundStyle, json::toUtf8(keySoundStyleName(state.editorKeySoundStyle))},
        {keys::kKeySoundVolume, state.editorKeySoundVolume},
        {keys::kWorkspaceRootPath, nullableString(state.workspaceRootPath)},
        {keys::kPreferGridView, state.preferGridView},
        {keys::kPreferDescendingSort, state.preferDescendingSort},
        {keys::kShowStatsOverviewCard, state.showStatsOverviewCard},
        {keys::kShowTrashRetentionNoticeCard, state.showTrashRetentionNoticeCard},
    };

    std::vector<std::pair<QString, QString>> rows;
    rows.reserve(std::size(values));
    for (const auto& [key, value] : values) {
        // Strings are dumped as JSON, quotes included: a pen name Ann is stored as "Ann". The
        // reader parses every row, so bare text would be lost.
        rows.emplace_back(QString::fromUtf16(key), json::dumpCompactText(value));
    }
    return rows;
}

}  // namespace quillory::settings
