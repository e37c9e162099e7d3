#pragma once
// The world map's view preferences in the device's preference store. Load
// never fails (an unreadable value gives its default, a failing store all
// defaults); a save the store refuses is logged and dropped, so the
// workspace keeps its choice while it is open.

#include "features/story_bible/domain/world_settings_view_preferences.h"

#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::story_bible {

class WorldSettingsViewPreferencesStore {
public:
    static inline const QString kOrientationKey = QStringLiteral("worldSettings.orientation");
    static inline const QString kEdgeStyleKey = QStringLiteral("worldSettings.edgeStyle");
    static inline const QString kShowSummaryKey = QStringLiteral("worldSettings.showSummary");
    // Retired: removed on every save, never read.
    static inline const QString kRetiredShowEntriesKey = QStringLiteral("worldSettings.showEntries");

    explicit WorldSettingsViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store);

    WorldSettingsViewPreferences load() const;
    void save(const WorldSettingsViewPreferences& preferences) const;

private:
    std::shared_ptr<platform::PreferenceStore> store_;
};

}  // namespace quillory::story_bible
