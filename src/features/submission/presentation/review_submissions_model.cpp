/*
 * Holds all submissions plus a filtered copy that serves as the rows. New items or another filter
 * rebuild the copy inside a model reset, while the busy flag only reports the rows as changed. Row
 * numbers refer to the copy and hold until the next reset.
 */
#include "features/submission/presentation/review_submissions_model.h"

namespace quillory::submission {

int ReviewSubmissionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(visible_.size());
}

QVariant ReviewSubmissionsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SubmissionItem& item = visible_[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return reviewCardTextOf(item).title;
    if (role == Qt::UserRole) return item.id;
    return {};
}

void ReviewSubmissionsModel::refilter() {
    beginResetModel();
    visible_ = reviewVisibleItems(items_, filter_);
    endResetModel();
}

void ReviewSubmissionsModel::setItems(std::vector<SubmissionItem> items) {
    items_ = std::move(items);
    refilter();
}

void ReviewSubmissionsModel::setFilter(ReviewFilterSegment filter) {
    if (filter_ == filter) return;
    filter_ = filter;
    refilter();
}

void ReviewSubmissionsModel::replaceItem(const SubmissionItem& item) {
    bool replaced = false;
    // Every entry with this id is updated; an unknown id changes nothing and causes no reset.
    for (SubmissionItem& held : items_) {
        if (held.id != item.id) continue;
        held = item;
        replaced = true;
    }
    if (replaced) refilter();
}

void ReviewSubmissionsModel::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    // Without rows the last index would be index(-1), which is invalid, so nothing is emitted.
    if (!visible_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

std::vector<ReviewCardAction> ReviewSubmissionsModel::actions(int row) const {
    std::vector<ReviewCardAction> offered{ReviewCardAction::open, ReviewCardAction::read};
    // The row must be in range, as it is not checked here.
    if (reviewTakesDecision(visible_[std::size_t(row)].status)) offered.push_back(ReviewCardAction::review);
    return offered;
}

}  // namespace quillory::submission

#include "moc_review_submissions_model.cpp"
