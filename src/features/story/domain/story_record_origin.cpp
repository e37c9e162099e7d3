/*
 * The trimmed "origin" wins over any suggestion id; a missing or different value, even "AI", falls
 * through to the id.
 */
#include "features/story/domain/story_record_origin.h"

namespace quillory::story {

bool storyRecordIsAi(const json::Json& payload) {
    const std::optional<QString> origin = json::readTrimmedString(payload, "origin");
    if (origin == u"ai") return true;
    if (origin == u"manual") return false;
    return json::readTrimmedString(payload, "sourceSuggestionId").has_value();
}

}  // namespace quillory::story
