#pragma once
// The AI plans up to five chapter slots of a beat: the beat and settings
// checks, the slot plan (or why it is blocked), how many slots, one gateway
// call behind a progress dialog, the review of the titles and summaries,
// the final confirmation, then the write through the chapter generation
// service: new chapters get a title and a summary, existing ones a summary.
// No prose is written, and nothing before the confirmation.
//
//     const bool wrote = co_await showRhythmChapterGenerationFlow(tokenReader, beat, page, onBilling, stage,
//                                                                 repository, workId, services);

#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/rhythm_chapter_slot_plan.h"

#include <QCoroTask>
#include <QString>

#include <vector>

class QWidget;

namespace quillory::database {
struct StoryChapter;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

// True only when at least one chapter or summary was written. parent: the
// beat's stage, or the book node when the outline path is shorter.
QCoro::Task<bool> showRhythmChapterGenerationFlow(AiAccessTokenReader tokenReader, story::RhythmTreeOutlineNode beat,
                                                  QWidget* context, AiBillingListener onBilling,
                                                  story::RhythmTreeOutlineNode parent, story::StoryRepository& repository,
                                                  QString workId, RhythmGenerationFlowServices services);

// The prompt's reference: up to 4 summarised chapters of the parent's
// range, in order, else the beat's own title and summary.
QString rhythmChapterAdjacentContext(const story::RhythmTreeOutlineNode& beat,
                                     const std::vector<database::StoryChapter>& chapters,
                                     const story::RhythmTreeOutlineNode& parent);

}  // namespace quillory::ai
