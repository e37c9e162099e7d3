/*
 * Translates between the server's event texts and MessageEvent, in both directions, from one table
 * searched linearly. Events that the table cannot express, because they depend on the module or
 * share a text, are handled in code before the search. Whatever stays unknown becomes Message, so
 * reading has no failure case. The way back is not an exact inverse: several texts can lead to one
 * event, and only one of them is returned.
 */
#include "features/message/domain/message_event.h"

#include <array>
#include <utility>

namespace quillory::message {
namespace {

using Entry = std::pair<QStringView, MessageEvent>;

// Order matters where an event appears twice: the search by event returns the first entry.
// "publish" is read as SocialSubmissionApproved too, but must stay below
// "social.submission.approved", or that event would be written as "publish". Comment, Subcomment,
// ForumArticleCommented and Message have no entry here; both functions treat them separately.
constexpr std::array kEvents{
    Entry{u"social.community.member.joined", MessageEvent::SocialCommunityMemberJoined},
    Entry{u"social.community.member.roleChanged", MessageEvent::SocialCommunityMemberRoleChanged},
    Entry{u"social.community.owner.granted", MessageEvent::SocialCommunityOwnerGranted},
    Entry{u"social.community.owner.revoked", MessageEvent::SocialCommunityOwnerRevoked},
    Entry{u"social.community.owner.transferred", MessageEvent::SocialCommunityOwnerTransferred},
    Entry{u"social.community.owner.transferredOut", MessageEvent::SocialCommunityOwnerTransferredOut},
    Entry{u"social.community.verification.approved", MessageEvent::SocialCommunityVerificationApproved},
    Entry{u"social.community.verification.rejected", MessageEvent::SocialCommunityVerificationRejected},
    Entry{u"social.community.verification.needs_more_info", MessageEvent::SocialCommunityVerificationNeedsMoreInfo},
    Entry{u"social.community.member.removed", MessageEvent::SocialCommunityMemberRemoved},
    Entry{u"social.community.member.muted", MessageEvent::SocialCommunityMemberMuted},
    Entry{u"social.community.member.unmuted", MessageEvent::SocialCommunityMemberUnmuted},
    Entry{u"social.community.join.requested", MessageEvent::SocialCommunityJoinRequested},
    Entry{u"social.community.join.approved", MessageEvent::SocialCommunityJoinApproved},
    Entry{u"social.community.join.rejected", MessageEvent::SocialCommunityJoinRejected},
    Entry{u"social.submission.created", MessageEvent::SocialSubmissionCreated},
    Entry{u"social.submission.reviewing", MessageEvent::SocialSubmissionReviewing},
    Entry{u"social.submission.revision_required", MessageEvent::SocialSubmissionRevisionRequired},
    Entry{u"social.submission.approved", MessageEvent::SocialSubmissionApproved},
    Entry{u"publish", MessageEvent::SocialSubmissionApproved},
    Entry{u"social.submission.rejected", MessageEvent::SocialSubmissionRejected},
    Entry{u"social.work.commented", MessageEvent::SocialWorkCommented},
    Entry{u"social.comment.replied", MessageEvent::SocialCommentReplied},
    Entry{u"social.store.recommended", MessageEvent::SocialStoreRecommended},
    Entry{u"social.store.delisted", MessageEvent::SocialStoreDelisted},
    Entry{u"wallet.credit_granted", MessageEvent::WalletCreditGranted},
    Entry{u"wallet.feedback_reward", MessageEvent::WalletFeedbackReward},
    Entry{u"wallet.payment_completed", MessageEvent::WalletPaymentCompleted},
    Entry{u"wallet.payment_refunded", MessageEvent::WalletPaymentRefunded},
    Entry{u"commentfavor", MessageEvent::Commentfavor},
    Entry{u"favor", MessageEvent::Favor},
    Entry{u"at", MessageEvent::At},
    Entry{u"follow", MessageEvent::Follow},
    Entry{u"askfollow", MessageEvent::Askfollow},
    Entry{u"allowfollow", MessageEvent::Allowfollow},
    Entry{u"manage", MessageEvent::Manage},
};

}  // namespace

MessageEvent messageEventFrom(QStringView event, QStringView module) {
    // The module counts for "comment" and "subcomment" alone; "favor" is Favor in any module.
    const bool forumArticle = module == u"grouparticle";
    if (event == u"comment") return forumArticle ? MessageEvent::ForumArticleCommented : MessageEvent::Comment;
    if (event == u"subcomment") return forumArticle ? MessageEvent::ForumArticleCommented : MessageEvent::Subcomment;
    for (const auto& [text, value] : kEvents) {
        if (event == text) return value;
    }
    // The plain "message" ends here as well, as it has no table entry.
    return MessageEvent::Message;
}

QStringView messageEventWireName(MessageEvent event) {
    // Must cover each event that is missing from the table. ForumArticleCommented loses a
    // distinction: a "subcomment" of "grouparticle" is read as that event and written back as
    // "comment".
    switch (event) {
        case MessageEvent::Comment:
        case MessageEvent::ForumArticleCommented: return u"comment";
        case MessageEvent::Subcomment: return u"subcomment";
        case MessageEvent::Message: return u"message";
        default: break;
    }
    for (const auto& [text, value] : kEvents) {
        // The views point into string literals, so callers may keep them for the life of the
        // program.
        if (value == event) return text;
    }
    // Reached only by a value with neither a case nor a table entry. The default branch above
    // keeps the compiler from warning about a new enumerator, so add its entry by hand.
    return u"message";
}

}  // namespace quillory::message
