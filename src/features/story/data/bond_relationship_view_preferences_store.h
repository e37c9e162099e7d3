#pragma once
// The relationship workspace's view preferences and each bond graph's
// outline state in the device's preference store. Reads never fail: an
// unreadable value gives the defaults, or no outline state. Writes that the
// store refuses are logged and dropped, so the workspace keeps its choice
// while open. The keys are the relationship map's; the rules the shared
// tree map store's.

#include "features/story/data/tree_view_preferences_store.h"
#include "features/story/domain/bond_relationship_view_preferences.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillory::story {

class BondRelationshipViewPreferencesStore {
public:
    static inline const QString kOrientationKey = QStringLiteral("bondRelationship.view.orientation");
    static inline const QString kEdgeStyleKey = QStringLiteral("bondRelationship.view.edgeStyle");
    static inline const QString kShowSummaryKey = QStringLiteral("bondRelationship.view.showSummary");
    static inline const QString kSingleExpandKey = QStringLiteral("bondRelationship.view.singleExpandRelationship");

    explicit BondRelationshipViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store);

    // A value of the wrong type under any key gives the defaults as a whole.
    BondRelationshipViewPreferences load() const;
    // An unset orientation removes its key.
    void save(const BondRelationshipViewPreferences& preferences) const;

    static QString outlineStateKey(const QString& graphId);
    // None when absent, blank, not a JSON object, or when "selected" or
    // "showPanel" hold a value of another type.
    std::optional<BondRelationshipOutlineState> loadOutlineState(const QString& graphId) const;
    // {"collapsed": [...], "selected": id or null, "showPanel": bool}, in that order.
    void saveOutlineState(const QString& graphId, const BondRelationshipOutlineState& state) const;

private:
    TreeViewPreferencesStore store_;
};

}  // namespace quillory::story
