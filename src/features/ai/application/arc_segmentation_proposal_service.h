#pragma once
// Proposes the arcs of an analysed book from its chapter cards: a complete
// first outline when the work has no rhythm outline yet, otherwise one
// suggestion per new beat. Nothing touches the outline here; the suggestions
// wait for the author as "proposed".
//
//     const ArcSegmentationProposalResult result = co_await ArcSegmentationProposalService(repository)
//         .propose(chapterIds, usesRegionBoundaries, boundaries, prompt, workId);

#include "data/database/tables.h"
#include "features/ai/domain/segmented_arc.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

struct ArcSegmentationProposalResult {
    int proposedArcs = 0;
    QStringList suggestionIds;
    bool skippedOpenArc = false;
    QStringList issues;  // for the author, one per refusal or left-out chapter

    friend bool operator==(const ArcSegmentationProposalResult&, const ArcSegmentationProposalResult&) = default;
};

class ArcSegmentationProposalService {
public:
    static inline const QString kSuggestionKind = QStringLiteral("ai_arc_segmentation");
    static constexpr int kRegionMaxArcChapters = 24;

    explicit ArcSegmentationProposalService(story::StoryRepository& repository) : repository_(repository) {}

    // Missing or outdated cards and every refusal are issues, not errors;
    // repository failures pass through. The suggestions of one call are
    // stored together or not at all.
    QCoro::Task<ArcSegmentationProposalResult> propose(QStringList chapterIds, bool usesRegionBoundaries,
                                                       QSet<int> boundaryChapters, QString prompt, QString workId);

private:
    QCoro::Task<ArcSegmentationProposalResult> proposeFirstOutline(
        const std::vector<SegmentedArc>& arcs, const std::vector<database::StoryChapter>& chapters, QString prompt,
        QString workId, ArcSegmentationProposalResult result);
    QCoro::Task<ArcSegmentationProposalResult> proposeNewBeats(const std::vector<SegmentedArc>& arcs, QString graphId,
                                                               QString prompt, QString workId,
                                                               ArcSegmentationProposalResult result);
    // "title|first|last" of every beat with a backing block in the work's
    // rhythm trees.
    QCoro::Task<QSet<QString>> existingBeatKeys(QString workId);

    story::StoryRepository& repository_;
};

}  // namespace quillory::ai
