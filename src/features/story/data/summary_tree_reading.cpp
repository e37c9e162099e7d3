#include "features/story/data/summary_tree_reading.h"

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/rhythm_tree_schema.h"

namespace quillory::story {

std::optional<RhythmTreeChapterRange> summaryBeatRange(const database::StoryBlock& block) {
    try {
        return StoryRepository::rangeFromBlockPayload(block);
    } catch (const StoryJsonFormatError&) {
        return std::nullopt;
    }
}

std::optional<QString> summaryParentBlockId(const database::StoryBlock& block) {
    const json::Json payload = decodeRhythmPayload(block.payloadJson);
    const json::Json* parent = json::presentMember(payload, kRhythmParentBlockIdKey);
    if (parent == nullptr || !parent->is_string()) {
        return std::nullopt;
    }
    return json::toQString(parent->get<std::string>());
}

}  // namespace quillory::story
