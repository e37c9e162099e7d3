/*
 * Two flat list models keep their records in a list beside a hash from id to row, so an update
 * finds its rows without a scan. An academy id has one row, while a user id may have several, so
 * the member hash holds a list of rows. List and hash must change together, inside the begin and
 * end calls Qt requires when rows are added or reset; changes in place emit dataChanged instead.
 */
#include "features/community/application/community_list_models.h"

namespace quillory::community {

int CommunityAcademyListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a list row, and rows here have no children.
    return parent.isValid() ? 0 : int(academies_.size());
}

QVariant CommunityAcademyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= academies_.size()) return {};
    const CommunityListItem& academy = academies_[index.row()];
    if (role == Qt::DisplayRole) return academy.name;
    if (role == Qt::UserRole) return QVariant::fromValue(academy);
    return {};
}

void CommunityAcademyListModel::reset(QList<CommunityListItem> academies) {
    beginResetModel();
    academies_.clear();
    rows_.clear();
    academies_.reserve(academies.size());
    for (CommunityListItem& academy : academies) {
        if (rows_.contains(academy.id)) continue;
        // The size before the append is the row the academy is about to take, and its id is stored
        // before the record is moved from.
        rows_.insert(academy.id, int(academies_.size()));
        academies_.append(std::move(academy));
    }
    endResetModel();
}

void CommunityAcademyListModel::appendUnique(const QList<CommunityListItem>& academies) {
    QList<CommunityListItem> fresh;
    QSet<QString> seen;
    for (const CommunityListItem& academy : academies) {
        // rows_ is not updated until the insert below, so seen catches repeats within this batch.
        if (rows_.contains(academy.id) || seen.contains(academy.id)) continue;
        seen.insert(academy.id);
        fresh.append(academy);
    }
    // beginInsertRows needs a last row no smaller than the first, which an empty batch could not
    // give.
    if (fresh.isEmpty()) return;
    const int first = int(academies_.size());
    // The last row is inclusive: 20 rows held and 5 new ones announce rows 20 to 24.
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    for (CommunityListItem& academy : fresh) {
        rows_.insert(academy.id, int(academies_.size()));
        academies_.append(std::move(academy));
    }
    endInsertRows();
}

void CommunityAcademyListModel::replace(const CommunityListItem& academy) {
    const auto row = rows_.constFind(academy.id);
    if (row == rows_.constEnd()) return;
    // The id is the same, so the hash stays valid.
    academies_[*row] = academy;
    const QModelIndex changed = index(*row);
    Q_EMIT dataChanged(changed, changed);
}

int CommunityMemberListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(members_.size());
}

QVariant CommunityMemberListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= members_.size()) return {};
    const CommunityMemberItem& member = members_[index.row()];
    if (role == Qt::DisplayRole) return member.nickname;
    if (role == Qt::UserRole) return QVariant::fromValue(member);
    return {};
}

void CommunityMemberListModel::reset(QList<CommunityMemberItem> members) {
    beginResetModel();
    members_ = std::move(members);
    rowsByUser_.clear();
    // Repeated users are kept, each row recorded under the same id.
    for (int row = 0; row < members_.size(); ++row) rowsByUser_[members_[row].userId].append(row);
    endResetModel();
}

void CommunityMemberListModel::setFollowed(const QString& userId, bool followed) {
    const auto rows = rowsByUser_.constFind(userId);
    if (rows == rowsByUser_.constEnd()) return;
    for (const int row : *rows) {
        // Rows already in the wanted state are skipped, so views hear only of real changes.
        if (members_[row].isFollowed == followed) continue;
        members_[row] = members_[row].copyWith(followed);
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    }
}

}  // namespace quillory::community

#include "moc_community_list_models.cpp"
