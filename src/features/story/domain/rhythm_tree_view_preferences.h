#pragma once
// How the rhythm workspace draws its map and opens its outline, per device:
// the growth direction (unset: right and down), the edge style, whether
// cards show summaries, and whether stages open one at a time.

#include "shared/tree_canvas/tree_canvas_types.h"

#include <optional>

namespace quillory::story {

using RhythmTreeOrientation = tree_canvas::TreeOrientation;
using RhythmTreeEdgeStyle = tree_canvas::TreeEdgeStyle;

struct RhythmTreeViewPreferences {
    std::optional<RhythmTreeOrientation> orientation;
    RhythmTreeEdgeStyle edgeStyle = RhythmTreeEdgeStyle::Curve;
    bool showSummary = false;
    bool singleExpandStage = true;

    // An omitted field keeps its value: a set orientation cannot be cleared here.
    RhythmTreeViewPreferences copyWith(std::optional<RhythmTreeOrientation> orientation = std::nullopt,
                                       std::optional<RhythmTreeEdgeStyle> edgeStyle = std::nullopt,
                                       std::optional<bool> showSummary = std::nullopt,
                                       std::optional<bool> singleExpandStage = std::nullopt) const {
        RhythmTreeViewPreferences next = *this;
        if (orientation) next.orientation = orientation;
        if (edgeStyle) next.edgeStyle = *edgeStyle;
        if (showSummary) next.showSummary = *showSummary;
        if (singleExpandStage) next.singleExpandStage = *singleExpandStage;
        return next;
    }

    friend bool operator==(const RhythmTreeViewPreferences&, const RhythmTreeViewPreferences&) = default;
};

}  // namespace quillory::story
