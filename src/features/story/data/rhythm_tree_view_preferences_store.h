#pragma once
// The rhythm workspace's view preferences and each graph's outline state in
// the device's preference store. Reads never fail: an unreadable value gives
// the defaults, or no outline state. Writes that the store refuses are logged
// and dropped, so the workspace keeps its choice for as long as it is open.
// The keys are the rhythm map's; the rules the shared tree map store's.

#include "features/story/data/tree_view_preferences_store.h"
#include "features/story/domain/rhythm_tree_outline_state.h"
#include "features/story/domain/rhythm_tree_view_preferences.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillory::story {

class RhythmTreeViewPreferencesStore {
public:
    static inline const QString kOrientationKey = QStringLiteral("rhythmTree.view.orientation");
    static inline const QString kEdgeStyleKey = QStringLiteral("rhythmTree.view.edgeStyle");
    static inline const QString kShowSummaryKey = QStringLiteral("rhythmTree.view.showSummary");
    static inline const QString kSingleExpandStageKey = QStringLiteral("rhythmTree.view.singleExpandStage");
    // Retired: removed on every save, never read.
    static inline const QString kRetiredMaxLevelKey = QStringLiteral("rhythmTree.view.maxLevel");

    explicit RhythmTreeViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store);

    // A value of the wrong type under any key gives the defaults as a whole.
    RhythmTreeViewPreferences load() const;
    void save(const RhythmTreeViewPreferences& preferences) const;

    static QString outlineStateKey(const QString& graphId);
    // None when absent, blank, not a JSON object, or when "selected" or
    // "showPanel" hold a value of another type.
    std::optional<RhythmTreeOutlineState> loadOutlineState(const QString& graphId) const;
    // {"collapsed": [...], "selected": id or null, "showPanel": bool}, in that order.
    void saveOutlineState(const QString& graphId, const RhythmTreeOutlineState& state) const;

private:
    TreeViewPreferencesStore store_;
};

}  // namespace quillory::story
