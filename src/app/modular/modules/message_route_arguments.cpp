#include "app/modular/modules/message_route_arguments.h"

#include "shell/app_route.h"

namespace quillory::app {

PrivateConversationArguments PrivateConversationArguments::from(const AppRouteState& state) {
    return {state.pathParameter(QStringLiteral("peerId")),
            state.optionalQueryParameter(QStringLiteral("peerName")),
            state.optionalQueryParameter(QStringLiteral("peerAvatarUrl"))};
}

}  // namespace quillory::app
