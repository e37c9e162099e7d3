#pragma once
// What a character save writes: a new character when it has no block id,
// else the whole payload of that block. The payload always carries the same
// eleven keys in a fixed order.

#include "core/json.h"
#include "features/story/domain/story_character_role_tier.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

struct StoryCharacterDraft {
    std::optional<QString> characterBlockId;  // none for a new character
    QString name;
    StoryCharacterRoleTier roleTier = StoryCharacterRoleTier::supporting;
    std::optional<QString> chapterId;
    std::optional<QString> gender;  // free text, stored only as "male", "female" or "other"
    std::optional<QString> avatarUri;
    std::optional<QString> story;
    QStringList aliases;
    QStringList tags;
    qint64 mentionCount = 0;
    QMap<QString, qint64> chapterMentionCounts;  // chapter id to count
    bool promotedFromTemporary = false;
    std::optional<QString> powerStageNodeId;
    std::optional<QString> powerStageName;
    std::optional<QString> summary;
    QString sourceType = QStringLiteral("manual");

    bool isFormalRole() const { return isFormalRoleTier(roleTier); }
    // The payload object in its fixed key order.
    json::Json toPayload() const;
};

// Half width, single blanks, trimmed, at most 12 code units each, case-blind
// repeats dropped, at most 12 tags.
QStringList normalizeStoryCharacterTags(const QStringList& tags);

// The normalised current tags followed by at most 3 normalised incoming
// tags not among them (ignoring case), normalised again.
QStringList mergeStoryCharacterTags(const QStringList& current, const QStringList& incoming);

}  // namespace quillory::story
