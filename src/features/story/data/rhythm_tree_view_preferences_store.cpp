/*
 * Translates between the rhythm map's preference struct and the generic values of the shared tree
 * map store, which does the actual reading and writing. The constructor hands that store the
 * rhythm map's keys once; after that, loading and saving only carry fields across, and the outline
 * calls pass straight through.
 */
#include "features/story/data/rhythm_tree_view_preferences_store.h"

namespace quillory::story {
namespace {

// One constant for the constructor and outlineStateKey, so the prefix given to the store and the
// key handed out can't drift apart. Graph "g1" gives "rhythmTree.outlineState.g1".
const QString kOutlineStatePrefix = QStringLiteral("rhythmTree.outlineState.");

}  // namespace

RhythmTreeViewPreferencesStore::RhythmTreeViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store)
    : store_(std::move(store), {.orientation = kOrientationKey,
                                .edgeStyle = kEdgeStyleKey,
                                .showSummary = kShowSummaryKey,
                                .singleExpand = kSingleExpandStageKey,
                                .outlineStatePrefix = kOutlineStatePrefix,
                                .retired = {kRetiredMaxLevelKey},
                                .logName = QStringLiteral("RhythmTreeView")}) {}

RhythmTreeViewPreferences RhythmTreeViewPreferencesStore::load() const {
    const TreeViewPreferencesStore::Values values = store_.load();
    RhythmTreeViewPreferences preferences;
    preferences.orientation = values.orientation;
    preferences.edgeStyle = values.edgeStyle;
    preferences.showSummary = values.showSummary;
    preferences.singleExpandStage = values.singleExpand;
    return preferences;
}

void RhythmTreeViewPreferencesStore::save(const RhythmTreeViewPreferences& preferences) const {
    // All four values go in one call. A field left out of this initializer would reach the store
    // as its default, not as the user's choice.
    store_.save({.orientation = preferences.orientation,
                 .edgeStyle = preferences.edgeStyle,
                 .showSummary = preferences.showSummary,
                 .singleExpand = preferences.singleExpandStage});
}

QString RhythmTreeViewPreferencesStore::outlineStateKey(const QString& graphId) { return kOutlineStatePrefix + graphId; }

std::optional<RhythmTreeOutlineState> RhythmTreeViewPreferencesStore::loadOutlineState(const QString& graphId) const {
    return store_.loadOutlineState(graphId);
}

void RhythmTreeViewPreferencesStore::saveOutlineState(const QString& graphId, const RhythmTreeOutlineState& state) const {
    store_.saveOutlineState(graphId, state);
}

}  // namespace quillory::story
