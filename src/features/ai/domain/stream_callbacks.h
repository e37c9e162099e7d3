#pragma once
// What a streamed AI completion reports: each piece of new text as it
// arrives, then either the whole text or one error code. All three are
// required; at most one of done and error is called, and none once the
// stream's CancelToken is cancelled.

#include <QString>

#include <functional>

namespace quillory::ai {

struct StreamCallbacks {
    std::function<void(const QString& text)> onChunk;
    std::function<void(const QString& wholeText)> onDone;
    std::function<void(const QString& code)> onError;
};

}  // namespace quillory::ai
