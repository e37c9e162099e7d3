/*
 * Filters and orders the member list through Qt's proxy model: filterAcceptsRow decides which rows
 * show and lessThan their order, both by the current filter. The setters change what those two
 * read, so they must invalidate the proxy to have them run again.
 */
#include "features/community/application/community_member_filter_model.h"

#include "features/community/application/community_list_models.h"

namespace quillory::community {
namespace {

// Read in place: a copy through QVariant per comparison made sorting 10,000 members slow.
const CommunityMemberItem& memberAt(const QModelIndex& index) {
    // The cast is not checked at run time: the index must come from a CommunityMemberListModel, so
    // that has to be the direct source model.
    return static_cast<const CommunityMemberListModel*>(index.model())->members().at(index.row());
}

}  // namespace

CommunityMemberFilterModel::CommunityMemberFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // Until a sort column is set the proxy keeps the source order. The sort is ascending, so
    // "less" in lessThan means shown earlier.
    sort(0);
}

void CommunityMemberFilterModel::setFilter(CommunityMemberFilter filter) {
    if (filter_ == filter) return;
    filter_ = filter;
    // The order changes with the filter, so both are redone.
    invalidate();
}

void CommunityMemberFilterModel::setPrimaryOwnerId(const QString& userId) {
    if (primaryOwnerId_ == userId) return;
    primaryOwnerId_ = userId;
    invalidate();
}

bool CommunityMemberFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The other two filters only reorder; no row is hidden.
    if (filter_ != CommunityMemberFilter::active) return true;
    return memberAt(sourceModel()->index(sourceRow, 0, sourceParent)).workCount > 0;
}

bool CommunityMemberFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const CommunityMemberItem& a = memberAt(left);
    const CommunityMemberItem& b = memberAt(right);
    switch (filter_) {
        case CommunityMemberFilter::active:
            if (a.workCount != b.workCount) return a.workCount > b.workCount;
            return a.followerCount > b.followerCount;
        case CommunityMemberFilter::newMembers:
            return a.joinedAt > b.joinedAt;
        case CommunityMemberFilter::all:
            break;
    }
    const auto weight = [this](const CommunityMemberItem& member) {
        // The primary owner is matched by id, whatever the role, and leads the other owners; an
        // empty id matches nobody.
        if (!primaryOwnerId_.isEmpty() && member.userId == primaryOwnerId_) return 0;
        if (member.role == u"owner") return 1;
        if (member.role == u"editor") return 2;
        return 3;
    };
    if (weight(a) != weight(b)) return weight(a) < weight(b);
    return a.joinedAt < b.joinedAt;
}

}  // namespace quillory::community

#include "moc_community_member_filter_model.cpp"
