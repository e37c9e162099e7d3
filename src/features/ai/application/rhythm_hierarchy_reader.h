#pragma once
// One snapshot of a work's rhythm tree for the flows that work over all of
// it at once: the outline with its derived preface and appendix nodes, the
// chapters, their analysis cards and each node's backing block, with what
// the load found wrong in the tree as plain warning texts. Every walk over
// the nodes uses the outline's pre-order, so a load answers the same way
// each time.
//
//     const RhythmHierarchy hierarchy = co_await RhythmHierarchyReader(repository).load(workId);
//     if (const story::RhythmTreeOutlineNode* beat = hierarchy.beatCovering(7)) { ... }

#include "data/database/tables.h"
#include "features/story/application/rhythm_tree_outline.h"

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

struct RhythmHierarchy {
    // Absent, as the outline, when the work has no rhythm tree.
    std::optional<QString> graphId;
    std::optional<story::RhythmTreeOutline> outline;
    // In the repository's chapter order.
    std::vector<database::StoryChapter> chapters;
    // By chapter id; empty without a rhythm tree. Their signals (the fact
    // snapshots) are "{}" unless cardSignalsLoaded.
    QHash<QString, database::StoryChapterCard> chapterCards;
    bool cardSignalsLoaded = true;
    // The block carrying each outline node's summary, by node id.
    QHash<QString, database::StoryBlock> blocksByNodeId;
    // Body chapters covered by no beat or by several.
    QStringList uncoveredChapterIds;
    QStringList warnings;

    // A book node other than the placeholder.
    bool hasBook() const;
    int stageCount() const;
    int beatCount() const;
    // The first beat in pre-order whose stored range holds the storage number.
    const story::RhythmTreeOutlineNode* beatCovering(int storageNumber) const;
    // The outline's nodes, root first, then each node's children in order.
    std::vector<const story::RhythmTreeOutlineNode*> nodesInPreOrder() const;

private:
    int countLevel(story::RhythmTreeOutlineLevel level) const;
};

class RhythmHierarchyReader {
public:
    // Whether the cards come with their signals: most of their text, and
    // wanted only by readers of the chapters' fact snapshots.
    enum class CardSignals { included, omitted };

    explicit RhythmHierarchyReader(story::StoryRepository& repository) : repository_(repository) {}

    // Fails only when the work does not exist (database::RowNotFoundError)
    // or storage fails; a malformed tree gives warnings. placements, when
    // given, carries the payloads read over to the next load of a flow and
    // must outlive the call.
    QCoro::Task<RhythmHierarchy> load(QString workId, CardSignals signalsWanted = CardSignals::included,
                                      story::RhythmPlacementCache* placements = nullptr);

private:
    story::StoryRepository& repository_;
};

}  // namespace quillory::ai
