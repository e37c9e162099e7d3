#pragma once
// What the author chose for one writing request: the input range, the length
// intent, the focus ids and the typed wish.

#include "features/ai/domain/ai_writing_action.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quillory::ai {

// The output length as a multiple of the source length.
struct AiWritingRatioIntent {
    double ratio = 1;
    friend bool operator==(const AiWritingRatioIntent&, const AiWritingRatioIntent&) = default;
};
// About this many characters.
struct AiWritingApproximateCharsIntent {
    int chars = 0;
    friend bool operator==(const AiWritingApproximateCharsIntent&,
                           const AiWritingApproximateCharsIntent&) = default;
};
// About as long as the source.
struct AiWritingUnchangedIntent {
    friend bool operator==(const AiWritingUnchangedIntent&, const AiWritingUnchangedIntent&) = default;
};
// This many short candidates.
struct AiWritingCandidateCountIntent {
    int count = 0;
    friend bool operator==(const AiWritingCandidateCountIntent&,
                           const AiWritingCandidateCountIntent&) = default;
};

using AiWritingLengthIntent = std::variant<AiWritingRatioIntent, AiWritingApproximateCharsIntent,
                                           AiWritingUnchangedIntent, AiWritingCandidateCountIntent>;

// What copyWith replaces; an unset member keeps the current value.
struct AiWritingRequestOptionChanges {
    std::optional<AiPanelInputScope> scope;
    std::optional<AiWritingLengthIntent> length;
    std::optional<QStringList> focusIds;
    std::optional<QString> customInstruction;
};

struct AiWritingRequestOptions {
    AiFunctionType type = AiFunctionType::polish;
    // None for caret actions.
    std::optional<AiPanelInputScope> scope;
    AiWritingLengthIntent length = AiWritingUnchangedIntent{};
    QStringList focusIds;
    // The author's wish for this request; the parameter block does not write it.
    QString customInstruction;

    // The starting options: `length` when it is one of the action's choices
    // (numerically), else the action's default. Throws like forAction.
    static AiWritingRequestOptions defaultsFor(AiFunctionType type, std::optional<double> length,
                                               std::optional<AiPanelInputScope> scope);
    // The type never changes.
    AiWritingRequestOptions copyWith(const AiWritingRequestOptionChanges& changes) const;

    friend bool operator==(const AiWritingRequestOptions&, const AiWritingRequestOptions&) = default;
};

}  // namespace quillory::ai
