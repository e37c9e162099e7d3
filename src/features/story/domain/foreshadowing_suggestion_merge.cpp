/*
 * Builds the new payload on a copy of the existing one, in an order that matters: suggested values
 * go in first, defaults then fill what is still lacking, and anchors come last because they depend
 * on the merged status and on which anchors the copy already holds. The inputs are never changed,
 * so a failure on a wrongly typed value leaves the caller's payload as it was.
 */
#include "features/story/domain/foreshadowing_suggestion_merge.h"

#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/story_payload_members.h"
#include "core/json.h"
#include "core/text.h"


namespace quillory::story {
namespace {

using json::Json;

// Trimmed text, empty when absent; another type fails.
QString trimmedText(const Json& object, const char* key) {
    return payloadTrimmedText(object, key).value_or(QString());
}

// An anchor that is there but unusable, such as one with a blank "chapterId", counts as missing
// and may be replaced.
bool hasValidAnchor(const Json& payload, const char* key) {
    const Json* value = json::presentMember(payload, key);
    return value != nullptr && ForeshadowingAnchor::fromJson(*value).has_value();
}

bool lacks(const Json& payload, const char* key) { return json::presentMember(payload, key) == nullptr; }

}  // namespace

Json mergeForeshadowingSuggestionPayload(const Json& evidence, const Json& existingPayload,
                                         const std::optional<QString>& fallbackChapterId,
                                         const Json& suggestionPayload) {
    // Anything but an object is dropped and the merge starts from an empty one.
    Json result = existingPayload.is_object() ? existingPayload : Json::object();
    for (const char* key : {"thread", "payoffHint", "relatedCharacter", "abandonedReason"}) {
        const QString value = trimmedText(suggestionPayload, key);
        // A blank or absent suggestion never erases text the payload already has.
        if (!value.isEmpty()) {
            result[key] = json::toUtf8(value);
        }
    }
    if (const QString importance = trimmedText(suggestionPayload, "importance"); !importance.isEmpty()) {
        result["importance"] = json::toUtf8(importance);
    }
    // Unlike the texts above, the status comes from the suggestion alone: without one it becomes
    // planted, whatever the payload held. Going through the enum also settles the spelling, so
    // "resolved" is stored as "paid_off".
    const Json* statusValue = json::presentMember(suggestionPayload, "status");
    const ForeshadowingStatus status =
        statusValue != nullptr ? foreshadowingStatusFromStorage(*statusValue) : ForeshadowingStatus::Planted;
    result["status"] = json::toUtf8(storedText(status));
    // Has to follow the copying of the suggested importance, so that "sub" is used only when
    // neither side gave one.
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
    // Read before it is known whether an anchor will be filled, so a wrongly typed offset fails
    // the merge in either case.
    const std::optional<qint64> start = payloadInteger(evidence, "startOffset");
    const std::optional<qint64> end = payloadInteger(evidence, "endOffset");
    const QString excerpt = trimmedText(evidence, "excerptSummary");

    // A new plant needs a chapter and both offsets; the payoff below needs only a chapter and
    // stores null for a missing offset.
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
    // Without a chapter of its own, the payoff falls back to the one found for the evidence.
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
