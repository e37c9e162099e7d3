#include "features/story/data/character_suggestion_payload.h"

#include "features/story/data/story_character_profile.h"
#include "core/app_error.h"
#include "core/text.h"

namespace quillory::story {
namespace {

using json::Json;

QString cspTextForm(const Json& value) {
    if (value.is_null()) {
        return QString();
    }
    return value.is_string() ? json::toQString(value.get<std::string>()) : json::dumpCompactText(value);
}

QStringList cspListAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() ? coerceStringList(*found) : QStringList();
}

}  // namespace

QStringList coerceStringList(const Json& value) {
    QStringList list;
    if (value.is_string()) {
        const QString item = text::trimmed(json::toQString(value.get<std::string>()));
        if (!item.isEmpty()) {
            list << item;
        }
    } else if (value.is_array()) {
        for (const Json& entry : value) {
            QString item = cspTextForm(entry);
            if (!text::isBlank(item)) {
                list << std::move(item);
            }
        }
    }
    return list;
}

Json coerceObjectMap(const Json& value) { return value.is_object() ? value : Json::object(); }

Json sanitizeCharacterSuggestionPayload(const Json& payload, const QString& blockKind, const Json* existing) {
    if (blockKind != QStringLiteral("character")) {
        return payload;
    }
    Json cleaned = coerceObjectMap(payload);
    if (const auto gender = cleaned.find("gender"); gender != cleaned.end()) {
        const std::optional<StoryCharacterGender> known =
            gender->is_string() ? storyCharacterGenderFromValue(json::toQString(gender->get<std::string>()))
                                : std::nullopt;
        if (known) {
            *gender = json::toUtf8(storyCharacterGenderName(*known));
        } else {
            cleaned.erase(gender);
        }
    }
    QStringList extra = cspListAt(cleaned, "job") + cspListAt(cleaned, "home");
    cleaned.erase("job");
    cleaned.erase("home");
    if (!cleaned.contains("tags") && extra.isEmpty()) {
        return cleaned;
    }
    const QStringList incoming = extra + cspListAt(cleaned, "tags");
    QStringList tags;
    if (existing == nullptr) {
        tags = normalizeStoryCharacterTags(incoming);
    } else {
        const Json current = coerceObjectMap(*existing);
        const QStringList stored = cspListAt(current, "job") + cspListAt(current, "home") + cspListAt(current, "tags");
        tags = mergeStoryCharacterTags(stored, incoming);
    }
    Json tagArray = Json::array();
    for (const QString& tag : tags) {
        tagArray.push_back(json::toUtf8(tag));
    }
    cleaned["tags"] = std::move(tagArray);
    return cleaned;
}

void requireReadableCharacterPayload(const Json& payload) {
    try {
        StoryCharacterProfile::fromBlock(database::StoryBlock{}, payload);
    } catch (const AppError&) {
        throw StateError(QStringLiteral("Character suggestion payload is invalid."));
    }
}

}  // namespace quillory::story
