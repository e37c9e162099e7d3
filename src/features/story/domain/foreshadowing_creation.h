#pragma once
// Creating a foreshadowing block from a draft: an existing block with the
// same description planted at the same place is reused, so repeated imports
// create nothing new.

#include <nlohmann/json_fwd.hpp>
#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/story_records.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::story {

inline constexpr QStringView kForeshadowingBlockSourceType = u"manual";

// Decodes a block's payload column to an object (another JSON value gives an
// empty object); text that is not JSON throws.
using BlockPayloadDecoder = std::function<nlohmann::ordered_json(const QString& payloadJson)>;

struct ForeshadowingCreation {
    // When set, the block to yield; nothing is written.
    std::optional<StoryBlockRecord> existing;
    // Otherwise a block of kind "foreshadowing" without chapter, with the
    // entry's title, summary and payload, source type "manual" and these
    // source references.
    ForeshadowingEntry entry;
    QStringList sourceRefs;
};

// blocks: the work's foreshadowing blocks, newest first. A blank description:
// StateError "伏笔描述不能为空"; only blocks whose summary matches are decoded.
ForeshadowingCreation planForeshadowingCreation(const ForeshadowingDraft& draft,
                                                const std::vector<StoryBlockRecord>& blocks,
                                                const BlockPayloadDecoder& decodePayload);

}  // namespace quillory::story
