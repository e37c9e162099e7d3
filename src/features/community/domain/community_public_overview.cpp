/*
 * Reads the platform totals, and the first bad count ends the whole read by an exception, so the
 * caller gets no partly filled overview.
 */
#include "features/community/domain/community_public_overview.h"

#include "features/community/domain/community_type_error.h"

namespace quillory::community {
namespace {

qint64 strictOverviewCount(const json::Json& summary, std::string_view key) {
    const json::Json* value = json::presentMember(summary, key);
    if (value == nullptr) return 0;
    qint64 count = 0;
    // The kind is tested first, so the text "12" is refused although it holds digits; a number
    // that integerOf cannot read is refused too.
    if (!value->is_number() || json::integerOf(*value, count) != json::IntegerReading::read) {
        // A string_view need not end in a null character, so the key's length is passed along.
        throw CommunityTypeError(QStringLiteral("The overview count %1 is not a number in range.")
                                     .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    }
    return count;
}

}  // namespace

CommunityPublicOverview CommunityPublicOverview::fromJson(const json::Json& summary) {
    CommunityPublicOverview overview;
    overview.communityCount = strictOverviewCount(summary, "communityCount");
    overview.workCount = strictOverviewCount(summary, "workCount");
    overview.postCount = strictOverviewCount(summary, "postCount");
    overview.memberCount = strictOverviewCount(summary, "memberCount");
    return overview;
}

}  // namespace quillory::community
