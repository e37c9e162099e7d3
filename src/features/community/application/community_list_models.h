#pragma once
// The academy and member lists as item models, for the grids and lists of
// the community pages: one row per record, the record itself under
// Qt::UserRole, its name under Qt::DisplayRole. Updated by row inserts and
// changes, never rebuilt for a page that is added.

#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

namespace quillory::community {

class CommunityAcademyListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<CommunityListItem>& academies() const { return academies_; }
    // A fresh list, repeats dropped.
    void reset(QList<CommunityListItem> academies);
    // Appends the academies whose id is not listed yet (found in constant time).
    void appendUnique(const QList<CommunityListItem>& academies);
    // The row of that academy replaced; nothing when it is not listed.
    void replace(const CommunityListItem& academy);

private:
    QList<CommunityListItem> academies_;
    QHash<QString, int> rows_;  // id -> row
};

class CommunityMemberListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<CommunityMemberItem>& members() const { return members_; }
    void reset(QList<CommunityMemberItem> members);
    // Changes only that user's rows, each told by dataChanged.
    void setFollowed(const QString& userId, bool followed);

private:
    QList<CommunityMemberItem> members_;
    QHash<QString, QList<int>> rowsByUser_;
};

}  // namespace quillory::community

Q_DECLARE_METATYPE(quillory::community::CommunityListItem)
Q_DECLARE_METATYPE(quillory::community::CommunityMemberItem)
