/*
 * Turns the path and query values of a route location into the typed arguments of the community
 * pages. Choices such as a tab or a layout are compared with exact, case-sensitive words, and an
 * absent or unknown word falls back to a default instead of failing. The results are built by
 * position, so the order of the values must match the order of the struct's fields in the header.
 */
#include "app/modular/modules/community_route_arguments.h"

#include "shell/app_route.h"

namespace quillory::app {

namespace {

// Only "list" switches the grid off: an absent value, "grid" or "List" all give true.
bool gridViewOf(const AppRouteState& state) {
    return state.queryParameter(QStringLiteral("view")) != u"list";
}

}  // namespace

CommunityPeopleArguments CommunityPeopleArguments::from(const AppRouteState& state) {
    return {state.queryParameter(QStringLiteral("cid")),
            state.optionalQueryParameter(QStringLiteral("cname")), gridViewOf(state)};
}

CommunityWorksArguments CommunityWorksArguments::from(const AppRouteState& state) {
    return {state.queryParameter(QStringLiteral("cid")), gridViewOf(state)};
}

// "recommend" has to be asked for; an absent or unknown tab opens the directory.
CommunitySearchTab communitySearchTabOf(const AppRouteState& state) {
    return state.queryParameter(QStringLiteral("tab")) == u"recommend" ? CommunitySearchTab::Recommend
                                                                       : CommunitySearchTab::Directory;
}

CommunityAuthorFollowArguments CommunityAuthorFollowArguments::from(const AppRouteState& state) {
    // The comparison is inverted because the field says followers: "following" gives false, while
    // "followers", a typo or no tab gives true.
    return {state.queryParameter(QStringLiteral("authorId")),
            state.queryParameter(QStringLiteral("tab")) != u"following"};
}

CommunityAuthorProfileArguments CommunityAuthorProfileArguments::from(const AppRouteState& state) {
    return {state.pathParameter(QStringLiteral("authorId")),
            state.optionalQueryParameter(QStringLiteral("returnTo"))};
}

CommunityDetailArguments CommunityDetailArguments::from(const AppRouteState& state) {
    const QString tab = state.queryParameter(QStringLiteral("tab"));
    // Stays in place for an absent or unknown tab, so a link with "tab=posts" still opens the
    // page, on Activity.
    CommunityDetailTab initial = CommunityDetailTab::Activity;
    if (tab == u"works") {
        initial = CommunityDetailTab::Works;
    } else if (tab == u"featured") {
        initial = CommunityDetailTab::Featured;
    } else if (tab == u"members") {
        initial = CommunityDetailTab::Members;
    }
    return {state.pathParameter(QStringLiteral("id")), initial,
            state.optionalQueryParameter(QStringLiteral("inviteCode")),
            state.optionalQueryParameter(QStringLiteral("invite"))};
}

ForumArticleArguments ForumArticleArguments::from(const AppRouteState& state) {
    // The article comes from the path and the other two from the query. All three are plain
    // strings, so a changed order would compile and mix up the ids.
    return {state.pathParameter(QStringLiteral("articleId")),
            state.queryParameter(QStringLiteral("communityId")),
            state.queryParameter(QStringLiteral("forumId"))};
}

CommunityAddEditArguments CommunityAddEditArguments::from(const AppRouteState& state) {
    return {state.optionalQueryParameter(QStringLiteral("id"))};
}

SubmitWorkArguments SubmitWorkArguments::from(const AppRouteState& state) {
    return {state.pathParameter(QStringLiteral("workId")),
            state.optionalQueryParameter(QStringLiteral("communityId"))};
}

MySubmissionsArguments MySubmissionsArguments::from(const AppRouteState& state) {
    return {state.optionalQueryParameter(QStringLiteral("workId")),
            state.optionalQueryParameter(QStringLiteral("communityId"))};
}

}  // namespace quillory::app
