#pragma once
// The academy-master endpoints ("/academy/master/...") over the one social
// client; the academy id goes into its path as one encoded segment.

#include "features/community/data/academy_master_repository.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class QuilloryAcademyMasterRepository final : public AcademyMasterRepository {
public:
    explicit QuilloryAcademyMasterRepository(std::shared_ptr<social::QuillorySocialClient> client);

    QCoro::Task<AcademyMasterStatus> fetchStatus() override;
    QCoro::Task<json::Json> submitApplication() override;
    QCoro::Task<json::Json> fetchDirectAcademies() override;
    QCoro::Task<json::Json> fetchEarningsSummary() override;
    QCoro::Task<json::Json> fetchRefundDebt() override;
    QCoro::Task<json::Json> fetchPromotionSummary(int days) override;
    QCoro::Task<json::Json> fetchAcademyPromotion(QString communityId, int days) override;

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
};

}  // namespace quillory::community
