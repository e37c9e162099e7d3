/*
 * Finds the page a message leads to in two attempts. The trimmed reference is first read as an
 * in-app link and matched against the known paths; when that gives nothing, the same text is taken
 * as a bare id and the message's event picks the page. Comment events go one step further and look
 * at the payload's subject. Whatever matches nothing ends as nullopt, so the caller must expect a
 * message without a target.
 */
#include "features/community/application/community_message_route_resolver.h"

#include "features/message/domain/message_link.h"
#include "core/text.h"

namespace quillory::community {
namespace {

using message::MessageEvent;
using message::MessageRouteTarget;

// Fills one path parameter and leaves the query empty; directRoute() later puts the link's own
// query there.
MessageRouteTarget target(const char* route, const char* parameter, const QString& value) {
    return MessageRouteTarget{QString::fromLatin1(route), {{QString::fromLatin1(parameter), value}}, {}};
}

// The segments are the whole test: work/42 gives online-work-detail with storeItemId 42. Work
// needs exactly two segments, while the other paths accept and ignore further ones, so
// community/7/about still opens community-detail for 7.
std::optional<MessageRouteTarget> directRoute(const QString& reference) {
    const std::optional<message::MessageLink> link = message::MessageLink::parse(reference);
    if (!link) return std::nullopt;
    const QStringList& s = link->segments;
    std::optional<MessageRouteTarget> found;
    if (s.size() == 2 && s[0] == u"work") {
        found = target("online-work-detail", "storeItemId", s[1]);
    } else if (s.size() >= 2 && s[0] == u"community") {
        found = target("community-detail", "id", s[1]);
    } else if (s.size() >= 2 && s[0] == u"community-forum-article") {
        found = target("community-forum-article", "articleId", s[1]);
    } else if (s.size() >= 3 && s[0] == u"social" && s[1] == u"review-community") {
        found = target("social-review-community", "communityId", s[2]);
    } else if (s.size() >= 2 && s[0] == u"social" && s[1] == u"my-submissions") {
        found = MessageRouteTarget{QStringLiteral("social-my-submissions"), {}, {}};
    }
    // One assignment for all branches, so the link's query reaches whichever route was found; an
    // unknown path stays nullopt and resolve() goes on to the event.
    if (found) found->queryParameters = link->query;
    return found;
}

// The id alone does not say what was commented on, so the subject's type decides. It is trimmed
// and lowercased first; a missing payload or subject leaves it empty, which matches no branch and
// gives nullopt.
std::optional<MessageRouteTarget> commentRoute(const message::MessageItem& message, const QString& id) {
    QString subject;
    if (message.payload && message.payload->subject) subject = text::trimmed(message.payload->subject->type).toLower();
    if (subject == u"community") return target("community-detail", "id", id);
    if (subject == u"forum_article" || subject == u"article") return target("community-forum-article", "articleId", id);
    if (subject == u"work" || subject == u"store_item") return target("online-work-detail", "storeItemId", id);
    return std::nullopt;
}

std::optional<MessageRouteTarget> eventRoute(const message::MessageItem& message, const QString& id) {
    // A bare id becomes a path parameter, so it must be one segment.
    if (!message::MessageLink::isSingleSegment(id)) return std::nullopt;
    switch (message.event) {
    case MessageEvent::SocialCommunityMemberJoined:
    case MessageEvent::SocialCommunityMemberRoleChanged:
    case MessageEvent::SocialCommunityOwnerGranted:
    case MessageEvent::SocialCommunityOwnerRevoked:
    case MessageEvent::SocialCommunityOwnerTransferred:
    case MessageEvent::SocialCommunityOwnerTransferredOut:
    case MessageEvent::SocialCommunityVerificationApproved:
    case MessageEvent::SocialCommunityVerificationRejected:
    case MessageEvent::SocialCommunityVerificationNeedsMoreInfo:
    case MessageEvent::SocialCommunityMemberRemoved:
    case MessageEvent::SocialCommunityMemberMuted:
    case MessageEvent::SocialCommunityMemberUnmuted:
    case MessageEvent::SocialCommunityJoinApproved:
    case MessageEvent::SocialCommunityJoinRejected:
    case MessageEvent::SocialStoreRecommended:
        return target("community-detail", "id", id);
    case MessageEvent::SocialCommunityJoinRequested:
        return target("community-console", "id", id);
    case MessageEvent::SocialSubmissionCreated:
        return target("social-review-community", "communityId", id);
    // These lead to the submissions page, whose route takes no path parameter, so the id travels
    // as the query parameter communityId.
    case MessageEvent::SocialSubmissionReviewing:
    case MessageEvent::SocialSubmissionRevisionRequired:
    case MessageEvent::SocialSubmissionApproved:
    case MessageEvent::SocialSubmissionRejected:
    case MessageEvent::SocialStoreDelisted:
        return MessageRouteTarget{QStringLiteral("social-my-submissions"), {}, {{QStringLiteral("communityId"), id}}};
    case MessageEvent::ForumArticleCommented:
        return target("community-forum-article", "articleId", id);
    case MessageEvent::SocialWorkCommented:
    case MessageEvent::SocialCommentReplied:
        return commentRoute(message, id);
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<MessageRouteTarget> CommunityMessageRouteResolver::resolve(const message::MessageItem& message) const {
    const QString reference = text::trimmed(message.referId);
    if (auto direct = directRoute(reference)) return direct;
    return eventRoute(message, reference);
}

}  // namespace quillory::community
