#pragma once
// The people page's three filters over CommunityMemberListModel: active
// (everybody, latest joined first), new (joined within the last 30 days,
// in the server's order) and authors (with works, in the server's order).

#include <QSortFilterProxyModel>

namespace quillory::community {

enum class CommunityPeopleFilter { active, newMembers, authors };

class CommunityPeopleFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    static constexpr qint64 kNewWindowMs = qint64(2592000) * 1000;

    explicit CommunityPeopleFilterModel(QObject* parent = nullptr);
    void setFilter(CommunityPeopleFilter filter);
    CommunityPeopleFilter filter() const { return filter_; }
    // "Now" for the new members' window.
    void setNowMs(qint64 nowMs);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CommunityPeopleFilter filter_ = CommunityPeopleFilter::active;
    qint64 nowMs_ = 0;
};

}  // namespace quillory::community
