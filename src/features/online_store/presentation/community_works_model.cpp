/*
 * Holds a flat list of works that is replaced whole, for views and for the delegate, which reads
 * the full item by row.
 */
#include "features/online_store/presentation/community_works_model.h"

namespace quillory::online_store {

void CommunityWorksModel::setWorks(QList<OnlineStoreWorkItem> works) {
    beginResetModel();
    works_ = std::move(works);
    endResetModel();
}

// The pointer goes into works_, so use it before the next setWorks.
const OnlineStoreWorkItem* CommunityWorksModel::workAt(int row) const {
    return row >= 0 && row < works_.size() ? &works_[row] : nullptr;
}

int CommunityWorksModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(works_.size());
}

QVariant CommunityWorksModel::data(const QModelIndex& index, int role) const {
    const OnlineStoreWorkItem* work = index.isValid() ? workAt(index.row()) : nullptr;
    if (work == nullptr) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return work->title;
    if (role == kWorkRole) return QVariant::fromValue(storeIdentity(*work));
    return {};
}

}  // namespace quillory::online_store

#include "moc_community_works_model.cpp"
