/*
 * Converts foreshadowing entries between their in-memory form and the JSON payload of a story
 * block. Reading is lenient: fromBlock replaces missing or unknown values with defaults and drops
 * an anchor it cannot use, while toPayload writes its full set of members each time. Title,
 * summary, ids and revision live in the block record and not in the payload. The status and
 * importance words come from tables indexed by enumerator value, which serve both directions.
 */
#include "features/story/domain/foreshadowing_entry.h"

#include "features/story/domain/story_domain_errors.h"
#include "features/story/domain/story_payload_members.h"
#include "core/json.h"
#include "core/text.h"

#include <array>

namespace quillory::story {
namespace {

using json::Json;

// The order must follow ForeshadowingStatus, since the position is cast to the enum and back.
// These words are in stored payloads, so changing one makes existing values read as planted.
constexpr std::array<QStringView, 3> kStatusTexts = {u"planted", u"paid_off", u"abandoned"};
// Used for textForm only. It differs from the stored words in paidOff against paid_off.
constexpr std::array<QStringView, 3> kStatusNames = {u"planted", u"paidOff", u"abandoned"};
constexpr std::array<QStringView, 3> kImportanceTexts = {u"main", u"sub", u"flavor"};

// Checking the type first keeps get from throwing on a number, a null or an object, and lets the
// callers fall back to their defaults.
std::optional<QString> storedString(const Json& value) {
    return value.is_string() ? std::optional<QString>(json::toQString(value.get<std::string>()))
                             : std::nullopt;
}

// An absent number becomes an explicit null, so the key is still written.
Json optionalNumber(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }

std::optional<ForeshadowingAnchor> anchorAt(const Json& payload, const char* key) {
    const Json* value = json::presentMember(payload, key);
    return value == nullptr ? std::nullopt : ForeshadowingAnchor::fromJson(*value);
}

}  // namespace

QString storedText(ForeshadowingStatus status) {
    return kStatusTexts[static_cast<std::size_t>(status)].toString();
}

ForeshadowingStatus foreshadowingStatusFromStorage(const Json& value) {
    const std::optional<QString> textValue = storedString(value);
    if (!textValue) {
        return ForeshadowingStatus::Planted;
    }
    for (std::size_t i = 0; i < kStatusTexts.size(); ++i) {
        if (kStatusTexts[i] == *textValue) {
            return static_cast<ForeshadowingStatus>(i);
        }
    }
    // The word "resolved" is also read as paid off. Since storedText writes "paid_off", such an
    // entry changes its word when its payload is next written.
    return *textValue == u"resolved" ? ForeshadowingStatus::PaidOff : ForeshadowingStatus::Planted;
}

QString textForm(ForeshadowingStatus status) {
    return QStringLiteral("ForeshadowingStatus.") + kStatusNames[static_cast<std::size_t>(status)].toString();
}

QString storedText(ForeshadowingImportance importance) {
    return kImportanceTexts[static_cast<std::size_t>(importance)].toString();
}

// A value that is no string and a word outside the table both end as Sub.
ForeshadowingImportance foreshadowingImportanceFromStorage(const Json& value) {
    if (const std::optional<QString> textValue = storedString(value)) {
        for (std::size_t i = 0; i < kImportanceTexts.size(); ++i) {
            if (kImportanceTexts[i] == *textValue) {
                return static_cast<ForeshadowingImportance>(i);
            }
        }
    }
    return ForeshadowingImportance::Sub;
}

QString textForm(ForeshadowingImportance importance) {
    // Unlike the status, the importance uses its stored words here too, so it has no second table.
    return QStringLiteral("ForeshadowingImportance.") + storedText(importance);
}

// The chapter id is the one required member: without it, or with a blank one, the whole anchor is
// rejected. The positions may be absent, and a missing excerpt becomes an empty string.
std::optional<ForeshadowingAnchor> ForeshadowingAnchor::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    std::optional<QString> chapterId = payloadTrimmedText(value, "chapterId");
    if (!chapterId || chapterId->isEmpty()) {
        return std::nullopt;
    }
    ForeshadowingAnchor anchor;
    anchor.chapterId = std::move(*chapterId);
    anchor.paragraphIndex = payloadInteger(value, "paragraphIndex");
    anchor.startOffset = payloadInteger(value, "startOffset");
    anchor.endOffset = payloadInteger(value, "endOffset");
    anchor.excerpt = payloadTrimmedText(value, "excerpt").value_or(QString());
    return anchor;
}

