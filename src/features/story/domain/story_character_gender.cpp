/*
 * Converts between the gender enum and its stored names, with storyCharacterGenderName() as the
 * single source of the spellings for both directions.
 */
#include "features/story/domain/story_character_gender.h"

#include "core/text.h"

namespace quillory::story {

std::optional<StoryCharacterGender> storyCharacterGenderFromValue(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    // " Male " becomes "male" and matches; blank text matches no name and gives none.
    const QString key = text::trimmed(*value).toLower();
    for (const StoryCharacterGender gender :
         {StoryCharacterGender::male, StoryCharacterGender::female, StoryCharacterGender::other}) {
        if (key == storyCharacterGenderName(gender)) return gender;
    }
    return std::nullopt;
}

QString storyCharacterGenderName(StoryCharacterGender gender) {
    switch (gender) {
    case StoryCharacterGender::male:
        return QStringLiteral("male");
    case StoryCharacterGender::female:
        return QStringLiteral("female");
    case StoryCharacterGender::other:
        // Shares the final return, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("other");
}

}  // namespace quillory::story
