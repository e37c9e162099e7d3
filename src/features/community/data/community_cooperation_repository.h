#pragma once
// An academy's promotion: the owner's summary of what it brought in, the
// public cooperation page by invitation code, and the two events that page
// reports.

#include "features/community/domain/community_cooperation_data.h"

#include <QCoroTask>
#include <QString>

namespace quillory::community {

class CommunityCooperationRepository {
public:
    virtual ~CommunityCooperationRepository() = default;
    // The last 30 days; signed in. "Missing promotion summary payload." without "summary".
    virtual QCoro::Task<CommunityPromotionSummary> fetchPromotionSummary(QString communityId) = 0;
    // The code is sent trimmed. "Missing cooperation page payload." without "item".
    virtual QCoro::Task<CommunityCooperationData> fetchCooperationPage(QString inviteCode) = 0;
    // "page_view" or "invite_click"; any other fails with
    // CommunityInvalidArgumentError before anything is sent. A blank code sends nothing.
    virtual QCoro::Task<void> recordPromotionEvent(QString inviteCode, QString eventType) = 0;
};

}  // namespace quillory::community
