#pragma once
// The members grid's order and filters over CommunityMemberListModel: all
// (primary owner, co-owners, editors, members; earliest joined first),
// active (with works; most works, then most followers) and new members
// (latest joined first).

#include <QSortFilterProxyModel>
#include <QString>

namespace quillory::community {

enum class CommunityMemberFilter { all, active, newMembers };

class CommunityMemberFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit CommunityMemberFilterModel(QObject* parent = nullptr);
    void setFilter(CommunityMemberFilter filter);
    CommunityMemberFilter filter() const { return filter_; }
    void setPrimaryOwnerId(const QString& userId);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CommunityMemberFilter filter_ = CommunityMemberFilter::all;
    QString primaryOwnerId_;
};

}  // namespace quillory::community
