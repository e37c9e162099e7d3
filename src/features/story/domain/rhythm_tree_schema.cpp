/*
 * Translates rhythm node levels to and from their payload spelling and reads payload members for
 * the rest of the tree. Decoding is lenient, giving an empty object for unusable text, while
 * rhythmPayloadText is strict about a member's type. A node's level comes from its payload first
 * and from its block's kind second.
 */
#include "features/story/domain/rhythm_tree_schema.h"

#include "core/text.h"
#include "features/story/domain/story_domain_errors.h"
#include "features/story/domain/story_payload_members.h"

#include <algorithm>
#include <limits>

namespace quillory::story {

using json::Json;

QString rhythmStoredLevelText(RhythmStoredLevel level) {
    switch (level) {
        case RhythmStoredLevel::book:
            return QStringLiteral("book");
        case RhythmStoredLevel::major:
            return QStringLiteral("major");
        case RhythmStoredLevel::minor:
            return QStringLiteral("minor");
        case RhythmStoredLevel::ancillary:
            return QStringLiteral("ancillary");
    }
    return QStringLiteral("minor");
}

RhythmStoredLevel rhythmStoredLevelOfKind(QStringView kind) {
    if (kind == kRhythmBookKind) {
        return RhythmStoredLevel::book;
    }
    if (kind == kRhythmStageKind) {
        return RhythmStoredLevel::major;
    }
    if (kind == kRhythmAncillaryKind) {
        return RhythmStoredLevel::ancillary;
    }
    return RhythmStoredLevel::minor;
}

RhythmStoredLevel rhythmStoredLevelOf(const Json& blockPayload, QStringView blockKind) {
    // A rhythm_minor block whose payload says "major" is a major node; with an unknown word such
    // as "chapter" no spelling matches and the block kind decides, giving minor.
    const std::optional<QString> stored = payloadTrimmedText(blockPayload, kRhythmLevelKey);
    for (const RhythmStoredLevel level : {RhythmStoredLevel::book, RhythmStoredLevel::major,
                                          RhythmStoredLevel::minor, RhythmStoredLevel::ancillary}) {
        if (stored && *stored == rhythmStoredLevelText(level)) {
            return level;
        }
    }
    return rhythmStoredLevelOfKind(blockKind);
}

Json rhythmNodePayload(RhythmStoredLevel level) {
    Json payload = Json::object();
    payload[std::string(kRhythmNodeSourceKey)] = std::string(kRhythmNodeSourceBlock);
    payload[std::string(kRhythmLevelKey)] = json::toUtf8(rhythmStoredLevelText(level));
    return payload;
}

Json decodeRhythmPayload(const QString& text) {
    if (text::isBlank(text)) {
        return Json::object();
    }
    std::optional<Json> value = json::parse(text);
    // Valid JSON such as [1] is also replaced by an empty object, so callers can look members up
    // by key without testing the type first.
    return value && value->is_object() ? std::move(*value) : Json::object();
}

std::optional<QString> rhythmPayloadText(const Json& payload, std::string_view key) {
    const Json* value = json::presentMember(payload, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        // The length is passed because a string_view need not end in a zero byte.
        throw StoryPayloadTypeError(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    }
    return json::toQString(value->get_ref<const std::string&>());
}

std::optional<int> rhythmPayloadInt(const Json& payload, std::string_view key) {
    const std::optional<qint64> value = payloadInteger(payload, key);
    if (!value) {
        return std::nullopt;
    }
    // The clamp must come before the cast: 3000000000 becomes 2147483647, where a bare cast would
    // wrap to a negative number.
    return static_cast<int>(
        std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace quillory::story
