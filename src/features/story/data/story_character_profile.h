#pragma once
// A work's characters are story blocks of kind "character". The profile is
// the read model of such a block, the draft what a save writes; the payload
// always carries the same eleven keys, so older "job" and "home" labels fold
// into the tags and vanish at the next save.

#include "data/database/tables.h"
#include "features/story/domain/story_character_draft.h"
#include "features/story/domain/story_character_gender.h"
#include "features/story/domain/story_character_role_tier.h"
#include "core/json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

// What toDraft replaces; an absent field keeps the profile's value.
struct StoryCharacterDraftOverrides {
    std::optional<QMap<QString, qint64>> chapterMentionCounts;
    std::optional<qint64> mentionCount;
    std::optional<QString> powerStageName;
    std::optional<QString> powerStageNodeId;
    std::optional<QString> sourceType;
};

struct StoryCharacterProfile {
    QString characterBlockId;
    QString workId;
    QString name;
    StoryCharacterRoleTier roleTier = StoryCharacterRoleTier::supporting;
    std::optional<QString> chapterId;
    QString summary;
    std::optional<QString> gender;
    std::optional<QString> avatarUri;
    std::optional<QString> story;
    QStringList aliases;
    QStringList tags;
    qint64 mentionCount = 0;
    QMap<QString, qint64> chapterMentionCounts;
    bool promotedFromTemporary = false;
    std::optional<QString> powerStageNodeId;
    std::optional<QString> powerStageName;
    QString sourceType;

    // The stored gender, none when it names none of the three.
    std::optional<StoryCharacterGender> genderValue() const { return storyCharacterGenderFromValue(gender); }

    // A text key holding another type: StoryValueTypeError.
    static StoryCharacterProfile fromBlock(const database::StoryBlock& block, const json::Json& payload);
    // Every field kept, so saving it updates the same block.
    StoryCharacterDraft toDraft(const StoryCharacterDraftOverrides& overrides = {}) const;
};

}  // namespace quillory::story
