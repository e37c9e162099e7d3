#pragma once
// The academy-master endpoints ("/academy/master/...") over the one social
// client; the academy id goes into its path as one encoded segment. With the
// development switch on, the signed-in user is a master of two seed
// academies with earnings, a refund debt of 150 fen and figures per window,
// and nothing is sent.

#include "features/community/data/academy_master_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class QuilloryAcademyMasterRepository final : public AcademyMasterRepository {
public:
    explicit QuilloryAcademyMasterRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                             social::SocialMockMode mock = {});

    QCoro::Task<AcademyMasterStatus> fetchStatus() override;
    QCoro::Task<json::Json> submitApplication() override;
    QCoro::Task<json::Json> fetchDirectAcademies() override;
    QCoro::Task<json::Json> fetchEarningsSummary() override;
    QCoro::Task<json::Json> fetchRefundDebt() override;
    QCoro::Task<json::Json> fetchPromotionSummary(int days) override;
    QCoro::Task<json::Json> fetchAcademyPromotion(QString communityId, int days) override;

private:
    // A signed-in read; days 0 sends no "days".
    QCoro::Task<json::Json> read(QString path, int days = 0);

    std::shared_ptr<social::QuillorySocialClient> client_;
    social::SocialMockMode mock_;
};

}  // namespace quillory::community
