#pragma once
// Turns a chapter-by-chapter rhythm scaffold into structure from the
// chapters' analysis signals: adjacent automatic beats that close a plot arc
// are merged, and an overfull "已写章节" stage is split at its strongest
// act-end boundary. Both are story suggestions; one that touches only nodes
// the system made is accepted and applied at once, any other waits for the
// author. No AI call: everything comes from the stored chapter cards.
//
//     RhythmConsolidationService consolidation(repository);
//     const RhythmConsolidationResult merges = co_await consolidation.proposeBeatMerges(workId);
//     if (merges.proposed == 0) co_await consolidation.proposeStageSplit(workId);

#include "data/database/tables.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/domain/chapter_arc_signal.h"
#include "features/ai/domain/scaffold_beat_merge.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

struct RhythmConsolidationResult {
    // Suggestions created and left for review.
    int proposed = 0;
    // Suggestions accepted and applied at once.
    int autoApplied = 0;
    // The ids of those left for review.
    QStringList suggestionIds;
    QStringList messages;
};

class RhythmConsolidationService {
public:
    explicit RhythmConsolidationService(story::StoryRepository& repository);

    // Errors of loading, listing or creating suggestions end the call; a
    // failed automatic application is a message and leaves the suggestion
    // "proposed" for review.
    QCoro::Task<RhythmConsolidationResult> proposeBeatMerges(QString workId);
    QCoro::Task<RhythmConsolidationResult> proposeStageSplit(QString workId);

private:
    static std::vector<ScaffoldBeat> collectAutoBeats(const RhythmHierarchy& hierarchy);
    // By storage number: the chapters whose card is of their current text.
    QCoro::Task<QHash<int, ChapterArcSignal>> collectSignals(QString workId);
    static bool allBeatsAreAiOwned(const RhythmHierarchy& hierarchy, const QStringList& nodeIds,
                                   const database::StoryBlock* stageBlock = nullptr);
    static bool isAiOwnedBeat(const database::StoryBlock& block);
    static bool isAiOwnedStage(const database::StoryBlock& block);
    // Accepts and applies; on failure sets the suggestion back to "proposed"
    // and yields the error's text.
    QCoro::Task<std::optional<QString>> acceptAndApply(QString suggestionId);

    story::StoryRepository& repository_;
    RhythmHierarchyReader reader_;
};

}  // namespace quillory::ai