Json ForeshadowingAnchor::toJson() const {
    Json object = Json::object();
    object["chapterId"] = json::toUtf8(chapterId);
    object["paragraphIndex"] = optionalNumber(paragraphIndex);
    object["startOffset"] = optionalNumber(startOffset);
    object["endOffset"] = optionalNumber(endOffset);
    object["excerpt"] = json::toUtf8(excerpt);
    return object;
}

// Takes the identity, title, summary and revision from the block and the rest from the payload. An
// edited title or summary therefore has to be saved through the block, because toPayload does not
// contain them.
ForeshadowingEntry ForeshadowingEntry::fromBlock(const StoryBlockRecord& block, const Json& payload) {
    ForeshadowingEntry entry;
    entry.id = block.id;
    entry.workId = block.workId;
    entry.title = block.title;
    entry.summary = block.summary;
    entry.revision = block.revision;
    entry.plant = anchorAt(payload, "plant");
    entry.payoff = anchorAt(payload, "payoff");
    const Json* status = json::presentMember(payload, "status");
    const Json* importance = json::presentMember(payload, "importance");
    entry.status = status != nullptr ? foreshadowingStatusFromStorage(*status) : ForeshadowingStatus::Planted;
    entry.importance = importance != nullptr ? foreshadowingImportanceFromStorage(*importance)
                                             : ForeshadowingImportance::Sub;
    entry.thread = payloadTrimmedText(payload, "thread").value_or(QString());
    entry.payoffHint = payloadTrimmedText(payload, "payoffHint").value_or(QString());
    entry.abandonedReason = payloadTrimmedText(payload, "abandonedReason").value_or(QString());
    entry.relatedCharacter = payloadTrimmedText(payload, "relatedCharacter").value_or(QString());
    // A payload without an origin counts as manual, while entries planned from a draft carry
    // "annotation".
    entry.origin = payloadTrimmedText(payload, "origin").value_or(QStringLiteral("manual"));
    return entry;
}

// The object is built from nothing, so members that fromBlock does not read are lost when an entry
// is loaded and saved. A new member needs a line in both methods.
Json ForeshadowingEntry::toPayload() const {
    Json object = Json::object();
    object["schemaVersion"] = kForeshadowingPayloadSchemaVersion;
    object["status"] = json::toUtf8(storedText(status));
    object["importance"] = json::toUtf8(storedText(importance));
    object["thread"] = json::toUtf8(thread);
    object["payoffHint"] = json::toUtf8(payoffHint);
    object["abandonedReason"] = json::toUtf8(abandonedReason);
    object["relatedCharacter"] = json::toUtf8(relatedCharacter);
    object["origin"] = json::toUtf8(origin);
    // A missing anchor is written as null, which fromJson would turn back into no anchor because
    // it accepts only objects.
    object["plant"] = plant ? plant->toJson() : Json(nullptr);
    object["payoff"] = payoff ? payoff->toJson() : Json(nullptr);
    return object;
}

// An empty optional means keep the present value, so this method can replace a payoff but not
// remove one. A reason can be blanked by passing an empty string. Changing the status alone leaves
// both untouched.
ForeshadowingEntry ForeshadowingEntry::copyWith(ForeshadowingStatus newStatus,
                                                std::optional<ForeshadowingAnchor> newPayoff,
                                                std::optional<QString> newAbandonedReason) const {
    ForeshadowingEntry copy = *this;
    copy.status = newStatus;
    if (newPayoff) {
        copy.payoff = std::move(newPayoff);
    }
    if (newAbandonedReason) {
        copy.abandonedReason = std::move(*newAbandonedReason);
    }
    return copy;
}

QString ForeshadowingDraft::resolvedTitle() const {
    const QString trimmedDescription = text::trimmed(description);
    // Trimming comes first so that outer blanks do not use up the limit. The length counts UTF-16
    // units, and a text of exactly kTitleMaxLength stays whole.
    return trimmedDescription.size() > kTitleMaxLength ? trimmedDescription.left(kTitleMaxLength)
                                                       : trimmedDescription;
}

}  // namespace quillory::story
