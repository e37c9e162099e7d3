#include "features/story/data/story_character_profile.h"

#include "features/story/data/story_repository_errors.h"
#include "core/text.h"

#include <QSet>

#include <cmath>

namespace quillory::story {
namespace {

constexpr qsizetype kMaxTagLength = 12;
constexpr qsizetype kMaxTags = 12;
constexpr qsizetype kMaxMergedTags = 3;

json::Json optionalText(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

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

QString foldHalfWidth(const QString& tag) {
    QString folded = tag;
    for (QChar& c : folded) {
        const char16_t code = c.unicode();
        if (code == 0x3000) {
            c = QChar(u' ');
        } else if (code >= 0xFF01 && code <= 0xFF5E) {
            c = QChar(static_cast<char16_t>(code - 0xFEE0));
        }
    }
    return folded;
}

QString collapseWhitespace(const QString& text) {
    QString result;
    bool inRun = false;
    for (const QChar c : text) {
        if (text::isWhitespace(c.unicode())) {
            inRun = true;
            continue;
        }
        if (inRun && !result.isEmpty()) {
            result += u' ';
        }
        inRun = false;
        result += c;
    }
    return result;
}

}  // namespace

json::Json StoryCharacterDraft::toPayload() const {
    json::Json payload = json::Json::object();
    payload["roleTier"] = json::toUtf8(storyCharacterRoleTierStorageValue(roleTier));
    const std::optional<StoryCharacterGender> known = storyCharacterGenderFromValue(gender);
    payload["gender"] = optionalText(known ? std::optional<QString>(storyCharacterGenderName(*known)) : std::nullopt);
    payload["avatarUri"] = optionalText(avatarUri);
    payload["story"] = optionalText(story);
    json::Json aliasArray = json::Json::array();
    for (const QString& alias : aliases) {
        aliasArray.push_back(json::toUtf8(alias));
    }
    payload["aliases"] = std::move(aliasArray);
    json::Json tagArray = json::Json::array();
    for (const QString& tag : normalizeStoryCharacterTags(tags)) {
        tagArray.push_back(json::toUtf8(tag));
    }
    payload["tags"] = std::move(tagArray);
    payload["mentionCount"] = mentionCount;
    json::Json counts = json::Json::object();
    for (auto it = chapterMentionCounts.cbegin(); it != chapterMentionCounts.cend(); ++it) {
        counts[json::toUtf8(it.key())] = it.value();
    }
    payload["chapterMentionCounts"] = std::move(counts);
    payload["promotedFromTemporary"] = promotedFromTemporary;
    payload["powerStageNodeId"] = optionalText(powerStageNodeId);
    payload["powerStageName"] = optionalText(powerStageName);
    return payload;
}

StoryCharacterProfile StoryCharacterProfile::fromBlock(const database::StoryBlock& block,
                                                       const json::Json& payload) {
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
    if (const auto aliases = object.find("aliases"); aliases != object.end() && aliases->is_array()) {
        for (const json::Json& alias : *aliases) {
            profile.aliases << textForm(alias);
        }
    }
    QStringList tags;
    for (const char* label : {"job", "home"}) {
        const auto found = object.find(label);
        if (found != object.end() && found->is_string()) {
            const QString value = json::toQString(found->get<std::string>());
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
    if (const auto count = object.find("mentionCount"); count != object.end()) {
        profile.mentionCount = readCount(*count);
    }
    if (const auto counts = object.find("chapterMentionCounts");
        counts != object.end() && counts->is_object()) {
        for (auto it = counts->begin(); it != counts->end(); ++it) {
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

QStringList normalizeStoryCharacterTags(const QStringList& tags) {
    QStringList result;
    QSet<QString> seen;
    for (const QString& raw : tags) {
        QString tag = collapseWhitespace(foldHalfWidth(raw));
        if (tag.isEmpty()) {
            continue;
        }
        if (tag.size() > kMaxTagLength) {
            tag.truncate(kMaxTagLength);
        }
        const QString key = tag.toLower();
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        result << tag;
        if (result.size() == kMaxTags) {
            break;
        }
    }
    return result;
}

QStringList mergeStoryCharacterTags(const QStringList& current, const QStringList& incoming) {
    QStringList merged = normalizeStoryCharacterTags(current);
    QSet<QString> seen;
    for (const QString& tag : merged) {
        seen.insert(tag.toLower());
    }
    qsizetype added = 0;
    for (const QString& tag : normalizeStoryCharacterTags(incoming)) {
        if (added == kMaxMergedTags) {
            break;
        }
        if (!seen.contains(tag.toLower())) {
            seen.insert(tag.toLower());
            merged << tag;
            ++added;
        }
    }
    return normalizeStoryCharacterTags(merged);
}

}  // namespace quillory::story
