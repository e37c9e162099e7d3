#pragma once
// How the world map is drawn, the same for every work: the growth direction
// (unset: right and down), the line style and whether cards show the
// entries' text.

#include "shared/tree_canvas/tree_canvas_types.h"

#include <optional>

namespace quillory::story_bible {

struct WorldSettingsViewPreferences {
    std::optional<tree_canvas::TreeOrientation> orientation;
    tree_canvas::TreeEdgeStyle edgeStyle = tree_canvas::TreeEdgeStyle::Curve;
    bool showSummary = false;

    tree_canvas::TreeOrientation effectiveOrientation() const {
        return orientation.value_or(tree_canvas::TreeOrientation::RightDown);
    }

    // An omitted field keeps its value: a set orientation cannot be cleared here.
    WorldSettingsViewPreferences copyWith(std::optional<tree_canvas::TreeOrientation> nextOrientation = std::nullopt,
                                          std::optional<tree_canvas::TreeEdgeStyle> nextEdgeStyle = std::nullopt,
                                          std::optional<bool> nextShowSummary = std::nullopt) const {
        WorldSettingsViewPreferences next = *this;
        if (nextOrientation) next.orientation = nextOrientation;
        if (nextEdgeStyle) next.edgeStyle = *nextEdgeStyle;
        if (nextShowSummary) next.showSummary = *nextShowSummary;
        return next;
    }

    // orientation ("null" while unset), edge style and summaries: what lays the map out anew.
    QString layoutSignature() const {
        return tree_canvas::treeLayoutSignature(orientation, edgeStyle, showSummary);
    }

    friend bool operator==(const WorldSettingsViewPreferences&, const WorldSettingsViewPreferences&) = default;
};

}  // namespace quillory::story_bible
