#pragma once
// What the random character generator is asked for: a tier, a genre style
// and a gender leaning.

#include "features/story/domain/story_character_role_tier.h"

#include <array>

namespace quillory::story_bible {

// The genre styles, in picker order; each has its own word pack.
enum class StoryCharacterGenerationStyle { xianxia, palace, urban, campus, sciFi, fantasy };
inline constexpr std::array<StoryCharacterGenerationStyle, 6> kStoryCharacterGenerationStyles{
    StoryCharacterGenerationStyle::xianxia, StoryCharacterGenerationStyle::palace,
    StoryCharacterGenerationStyle::urban,   StoryCharacterGenerationStyle::campus,
    StoryCharacterGenerationStyle::sciFi,   StoryCharacterGenerationStyle::fantasy};

enum class StoryCharacterGenderTendency { balanced, male, female };
inline constexpr std::array<StoryCharacterGenderTendency, 3> kStoryCharacterGenderTendencies{
    StoryCharacterGenderTendency::balanced, StoryCharacterGenderTendency::male, StoryCharacterGenderTendency::female};

struct StoryCharacterGenerationRequest {
    int count = 1;  // how many the caller means to make; one draft per call regardless
    story::StoryCharacterRoleTier roleTier = story::StoryCharacterRoleTier::supporting;
    StoryCharacterGenerationStyle style = StoryCharacterGenerationStyle::xianxia;
    StoryCharacterGenderTendency genderTendency = StoryCharacterGenderTendency::balanced;
};

}  // namespace quillory::story_bible
