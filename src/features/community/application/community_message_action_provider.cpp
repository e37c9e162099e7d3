/*
 * Offers approve and reject on a join-request message and carries out the one chosen. actionsFor
 * checks the message and binds its trimmed ids and the decisions object into each action. settle
 * runs when an action is invoked and looks up the request id then, from the community's list.
 */
#include "features/community/application/community_message_action_provider.h"

#include "features/community/data/quillory_community_repository.h"
#include "core/text.h"

namespace quillory::community {
namespace {

using message::MessageActionKind;

// The parameters are taken by value so that the coroutine's own copies last across its awaits.
QCoro::Task<bool> settle(std::shared_ptr<CommunityJoinRequestDecisions> decisions, MessageActionKind kind,
                         QString communityId, QString applicantId) {
    QCoro::Task<QList<PendingJoinRequest>> listing = decisions->pendingJoinRequests(communityId);
    const QList<PendingJoinRequest> requests = co_await listing;
    for (const PendingJoinRequest& request : requests) {
        // Only a request still pending is decided; one already settled is passed over.
        if (request.applicantUserId != applicantId || request.status != u"pending") continue;
        if (kind == MessageActionKind::Approve) {
            QCoro::Task<void> approving = decisions->approveJoinRequest(communityId, request.id);
            co_await approving;
        } else {
            QCoro::Task<void> rejecting = decisions->rejectJoinRequest(communityId, request.id);
            co_await rejecting;
        }
        break;
    }
    // Reached also when no request matched, so true does not tell that a decision was sent.
    // Exceptions from the awaited calls pass to the caller.
    co_return true;
}

}  // namespace

std::shared_ptr<CommunityJoinRequestDecisions> CommunityMessageActionProvider::currentRepositoryDecisions() {
    // Null when the current repository is null or does not implement the decisions interface.
    return std::dynamic_pointer_cast<CommunityJoinRequestDecisions>(QuilloryCommunityRepository::current());
}

CommunityMessageActionProvider::CommunityMessageActionProvider(Source decisions) : decisions_(std::move(decisions)) {}

QList<message::MessageActionSpec> CommunityMessageActionProvider::actionsFor(const message::MessageItem& message) const {
    if (message.event != message::MessageEvent::SocialCommunityJoinRequested) return {};
    const QString communityId = text::trimmed(message.referId);
    const QString applicantId = text::trimmed(message.fromId);
    if (communityId.isEmpty() || applicantId.isEmpty()) return {};
    // The source is asked on each call, and the actions built below share ownership of what it
    // returned.
    std::shared_ptr<CommunityJoinRequestDecisions> decisions = decisions_();
    if (!decisions) return {};
    QList<message::MessageActionSpec> actions;
    for (const MessageActionKind kind : {MessageActionKind::Approve, MessageActionKind::Reject}) {
        actions.append({kind, [decisions, kind, communityId, applicantId] {
                            return settle(decisions, kind, communityId, applicantId);
                        }});
    }
    return actions;
}

}  // namespace quillory::community
