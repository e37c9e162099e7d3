#pragma once
// Where the category catalogue gets its options: the server's two taxonomies
// of terms, one for novels and one for e-books.

#include "features/community/domain/community_category_option.h"

#include <QCoroTask>

#include <vector>

namespace quillory::community {

class CommunityCategoryRepository {
public:
    virtual ~CommunityCategoryRepository() = default;

    // The novel options in the server's order, then the e-book options.
    // Throws when a request or the reading of a reply fails.
    virtual QCoro::Task<std::vector<CommunityCategoryOption>> fetchCategories() = 0;
};

}  // namespace quillory::community
