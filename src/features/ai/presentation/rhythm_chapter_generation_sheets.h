#pragma once
// The screens of planning a beat's chapters: why nothing can be planned
// (the blocked dialog), how many slots to process, the review of the AI's
// titles and summaries, and the final confirmation.

#include "features/ai/presentation/rhythm_generation_review_card.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/rhythm_chapter_slot_plan.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace quillory::ai {

// The explanation of a blocked plan; nothing for a plan that can generate.
std::optional<QString> rhythmChapterBlockMessage(const story::RhythmChapterSlotPlan& plan);

using RhythmChapterDraft = RhythmProposalDraft;

// The selected cards as selections, in order; RhythmAiFormatError with the
// sheet's Chinese message for a mismatched, blank, too long or repeated one,
// or for a missing chapter chosen after an earlier missing one left out.
std::vector<story::RhythmChapterGenerationSelection> selectedRhythmChapterSelections(
    const std::vector<RhythmChapterDraft>& drafts, const std::vector<story::RhythmChapterGenerationCandidate>& candidates,
    const std::vector<int>& targetNumbers, const std::vector<story::RhythmChapterSlot>& slots);

QCoro::Task<void> showRhythmChapterBlockedDialog(QWidget* context, story::RhythmChapterSlotPlan plan);
// The slots of the batch, or nothing.
QCoro::Task<std::optional<std::vector<story::RhythmChapterSlot>>> showRhythmChapterCountSheet(
    QWidget* context, story::RhythmTreeOutlineNode beat, story::RhythmChapterSlotPlan plan);
QCoro::Task<std::optional<std::vector<story::RhythmChapterGenerationSelection>>> showRhythmChapterReviewSheet(
    QWidget* context, std::vector<story::RhythmChapterGenerationCandidate> candidates, std::vector<int> targetNumbers,
    std::vector<story::RhythmChapterSlot> slots);
// True only when the author pressed Write.
QCoro::Task<bool> showRhythmChapterFinalConfirm(QWidget* context,
                                                std::vector<story::RhythmChapterGenerationSelection> selections);

}  // namespace quillory::ai
