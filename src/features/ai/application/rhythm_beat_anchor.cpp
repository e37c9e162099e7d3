/*
 * Finds a chapter's rhythm beat by reading its linked graph nodes, then the block behind the
 * chosen node, and combines both into one anchor. The node supplies ids and title, the block
 * supplies summary and chapter range. The repository is held by reference across both awaits, so
 * it must outlive the task.
 */
#include "features/ai/application/rhythm_beat_anchor.h"

#include "data/database/tables.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_payload_members.h"

#include <algorithm>

namespace quillory::ai {
namespace {

QString beatChapterRangeLabel(std::optional<qint64> start, std::optional<qint64> end) {
    if (!start || !end) {
        return {};
    }
    if (*start == *end) {
        return QStringLiteral("第%1章").arg(*start);
    }
    return QStringLiteral("第%1-%2章").arg(*start).arg(*end);
}

}  // namespace

QCoro::Task<std::optional<RhythmBeatAnchor>> resolveRhythmBeatAnchor(story::StoryRepository& repository,
                                                                     QString chapterId) {
    const std::vector<database::StoryGraphNode> nodes =
        co_await repository.graphs().listGraphNodesForChapter(chapterId);
    // Only the first matching node in the store's order counts. If it has no block id the result
    // is nothing, even when a later beat has one.
    const auto beat = std::find_if(nodes.begin(), nodes.end(), [](const database::StoryGraphNode& node) {
        return node.nodeType == u"rhythm_minor";
    });
    if (beat == nodes.end() || !beat->blockId) {
        co_return std::nullopt;
    }
    const std::optional<database::StoryBlock> block = co_await repository.blocks().getBlock(*beat->blockId);
    if (!block) {
        co_return std::nullopt;
    }
    const json::Json payload = story::decodeStoredObject(block->payloadJson);
    const std::optional<qint64> start = story::payloadInteger(payload, "startChapter");
    const std::optional<qint64> end = story::payloadInteger(payload, "endChapter");
    // The iterator still points into the nodes vector, which lives in the coroutine frame and is
    // not changed between the awaits.
    co_return RhythmBeatAnchor{.nodeId = beat->id,
                               .graphId = beat->graphId,
                               .title = beat->label,
                               .chapterRangeLabel = beatChapterRangeLabel(start, end),
                               .summary = block->summary};
}

}  // namespace quillory::ai
