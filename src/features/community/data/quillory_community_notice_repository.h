#pragma once
// The notices over the one social client (GET "/news", a guest is answered);
// with the development switch on, three seed notices and nothing sent.

#include "features/community/data/community_notice_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class QuilloryCommunityNoticeRepository final : public CommunityNoticeRepository {
public:
    explicit QuilloryCommunityNoticeRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                               social::SocialMockMode mock = {});

    QCoro::Task<QList<CommunityNoticeItem>> listPublicNotices(int limit) override;

    // The notices of a "/news" reply.
    static QList<CommunityNoticeItem> noticesOf(const json::Json& answer);

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
    social::SocialMockMode mock_;
};

}  // namespace quillory::community
