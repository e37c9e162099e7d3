#pragma once
// What the opener of a rhythm node's reader lets it do: the node's summary
// status and the generate and summarise operations, each with whether it is
// allowed now and, when not, why (a text already translated).

#include "features/story/application/rhythm_node_detail_status.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quillory::story {

struct RhythmNodeDetailActions {
    RhythmNodeDetailStatusView status;
    bool canGenerate = false;
    bool canSummarize = false;
    std::optional<QString> generateDisabledReason;
    std::optional<QString> summarizeDisabledReason;
    // Child nodes from the node's summary; given for every level but beats.
    std::function<QCoro::Task<void>()> generateChildren;
    // The chapters of a beat; true when chapters were made.
    std::function<QCoro::Task<bool>()> generateChapters;
    // The new summary from the children, or nothing when none was stored.
    std::function<QCoro::Task<std::optional<QString>>()> summarize;

    bool offersGenerate() const { return bool(generateChildren) || bool(generateChapters); }
};

}  // namespace quillory::story
