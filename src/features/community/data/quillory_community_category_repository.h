#pragma once
// The academy categories from the server's two taxonomies of terms, one for
// novels ("文盟分类·小说" or "分类·小说") and one for e-books ("文盟分类·电子书"
// or "分类·电子书"): "/taxonomy" first, then both "/term" lists at once.
// A "data" that is neither an array nor absent, or a taxonomy "title" that
// is neither text nor null, fails the fetch with CommunityTypeError. In mock
// mode the development seed's categories answer and nothing is sent.

#include "features/community/data/community_category_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class QuilloryCommunityCategoryRepository final : public CommunityCategoryRepository {
public:
    explicit QuilloryCommunityCategoryRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                 social::SocialMockMode mock = {});

    QCoro::Task<std::vector<CommunityCategoryOption>> fetchCategories() override;

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
    social::SocialMockMode mock_;
};

}  // namespace quillory::community
