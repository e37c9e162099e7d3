#pragma once
// The signed-in user's academy-master side: status and application, the
// academies attributed to the user, earnings, refund debt and promotion
// figures. Every request needs sign-in ("auth_required" before anything is
// sent); the objects passed on unread are the master centre's to read.

#include "features/community/domain/academy_master_status.h"

#include <QCoroTask>
#include <QString>

namespace quillory::community {

class AcademyMasterRepository {
public:
    virtual ~AcademyMasterRepository() = default;

    // CommunityTypeError when the application holds a field that is not text.
    virtual QCoro::Task<AcademyMasterStatus> fetchStatus() = 0;
    virtual QCoro::Task<json::Json> submitApplication() = 0;
    virtual QCoro::Task<json::Json> fetchDirectAcademies() = 0;
    virtual QCoro::Task<json::Json> fetchEarningsSummary() = 0;
    virtual QCoro::Task<json::Json> fetchRefundDebt() = 0;
    virtual QCoro::Task<json::Json> fetchPromotionSummary(int days) = 0;
    // One academy's figures; "Missing community id." for an unusable id.
    virtual QCoro::Task<json::Json> fetchAcademyPromotion(QString communityId, int days) = 0;
};

}  // namespace quillory::community
