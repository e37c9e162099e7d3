#pragma once
// The sheets of generating a node's children: how many (with the chapter
// range each child would get, previewed as the count changes), the review
// of the AI's proposals, and the final confirmation with the ranges.

#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "features/ai/presentation/rhythm_generation_review_card.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace quillory::ai {

using RhythmChildDraft = RhythmProposalDraft;

// The selected drafts trimmed, in order; RhythmAiFormatError with the
// sheet's Chinese message for a blank, too long or repeated one.
std::vector<story::RhythmAiChildBatchCandidate> selectedRhythmChildCandidates(const std::vector<RhythmChildDraft>& drafts);

// The chosen count, or nothing.
QCoro::Task<std::optional<int>> showRhythmOutlineCountSheet(QWidget* context, story::RhythmTreeMutationService& mutations,
                                                            story::RhythmTreeOutlineNode node);
// The accepted proposals, or nothing.
QCoro::Task<std::optional<std::vector<story::RhythmAiChildBatchCandidate>>> showRhythmOutlineReviewSheet(
    QWidget* context, std::vector<story::RhythmAiChildBatchCandidate> candidates);
// True only when the author pressed Create.
QCoro::Task<bool> showRhythmOutlineFinalConfirm(QWidget* context, std::vector<story::RhythmAiChildBatchCandidate> candidates,
                                                std::vector<story::RhythmChildRange> ranges);

}  // namespace quillory::ai
