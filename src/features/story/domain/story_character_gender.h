#pragma once
// A character's gender as the store keeps it: "male", "female" or "other".

#include <QString>

#include <optional>

namespace quillory::story {

enum class StoryCharacterGender { male, female, other };

// The gender a text names after trimming and lower-casing; none otherwise.
std::optional<StoryCharacterGender> storyCharacterGenderFromValue(const std::optional<QString>& value);
// "male", "female" or "other".
QString storyCharacterGenderName(StoryCharacterGender gender);

}  // namespace quillory::story
