#pragma once
// The cooperation data over the one social client; ids and codes go into
// paths percent-encoded as one segment, and a blank academy id fails before
// anything is sent. With the development switch on, a seed invitation code
// answers its academy with its works and a policy of zeros, the summary is
// all zeros, events are dropped, and nothing is sent.

#include "features/community/data/community_cooperation_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class QuilloryCommunityCooperationRepository final : public CommunityCooperationRepository {
public:
    explicit QuilloryCommunityCooperationRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                    social::SocialMockMode mock = {});

    QCoro::Task<CommunityPromotionSummary> fetchPromotionSummary(QString communityId) override;
    QCoro::Task<CommunityCooperationData> fetchCooperationPage(QString inviteCode) override;
    QCoro::Task<void> recordPromotionEvent(QString inviteCode, QString eventType) override;

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
    social::SocialMockMode mock_;
};

}  // namespace quillory::community
