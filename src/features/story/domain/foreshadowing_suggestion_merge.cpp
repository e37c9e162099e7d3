#include "features/story/domain/foreshadowing_suggestion_merge.h"

#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/story_domain_errors.h"
#include "shared/core/json.h"
#include "shared/core/text.h"

#include <cmath>

namespace quillory::story {
namespace {

using json::Json;

const Json* presentMember(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Trimmed text, empty when absent; another type fails.
QString trimmedText(const Json& object, const char* key) {
    const Json* value = presentMember(object, key);
    if (value == nullptr) {
        return QString();
    }
    if (!value->is_string()) {
        throw StoryPayloadTypeError(QString::fromLatin1(key));
    }
    return text::trimmed(json::toQString(value->get<std::string>()));
}

std::optional<qint64> optionalInteger(const Json& object, const char* key) {
    const Json* value = presentMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        throw StoryPayloadTypeError(QString::fromLatin1(key));
    }
    if (value->is_number_float()) {
        constexpr double kLimit = 9.2e18;
        return static_cast<qint64>(std::clamp(std::trunc(value->get<double>()), -kLimit, kLimit));
    }
    return value->get<qint64>();
}

bool hasValidAnchor(const Json& payload, const char* key) {
    const Json* value = presentMember(payload, key);
    return value != nullptr && ForeshadowingAnchor::fromJson(*value).has_value();
}

bool lacks(const Json& payload, const char* key) { return presentMember(payload, key) == nullptr; }

}  // namespace

Json mergeForeshadowingSuggestionPayload(const Json& evidence, const Json& existingPayload,
                                         const std::optional<QString>& fallbackChapterId,
                                         const Json& suggestionPayload) {
    Json result = existingPayload.is_object() ? existingPayload : Json::object();
    for (const char* key : {"thread", "payoffHint", "relatedCharacter", "abandonedReason"}) {
        const QString value = trimmedText(suggestionPayload, key);
        if (!value.isEmpty()) {
            result[key] = json::toUtf8(value);
        }
    }
    if (const QString importance = trimmedText(suggestionPayload, "importance"); !importance.isEmpty()) {
        result["importance"] = json::toUtf8(importance);
    }
    const Json* statusValue = presentMember(suggestionPayload, "status");
    const ForeshadowingStatus status =
        statusValue != nullptr ? foreshadowingStatusFromStorage(*statusValue) : ForeshadowingStatus::Planted;
    result["status"] = json::toUtf8(storedText(status));
    if (lacks(result, "importance")) {
        result["importance"] = "sub";
    }
    if (lacks(result, "origin")) {
        result["origin"] = "ai";
    }
    result["schemaVersion"] = kForeshadowingPayloadSchemaVersion;

    QString chapterId = trimmedText(evidence, "sourceId");
    if (chapterId.isEmpty()) {
        chapterId = text::trimmed(fallbackChapterId.value_or(QString()));
    }
    const std::optional<qint64> start = optionalInteger(evidence, "startOffset");
    const std::optional<qint64> end = optionalInteger(evidence, "endOffset");
    const QString excerpt = trimmedText(evidence, "excerptSummary");

    if (!hasValidAnchor(result, "plant") && !chapterId.isEmpty() && start && end) {
        result["plant"] = ForeshadowingAnchor{.chapterId = chapterId,
                                              .paragraphIndex = std::nullopt,
                                              .startOffset = start,
                                              .endOffset = end,
                                              .excerpt = excerpt}
                              .toJson();
    }
    if (status != ForeshadowingStatus::PaidOff || hasValidAnchor(result, "payoff")) {
        return result;
    }
    QString payoffChapter = trimmedText(suggestionPayload, "resolvedChapterId");
    if (payoffChapter.isEmpty()) {
        payoffChapter = chapterId;
    }
    if (!payoffChapter.isEmpty()) {
        result["payoff"] = ForeshadowingAnchor{.chapterId = payoffChapter,
                                               .paragraphIndex = std::nullopt,
                                               .startOffset = start,
                                               .endOffset = end,
                                               .excerpt = excerpt}
                               .toJson();
    }
    return result;
}

}  // namespace quillory::story
