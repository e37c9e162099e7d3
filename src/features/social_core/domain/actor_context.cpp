/*
 * Reads the caller's flag from an answer that either wraps it in "actor" or carries it bare; a
 * null or non-object "actor" counts as bare.
 */
#include "features/social_core/domain/actor_context.h"

#include "features/social_core/domain/social_json_readers.h"

namespace quillory::social {

ActorContext ActorContext::fromAnswer(const json::Json& answer) {
    const json::Json* actor = socialMember(answer, "actor");
    const json::Json& source = actor != nullptr && actor->is_object() ? *actor : answer;
    return ActorContext{socialBool(source, "hasGlobalCommunityAccess")};
}

}  // namespace quillory::social
