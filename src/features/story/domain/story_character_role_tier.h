#pragma once
// The role tiers of the character library, in library order. Lead, secondary
// lead and supporting characters are formal and saved; temporary ones exist
// only at run time.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::story {

enum class StoryCharacterRoleTier { lead, secondaryLead, supporting, temporary };
// Which characters a reference list offers: formal (lead, secondary lead,
// supporting) or core (lead and secondary lead).
enum class StoryCharacterReferenceScope { formal, core };

QString storyCharacterRoleTierStorageValue(StoryCharacterRoleTier tier);
// Ignores case, "_", "-" and white space; empty or unknown text reads as supporting.
StoryCharacterRoleTier storyCharacterRoleTierFromStorageValue(const std::optional<QString>& value);
bool isFormalRoleTier(StoryCharacterRoleTier tier);
bool roleTierBelongsToScope(StoryCharacterRoleTier tier, StoryCharacterReferenceScope scope);

}  // namespace quillory::story
