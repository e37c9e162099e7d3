#pragma once
// The platform's totals on the community home, read strictly: a count must
// be a JSON number (a fraction is cut toward zero) or absent/null (0); a
// count of any other kind fails the read with CommunityTypeError.

#include "core/json.h"

#include <QtGlobal>

namespace quillory::community {

struct CommunityPublicOverview {
    qint64 communityCount = 0;  // listed academies
    qint64 workCount = 0;       // listed works
    qint64 postCount = 0;       // forum posts
    qint64 memberCount = 0;

    static CommunityPublicOverview fromJson(const json::Json& summary);

    friend bool operator==(const CommunityPublicOverview&, const CommunityPublicOverview&) = default;
};

}  // namespace quillory::community
