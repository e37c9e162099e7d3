#pragma once
// One message of an AI request. Its text form names the role and the length
// only, so a log line never carries what the author wrote.

#include <nlohmann/json_fwd.hpp>

#include <QString>

namespace quillory::ai {

struct ChatMessage {
    QString role;  // "system" or "user"
    QString content;

    // {"role": role, "content": content}
    nlohmann::ordered_json toJson() const;
    // "ChatMessage(role: <role>, len: <UTF-16 length of the content>)"
    QString toString() const;

    friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

}  // namespace quillory::ai
