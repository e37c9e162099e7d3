#pragma once
// Whether the server offers the conversation list and the whole-conversation
// read mark; unknown until a conversation list request has answered.

#include <optional>

namespace quillory::message {

class ConversationReadSupport {
public:
    std::optional<bool> known() const { return supported_; }
    void conversationsFetched() { supported_ = true; }
    // 404, 405 and 501 say the server has no such service; other failures
    // (none for a failure without a status) tell nothing.
    void conversationsFailed(std::optional<int> httpStatus);

private:
    std::optional<bool> supported_;
};

}  // namespace quillory::message
