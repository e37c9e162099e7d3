#pragma once
// The stored text of a tree outline's view state (collapsed nodes, the
// selection, the panel), shared by the outline and relationship views.

#include "features/story/domain/rhythm_tree_outline_state.h"

#include <QString>

#include <optional>

namespace quillory::story {

// Nothing for a blank, unreadable or wrongly typed text.
std::optional<RhythmTreeOutlineState> outlineStateFromText(const QString& text);
QString outlineStateText(const RhythmTreeOutlineState& state);

}  // namespace quillory::story
