#pragma once
// A foreshadowing thread: a story block of kind "foreshadowing" whose title
// and summary are the entry's title and description and whose payload
// (schema version 2) holds the rest. Payload readers fail with
// StoryPayloadTypeError on a value of the wrong type; absent values never fail.

#include "features/story/domain/story_records.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillory::story {

inline constexpr QStringView kForeshadowingBlockKind = u"foreshadowing";
inline constexpr int kForeshadowingPayloadSchemaVersion = 2;

enum class ForeshadowingStatus { Planted, PaidOff, Abandoned };
enum class ForeshadowingImportance { Main, Sub, Flavor };

// "planted", "paid_off", "abandoned".
QString storedText(ForeshadowingStatus status);
// The exact stored text; "resolved" is paid off; anything else is planted.
ForeshadowingStatus foreshadowingStatusFromStorage(const nlohmann::ordered_json& value);
QString textForm(ForeshadowingStatus status);

// "main", "sub", "flavor".
QString storedText(ForeshadowingImportance importance);
// The exact stored text; anything else is sub.
ForeshadowingImportance foreshadowingImportanceFromStorage(const nlohmann::ordered_json& value);
QString textForm(ForeshadowingImportance importance);

// A position in a chapter.
struct ForeshadowingAnchor {
    QString chapterId;
    std::optional<qint64> paragraphIndex;
    std::optional<qint64> startOffset;
    std::optional<qint64> endOffset;
    QString excerpt;

    // Nothing unless an object with a non-blank "chapterId" (kept trimmed);
    // numbers are cut to integers, the excerpt trimmed.
    static std::optional<ForeshadowingAnchor> fromJson(const nlohmann::ordered_json& value);
    // Every key, null for an absent number.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ForeshadowingAnchor&, const ForeshadowingAnchor&) = default;
};

struct ForeshadowingEntry {
    // The block id; empty before the entry is stored.
    QString id;
    QString workId;
    QString title;
    // The entry's description.
    QString summary;
    std::optional<ForeshadowingAnchor> plant;
    std::optional<ForeshadowingAnchor> payoff;
    ForeshadowingStatus status = ForeshadowingStatus::Planted;
    ForeshadowingImportance importance = ForeshadowingImportance::Sub;
    QString thread;
    QString payoffHint;
    QString abandonedReason;
    QString relatedCharacter;
    // "manual", "ai" or "annotation".
    QString origin = QStringLiteral("manual");
    qint64 revision = 0;

    // The payload is the block's, already decoded (an empty object when it
    // was not an object).
    static ForeshadowingEntry fromBlock(const StoryBlockRecord& block, const nlohmann::ordered_json& payload);
    nlohmann::ordered_json toPayload() const;
    // Payoff and reason change only when given.
    ForeshadowingEntry copyWith(ForeshadowingStatus newStatus,
                                std::optional<ForeshadowingAnchor> newPayoff = {},
                                std::optional<QString> newAbandonedReason = {}) const;

    friend bool operator==(const ForeshadowingEntry&, const ForeshadowingEntry&) = default;
};

// What creating an entry starts from.
struct ForeshadowingDraft {
    QString workId;
    QString description;
    ForeshadowingAnchor plant;

    static constexpr qsizetype kTitleMaxLength = 30;
    // The description trimmed, cut to its first 30 UTF-16 code units.
    QString resolvedTitle() const;
};

}  // namespace quillory::story
