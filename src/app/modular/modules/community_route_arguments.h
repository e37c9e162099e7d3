/*
 * Plain value structs that separate the pages from the names used in a location: each has a static
 * from that reads a route state once and returns a filled copy. Nothing here keeps a reference to
 * the state, so the arguments may outlive it.
 */
#pragma once
// What the community routes hand their pages, read from the location: absent
// path parameters and the texts marked so read as empty, the others as none.

#include <QString>

#include <optional>

namespace quillory::app {

// A declaration is enough because the state is only taken by reference here; the source file
// includes the full type.
struct AppRouteState;

enum class CommunitySearchTab { Recommend, Directory };
// The order matters: the detail route casts the value to int and on to the page's own tab enum,
// with Activity as 0 and Members as 3. Reorder or insert only in both.
enum class CommunityDetailTab { Activity, Works, Featured, Members };

struct CommunityPeopleArguments {
    QString communityId;
    std::optional<QString> communityName;
    bool gridView = true;
    static CommunityPeopleArguments from(const AppRouteState& state);
};

struct CommunityWorksArguments {
    QString communityId;
    bool gridView = true;
    static CommunityWorksArguments from(const AppRouteState& state);
};

CommunitySearchTab communitySearchTabOf(const AppRouteState& state);

struct CommunityAuthorFollowArguments {
    QString authorId;
    bool followers = true;  // false: whom the author follows
    static CommunityAuthorFollowArguments from(const AppRouteState& state);
};

struct CommunityAuthorProfileArguments {
    QString authorId;
    std::optional<QString> returnTo;
    static CommunityAuthorProfileArguments from(const AppRouteState& state);
};

struct CommunityDetailArguments {
    QString communityId;
    CommunityDetailTab tab = CommunityDetailTab::Activity;
    std::optional<QString> inviteCode;
    // Distinct from inviteCode: the detail route hands it to the page as the inviter's code.
    std::optional<QString> invite;
    static CommunityDetailArguments from(const AppRouteState& state);
};

struct ForumArticleArguments {
    QString articleId;
    QString communityId;
    QString forumId;
    static ForumArticleArguments from(const AppRouteState& state);
};

struct CommunityAddEditArguments {
    std::optional<QString> communityId;  // none: a new academy
    static CommunityAddEditArguments from(const AppRouteState& state);
};

struct SubmitWorkArguments {
    QString workId;
    std::optional<QString> communityId;
    static SubmitWorkArguments from(const AppRouteState& state);
};

struct MySubmissionsArguments {
    std::optional<QString> workId;
    std::optional<QString> communityId;
    static MySubmissionsArguments from(const AppRouteState& state);
};

}  // namespace quillory::app
