#pragma once
// The self-contained picture of one chapter that the AI context starts from:
// work and chapter identity, the Markdown, the blocks attached to the chapter
// and the design-graph nodes tied to it.

#include <nlohmann/json_fwd.hpp>
#include "features/story/domain/story_records.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::story {

inline constexpr QStringView kChapterContextProjectionKind = u"chapter_context";

// The chapter's content hash (empty without one), ":" and its revision.
QString chapterProjectionInputHash(const StoryChapterRecord& chapter);

// Decodes a node's payload column to an object (another JSON value gives an
// empty object); text that is not JSON throws.
using NodePayloadDecoder = std::function<nlohmann::ordered_json(const QString& payloadJson)>;

// "work", "chapter", "content" ({"markdown": text or null}), "blocks" and
// "graphNodes", in that order.
nlohmann::ordered_json chapterProjectionPayload(const StoryWorkRecord& work,
                                                const StoryChapterRecord& chapter,
                                                const std::optional<QString>& markdown,
                                                const std::vector<StoryBlockRecord>& blocks,
                                                const std::vector<StoryGraphNodeRecord>& nodes,
                                                const NodePayloadDecoder& decodePayload);

}  // namespace quillory::story
