#pragma once
// How the relationship workspace draws its map, per device: the growth
// direction (unset: the workspace's own), the edge style, whether cards show
// summaries, and whether lanes open one at a time; and the outline state of
// one bond graph: which nodes are collapsed, which is selected and whether
// the panel shows.

#include "features/story/domain/rhythm_tree_outline_state.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

struct BondRelationshipViewPreferences {
    std::optional<tree_canvas::TreeOrientation> orientation;
    tree_canvas::TreeEdgeStyle edgeStyle = tree_canvas::TreeEdgeStyle::Curve;
    bool showSummary = false;
    bool singleExpandRelationship = true;

    // An omitted field keeps its value: a set orientation cannot be cleared here.
    BondRelationshipViewPreferences copyWith(std::optional<tree_canvas::TreeOrientation> orientation = std::nullopt,
                                             std::optional<tree_canvas::TreeEdgeStyle> edgeStyle = std::nullopt,
                                             std::optional<bool> showSummary = std::nullopt,
                                             std::optional<bool> singleExpandRelationship = std::nullopt) const {
        BondRelationshipViewPreferences next = *this;
        if (orientation) next.orientation = orientation;
        if (edgeStyle) next.edgeStyle = *edgeStyle;
        if (showSummary) next.showSummary = *showSummary;
        if (singleExpandRelationship) next.singleExpandRelationship = *singleExpandRelationship;
        return next;
    }

    friend bool operator==(const BondRelationshipViewPreferences&, const BondRelationshipViewPreferences&) = default;
};

// A relationship outline keeps the same view state as the rhythm outline.
using BondRelationshipOutlineState = RhythmTreeOutlineState;

}  // namespace quillory::story
