/*
 * Reads a rhythm block's chapter range and parent id from its payload and checks that a graph
 * belongs to the expected work and kind.
 */
#include "features/story/data/summary_tree_reading.h"

#include "core/app_error.h"
#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/rhythm_tree_schema.h"
#include "features/story/domain/summary_change.h"

namespace quillory::story {

std::optional<RhythmTreeChapterRange> summaryBeatRange(const database::StoryBlock& block) {
    try {
        return StoryRepository::rangeFromBlockPayload(block);
    } catch (const StoryJsonFormatError&) {
        // Only the format error becomes "no range"; other exceptions reach the caller.
        return std::nullopt;
    }
}

std::optional<QString> summaryParentBlockId(const database::StoryBlock& block) {
    return json::readString(decodeRhythmPayload(block.payloadJson), kRhythmParentBlockIdKey);
}

void summaryRequireRhythmTree(const database::StoryGraph& graph, const QString& workId) {
    // A graph of the right work but another kind is refused too.
    if (graph.workId != workId || graph.kind != kRhythmGraphKind) {
        throw StateError(kSummaryForeignTreeMessage);
    }
}

}  // namespace quillory::story
