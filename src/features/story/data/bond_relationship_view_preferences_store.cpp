/*
 * Maps the relationship workspace's view preferences onto the shared tree view store and back. The
 * constructor hands that store this view's keys and log name once, so load and save only convert
 * between two structs, and the outline state calls pass straight through. The object has no state
 * besides that store.
 */
#include "features/story/data/bond_relationship_view_preferences_store.h"

namespace quillory::story {
namespace {

// Used both by the shared store and by outlineStateKey, so the two agree on a graph's key: graph
// "g1" gives "bondRelationship.outlineState.g1". Changing it orphans the outline states already
// stored.
const QString kBondOutlineStatePrefix = QStringLiteral("bondRelationship.outlineState.");

}  // namespace

BondRelationshipViewPreferencesStore::BondRelationshipViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store)
    : store_(std::move(store), {.orientation = kOrientationKey,
                                .edgeStyle = kEdgeStyleKey,
                                .showSummary = kShowSummaryKey,
                                .singleExpand = kSingleExpandKey,
                                .outlineStatePrefix = kBondOutlineStatePrefix,
                                .logName = QStringLiteral("BondRelationshipView")}) {}

BondRelationshipViewPreferences BondRelationshipViewPreferencesStore::load() const {
    const TreeViewPreferencesStore::Values values = store_.load();
    // A new preference has to be copied here and in save; the shared singleExpand is
    // singleExpandRelationship on this side.
    BondRelationshipViewPreferences preferences;
    preferences.orientation = values.orientation;
    preferences.edgeStyle = values.edgeStyle;
    preferences.showSummary = values.showSummary;
    preferences.singleExpandRelationship = values.singleExpand;
    return preferences;
}

void BondRelationshipViewPreferencesStore::save(const BondRelationshipViewPreferences& preferences) const {
    store_.save({.orientation = preferences.orientation,
                 .edgeStyle = preferences.edgeStyle,
                 .showSummary = preferences.showSummary,
                 .singleExpand = preferences.singleExpandRelationship});
}

QString BondRelationshipViewPreferencesStore::outlineStateKey(const QString& graphId) { return kBondOutlineStatePrefix + graphId; }

std::optional<BondRelationshipOutlineState> BondRelationshipViewPreferencesStore::loadOutlineState(const QString& graphId) const {
    return store_.loadOutlineState(graphId);
}

void BondRelationshipViewPreferencesStore::saveOutlineState(const QString& graphId, const BondRelationshipOutlineState& state) const {
    store_.saveOutlineState(graphId, state);
}

}  // namespace quillory::story
