#pragma once
// The suggestion modes that build and restructure a work's rhythm outline:
// "rhythm_bootstrap_create" (a whole first outline, after checking that it
// still covers the chapters as they stand), "outline_beat_create" (one beat
// for an analysed chapter, creating the outline, its book and a catch-all
// stage when missing), "arc_segment_create" (a beat under the one stage that
// holds its range), "rhythm_beat_merge" (beats of one stage replaced by one)
// and "rhythm_stage_split" (beats moved under a new stage). They write the
// tree directly: no range maintenance runs, so only the bootstrap promises a
// gap-free cover. Chapter numbers are storage numbers (sort order + 1).

#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/suggestion_apply_mode.h"
#include "features/story/domain/rhythm_tree_schema.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::database {
class AppDatabase;
}

namespace quillory::story {

class StoryRepository;

class RhythmSuggestionModes {
public:
    RhythmSuggestionModes(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository);

    SuggestionApplyModes modes();

private:
    // A block and the graph node bound to it, as one outline node.
    struct RhythmNodeDraft {
        QString kind;
        QString title;
        QString summary;
        json::Json blockPayload;
        json::Json nodePayload;
        qint64 order = 0;
        std::optional<QString> chapterId;
        QStringList sourceRefs;
        std::optional<QString> sourceHash;
        // The edge from the parent node, when there is one.
        std::optional<QString> parentNodeId;
        QString edgeType;
    };

    QCoro::Task<void> applyRhythmBootstrapSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyOutlineBeatCreateSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyArcSegmentSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyRhythmBeatMergeSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyRhythmStageSplitSuggestion(const SuggestionApplyContext& context);

    // Every check of the bootstrap against the chapters, before any write.
    QCoro::Task<void> checkBootstrapProposal(const SuggestionApplyContext& context,
                                             const std::vector<database::StoryChapter>& chapters);
    // The work's one rhythm tree with its nodes and edges; another count
    // fails with `message`.
    QCoro::Task<StoryGraphBundle> onlyRhythmTree(const QString& workId, const QString& message,
                                                 database::Transaction& tx);
    // The blocks behind the graph's nodes, by id.
    QCoro::Task<QHash<QString, database::StoryBlock>> blocksOf(const QString& graphId, database::Transaction& tx);
    // A stage or beat that a suggestion adds under `parent` of the loaded
    // tree, after its nodes, with the extra block payload members.
    static RhythmNodeDraft childDraft(const StoryGraphBundle& bundle, const database::StoryGraphNode& parent,
                                      const database::StorySuggestion& suggestion, RhythmStoredLevel level,
                                      const QString& title, const QString& summary, qint64 start, qint64 end,
                                      const json::Json& extra);
    // The block, its node and the edge from the parent.
    QCoro::Task<database::StoryGraphNode> createRhythmNode(const database::StoryGraph& graph,
                                                           RhythmNodeDraft draft, database::Transaction& tx);
    QCoro::Task<void> linkRhythmNodes(const QString& graphId, const QString& from, const QString& to,
                                      const QString& edgeType, database::Transaction& tx);
    // Widens the block's range to hold the chapter; a block without a range stays.
    QCoro::Task<void> extendOutlineRangeToChapter(std::optional<QString> blockId, qint64 chapterNumber,
                                                  database::Transaction& tx);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
};

}  // namespace quillory::story
