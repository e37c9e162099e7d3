/*
 * Reads the query parameters of the invitation routes into the values their pages take. Parameters
 * a page can do without become optionals, so a missing one can be told from a given one; title,
 * path and the invitation code are plain strings, empty when absent.
 */
#include "app/modular/modules/invite_route_arguments.h"

#include "shell/app_route.h"

namespace quillory::app {

InviteShareArguments InviteShareArguments::from(const AppRouteState& state) {
    return {state.optionalQueryParameter(QStringLiteral("communityId")),
            state.optionalQueryParameter(QStringLiteral("communityInviteCode")),
            state.optionalQueryParameter(QStringLiteral("communityName"))};
}

EntityShareArguments EntityShareArguments::from(const AppRouteState& state) {
    return {state.queryParameter(QStringLiteral("title")), state.queryParameter(QStringLiteral("path")),
            state.optionalQueryParameter(QStringLiteral("subtitle")),
            state.optionalQueryParameter(QStringLiteral("communityId")),
            state.optionalQueryParameter(QStringLiteral("communityName"))};
}

QString inviteEntryCode(const AppRouteState& state) { return state.queryParameter(QStringLiteral("invite")); }

}  // namespace quillory::app
