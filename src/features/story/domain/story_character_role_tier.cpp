/*
 * Maps role tiers to their stored text and back, and decides which tiers a reference scope
 * includes. Reading compares folded forms of both the given text and the stored values, so a new
 * tier needs its text in one place but must also join the list searched.
 */
#include "features/story/domain/story_character_role_tier.h"

#include "core/text.h"

namespace quillory::story {
namespace {

// Drops separators and white space anywhere in the text, not just at its ends.
QString folded(QStringView value) {
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c != u'_' && c != u'-' && !text::isWhitespace(c.unicode())) {
            result += c.toLower();
        }
    }
    return result;
}

}  // namespace

QString storyCharacterRoleTierStorageValue(StoryCharacterRoleTier tier) {
    switch (tier) {
        case StoryCharacterRoleTier::lead:
            return QStringLiteral("lead");
        case StoryCharacterRoleTier::secondaryLead:
            return QStringLiteral("secondary_lead");
        case StoryCharacterRoleTier::supporting:
            return QStringLiteral("supporting");
        case StoryCharacterRoleTier::temporary:
            return QStringLiteral("temporary");
    }
    // Reached only by a value outside the enum; it matches the default used when reading.
    return QStringLiteral("supporting");
}

StoryCharacterRoleTier storyCharacterRoleTierFromStorageValue(const std::optional<QString>& value) {
    if (!value) {
        return StoryCharacterRoleTier::supporting;
    }
    const QString key = folded(*value);
    for (const StoryCharacterRoleTier tier :
         {StoryCharacterRoleTier::lead, StoryCharacterRoleTier::secondaryLead, StoryCharacterRoleTier::supporting,
          StoryCharacterRoleTier::temporary}) {
        // Both sides must be folded, as the stored "secondary_lead" has a separator itself:
        // "Secondary-Lead" and it both become "secondarylead". A text such as "__" folds to
        // nothing and falls through to supporting.
        if (!key.isEmpty() && key == folded(storyCharacterRoleTierStorageValue(tier))) {
            return tier;
        }
    }
    return StoryCharacterRoleTier::supporting;
}

bool isFormalRoleTier(StoryCharacterRoleTier tier) { return tier != StoryCharacterRoleTier::temporary; }

// Formal follows isFormalRoleTier(), so a change there also changes this scope.
bool roleTierBelongsToScope(StoryCharacterRoleTier tier, StoryCharacterReferenceScope scope) {
    switch (scope) {
        case StoryCharacterReferenceScope::formal:
            return isFormalRoleTier(tier);
        case StoryCharacterReferenceScope::core:
            return tier == StoryCharacterRoleTier::lead || tier == StoryCharacterRoleTier::secondaryLead;
    }
    return false;
}

}  // namespace quillory::story
