#pragma once
// The moderation queue: the entries the server holds open, and a
// moderator's decision on one of them.

#include "features/community/domain/moderation_item.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QCoroTask>

namespace quillory::community {

class ModerationRepository {
public:
    virtual ~ModerationRepository() = default;
    // The first 50 open entries of one academy, or of every academy the
    // server lets the user see for an empty id. Signed in only.
    virtual QCoro::Task<social::SocialPagedResponse<ModerationItem>> listItems(QString communityId) = 0;
    // "approve" or "ignore".
    virtual QCoro::Task<void> performAction(QString action, QString itemId) = 0;
};

}  // namespace quillory::community
