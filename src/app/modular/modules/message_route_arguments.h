#pragma once
// What the private-conversation route hands its page, read from the location.

#include <QString>

#include <optional>

namespace quillory::app {

struct AppRouteState;

struct PrivateConversationArguments {
    QString peerId;  // empty when absent
    std::optional<QString> peerName;
    std::optional<QString> peerAvatarUrl;
    static PrivateConversationArguments from(const AppRouteState& state);
};

}  // namespace quillory::app
