/*
 * Builds a character profile from a block's columns and its JSON payload, and turns a profile back
 * into a draft for saving. Reading is strict for the single text fields, where a wrong type
 * throws, and lenient for lists, counts and flags, where it is converted or ignored. Job and home
 * have no fields of their own: they are folded into the tags, and from there into the draft.
 */
#include "features/story/data/story_character_profile.h"

#include "features/story/data/story_repository_errors.h"
#include "core/text.h"

#include <cmath>

namespace quillory::story {
namespace {

// Text or absent; any other type is refused.
std::optional<QString> readText(const json::Json& payload, const char* key) {
    const auto found = payload.find(key);
    if (found == payload.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw StoryValueTypeError(QString::fromLatin1(key), QStringLiteral("a text"));
    }
    return json::toQString(found->get<std::string>());
}

// Text is taken as it is; other values become their JSON form, so 12 gives "12" and null gives
// "null".
QString textForm(const json::Json& value) {
    return value.is_string() ? json::toQString(value.get<std::string>()) : json::toQString(value.dump());
}

qint64 readCount(const json::Json& value) {
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        return static_cast<qint64>(std::trunc(value.get<double>()));
    }
    return 0;
}

}  // namespace

StoryCharacterProfile StoryCharacterProfile::fromBlock(const database::StoryBlock& block,
                                                       const json::Json& payload) {
    // An empty object stands in for any other payload, so the lookups below find nothing and the
    // profile keeps its defaults and the block's columns.
    const json::Json object = payload.is_object() ? payload : json::Json::object();
    StoryCharacterProfile profile;
    profile.characterBlockId = block.id;
    profile.workId = block.workId;
    profile.name = block.title;
    profile.roleTier = storyCharacterRoleTierFromStorageValue(readText(object, "roleTier"));
    profile.chapterId = block.chapterId;
    profile.summary = block.summary;
    profile.gender = readText(object, "gender");
    profile.avatarUri = readText(object, "avatarUri");
    profile.story = readText(object, "story");
    profile.powerStageNodeId = readText(object, "powerStageNodeId");
    profile.powerStageName = readText(object, "powerStageName");
    // Aliases are kept in stored order, with no trimming and no removal of duplicates at this
    // point.
    if (const auto aliases = object.find("aliases"); aliases != object.end() && aliases->is_array()) {
        for (const json::Json& alias : *aliases) {
            profile.aliases << textForm(alias);
        }
    }
    // Job and home come before the stored tags. With job "smith", a blank home and tags ["tall",
    // 7], the list passed on is "smith", "tall", "7".
    QStringList tags;
    for (const char* label : {"job", "home"}) {
        const auto found = object.find(label);
        if (found != object.end() && found->is_string()) {
            const QString value = json::toQString(found->get<std::string>());
            // Trimming only decides whether the value is blank; the text is added with its spaces.
            if (!text::trimmed(value).isEmpty()) {
                tags << value;
            }
        }
    }
    if (const auto stored = object.find("tags"); stored != object.end() && stored->is_array()) {
        for (const json::Json& tag : *stored) {
            tags << textForm(tag);
        }
    }
    profile.tags = normalizeStoryCharacterTags(tags);
    // An absent count leaves the profile's default, while a null or a text sets 0.
    if (const auto count = object.find("mentionCount"); count != object.end()) {
        profile.mentionCount = readCount(*count);
    }
    if (const auto counts = object.find("chapterMentionCounts");
        counts != object.end() && counts->is_object()) {
        for (auto it = counts->begin(); it != counts->end(); ++it) {
            // An entry with an unusable value is kept with 0, not dropped: {"c1": 2, "c2": "x"}
            // gives c1 2 and c2 0.
            profile.chapterMentionCounts.insert(json::toQString(it.key()), readCount(it.value()));
        }
    }
    if (const auto promoted = object.find("promotedFromTemporary");
        promoted != object.end() && promoted->is_boolean()) {
        profile.promotedFromTemporary = promoted->get<bool>();
    }
    profile.sourceType = block.sourceType;
    return profile;
}

// An override wins whenever it is present, so a mention count of 0 replaces a larger one. An
// absent override keeps the profile's value, which means the power stage can be replaced this way
// but not cleared.
StoryCharacterDraft StoryCharacterProfile::toDraft(const StoryCharacterDraftOverrides& overrides) const {
    return StoryCharacterDraft{.characterBlockId = characterBlockId,
                               .name = name,
                               .roleTier = roleTier,
                               .chapterId = chapterId,
                               .gender = gender,
                               .avatarUri = avatarUri,
                               .story = story,
                               .aliases = aliases,
                               .tags = tags,
                               .mentionCount = overrides.mentionCount.value_or(mentionCount),
                               .chapterMentionCounts = overrides.chapterMentionCounts.value_or(chapterMentionCounts),
                               .promotedFromTemporary = promotedFromTemporary,
                               .powerStageNodeId = overrides.powerStageNodeId ? overrides.powerStageNodeId : powerStageNodeId,
                               .powerStageName = overrides.powerStageName ? overrides.powerStageName : powerStageName,
                               .summary = summary,
                               .sourceType = overrides.sourceType.value_or(sourceType)};
}

}  // namespace quillory::story
