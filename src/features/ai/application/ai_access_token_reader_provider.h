#pragma once
// The access-token reader every AI client is created with. It holds no
// token of its own: each call reads the session at that moment, so signing
// in, refreshing or signing out takes effect at the next request.

#include "features/ai/data/backend_ai_service.h"

namespace quillory::ai {

// A reader of userSessionProvider()'s access token, absent or blank when
// nobody is signed in.
AiAccessTokenReader aiAccessTokenReaderProvider();

}  // namespace quillory::ai
