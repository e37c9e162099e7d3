#pragma once
// The cooperation data over the one social client; ids and codes go into
// paths percent-encoded as one segment, and a blank academy id fails before
// anything is sent. With the development switch on, the invitation code of a
// seed academy or of one the mock user created answers its page (its
// owner, two works, every benefit and material, the published policy), the
// summary is a month of business figures, events are accepted, and nothing
// is sent.

#include "features/community/data/community_cooperation_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class CommunityMockState;

class QuilloryCommunityCooperationRepository final : public CommunityCooperationRepository {
public:
    // state: the community repository's development state, so created
    // academies have pages too; none makes one of its own.
    explicit QuilloryCommunityCooperationRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                    social::SocialMockMode mock = {},
                                                    std::shared_ptr<const CommunityMockState> state = {});

    QCoro::Task<CommunityPromotionSummary> fetchPromotionSummary(QString communityId) override;
    QCoro::Task<CommunityCooperationData> fetchCooperationPage(QString inviteCode) override;
    QCoro::Task<void> recordPromotionEvent(QString inviteCode, QString eventType) override;

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
    social::SocialMockMode mock_;
    std::shared_ptr<const CommunityMockState> mockState_;
};

}  // namespace quillory::community
