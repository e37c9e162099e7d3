#pragma once
// The one immutable state of an open AI panel, the prepared request of a
// run, and what accepting a result gives back to the panel's opener.

#include "features/ai/domain/ai_context_manifest.h"
#include "features/ai/domain/ai_generated_candidate.h"
#include "features/ai/domain/ai_quality_review.h"
#include "features/ai/domain/chat_message.h"
#include "features/ai/domain/context_block.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

enum class AiSessionPhase { idle, loadingContext, ready, generating, reviewing, applying, applied };

struct AiSessionInvocationDraft {
    AiContextManifest contextManifest;
    QList<ChatMessage> messages;
    double temperature = 0.8;
};

struct AiPanelSessionSnapshot;

// What copyWith replaces: an unset member keeps its value; the four
// clearable members take an AiSessionClearable, whose empty inner value clears.
template <class T>
using AiSessionClearable = std::optional<std::optional<T>>;

struct AiPanelSessionChanges {
    std::optional<AiSessionPhase> phase;
    std::optional<std::vector<ContextBlock>> blocks;
    std::optional<QString> streamingText;
    std::optional<QString> completedText;
    std::optional<std::vector<AiGeneratedCandidate>> candidates;
    std::optional<int> selectedCandidateIndex;
    AiSessionClearable<QString> error;
    std::optional<double> temperature;
    AiSessionClearable<AiContextManifest> contextManifest;
    AiSessionClearable<AiSessionInvocationDraft> invocationDraft;
    AiSessionClearable<AiQualityReview> qualityReview;
};

struct AiPanelSessionSnapshot {
    AiSessionPhase phase = AiSessionPhase::idle;
    // After budgeting.
    std::vector<ContextBlock> blocks;
    // The text received so far; after a run, the whole result.
    QString streamingText;
    QString completedText;
    std::vector<AiGeneratedCandidate> candidates;
    int selectedCandidateIndex = 0;
    // A gateway code or the failure text of the last step.
    std::optional<QString> error;
    double temperature = 0.8;
    std::optional<AiContextManifest> contextManifest;
    std::optional<AiSessionInvocationDraft> invocationDraft;
    std::optional<AiQualityReview> qualityReview;

    AiPanelSessionSnapshot copyWith(const AiPanelSessionChanges& changes) const;
    // Some block is enabled and has content.
    bool hasUsableContext() const;
    // The candidate at the index, the first when the index lies outside, none without candidates.
    std::optional<AiGeneratedCandidate> selectedCandidate() const;
};

struct AiPanelAcceptResult {
    QStringList suggestionIds;
    // What the panel hands back to its opener.
    std::optional<QString> text;
    bool showReviewDialog = false;

    // No ids, no text, no dialog.
    static AiPanelAcceptResult empty() { return {}; }
    friend bool operator==(const AiPanelAcceptResult&, const AiPanelAcceptResult&) = default;
};

// The retry hint appended to the request's input on a line of its own.
QString mergeRetryHint(const QString& base, const QString& hint);

}  // namespace quillory::ai
