#pragma once
// The role tiers of the character library, in library order. Lead, secondary
// lead and supporting characters are formal and saved; temporary ones exist
// only at run time.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::story {

enum class StoryCharacterRoleTier { lead, secondaryLead, supporting, temporary };

QString storyCharacterRoleTierStorageValue(StoryCharacterRoleTier tier);
// Ignores case, "_", "-" and white space; empty or unknown text reads as supporting.
StoryCharacterRoleTier storyCharacterRoleTierFromStorageValue(const std::optional<QString>& value);
bool isFormalRoleTier(StoryCharacterRoleTier tier);

}  // namespace quillory::story
