#pragma once
// A join-request message offers approve and reject. Either action settles
// the applicant's first pending request of that academy, and is done also
// when none remains (it was settled elsewhere); errors reach the caller.
// The decisions come from a source asked at every message, by default the
// current academy repository when it fills CommunityJoinRequestDecisions.

#include "features/community/data/community_join_request_decisions.h"
#include "features/message/domain/message_action_provider.h"

#include <functional>
#include <memory>

namespace quillory::community {

class CommunityMessageActionProvider final : public message::MessageActionProvider {
public:
    using Source = std::function<std::shared_ptr<CommunityJoinRequestDecisions>()>;

    // The current academy repository's decisions, or none.
    static std::shared_ptr<CommunityJoinRequestDecisions> currentRepositoryDecisions();

    explicit CommunityMessageActionProvider(Source decisions = &currentRepositoryDecisions);

    QList<message::MessageActionSpec> actionsFor(const message::MessageItem& message) const override;

private:
    Source decisions_;
};

}  // namespace quillory::community
