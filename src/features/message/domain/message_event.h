#pragma once
// What happened, as the server's "event" (and for comments its "module") says.

#include <QStringView>

namespace quillory::message {

enum class MessageEvent {
    SocialCommunityMemberJoined,
    SocialCommunityMemberRoleChanged,
    SocialCommunityOwnerGranted,
    SocialCommunityOwnerRevoked,
    SocialCommunityOwnerTransferred,
    SocialCommunityOwnerTransferredOut,
    SocialCommunityVerificationApproved,
    SocialCommunityVerificationRejected,
    SocialCommunityVerificationNeedsMoreInfo,
    SocialCommunityMemberRemoved,
    SocialCommunityMemberMuted,
    SocialCommunityMemberUnmuted,
    SocialCommunityJoinRequested,
    SocialCommunityJoinApproved,
    SocialCommunityJoinRejected,
    SocialSubmissionCreated,
    SocialSubmissionReviewing,
    SocialSubmissionRevisionRequired,
    SocialSubmissionApproved,
    SocialSubmissionRejected,
    SocialWorkCommented,
    SocialCommentReplied,
    SocialStoreRecommended,
    SocialStoreDelisted,
    WalletCreditGranted,
    WalletFeedbackReward,
    WalletPaymentCompleted,
    WalletPaymentRefunded,
    ForumArticleCommented,
    Comment,
    Subcomment,
    Commentfavor,
    Favor,
    At,
    Follow,
    Askfollow,
    Allowfollow,
    Manage,
    Message,
};

// Exact, case-sensitive comparison; every unknown text is Message.
MessageEvent messageEventFrom(QStringView event, QStringView module);
// The "event" the server sends for it; a forum article's comment is a
// "comment" of the module "grouparticle".
QStringView messageEventWireName(MessageEvent event);

}  // namespace quillory::message
