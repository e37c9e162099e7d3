#pragma once
// Which summaries a synchronisation asks the AI for, and what it hands back.
// Summarising upward re-summarises only the direct parent of the change
// from all of its children; revising downward revises every descendant
// against the changed summary. Nothing here writes: every changed text comes
// back as a prepared change for the author.

#include "features/story/domain/summary_change.h"
#include "features/story/domain/summary_impact_plan.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace quillory::story {

enum class SummaryPropagationIntent { none, summarizeUpward, reviseDownward };

// "none", "summarizeUpward", "reviseDownward"; the prompt names the intent so.
QString summaryPropagationIntentName(SummaryPropagationIntent intent);
// none: none; summarizeUpward: fromChapterToRhythm; reviseDownward: fromRhythmToChapter.
SummarySyncDirection summarySyncDirectionOf(SummaryPropagationIntent intent);

struct SummaryPropagationPlan {
    QStringList targetIds;
    friend bool operator==(const SummaryPropagationPlan&, const SummaryPropagationPlan&) = default;
};

struct SummarySyncRequest {
    SummaryImpactPlan impactPlan;
    SummaryPropagationIntent intent = SummaryPropagationIntent::none;
};

struct SummarySyncBatch {
    SummaryPropagationIntent intent = SummaryPropagationIntent::none;
    QStringList targetIds;
    friend bool operator==(const SummarySyncBatch&, const SummarySyncBatch&) = default;
};

struct SummaryBatchResult {
    // Always empty: a synchronisation never writes.
    QStringList applied;
    QStringList unchanged;
    std::vector<SummaryPreparedChange> pending;
    // Target id and the failure's text, in the order the failures happened.
    std::vector<std::pair<QString, QString>> failed;
};

// The ancestors for summarizeUpward, the descendants for reviseDownward, nothing for none.
SummaryPropagationPlan planSummaryPropagation(const SummaryImpactPlan& plan, SummaryPropagationIntent intent);
SummarySyncBatch prepareSummarySync(const SummarySyncRequest& request);

}  // namespace quillory::story
