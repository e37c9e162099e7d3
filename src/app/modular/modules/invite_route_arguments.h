#pragma once
// What the invitation routes hand their pages, read from the location.

#include <QString>

#include <optional>

namespace quillory::app {

struct AppRouteState;

struct InviteShareArguments {
    std::optional<QString> communityId;
    std::optional<QString> communityInviteCode;
    std::optional<QString> communityName;
    static InviteShareArguments from(const AppRouteState& state);
};

struct EntityShareArguments {
    QString title;
    QString path;
    std::optional<QString> subtitle;
    std::optional<QString> communityId;
    std::optional<QString> communityName;
    static EntityShareArguments from(const AppRouteState& state);
};

// The invitation code of "/invite/entry", empty when not given.
QString inviteEntryCode(const AppRouteState& state);

}  // namespace quillory::app
