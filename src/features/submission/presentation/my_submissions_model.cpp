/*
 * Serves the author's submission cards to a list view and works out which buttons each card may
 * offer. setRows() swaps the whole list, while replaceItem() and setWithdrawing() announce smaller
 * changes without a reset. actions() combines a row's status with the withdrawing flag that all
 * rows share.
 */
#include "features/submission/presentation/my_submissions_model.h"

#include "core/text.h"

namespace quillory::submission {

int MySubmissionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant MySubmissionsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MySubmissionRow& row = rows_[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.work.title;
    if (role == Qt::UserRole) return row.item.id;
    return {};
}

void MySubmissionsModel::setRows(std::vector<MySubmissionRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void MySubmissionsModel::replaceItem(const SubmissionItem& item) {
    for (std::size_t at = 0; at < rows_.size(); ++at) {
        if (rows_[at].item.id != item.id) continue;
        // The academy name and display work beside it stay as loaded.
        rows_[at].item = item;
        const QModelIndex changed = index(int(at));
        Q_EMIT dataChanged(changed, changed);
    }
}

void MySubmissionsModel::setWithdrawing(bool withdrawing) {
    if (withdrawing_ == withdrawing) return;
    withdrawing_ = withdrawing;
    // The flag can change the buttons of any card, so the whole range is announced; an empty list
    // has no last row to name.
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

std::vector<MySubmissionAction> MySubmissionsModel::actions(int row) const {
    std::vector<MySubmissionAction> offered{MySubmissionAction::open};
    // The row must lie within rowCount(), as nothing here checks it.
    const SubmissionItem& item = rows_[std::size_t(row)].item;
    if (item.status == SubmissionStatus::approved && !text::isBlank(item.communityId)) {
        offered.push_back(MySubmissionAction::viewApproved);
    }
    if (!withdrawing_ && isAwaitingReview(item.status)) offered.push_back(MySubmissionAction::withdraw);
    return offered;
}

}  // namespace quillory::submission

#include "moc_my_submissions_model.cpp"
