#pragma once
// The platform notices of the community home.

#include "features/community/domain/community_notice_item.h"

#include <QCoroTask>
#include <QList>

namespace quillory::community {

class CommunityNoticeRepository {
public:
    virtual ~CommunityNoticeRepository() = default;
    // In server order, those with an empty title left out; a reply without a
    // "data" array gives none. The limit is the server's to honour.
    virtual QCoro::Task<QList<CommunityNoticeItem>> listPublicNotices(int limit = 3) = 0;
};

}  // namespace quillory::community
