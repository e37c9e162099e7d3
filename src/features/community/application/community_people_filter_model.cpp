/*
 * Filters and sorts the member rows of a source list model for one chosen filter. Each row's
 * CommunityMemberItem is read through Qt::UserRole, so the source must supply it under that role;
 * filter_ decides both which rows pass and how they are ordered.
 */
#include "features/community/application/community_people_filter_model.h"

#include "features/community/application/community_list_models.h"

namespace quillory::community {
namespace {

CommunityMemberItem personAt(const QModelIndex& index) {
    return index.data(Qt::UserRole).value<CommunityMemberItem>();
}

}  // namespace

CommunityPeopleFilterModel::CommunityPeopleFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // The proxy sorts only once a column is set; sort(0) does that, and the dynamic setting keeps
    // later source changes sorted and filtered.
    setDynamicSortFilter(true);
    sort(0);
}

void CommunityPeopleFilterModel::setFilter(CommunityPeopleFilter filter) {
    if (filter_ == filter) return;
    filter_ = filter;
    // Both acceptance and order depend on filter_, so both are redone.
    invalidate();
}

void CommunityPeopleFilterModel::setNowMs(qint64 nowMs) {
    if (nowMs_ == nowMs) return;
    nowMs_ = nowMs;
    // Time matters to no other filter, and never to the order.
    if (filter_ == CommunityPeopleFilter::newMembers) invalidateFilter();
}

bool CommunityPeopleFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const CommunityMemberItem& person = personAt(sourceModel()->index(sourceRow, 0, sourceParent));
    switch (filter_) {
        case CommunityPeopleFilter::active:
            return true;
        case CommunityPeopleFilter::newMembers:
            // Strictly later: one who joined exactly 30 days ago is no longer new.
            return person.joinedAt.toMSecsSinceEpoch() > nowMs_ - kNewWindowMs;
        case CommunityPeopleFilter::authors:
            return person.workCount > 0;
    }
    return true;
}

bool CommunityPeopleFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (filter_ == CommunityPeopleFilter::active) {
        const qint64 a = personAt(left).joinedAt.toMSecsSinceEpoch();
        const qint64 b = personAt(right).joinedAt.toMSecsSinceEpoch();
        if (a != b) return a > b;
    }
    // The server's order.
    return left.row() < right.row();
}

}  // namespace quillory::community

#include "moc_community_people_filter_model.cpp"
