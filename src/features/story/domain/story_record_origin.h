#pragma once
// Whether a story record (an event, a node, a block) was made by the AI: its
// payload says so through "origin", or, for older records without one, by
// naming the suggestion it was accepted from.

#include "core/json.h"

namespace quillory::story {

// True for "origin" "ai", false for "manual"; otherwise true only when
// "sourceSuggestionId" is a text that is not blank.
bool storyRecordIsAi(const json::Json& payload);

}  // namespace quillory::story
