#pragma once
// The character behind a protagonist or lane node, for its reader: the
// character block its payload names, or else a profile made from the payload
// and the node itself. Events and a made-up protagonist have no character.

#include "features/story/application/bond_relationship_outline.h"
#include "features/story/data/story_character_profile.h"

#include <optional>

namespace quillory::story {

// The trimmed "characterBlockId" of the node's payload when it is non-empty
// text; none for events and for a node without a graph node.
std::optional<QString> bondCharacterBlockId(const BondOutlineNode& node);

// The profile made from the payload when no stored profile comes back; none
// for events and for a node without a graph node. Values of another type
// than the rule expects read as absent.
std::optional<StoryCharacterProfile> bondProfileFromPayload(const BondOutlineNode& node, const QString& workId);

}  // namespace quillory::story
