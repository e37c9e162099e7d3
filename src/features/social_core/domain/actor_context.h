#pragma once
// What the social service says about the caller as a whole. Only the global
// community access is kept; the calls-for-works administration shows itself
// only with it.

#include "core/json.h"

namespace quillory::social {

struct ActorContext {
    bool hasGlobalCommunityAccess = false;

    // From the answer's "actor" object when it has one, else from the whole
    // answer; the flag by the lenient boolean, false when missing.
    static ActorContext fromAnswer(const json::Json& answer);

    friend bool operator==(const ActorContext&, const ActorContext&) = default;
};

}  // namespace quillory::social
