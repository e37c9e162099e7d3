#pragma once
// The AI designs the children of a book or stage node in one go: the node
// and settings checks, the count sheet with its range preview, one gateway
// call behind a progress dialog, the review of the proposals, the final
// confirmation with the re-previewed ranges, then the children created in
// one batch. Nothing is written before the confirmation. The design graph
// page starts it from the node reader and refreshes its rhythm data after.
//
//     co_await showRhythmOutlineGenerationFlow(tokenReader, page, node, onBilling, repository, workId, services);

#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/story/application/rhythm_tree_outline.h"

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

// Ends when the flow ends, whatever the outcome; the author was told.
QCoro::Task<void> showRhythmOutlineGenerationFlow(AiAccessTokenReader tokenReader, QWidget* context,
                                                  story::RhythmTreeOutlineNode node, AiBillingListener onBilling,
                                                  story::StoryRepository& repository, QString workId,
                                                  RhythmGenerationFlowServices services);

}  // namespace quillory::ai
