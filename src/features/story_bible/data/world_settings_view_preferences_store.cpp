/*
 * Maps the view preferences to separate keys in the preference store and back. Load starts from
 * the defaults and replaces what it can read, while save writes the whole set. Without a store,
 * load gives the defaults and save does nothing. Exceptions derived from std::exception are logged
 * and stop here.
 */
#include "features/story_bible/data/world_settings_view_preferences_store.h"

#include "platform/preferences/preference_store.h"

#include <QDebug>

namespace quillory::story_bible {

WorldSettingsViewPreferencesStore::WorldSettingsViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store)
    : store_(std::move(store)) {}

WorldSettingsViewPreferences WorldSettingsViewPreferencesStore::load() const {
    WorldSettingsViewPreferences preferences;
    if (!store_) return preferences;
    try {
        if (const std::optional<QString> orientation = store_->readString(kOrientationKey)) {
            // A missing key leaves the orientation unset, which differs from a stored
            // right-and-down even though both draw the same.
            preferences.orientation = tree_canvas::fromStorageValue<tree_canvas::TreeOrientation>(*orientation);
        }
        if (const std::optional<QString> style = store_->readString(kEdgeStyleKey)) {
            preferences.edgeStyle = tree_canvas::fromStorageValue<tree_canvas::TreeEdgeStyle>(*style).value_or(
                tree_canvas::TreeEdgeStyle::Curve);
        }
        preferences.showSummary = store_->readBool(kShowSummaryKey).value_or(false);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[WorldSettingsView] preferences unreadable:") << error.what();
        // Fresh defaults rather than the partly filled object: if reading the style throws, an
        // orientation already read is dropped too.
        return {};
    }
    return preferences;
}

void WorldSettingsViewPreferencesStore::save(const WorldSettingsViewPreferences& preferences) const {
    if (!store_) return;
    try {
        if (preferences.orientation) {
            store_->writeString(kOrientationKey, tree_canvas::storageValue(*preferences.orientation));
        } else {
            // Unset is stored as an absent key; leaving the old text in place would bring the
            // former orientation back on the next load.
            store_->remove(kOrientationKey);
        }
        store_->writeString(kEdgeStyleKey, tree_canvas::storageValue(preferences.edgeStyle));
        store_->writeBool(kShowSummaryKey, preferences.showSummary);
        store_->remove(kRetiredShowEntriesKey);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[WorldSettingsView] preferences not kept:") << error.what();
    }
}

}  // namespace quillory::story_bible
